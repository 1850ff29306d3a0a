// The whole road of one level, as a player walks it, through the real scenes and the
// engine's input: a new player names themselves at the title, builds a small level in
// the editor by taps and drags, test-plays it to the exit door, saves it, beats it from
// the library, uploads it, finds it in the newest list and by search; a second player on
// a fresh profile downloads it, plays it to the exit and likes it, and the server counts
// the like. The protocol server runs in this process on 127.0.0.1. Each screen along the
// road is saved under artefacts/road/ in the working folder.
#include <gtest/gtest.h>

#include "tests/road/RoadSupport.h"

namespace roadtest {
namespace {

constexpr int kExitDoor = 110;
constexpr int kGround = 0;

TEST_F(RoadTest, OneLevelFromTheEditorToALikeOnTheServer) {
    // ---- first player: a fresh profile --------------------------------------------------
    ASSERT_NO_FATAL_FAILURE(StartRun("first"));
    ASSERT_NO_FATAL_FAILURE(Shot("01-title"));
    ASSERT_NO_FATAL_FAILURE(TapNamed(nullptr, "Start Button"));
    ASSERT_NE(Title().keyboard.get(), nullptr) << "a new player is asked for a name";
    ASSERT_NO_FATAL_FAILURE(Shot("02-name-entry"));
    ASSERT_NO_FATAL_FAILURE(TypeOnKeyboard("ROSA"));
    ASSERT_NO_FATAL_FAILURE(TapKey("Enter"));
    ASSERT_TRUE(RunUntil([] { return SaveLoad::LoadProfile().creatorName == "ROSA"; }));
    EXPECT_EQ(Title().keyboard.get(), nullptr);
    Frames(60);  // the main buttons glide in
    ASSERT_NO_FATAL_FAILURE(Shot("03-title-menu"));

    // ---- the editor: ground, the start cell, the exit door -------------------------------
    ASSERT_NO_FATAL_FAILURE(TapNamed(nullptr, "Create New"));
    ASSERT_NO_FATAL_FAILURE(TapNamed(nullptr, "New Level"));
    ASSERT_TRUE(RunUntil([&] { return Editor() && Editor()->started; })) << "the editor opened";
    Frames(5);
    LevelEditor& editor = *Editor();
    // A new level's start cell holds the start block; the floor is laid under it.
    const kvx::Vector2Int start = editor.startPoint;
    ASSERT_NO_FATAL_FAILURE(TapTool(kGround));
    std::vector<kvx::Vector2Int> floor;
    for (int x = start.x - 2; x <= start.x + 12; ++x) floor.push_back({x, start.y - 1});
    Drag(floor);
    ASSERT_NO_FATAL_FAILURE(TapTool(kExitDoor));
    const kvx::Vector2Int door{start.x + 9, start.y};
    Click(door);
    ASSERT_NE(editor.mainData->Placement(door.x, door.y), nullptr) << "the door stands on the floor";
    EXPECT_EQ(editor.mainData->Block(start.x + 4, start.y - 1, 0), kGround);
    EXPECT_EQ(editor.mainData->Block(start.x, start.y, 0), Item::kStartBlock);
    ASSERT_NO_FATAL_FAILURE(Shot("04-editor-built"));

    // Test play from the start cell to the exit door, then back in the editor.
    ASSERT_NO_FATAL_FAILURE(TapNamed(nullptr, "From Start"));
    ASSERT_TRUE(RunUntil([&] { return Play() && Play()->playTesting && Play()->player; }));
    Frames(10);
    ASSERT_NO_FATAL_FAILURE(Shot("05-test-play"));
    ASSERT_TRUE(WalkRightUntil([&] { return !Play()->playTesting; })) << "the exit door ends the test play";
    Frames(5);
    EXPECT_TRUE(editor.gameObject().activeInHierarchy());

    // Saved under a typed name into the first slot.
    ASSERT_NO_FATAL_FAILURE(TapNamed(nullptr, "Save"));
    ASSERT_TRUE(editor.keyboard) << "a new level asks for its name";
    ASSERT_NO_FATAL_FAILURE(TypeOnKeyboard("ROAD"));
    ASSERT_NO_FATAL_FAILURE(Shot("06-editor-name"));
    ASSERT_NO_FATAL_FAILURE(TapKey("Enter"));
    ASSERT_TRUE(RunUntil([] { return GameVar::levelNumber == 0; }));
    const PlayerProfile afterSave = SaveLoad::LoadProfile();
    ASSERT_NE(afterSave.LevelList().Find(0), nullptr);
    EXPECT_EQ(*afterSave.LevelList().Find(0), "ROAD");
    // Out through the editor's menu and its question.
    ASSERT_NO_FATAL_FAILURE(TapNamed(nullptr, "Menu"));
    ASSERT_NO_FATAL_FAILURE(TapNamed(nullptr, "EXIT"));
    ASSERT_NO_FATAL_FAILURE(TapNamed(nullptr, "Yes"));
    ASSERT_TRUE(RunUntil([] { return TitleScreen::Current() != nullptr; }));

    // ---- the library: played to the exit, now beaten -----------------------------------
    ASSERT_NO_FATAL_FAILURE(OpenLibraryLevel(0));
    ASSERT_NO_FATAL_FAILURE(Shot("07-library"));
    EXPECT_FALSE(SaveLoad::LoadLevel(0)->beaten);
    ASSERT_NO_FATAL_FAILURE(TapNamed(Library(), "Play"));
    ASSERT_NO_FATAL_FAILURE(PlayToTheExit("08-library-play", "09-win-local"));
    EXPECT_TRUE(SaveLoad::LoadLevel(0)->beaten) << "cleared in play-only mode";
    ASSERT_NO_FATAL_FAILURE(TapNamed(WinPanel(), "Menu"));
    ASSERT_TRUE(RunUntil([] { return TitleScreen::Current() != nullptr; }));

    // ---- upload from the library --------------------------------------------------------
    ASSERT_NO_FATAL_FAILURE(OpenLibraryLevel(0));
    ASSERT_NO_FATAL_FAILURE(TapNamed(Library(), "Upload"));
    ASSERT_NO_FATAL_FAILURE(Shot("10-upload-offer"));
    ASSERT_NO_FATAL_FAILURE(TapNamed(Library(), "Confirm"));
    ASSERT_TRUE(RunUntil([] { return SaveLoad::LoadLevel(0)->onlineId > 0; })) << "the upload was answered with an id";
    const int id = SaveLoad::LoadLevel(0)->onlineId;
    ASSERT_GT(id, 0);
    ASSERT_TRUE(store.Get(kvx::server::Kind::Level, id).has_value());
    ASSERT_NO_FATAL_FAILURE(Shot("11-uploaded"));
    ASSERT_NO_FATAL_FAILURE(BackToTitleMenu());

    // ---- online: the newest list and the search -----------------------------------------
    ASSERT_NO_FATAL_FAILURE(OpenOnline());
    ASSERT_TRUE(RunUntil([&] { return CardTitled("ROAD") >= 0; })) << "the newest list shows the level";
    ASSERT_TRUE(RunUntil([&] { return !Shown(Menu().loadCanvas); })) << "the page is complete";
    Frames(3);
    ASSERT_NO_FATAL_FAILURE(Shot("12-online-newest"));
    ASSERT_NO_FATAL_FAILURE(TapNamed(Online(), "SEARCH Tab"));
    ASSERT_NO_FATAL_FAILURE(TapNamed(Online(), "Title Field"));
    ASSERT_NO_FATAL_FAILURE(TypeOnKeyboard("ROAD"));
    ASSERT_NO_FATAL_FAILURE(TapKey("Enter"));
    Frames(3);
    ASSERT_NO_FATAL_FAILURE(TapNamed(Online(), "Search"));
    ASSERT_TRUE(RunUntil([&] { return ResultTitled("ROAD"); })) << "the search finds the level";
    Frames(3);
    ASSERT_NO_FATAL_FAILURE(Shot("13-online-search"));
    FinishRun();

    // ---- second player: a fresh profile downloads, plays and likes it ------------------
    ASSERT_NO_FATAL_FAILURE(StartRun("second"));
    ASSERT_NO_FATAL_FAILURE(TapNamed(nullptr, "Start Button"));
    ASSERT_NO_FATAL_FAILURE(TypeOnKeyboard("MILO"));
    ASSERT_NO_FATAL_FAILURE(TapKey("Enter"));
    ASSERT_TRUE(RunUntil([] { return SaveLoad::LoadProfile().creatorName == "MILO"; }));
    Frames(3);
    ASSERT_NO_FATAL_FAILURE(OpenOnline());
    ASSERT_TRUE(RunUntil([&] { return CardTitled("ROAD") >= 0; }));
    ASSERT_TRUE(RunUntil([&] { return !Shown(Menu().loadCanvas); }));
    Frames(3);
    ASSERT_NO_FATAL_FAILURE(TapNamed(Online(), "Card " + std::to_string(CardTitled("ROAD"))));
    ASSERT_TRUE(RunUntil([&] { return Shown(Menu().levelInfo); })) << "the download opened the level's information";
    ASSERT_TRUE(RunUntil([&] { return Menu().downloadText && !Menu().downloadText->text().empty(); }));
    Frames(3);
    ASSERT_NO_FATAL_FAILURE(Shot("14-online-info"));
    EXPECT_EQ(Menu().titleText->text(), "ROAD");
    // Kept in the second player's library: "saved" only now that a slot holds it.
    EXPECT_EQ(Menu().saveText->text(), "SAVE");
    ASSERT_NO_FATAL_FAILURE(TapNamed(Online(), "Save"));
    Frames(2);
    const std::optional<LevelFile> kept = SaveLoad::LoadLevel(0);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->onlineId, id);
    EXPECT_EQ(Menu().saveText->text(), "SAVED");
    ASSERT_NO_FATAL_FAILURE(TapNamed(Online(), "Play"));
    ASSERT_NO_FATAL_FAILURE(PlayToTheExit("15-online-play", "16-win-online"));
    EXPECT_EQ(GameVar::onlineId, id);
    ASSERT_NO_FATAL_FAILURE(TapNamed(WinPanel(), "Star"));
    ASSERT_TRUE(RunUntil([&] {
        const auto stats = store.Stats(kvx::server::Kind::Level, id);
        return stats && (*stats)[1] == 1;
    })) << "the like is counted on the server";
    ASSERT_TRUE(RunUntil([&] {
        const std::vector<int> liked = SaveLoad::LoadProfile().LikedLevels();
        return std::find(liked.begin(), liked.end(), id) != liked.end();
    })) << "and kept in the second player's profile";
    Frames(3);
    ASSERT_NO_FATAL_FAILURE(Shot("17-liked"));
    const auto stats = store.Stats(kvx::server::Kind::Level, id);
    ASSERT_TRUE(stats);
    EXPECT_EQ((*stats)[0], 1) << "keeping and playing count one download";
    FinishRun();
}

} // namespace
} // namespace roadtest
