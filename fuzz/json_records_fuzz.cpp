// The JSON record reader for every saved record: a record that reads must write, read
// back and write again to the identical text, and a level's areas must survive the
// conversion to their working form and back.
#include "Challenge Generation/Challenge.h"
#include "Challenge Generation/ChallengeHat.h"
#include "_Scripts/data/ChallengeProgress.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/WorldFile.h"
#include "_Scripts/data/WorldProgress.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Gives back the record of the first read, or an empty optional when the text is refused, which is
// a normal outcome here. The input itself is not compared with the written text, since it may be
// spaced differently; only the two written texts must agree.
template <class T>
std::optional<T> RoundTrip(std::string_view json) {
    std::optional<T> record;
    std::string error;
    if (!Json::Read(json, record, error) || !record) return record;
    const std::string once = Json::Write(*record);
    std::optional<T> again;
    fuzz::Check(Json::Read(once, again, error) && again, "a written record reads back");
    fuzz::Check(Json::Write(*again) == once, "a record read back writes the same text");
    return record;
}

// Either area may be absent. One that does not decompress is passed over, but once it has, its
// recompressed form must decompress too, with equal blocks.
void Areas(const LevelFile& level) {
    for (const auto* area : {&level.mainData, &level.subData}) {
        if (!*area) continue;
        std::optional<LevelData> working = SaveLoad::DecompressLevelData(**area);
        if (!working) continue;
        const CompressedLevelData stored = SaveLoad::CompressLevelData(*working);
        std::optional<LevelData> again = SaveLoad::DecompressLevelData(stored);
        fuzz::Check(again.has_value(), "a compressed area decompresses");
        fuzz::Check(again->blocks == working->blocks, "the layers survive compression");
        // The text is dropped; the call only runs the generator over layers that came from the
        // input.
        SaveLoad::GenerateThumbnailText(*working);
    }
}

} // namespace

// The first byte modulo 7 picks the record type, so a byte of 9 reads a PlayerProfile. Only a
// level goes on to the area checks.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::BeginInput();
    const auto [selector, rest] = fuzz::Select(data, size);
    const std::string_view json = fuzz::AsText(rest);
    switch (selector % 7) {
    case 0:
        if (auto level = RoundTrip<LevelFile>(json)) Areas(*level);
        break;
    case 1: RoundTrip<WorldFile>(json); break;
    case 2: RoundTrip<PlayerProfile>(json); break;
    case 3: RoundTrip<WorldProgress>(json); break;
    case 4: RoundTrip<ChallengeProgress>(json); break;
    case 5: RoundTrip<Challenge>(json); break;
    case 6: RoundTrip<ChallengeHat>(json); break;
    }
    return 0;
}
