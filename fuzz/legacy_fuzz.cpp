// The legacy files through their converters: stored and oldest-layout levels, and the
// profile, earned hat and challenge progress read from the data folder. A converted
// level must save as UTF-8 JSON that reads back.
#include "_Scripts/data/LoadOld.h"
#include "engine/io/Utf8.h"
#include "fuzz/FuzzSupport.h"

namespace {

void Saved(const std::optional<LevelFile>& level) {
    if (!level) return;
    const std::string json = Json::Write(*level);
    fuzz::Check(kvx::Utf8::IsValid(json), "a converted level saves as UTF-8");
    std::optional<LevelFile> again;
    std::string error;
    fuzz::Check(Json::Read(json, again, error) && again, "a converted level reads back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::BeginInput();
    const auto [selector, rest] = fuzz::Select(data, size);
    fuzz::Environment& env = fuzz::Environment::Get();
    switch (selector % 5) {
    case 0: Saved(LoadOld::DeserializeLevelBytes(rest)); break;
    case 1: Saved(LoadOld::DeserializeOldLevelBytes(rest)); break;
    case 2:
        env.PutOnly(LoadOld::kProfilePath, rest);
        if (auto profile = LoadOld::LoadProfile())
            fuzz::Check(kvx::Utf8::IsValid(Json::Write(*profile)), "a converted profile saves as UTF-8");
        break;
    case 3:
        env.PutOnly(LoadOld::SpecialHatPath(7), rest);
        LoadOld::LoadSpecialHat(7);
        break;
    case 4:
        env.PutOnly(LoadOld::ChallengeProgressPath(1), rest);
        LoadOld::LoadChallengeProgress(1);
        break;
    }
    return 0;
}
