// The world's settings and texts, saving with and without a slot, and worlds loading back
// exactly as saved (or refused when their data is broken).
#include "tests/_Scripts/world/WorldTestSupport.h"

#include <functional>

#include "_Scripts/_World/WorldEditMenu.h"
#include "_Scripts/_World/WorldToolButton.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/editor/Keyboard.h"
#include "engine/core/GameObject.h"
#include "engine/io/Storage.h"
#include "engine/ui/Toggle.h"

using namespace worldtest;

namespace {

// Sends one KeyPress per character, because KeyPress takes a whole key name: "A" types a letter,
// while "Cancel" and "Enter" are commands.
void Type(Keyboard& k, const std::string& text) {
    for (char c : text) k.KeyPress(std::string(1, c));
}

// Copies each map's data, so the result outlives the editor that owns the originals. Missing maps
// stay as null entries, which keeps every map at its own index for the later comparison.
WorldMaps Copy(const std::array<std::unique_ptr<WorldData>, WorldEditor::kMaps>& maps) {
    WorldMaps out;
    for (const auto& m : maps) out.push_back(m ? std::make_unique<WorldData>(*m) : nullptr);
    return out;
}

} // namespace

TEST_F(WorldTest, LivesAndMusicStayInRange) {
    WorldEditor& e = Open();
    struct Case {
        int start, add, expected;
        const char* shown;
    };
    e.OpenMenuTab(3);
    // Sums beyond the range stop at its ends: 10 - 100 gives 1 and 10 + 100 gives 99. The cases 10
    // - 9 and 98 + 1 land exactly on the limits, and one-digit counts are shown with a leading
    // zero.
    for (const Case& c : {Case{10, -100, 1, "01"}, Case{10, 100, 99, "99"}, Case{10, -9, 1, "01"}, Case{1, 1, 2, "02"},
                          Case{98, 1, 99, "99"}}) {
        e.lives = c.start;
        e.AddLives(c.add);
        EXPECT_EQ(e.lives, c.expected) << c.start << " + " << c.add;
        EXPECT_EQ(e.liveText[0]->text(), c.shown);
        EXPECT_EQ(e.liveText[1]->text(), c.shown);
    }
    // Opening another tab closes the one that was open, so tab 3 must be gone without a call of
    // its own.
    e.OpenMenuTab(0);
    EXPECT_FALSE(e.TabOpen(3));
    EXPECT_EQ(e.musicText->text(), "FOREST");
    // Music numbers wrap instead of stopping at an end: one step down from the first tune gives 4,
    // and one step up from there gives 0.
    e.AddMusicNumber(-1);
    EXPECT_EQ(map().music, 4);
    EXPECT_EQ(e.musicText->text(), "VOLCANO");
    e.AddMusicNumber(1);
    EXPECT_EQ(map().music, 0);
    // Asking for the tab that is already open closes it.
    e.OpenMenuTab(0);
    EXPECT_FALSE(e.TabOpen(0));
}

TEST_F(WorldTest, MapNamesStayWithTheirMapsAndTheFirstMapStaysUsed) {
    WorldEditor& e = Open();
    // Maps 0, 2 and 7 get ground of their own, which leaves gaps for the name menu to skip.
    Fill(1, 1, 1, 1, 0);
    e.SetWorld(2);
    Fill(1, 1, 1, 1, 0);
    e.SetWorld(7);
    Fill(1, 1, 1, 1, 0);
    e.SetWorld(2);
    e.OpenMenuTab(2);
    // The title counts from one, so index 2 reads as world 3.
    EXPECT_EQ(e.tmWorldText->text(), "WORLD 3 NAME");
    e.tmNameText->SetText("HILLS");
    e.TextMenuMove(1);  // commits map 2's name, skips the missing maps 3 to 6
    EXPECT_EQ(e.worldTextIndex, 7);
    e.tmNameText->SetText("PEAK");
    e.TextMenuMove(1);  // from map 7 back round to map 0
    EXPECT_EQ(e.worldTextIndex, 0);
    e.tmNameText->SetText("SHORE");
    e.OpenMenuTab(2);  // closing commits too
    EXPECT_EQ(e.worldDatas[2]->worldName, "HILLS");
    EXPECT_EQ(e.worldDatas[7]->worldName, "PEAK");
    EXPECT_EQ(e.worldDatas[0]->worldName, "SHORE");

    e.SetWorld(0);
    EXPECT_FALSE(e.worldActiveToggle->interactable());
    // Switches the toggle off without its callback and then calls the handler directly. This shows
    // that the handler itself keeps map 0 in use, not just the disabled toggle.
    e.worldActiveToggle->SetIsOnWithoutNotify(false);
    e.ToggleWorldUsed();
    EXPECT_TRUE(e.worldDatas[0]->isUsed);
    e.SetWorld(2);
    // SetIsOn does run the callback, which must change both the map's own flag and the editor's
    // worldUsed entry.
    e.worldActiveToggle->SetIsOn(false);
    EXPECT_FALSE(e.worldDatas[2]->isUsed);
    EXPECT_FALSE(e.worldUsed[2]);
}

TEST_F(WorldTest, TextsAreTypedOnTheKeyboard) {
    WorldEditor& e = Open();
    e.TextSelectDescription();
    ASSERT_TRUE(e.currentKeyboard);
    Type(*e.currentKeyboard, "A LONG WAY");
    e.currentKeyboard->KeyPress("Cancel");  // cancel keeps what was typed
    session->RunFrames(2);
    EXPECT_FALSE(e.currentKeyboard);
    EXPECT_EQ(e.Description(), "A LONG WAY");

    // A sign's text follows the hidden entry every frame while its keyboard is up.
    Fill(4, 4, 4, 4, 0);
    // The sign goes straight into the map data, so Redraw and a frame must follow before a tap can
    // find it on the map.
    map().placements[4][4] = std::make_unique<WorldPlacement>(kSign, 1);
    Redraw();
    session->RunFrames(1);
    session->Tap({4, 4});
    ASSERT_TRUE(e.currentKeyboard);
    EXPECT_EQ(e.currentKeyboard->maxLength, 150);
    Type(*e.currentKeyboard, "HI");
    session->RunFrames(1);
    // The texts are optional and get created by the typing, so their presence is asserted before
    // they are dereferenced.
    ASSERT_TRUE(map().Placement(4, 4)->texts);
    EXPECT_EQ((*map().Placement(4, 4)->texts)[0], "HI");
    e.currentKeyboard->KeyPress("Enter");
    session->RunFrames(2);
    EXPECT_FALSE(e.currentKeyboard);
}

TEST_F(WorldTest, SavingWithoutASlotAsksForANameThenListsTheWorld) {
    WorldEditor& e = Open();
    Fill(3, 3, 6, 6, 0);
    e.PauseButton();
    // With no slot chosen (worldNumber is -1) there is no saved name to change, so the button
    // stays hidden.
    EXPECT_FALSE(e.renameButton->activeSelf());
    e.SaveWorld();
    ASSERT_TRUE(e.keyboard);
    EXPECT_TRUE(e.newSaveMenu->activeSelf());
    // Nothing may reach slot 0 until the name has been confirmed with Enter.
    EXPECT_FALSE(SaveLoad::Folder().FileExists(SaveLoad::WorldPath(0)));
    Type(*e.keyboard, "ISLE");
    session->RunFrames(1);
    EXPECT_EQ(e.newSaveText->text(), "ISLE");
    e.keyboard->KeyPress("Enter");
    session->RunFrames(2);
    EXPECT_FALSE(e.keyboard);
    EXPECT_EQ(GameVar::worldNumber, 0);
    EXPECT_EQ(e.savingPhase, kSaved);
    // The profile is loaded again from storage, so the check covers what was written and not only
    // what the editor holds in memory.
    const PlayerProfile profile = SaveLoad::LoadProfile();
    ASSERT_NE(profile.WorldList().Find(0), nullptr);
    EXPECT_EQ(*profile.WorldList().Find(0), "ISLE");
    EXPECT_EQ(e.saveText->text(), "SAVED!");
    // Closes the pause menu and opens it again, so the rename button is checked on a menu opened
    // after the world got its slot.
    e.PauseButton();
    e.PauseButton();
    EXPECT_TRUE(e.renameButton->activeSelf());

    // Renaming to nothing keeps the name and saves nothing; a second new world without a
    // typed name is "NO NAME".
    e.RenameButton();
    e.keyboard->KeyPress("Enter");
    session->RunFrames(2);
    EXPECT_EQ(*SaveLoad::LoadProfile().WorldList().Find(0), "ISLE");
    // Clearing the slot number makes the open world count as new again. Slot 0 is taken by "ISLE",
    // so this save must go to slot 1.
    GameVar::worldNumber = -1;
    e.SaveWorld();
    ASSERT_TRUE(e.keyboard);
    e.keyboard->KeyPress("Enter");
    session->RunFrames(2);
    EXPECT_EQ(GameVar::worldNumber, 1);
    EXPECT_EQ(*SaveLoad::LoadProfile().WorldList().Find(1), "NO NAME");
}

TEST_F(WorldTest, ASavedWorldLoadsBackIdentically) {
    WorldEditor& e = Open();
    Fill(2, 2, 9, 7, 0);
    Fill(4, 4, 5, 5, 1, kStone);
    for (int x = 2; x <= 6; ++x) G(x, 2, 1) = kDirtPath;
    // Links are bits: 1 points to the cell at x + 1 and 2 to the one at x - 1, so 3 joins this
    // path cell to both neighbours.
    map().connections[3][2] = 3;
    map().toppers[6][4][1] = kLadderUp;
    map().placements[3][2] = std::make_unique<WorldPlacement>(kLevelDot, 1);
    map().placements[3][2]->levelNumber = 4;
    map().placements[3][2]->texts = std::vector<std::optional<std::string>>{"Caves", "ann"};
    map().placements[8][6] = std::make_unique<WorldPlacement>(kSign, 1);
    map().placements[8][6]->texts = std::vector<std::optional<std::string>>{"WELCOME"};
    map().music = 3;
    map().fluidType = kLava;
    map().worldName = "FIRST";
    // Fill, G and map() work on the shown map, so map 4 has to be selected before it is built.
    e.SetWorld(4);
    Fill(1, 1, 3, 3, 0, kStone);
    // Both flags are set by hand because the toggle that keeps them equal is not used here.
    map().isUsed = false;
    e.worldUsed[4] = false;
    e.lives = 42;
    e.tmDescText->SetText("A TRIP");
    e.tmEndingText->SetText("THE END");
    e.SetWorld(0);
    // The copy must be taken before the session ends, since the originals go with the editor.
    const WorldMaps saved = Copy(e.worldDatas);
    // With a slot already set, SaveWorld asks for no name and finishes at once.
    GameVar::worldNumber = 3;
    e.SaveWorld();
    EXPECT_EQ(e.savingPhase, kSaved);

    // Ends the old session before Open builds the next one; assigning over it would create the new
    // one first. The reference e is invalid from here on.
    session.reset();
    WorldEditor& back = Open(3);
    EXPECT_EQ(back.lives, 42);
    EXPECT_EQ(back.Description(), "A TRIP");
    EXPECT_EQ(back.Ending(), "THE END");
    EXPECT_FALSE(back.worldUsed[4]);
    // Compares by value through JSON, since the two sets of maps are separate objects with
    // different pointers.
    EXPECT_TRUE(Json::EqualValue(Copy(back.worldDatas), saved));
    EXPECT_NE(session->hub()->GetWorldObject(3, 2), nullptr);
}

TEST_F(WorldTest, ABrokenWorldIsRefusedAndANewOneOpens) {
    // Builds the session without opening a world, because each case must write its file first and
    // then open it in this same session.
    session = std::make_unique<scenes::WorldEditScenario>(scenes::WorldEditOptions{}, folder);
    struct Case {
        const char* fault;
        void (*spoil)(WorldData&);
    };
    const Case cases[] = {
        {"ground item 999", [](WorldData& m) { m.ground[2][2][1] = 999; }},
        {"topper item -7", [](WorldData& m) { m.toppers[1][1][0] = -7; }},
        {"object item 500", [](WorldData& m) { m.placements[3][3] = std::make_unique<WorldPlacement>(500, 1); }},
        {"start cell", [](WorldData& m) { m.startX = 40; }},
        {"object layer", [](WorldData& m) { m.placements[3][3] = std::make_unique<WorldPlacement>(kLevelDot, 9); }},
    };
    GameVar::LoadItems();
    for (const Case& c : cases) {
        WorldMaps maps;
        maps.push_back(std::make_unique<WorldData>());
        // One grass cell keeps the map from being empty, so an empty map after opening proves that
        // the file's content was dropped.
        maps[0]->ground[5][5][0] = kGrass;
        c.spoil(*maps[0]);
        WorldFile file("BAD", "me", "guid", "", maps);
        // Saving accepts the broken data; the refusal is expected only when the world is opened.
        ASSERT_TRUE(SaveLoad::SaveWorld(file, 2));
        // Without this, a message left by an earlier case could satisfy the check below.
        kvx::Log::Clear();
        // Open still succeeds for a refused world, because the editor falls back to a new one.
        ASSERT_TRUE(session->Open(2));
        EXPECT_TRUE(kvx::Log::Contains(c.fault)) << c.fault;
        EXPECT_TRUE(ed().worldData->CheckIfEmpty()) << c.fault;
        EXPECT_EQ(ed().worldDatas[1], nullptr);
    }
    // Nine maps in a file never get this far: the reader refuses them.
    WorldMaps nine;
    for (int i = 0; i < 9; ++i) nine.push_back(std::make_unique<WorldData>());
    WorldFile big("BIG", "me", "guid", "", nine);
    EXPECT_FALSE(ValidateWorld(big));
}

TEST_F(WorldTest, EscapeClosesATabThenTheVariationMenuThenPauses) {
    WorldEditor& e = Open();
    e.OpenMenuTab(1);
    // The tab and the variation menu are now open together, so each HandleEscape call has to close
    // just one of them, the tab first.
    e.editMenu->OpenMenu(e.toolButton.get());
    ASSERT_TRUE(e.editMenu->gameObject().activeSelf());
    e.HandleEscape();
    EXPECT_FALSE(e.TabOpen(1));
    EXPECT_TRUE(e.editMenu->gameObject().activeSelf());
    e.HandleEscape();
    EXPECT_FALSE(e.editMenu->gameObject().activeSelf());
    EXPECT_FALSE(e.pauseMenu->activeSelf());
    e.HandleEscape();
    EXPECT_TRUE(e.pauseMenu->activeSelf());
    // Escape in the pause menu closes it again.
    session->Key(kvx::KeyCode::Escape);
    // This press came through the scripted keyboard instead of a direct HandleEscape call, so it
    // covers the key handling as well.
    EXPECT_FALSE(e.pauseMenu->activeSelf());
    EXPECT_TRUE(e.toolCanvas->activeSelf());
}

// The exit box warns of unsaved changes only while there are any: a save, or a world just
// opened from its file, leaves nothing to lose.
TEST_F(WorldTest, TheExitQuestionWarnsOnlyOfUnsavedChanges) {
    const std::string warn = "LEAVE WITHOUT SAVING?", plain = "LEAVE THE EDITOR?";
    WorldEditor& e = Open();
    // Opens the exit box, reads its question and closes it with the second OpenExitMenu call, so
    // every use starts from a closed box.
    auto asked = [&] {
        e.OpenExitMenu();
        session->RunFrames(1);  // the box's text starts with it
        const std::string q = e.exitQuestion->text();
        e.OpenExitMenu();
        return q;
    };
    EXPECT_EQ(asked(), plain) << "a new, untouched world";
    Fill(3, 3, 6, 6, 0);
    EXPECT_EQ(asked(), warn);
    // Gives the world a slot, so that SaveWorld below does not stop to ask for a name.
    GameVar::worldNumber = 3;
    e.PauseButton();
    e.SaveWorld();
    ASSERT_EQ(e.savingPhase, kSaved);
    EXPECT_EQ(asked(), plain) << "just saved";
    e.SetWorld(2);  // looking at an empty map changes nothing
    e.SetWorld(0);
    EXPECT_EQ(asked(), plain);
    // Lives, ending text and ground are changed directly, without the editor's tools or buttons,
    // so the warning has to come from the state itself. Saving after each change makes the next
    // one start from nothing unsaved.
    for (auto change : std::initializer_list<std::function<void()>>{
             [&] { ++e.lives; }, [&] { e.tmEndingText->SetText("THE END"); }, [&] { G(8, 8, 0) = kDirtPath; }}) {
        change();
        EXPECT_EQ(asked(), warn);
        e.SaveWorld();
        EXPECT_EQ(asked(), plain);
    }
    session.reset();
    WorldEditor& back = Open(3);
    back.OpenExitMenu();
    session->RunFrames(1);
    EXPECT_EQ(back.exitQuestion->text(), plain) << "opened from its file";
}
