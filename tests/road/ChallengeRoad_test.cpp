// A classic challenge run as a player plays it, against the protocol server on
// 127.0.0.1: the challenge tab, the run's first random level with its title card, three
// levels to their exit doors with a death after a checkpoint and a try again in the
// middle one, and the last level's classic hat. Screens go to artefacts/road/.
#include <gtest/gtest.h>

#include "_Scripts/data/ChallengeProgress.h"
#include "_Scripts/frontend/ChallengePanel.h"
#include "_Scripts/frontend/ChallengeScreen.h"
#include "_Scripts/player/PlayerController.h"
#include "scenes/LevelFixture.h"
#include "tests/road/RoadSupport.h"
#include "tools/server/ServerStore.h"

namespace roadtest {
namespace {

// Start, a checkpoint a few steps on, the exit door at the end of the floor.
constexpr const char* kRunLevel =
    "map 0 0\n"
    "..................\n"
    "..@...............\n"
    "##################\n"
    "end\n"
    "place 6 1 21\n"
    "place 14 1 110\n";

class ChallengeRoadTest : public RoadTest {
protected:
    void SeedLevel(const std::string& name) {
        std::string error;
        std::optional<scenes::FixtureAreas> areas = scenes::ParseFixture(kRunLevel, &error);
        ASSERT_TRUE(areas) << error;
        const LevelFile file = scenes::ToLevelFile(*areas, name);
        const std::vector<std::uint8_t> bytes = OnlineManager::StoredBytes(file);
        kvx::server::Upload up;
        up.name = name;
        up.creator = "LUZ";
        up.thumbnail = SaveLoad::GenerateThumbnailText(*SaveLoad::DecompressLevelData(*file.mainData),
                                                       PreviewPalette::FromItems(GameVar::items));
        up.hash = SaveLoad::GetHashFromBytes(bytes);
        up.guid = "guid-luz";
        up.device = "dev";
        up.version = "01060100";
        up.body.assign(bytes.begin(), bytes.end());
        ASSERT_TRUE(store.Add(kvx::server::Kind::Level, up));
    }
    static ChallengeScreen* Card() {
        PlayMode* pm = Play();
        return pm ? dynamic_cast<ChallengeScreen*>(pm->challengeScreen) : nullptr;
    }
    // The run's level has started and its title card has gone. A level after a cleared
    // one comes in a new play scene: the old one goes first.
    void LevelUnderWay(const std::string& shot, bool newScene = true) {
        const kvx::Handle<PlayMode> before(Play());
        if (newScene && before) ASSERT_TRUE(RunUntil([&before] { return !before; })) << "the next level loads";
        ASSERT_TRUE(RunUntil([] { return Play() && Play()->reallyStarted && Play()->player && Card(); }));
        if (!shot.empty()) {
            Frames(2);
            Shot(shot);
        }
        ASSERT_TRUE(RunUntil([] { return !Card()->IsShown(); }, 10)) << "the card goes after two seconds";
    }
    void ToTheExit() {
        ASSERT_TRUE(WalkRightUntil([] { return WinPanel() && WinPanel()->activeInHierarchy(); }))
            << "the exit door opens the end-of-level screen";
        Frames(10);
    }
    static int Beaten() { return SaveLoad::LoadProfile().levelsBeaten; }
};

TEST_F(ChallengeRoadTest, AClassicRunToItsHat) {
    GameVar::LoadItems();
    ASSERT_NO_FATAL_FAILURE(SeedLevel("Run Level"));
    ASSERT_NO_FATAL_FAILURE(StartRun("runner"));
    // A player three levels into the classic run, with lives to spare and no hat yet.
    PlayerProfile profile = SaveLoad::LoadProfile();
    profile.creatorName = "ROSA";
    profile.levelsBeaten = 3;
    profile.lives = 5;
    profile.unlockedHats.emplace();
    ASSERT_TRUE(SaveLoad::SaveProfile(profile));

    ASSERT_NO_FATAL_FAILURE(OpenOnline());
    // The overlay of the first list takes taps until the list is in.
    ASSERT_TRUE(RunUntil([] { return !Shown(Menu().loadCanvas); }));
    ASSERT_NO_FATAL_FAILURE(TapNamed(nullptr, "CHALLENGES Tab"));
    ASSERT_TRUE(RunUntil([] { return Menu().currentTab == 3 && !Shown(Menu().loadCanvas); }));
    ASSERT_NO_FATAL_FAILURE(TapNamed(nullptr, "Classic Challenge"));
    ASSERT_TRUE(Menu().challengePanel->InfoShown());
    ASSERT_NO_FATAL_FAILURE(Shot("c1-classic-info"));
    ASSERT_NO_FATAL_FAILURE(TapNamed(nullptr, "Start"));

    // Level 4 of 6: the card, then the exit.
    ASSERT_NO_FATAL_FAILURE(LevelUnderWay("c2-title-card"));
    EXPECT_TRUE(GameVar::challengeMode);
    ASSERT_NO_FATAL_FAILURE(ToTheExit());
    ASSERT_NO_FATAL_FAILURE(Shot("c3-level-cleared"));
    EXPECT_EQ(Beaten(), 4);

    // Level 5: past the checkpoint, a death, the skip screen, try again from the checkpoint.
    ASSERT_NO_FATAL_FAILURE(TapNamed(nullptr, "Next"));
    ASSERT_NO_FATAL_FAILURE(LevelUnderWay(""));
    ASSERT_TRUE(WalkRightUntil([] { return Play()->checkPoint.x >= 0; })) << "the checkpoint is reached";
    const int livesBefore = SaveLoad::LoadProfile().lives;
    auto* hero = dynamic_cast<PlayerController*>(Play()->player.get());
    ASSERT_NE(hero, nullptr);
    hero->Die();
    ASSERT_TRUE(RunUntil([] { return Card() && Card()->IsShown() && Shown(Card()->skipScreen); }))
        << "a death after a checkpoint offers the skip screen";
    EXPECT_EQ(SaveLoad::LoadProfile().lives, livesBefore - 1);
    Frames(5);
    ASSERT_NO_FATAL_FAILURE(Shot("c4-skip-screen"));
    ASSERT_NO_FATAL_FAILURE(TapNamed(nullptr, "Try Again"));
    ASSERT_NO_FATAL_FAILURE(LevelUnderWay("", false));
    EXPECT_GE(Play()->player->transform().position().x, 6.0f) << "play goes on from the checkpoint";
    ASSERT_NO_FATAL_FAILURE(ToTheExit());
    EXPECT_EQ(Beaten(), 5);

    // Level 6, the last: the challenge is complete and a classic hat is earned.
    ASSERT_NO_FATAL_FAILURE(TapNamed(nullptr, "Next"));
    ASSERT_NO_FATAL_FAILURE(LevelUnderWay(""));
    ASSERT_NO_FATAL_FAILURE(ToTheExit());
    ASSERT_NO_FATAL_FAILURE(Shot("c5-challenge-complete"));
    const PlayerProfile after = SaveLoad::LoadProfile();
    ASSERT_TRUE(after.unlockedHats);
    EXPECT_EQ(after.unlockedHats->size(), 1u) << "the run's hat";
}

}  // namespace
}  // namespace roadtest
