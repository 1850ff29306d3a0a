// kvx-play: opens a level for play without a window and runs it for a while.
//
//   kvx-play <level.kvx | fixture.txt> [options]
//   kvx-play --world <tour | world.kwx> [options]   a world walked from its start (see
//                                        WorldDriver.cpp: --levels win|secret|leave)
//   kvx-play --scenario NAME [options]   a built-in hero scenario: walk, jump, walljump,
//                                        slope, crusher, powers, enemies, walkers (its level,
//                                        script and length)
//     --give POWER         the hero starts with that power ("Fire", "Sword", "Jet", "Plus 3"...);
//                          repeatable
//     --seconds S          how long to run (default 3)
//     --step "T VERB ..."  one scripted input step (see below); repeatable
//     --script FILE        steps from a file, one a line ('#' starts a comment)
//     --trace S            print a trace line every S seconds (default 0.5; 0 only at the end)
//     --shot T FILE        save a screenshot at time T (repeatable)
//     --size WxH           size of the offscreen screen (default 1280x720)
//
// Steps: "1.0 hold Right 2.5", "0.5 press Space", "2 release Space", "3 touch 640 360 0.2".
// Keys are named as in the key table ("Left", "A", "Space"). Play reads and writes a scratch folder, never the player's files.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "_Scripts/data/LevelFile.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/core/Log.h"
#include "scenes/HeroScenarios.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/player/PlayerController.h"
#include "scenes/LevelFixture.h"
#include "scenes/PickupTemplates.h"
#include "scenes/PlayScenario.h"
#include "tools/play/WorldDriver.h"

namespace {

int Usage(const char* why) {
    std::fprintf(stderr, "kvx-play: %s\nusage: kvx-play <level.kvx | fixture.txt> [--seconds S] [--step \"T VERB ...\"] "
                         "[--script FILE] [--trace S] [--shot T FILE] [--size WxH] [--give POWER]\n", why);
    return 2;
}

std::optional<LevelFile> LoadLevel(const std::filesystem::path& path, std::string& error) {
    if (path.extension() == ".kvx") {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!in) {
            error = "cannot read " + path.string();
            return std::nullopt;
        }
        auto file = SaveLoad::LoadFromText<LevelFile>(text.str());
        if (!file) error = "not a level file: " + path.string();
        return file;
    }
    return scenes::LoadFixtureFile(path, &error);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage("no level given");
    if (std::string(argv[1]) == "--world") return RunWorld(argc, argv);
    float seconds = 3, traceEvery = 0.5f;
    std::vector<std::string> steps;
    const scenes::HeroScenario* scenario = nullptr;
    if (std::string(argv[1]) == "--scenario") {
        scenario = argc > 2 ? scenes::FindHeroScenario(argv[2]) : nullptr;
        if (!scenario) return Usage("unknown scenario (walk, jump, walljump, slope, crusher, powers, enemies, walkers)");
        seconds = scenario->seconds;
        steps = scenario->steps;
        ++argv;
        --argc;
    }
    std::vector<std::pair<float, std::string>> shots;
    std::vector<int> gifts;
    scenes::PlayEngineOptions options;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--seconds") {
            const char* v = next();
            if (!v) return Usage("--seconds needs a value");
            seconds = std::strtof(v, nullptr);
        } else if (a == "--step") {
            const char* v = next();
            if (!v) return Usage("--step needs a step");
            steps.emplace_back(v);
        } else if (a == "--script") {
            const char* v = next();
            std::ifstream in(v ? v : "");
            if (!in) return Usage("cannot read the script");
            for (std::string line; std::getline(in, line);)
                if (!line.empty() && line[0] != '#') steps.push_back(line);
        } else if (a == "--trace") {
            const char* v = next();
            if (!v) return Usage("--trace needs a value");
            traceEvery = std::strtof(v, nullptr);
        } else if (a == "--shot") {
            const char* t = next();
            const char* f = next();
            if (!t || !f) return Usage("--shot needs a time and a file");
            shots.emplace_back(std::strtof(t, nullptr), f);
        } else if (a == "--give") {
            const char* v = next();
            const int item = v ? scenes::PowerItemNumber(v) : -1;
            if (item < 0) return Usage("--give needs a power: Fire, Ice, Magnet, Acid, Boomerang, Sword, Bomb, Plus 3, Jump, Speed, Jet, Wall");
            gifts.push_back(item);
        } else if (a == "--size") {
            const char* v = next();
            if (!v || std::sscanf(v, "%dx%d", &options.width, &options.height) != 2) return Usage("--size is WxH");
        } else {
            return Usage(("unknown option " + a).c_str());
        }
    }

    std::string error;
    std::optional<LevelFile> level;
    if (scenario) {
        auto areas = scenes::ParseFixture(scenario->fixture, &error);
        if (areas) level = scenes::ToLevelFile(*areas, scenario->name);
    } else {
        level = LoadLevel(argv[1], error);
    }
    if (!level) {
        std::fprintf(stderr, "kvx-play: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / ("kvx-play-" + std::to_string(::getpid()));
    int result = 0;
    {
        scenes::PlayScenario play(options, scratch);
        // The scratch folder starts empty: a new player's profile written first keeps play
        // from reporting a missing profile on every run.
        SaveLoad::SaveProfile(PlayerProfile("new_user"));
        for (const std::string& s : steps)
            if (!scenes::AddScriptLine(play.script(), s, &error)) {
                std::fprintf(stderr, "kvx-play: %s in \"%s\"\n", error.c_str(), s.c_str());
                return 2;
            }
        if (scenario && scenario->sceneHook) play.SetSceneHook(scenario->sceneHook);
        if (!play.Open(std::move(*level))) {
            std::fprintf(stderr, "kvx-play: the level did not start\n");
            result = 1;
        } else {
            if (scenario && scenario->setup) scenario->setup(play);
            PlayMode* pm = play.playMode();
            if (auto* hero = pm ? dynamic_cast<PlayerController*>(pm->player.get()) : nullptr)
                for (const int item : gifts) hero->GivePower(item);
            std::printf("%s\n", play.Trace().c_str());
            float nextTrace = traceEvery;
            const int frames = static_cast<int>(seconds / scenes::PlayScenario::kFrame + 0.5f);
            for (int f = 0; f < frames; ++f) {
                play.RunFrames(1);
                const float t = static_cast<float>(f + 1) * scenes::PlayScenario::kFrame;
                for (auto& [at, path] : shots)
                    if (at >= 0 && t >= at) {
                        if (play.Screenshot(path)) std::printf("screenshot %s\n", path.c_str());
                        else std::fprintf(stderr, "kvx-play: screenshot %s failed\n", path.c_str());
                        at = -1;
                    }
                if (traceEvery > 0 && t + 1e-4f >= nextTrace) {
                    std::printf("%s\n", play.Trace().c_str());
                    nextTrace += traceEvery;
                }
            }
            if (traceEvery <= 0) std::printf("%s\n", play.Trace().c_str());
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return result;
}
