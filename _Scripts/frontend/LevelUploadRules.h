#pragma once
// The local library's upload rules for one level slot: which upload the level may have
// (first, second, or a refusal with its reason), setting the upload flag before the
// file is sent, and recording the answer or taking the flag back.
//
// Upload states of a level file: not uploaded; uploaded once ("uploaded", with the
// server's id once the answer came); uploaded once without an id (the answer never
// came), which allows a second upload; uploaded twice ("uploaded2"), final. A
// downloaded level is never uploaded, and only a cleared level is.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "_Scripts/data/LevelFile.h"

class PlayerProfile;

struct LevelUploadDecision {
    enum Refusal { Downloaded = 0, UploadedTwice = 1, NotCleared = 2, AlreadyOnline = 3 };
    bool offer = false;
    std::string mode;  // an offer: the flag the upload sets, "uploaded" or "uploaded2"
    int refusal = -1;  // a refusal: the entry of the refusal box
};

class LevelUploadRules {
public:
    LevelUploadRules() = delete;

    // First match wins: downloaded, uploaded twice, a second upload when the first
    // has no id, online with its id, a first upload when cleared, not cleared.
    static LevelUploadDecision Decide(const LevelFile& file);

    struct Prepared {
        LevelFile file;                  // the slot's level as sent
        std::vector<std::uint8_t> bytes; // its stored file, carrying both flags
    };
    // Writes the mode's flag and allowOtherMaps into the slot's file, then reads it
    // back for the upload. None when the slot does not load.
    static std::optional<Prepared> Prepare(int slot, std::string_view mode, bool allowOtherMaps);

    // The upload's answer. An id above 0 is recorded: appended to the profile's
    // uploaded levels, the toggle kept as the profile's default, the profile saved and
    // the id written into the file; it is returned. Anything else ("failed", not a
    // number, 0 or less) clears the mode's flag in the file again.
    static std::optional<int> Finish(int slot, std::string_view mode, std::string_view result, bool allowOtherMaps,
                                     PlayerProfile& profile);
};
