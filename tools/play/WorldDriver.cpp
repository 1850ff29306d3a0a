// kvx-play --world <tour | world.kwx> [options]
//   tour                 the built-in two-map world (its levels in local slots 0-2)
//   world.kwx            a stored world file; each local level its dots name gets an empty
//                        stand-in level
//   --levels OUTCOME     what an entered level does: win (the default: won, its world key
//                        taken), secret (won through the secret exit) or leave (back
//                        without a clear)
//   --seconds S, --step "T VERB ...", --script FILE, --trace S, --shot T FILE, --size WxH
//                        as for levels
// The world is played as from the library (play only, progress kept in a scratch folder).
// The run ends after S seconds or when the title is reached (after the ending). Touches are
// screen pixels from the bottom left; on 1280x720 the panels' buttons (play, use key, fly)
// sit near 640 66 and 796 66. The tour walked to its end:
//   4.5 hold Right 0.05 / 6 hold Return 0.05 / 7.5 hold Right 0.05 / 9 touch 640 66 0.1 /
//   10 hold Right 0.05 / 11.5 hold Return 0.05 / 23 hold Right 0.05 / 25 hold Return 0.05
//   with --seconds 70.
#include "tools/play/WorldDriver.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "_Scripts/_World/WorldGame.h"
#include "_Scripts/_World/WorldPlay.h"
#include "_Scripts/_World/WorldPlayer.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/core/GameObject.h"
#include "scenes/LevelFixture.h"
#include "scenes/PlayScenario.h"
#include "scenes/WorldEditScenario.h"
#include "scenes/WorldTour.h"

namespace {

// Returns 2, the exit code for bad usage, so a caller can print the reason and leave with one
// return statement.
int Usage(const char* why) {
    std::fprintf(stderr, "kvx-play: %s\nusage: kvx-play --world <tour | world.kwx> [--levels win|secret|leave] "
                         "[--seconds S] [--step \"T VERB ...\"] [--script FILE] [--trace S] [--shot T FILE] [--size WxH]\n", why);
    return 2;
}

// An empty handle counts as hidden, so Trace can ask about a panel that does not exist.
bool Shown(const kvx::Handle<kvx::GameObject>& o) { return o.get() && o->activeSelf(); }
std::string TextOf(const kvx::Handle<KVXText>& t) { return t.get() ? t->text() : std::string(); }

// Builds one line for time t. Map, cell, lives and keys are present whenever a world is in play;
// the banner, panel and ending parts are added only while they show, so the number of fields
// varies.
std::string Trace(float t, scenes::WorldEditScenario& run) {
    char head[64];
    std::snprintf(head, sizeof head, "t=%.2f", static_cast<double>(t));
    std::string line = head;
    WorldGame* hub = run.hub();
    // The cast gives null both for a missing world play and for one of another type; either way
    // the line says so and ends early.
    auto* play = hub ? dynamic_cast<WorldPlay*>(hub->worldPlay.get()) : nullptr;
    if (!play) return line + " (no world play)";
    char body[160];
    const WorldPlayer* figure = play->player.get();
    // Maps are counted from 1 in the output: worldDataIndex 0 prints as map=1. The banner and
    // ending texts are appended to the string later, outside this fixed buffer, so their length
    // cannot cut them off.
    std::snprintf(body, sizeof body, " map=%d cell=(%d,%d) %s lives=%d keys=%d fade=%.2f", play->worldDataIndex + 1,
                  play->progress.playerPosX, play->progress.playerPosY,
                  !figure ? "no-figure" : figure->Standing() ? "standing" : "walking", play->progress.lives,
                  play->progress.worldKeys, static_cast<double>(play->FadeAlpha()));
    line += body;
    if (play->IntroShowing()) line += " banner=[" + TextOf(play->worldTitleText) + "]";
    if (Shown(play->levelInfo)) line += " panel=level";
    if (Shown(play->keyButton)) line += " panel=key";
    if (Shown(play->rocketInfo)) line += " panel=rocket";
    if (Shown(play->signMenu)) line += " panel=sign";
    if (play->Downloading()) line += " downloading";
    if (Shown(play->endingMenu)) line += " ending=[" + TextOf(play->endingText) + "|" + TextOf(play->endInfoText) + "]";
    return line;
}

// An empty level in every local slot the world's dots lead to, so that they can be entered.
bool StandInLevels(const WorldFile& world) {
    if (!world.datas) return true;
    for (const auto& map : *world.datas) {
        if (!map) continue;
        for (const auto& column : map->placements)
            for (const auto& p : column) {
                if (!p || p->online || p->levelNumber < 0 || !WorldItem::IsLevelDot(p->type)) continue;
                // The dot's first text names the level; a missing list, an empty list or a null
                // first entry gives "Level".
                const std::string name = p->texts && !p->texts->empty() && (*p->texts)[0] ? *(*p->texts)[0] : "Level";
                const scenes::FixtureAreas areas{scenes::EmptyArea(true), scenes::EmptyArea(false)};
                // The first failed save ends the walk, and RunWorld then exits with 1 without
                // storing the world.
                if (!SaveLoad::SaveLevel(p->levelNumber, scenes::ToLevelFile(areas, name), true)) return false;
            }
    }
    return true;
}

} // namespace

int RunWorld(int argc, char** argv) {
    if (argc < 3) return Usage("--world needs a world");
    const std::string source = argv[2];
    float seconds = 30, traceEvery = 0.5f;
    std::string outcome = "win";
    std::vector<std::string> steps;
    std::vector<std::pair<float, std::string>> shots;
    scenes::WorldEditOptions options;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the following argument and moves i past it, so the loop does not read a value as
        // an option. Null means the command line has ended.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--seconds" || a == "--trace") {
            const char* v = next();
            if (!v) return Usage((a + " needs a value").c_str());
            (a == "--seconds" ? seconds : traceEvery) = std::strtof(v, nullptr);
        } else if (a == "--step") {
            const char* v = next();
            if (!v) return Usage("--step needs a step");
            steps.emplace_back(v);
        } else if (a == "--script") {
            const char* v = next();
            std::ifstream in(v ? v : "");
            if (!in) return Usage("cannot read the script");
            // Steps from scripts and from --step share one list, in command line order. Only a '#'
            // in the first column marks a comment.
            for (std::string line; std::getline(in, line);)
                if (!line.empty() && line[0] != '#') steps.push_back(line);
        } else if (a == "--shot") {
            // Two separate statements fix the order, time before file; as arguments of a single
            // call they could be evaluated either way round.
            const char* t = next();
            const char* f = next();
            if (!t || !f) return Usage("--shot needs a time and a file");
            shots.emplace_back(std::strtof(t, nullptr), f);
        } else if (a == "--size") {
            const char* v = next();
            // Both numbers must be read: "1280x720" gives 2 matches, while "1280" gives 1 and is
            // refused.
            if (!v || std::sscanf(v, "%dx%d", &options.width, &options.height) != 2) return Usage("--size is WxH");
        } else if (a == "--levels") {
            const char* v = next();
            outcome = v ? v : "";
            if (outcome != "win" && outcome != "secret" && outcome != "leave") return Usage("--levels is win, secret or leave");
        } else {
            return Usage(("unknown option " + a).c_str());
        }
    }
    // Rendering is needed only for screenshots. This must be set before the scenario is built from
    // the options.
    options.render = !shots.empty();

    std::optional<WorldFile> world;
    if (source == "tour") {
        world = scenes::WorldTour();
    } else {
        std::ifstream in(source, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // A failed open stays in the stream's state, so testing after the copy still catches it.
        if (!in) {
            std::fprintf(stderr, "kvx-play: cannot read %s\n", source.c_str());
            return 1;
        }
        world = SaveLoad::LoadFromText<WorldFile>(text.str());
        if (!world) {
            std::fprintf(stderr, "kvx-play: not a world file: %s\n", source.c_str());
            return 1;
        }
    }

    // The process id keeps runs at the same time out of each other's folder.
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / ("kvx-play-world-" + std::to_string(::getpid()));
    int result = 0;
    {
        scenes::WorldEditScenario run(options, scratch);
        SaveLoad::SaveProfile(PlayerProfile("new_user"));
        std::string error;
        for (const std::string& s : steps)
            if (!scenes::AddScriptLine(run.script(), s, &error)) {
                std::fprintf(stderr, "kvx-play: %s in \"%s\"\n", error.c_str(), s.c_str());
                return 2;
            }
        constexpr int kSlot = 0;
        if (!StandInLevels(*world) || !SaveLoad::SaveWorld(*world, kSlot)) {
            std::fprintf(stderr, "kvx-play: the world could not be stored in the scratch folder\n");
            return 1;
        }
        if (!run.OpenForPlay(kSlot)) {
            std::fprintf(stderr, "kvx-play: the world did not start\n");
            result = 1;
        } else {
            std::printf("%s\n", Trace(0, run).c_str());
            float nextTrace = traceEvery;
            // Adding a half rounds to the nearest frame: a quotient of 1799.9998 gives 1800, not
            // 1799.
            const int frames = static_cast<int>(seconds / scenes::WorldEditScenario::kFrame + 0.5f);
            for (int f = 0; f < frames && !run.titleReached(); ++f) {
                run.RunFrames(1);
                // Time is worked out from the frame count rather than summed, so rounding errors
                // do not pile up. The +1 counts the frame just run.
                const float t = static_cast<float>(f + 1) * scenes::WorldEditScenario::kFrame;
                if (run.levelReached()) {
                    std::printf("t=%.2f level entered: %s %d -> %s\n", static_cast<double>(t),
                                GameVar::online ? "online id" : "local slot",
                                GameVar::online ? GameVar::onlineId : GameVar::levelNumber, outcome.c_str());
                    // "win" calls WinLevel(false, true) and "secret" calls WinLevel(true, true).
                    // This happens before the next frame is run.
                    const bool back = outcome == "leave" ? run.ReturnFromLevel() : run.WinLevel(outcome == "secret", true);
                    if (!back) {
                        std::fprintf(stderr, "kvx-play: the map did not come back after the level\n");
                        result = 1;
                        // Leaves only the frame loop, so the scratch folder is still removed
                        // below.
                        break;
                    }
                }
                // A shot is taken after the first frame that reaches its time, so time 0 means
                // after frame one. Times beyond the end of the run give no picture.
                for (auto& [at, path] : shots)
                    if (at >= 0 && t >= at) {
                        if (run.Screenshot(path)) std::printf("screenshot %s\n", path.c_str());
                        else std::fprintf(stderr, "kvx-play: screenshot %s failed\n", path.c_str());
                        // A negative time marks the shot as done, even after a failure, so it is
                        // not tried again on each later frame.
                        at = -1;
                    }
                // The small tolerance lets a frame time just under the mark, such as 0.49999 for
                // 0.5, still print on that frame.
                if (traceEvery > 0 && t + 1e-4f >= nextTrace) {
                    std::printf("%s\n", Trace(t, run).c_str());
                    nextTrace += traceEvery;
                }
            }
            if (run.titleReached()) std::printf("title reached: the world is over\n");
            else if (traceEvery <= 0) std::printf("%s\n", Trace(seconds, run).c_str());
        }
    }
    std::error_code ec;
    // The scenario has gone out of scope by now, so its folder is removed after it. With ec, a
    // failed removal does not throw and the run's result stands.
    std::filesystem::remove_all(scratch, ec);
    return result;
}
