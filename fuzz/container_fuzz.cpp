// The save container as it arrives from a file or the server: the hash query and the
// three typed readers of downloaded payloads, the input taken as a container as it is
// and, so the fuzzer reaches the records behind the hash, as the JSON of a valid one.
#include "Challenge Generation/Challenge.h"
#include "_Scripts/data/WorldFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::BeginInput();
    const auto [selector, rest] = fuzz::Select(data, size);
    std::string wrapped;
    std::span<const std::uint8_t> bytes = rest;
    if (selector & 1) {
        wrapped = SaveLoad::MakeContainer(fuzz::AsText(rest));
        bytes = {reinterpret_cast<const std::uint8_t*>(wrapped.data()), wrapped.size()};
    }
    const std::string hash = SaveLoad::GetHashFromBytes(bytes);
    fuzz::Check(hash.empty() || hash.size() == 64, "a hash is 64 characters or none");
    switch ((selector >> 1) % 3) {
    case 0:
        if (auto level = SaveLoad::DeserializeLevelBytes(bytes)) {
            for (const auto* area : {&level->mainData, &level->subData})
                if (*area) {
                    if (auto working = SaveLoad::DecompressLevelData(**area)) SaveLoad::CompressLevelData(*working);
                }
        }
        break;
    case 1: SaveLoad::DeserializeWorldBytes(bytes); break;
    case 2: SaveLoad::DeserializeChallengeBytes(bytes); break;
    }
    return 0;
}
