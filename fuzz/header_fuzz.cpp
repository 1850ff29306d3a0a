// The file header reader of the list rebuild: the first bytes of a level or world file
// without the hash check, the name in them, and the rebuild over such a file.
#include "_Scripts/data/PlayerProfile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::BeginInput();
    const auto [selector, rest] = fuzz::Select(data, size);
    if (selector % 2 == 0) {
        SaveLoad::NameFromHeader(fuzz::AsText(rest));
        return 0;
    }
    fuzz::Environment::Get().PutOnly(selector & 2 ? "/world_0003.kwx" : "/level_0012.kvx", rest);
    SaveLoad::NameFromHeader(SaveLoad::LoadFileHeader(selector & 2 ? "/world_0003.kwx" : "/level_0012.kvx"));
    PlayerProfile profile;
    SaveLoad::RebuildLevelList(profile, true);
    return 0;
}
