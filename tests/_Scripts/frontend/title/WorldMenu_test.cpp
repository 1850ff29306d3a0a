// The library's world tab: the grid, the info box, play and edit hand-over, delete, and the
// world upload with its levels first, through the local protocol server.
#include "tests/_Scripts/frontend/title/TitleTestSupport.h"

#include <algorithm>

#include "_Scripts/frontend/LevelSquare.h"
#include "_Scripts/frontend/OnlineManager.h"
#include "_Scripts/frontend/WorldMenu.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "tests/_Scripts/frontend/FrontendTestSupport.h"
#include "tests/_Scripts/frontend/WorldFixtures.h"

namespace titletest {
namespace {

using frontendtest::DotAt;
using kvx::server::Fault;
using kvx::server::Kind;

// Runs the title scene's world tab against saved slots and a local protocol server. A test writes
// levels and worlds into slots, opens the tab through Worlds(), calls the menu's handlers
// directly, and then checks three places: the widgets, the saved files and profile, and what the
// server was sent or now stores. Work that crosses the network finishes in later frames, so such
// tests wait through Pump(), while the other handlers are checked as soon as they return.
// OnlineManager's address and platform are static state, pointed at the fixture's own objects
// before a test and put back after it.
class WorldMenuTest : public TitleFixture {
protected:
    void SetUp() override {
        // The base runs first because the platform is built on its folder. SaveName comes before
        // the profile is read, so guid is the id that the profile holds after naming. Levels saved
        // under this guid count as the player's own; LevelFailures shows that another guid stops
        // an upload.
        TitleFixture::SetUp();
        OnlineManager::urlBase = local.Base();
        device = std::make_unique<kvx::Platform>(*folder);
        OnlineManager::SetPlatform(device.get());
        SaveName("Rosa");
        guid = SaveLoad::LoadProfile().guid.value_or("");
    }
    void TearDown() override {
        // OnlineManager keeps a bare pointer to device, so it is cleared while device is still
        // alive. The address goes back to the default because the local server ends with this test
        // object.
        OnlineManager::SetPlatform(nullptr);
        OnlineManager::urlBase = ServerProtocol::DefaultBaseAddress();
        TitleFixture::TearDown();
    }
    // The library opened on its world tab.
    WorldMenu& Worlds() {
        // A title is started only if none is running. A test can therefore call StartTitle itself,
        // for instance with another language, and keep it here, or reset the engine to get a new
        // title on the next call.
        if (!engine) StartTitle();
        title->MyLevelButton();
        title->levelMenu->SetTabWorld();
        Frames();
        return *title->levelMenu->worldMenu;
    }
    // A cleared world in slot 0 whose dots point at slots 0, 1 and 2 (two on the first map).
    void ThreeDotWorld(bool beaten = true) {
        // A dot reads map, x, y, level number, level name, creator: {1, 4, 4, 2, "C", "ROSA"} is
        // at (4, 4) on the second map and points at slot 2. A level saved in that slot must carry
        // the same name, or the upload dialogue removes the dot.
        WorldFile world = frontendtest::MakeWorld("HILLS", guid, 2,
                                                  {{0, 3, 5, 0, "A", "ROSA"}, {0, 9, 2, 1, "B", "ROSA"},
                                                   {1, 4, 4, 2, "C", "ROSA"}});
        world.beaten = beaten;
        frontendtest::SaveWorldSlot(0, world);
    }
    const WorldPlacement* Dot(int map, int x, int y) {
        // Static, because the returned pointer points into this world and has to outlive the call.
        // The next call loads the slot again and ends the earlier pointer, so use one result
        // before asking for another. Null means an unreadable world, no such map or no dot there.
        static std::optional<WorldFile> world;
        world = SaveLoad::LoadWorld(0);
        return world && world->Map(map) ? world->Map(map)->Placement(x, y) : nullptr;
    }
    bool Pump(const std::function<bool()>& done) { return frontendtest::PumpUntil(done, engine.get()); }
    std::size_t Uploads(const std::string& path) const {
        // Matches by prefix, so a target with a query after the path still counts. The count
        // covers the requests recorded since the last ClearRequests().
        const auto targets = local.server.Targets();
        return static_cast<std::size_t>(std::count_if(targets.begin(), targets.end(),
                                                      [&](const std::string& t) { return t.starts_with(path); }));
    }
    // Asks for the state in the hierarchy, so a box that is active itself but sits under a closed
    // parent counts as hidden, and so does an empty handle.
    static bool Shown(const kvx::Handle<kvx::GameObject>& o) { return o && o->activeInHierarchy(); }
    static std::string Text(const kvx::Handle<KVXText>& t) { return t ? t->text() : ""; }
    // Whether the text shows its English entry `i`.
    static bool ShowsEntry(const kvx::Handle<KVXText>& t, int i) {
        // The bound is tested before the entry is read. A negative index becomes a huge unsigned
        // number in the cast and so gives false instead of reading outside the list.
        return t && static_cast<std::size_t>(i) < t->englishText.size() && t->text() == t->englishText[static_cast<std::size_t>(i)];
    }

    // Constructed with the fixture, before SetUp runs, so that its address is ready to be handed
    // to OnlineManager there.
    frontendtest::LocalServer local;
    std::unique_ptr<kvx::Platform> device;
    std::string guid;
};

TEST_F(WorldMenuTest, GridLayout) {
    EXPECT_EQ(WorldMenu::GridPosition(0), kvx::Vector2(-485, -175));
    // Index 4 is back in the column of index 0, 393 units further down.
    EXPECT_EQ(WorldMenu::GridPosition(4), kvx::Vector2(-485, -568));
    EXPECT_FLOAT_EQ(WorldMenu::MaxScroll(5), 140);
    EXPECT_FLOAT_EQ(WorldMenu::MaxScroll(9), 350);
    // An empty tab has the same scroll range as one with five squares, so 140 is kept as a lower
    // limit; nine squares need 350.
    EXPECT_FLOAT_EQ(WorldMenu::MaxScroll(0), 140);
}

TEST_F(WorldMenuTest, SquaresInfoAndAnUnreadableWorld) {
    ThreeDotWorld();
    frontendtest::SaveWorldSlot(2, frontendtest::MakeWorld("VALLEY", guid, 1, {}));
    // The slot is saved properly first and its file then overwritten. That keeps the world listed
    // while its file no longer reads, which is the state the second square has to show.
    ASSERT_TRUE(folder->WriteText(SaveLoad::WorldPath(2), "not a world"));
    WorldMenu& menu = Worlds();
    // Slot 1 is empty and gets no square, so squares follow the saved worlds and not the slot
    // numbers: currentSquares[1] stands for slot 2.
    ASSERT_EQ(menu.currentSquares.size(), 2u);
    LevelSquare& first = *menu.currentSquares[0];
    EXPECT_EQ(first.levelNumber, 0);
    EXPECT_EQ(first.nameText->text(), "HILLS");
    EXPECT_TRUE(first.image->gameObject().activeSelf()) << "the saved world has its thumbnail";
    first.OpenLevelInfo();
    EXPECT_TRUE(Shown(menu.worldInfo));
    EXPECT_EQ(Text(menu.worldTitle), "HILLS");
    EXPECT_EQ(Text(menu.worldCreator), "ROSA");
    EXPECT_EQ(Text(menu.worldDesc), "TWO MAPS OF HILLS");
    EXPECT_EQ(Text(menu.clearText), "CLEARED? YES");
    EXPECT_EQ(Text(menu.uploadText), "UPLOADED? NO");
    for (auto& b : menu.infoButtons) EXPECT_TRUE(b->GetComponent<kvx::Button>()->interactable());
    menu.CloseWorldInfo();
    menu.currentSquares[1]->OpenLevelInfo();
    EXPECT_EQ(Text(menu.worldTitle), "ERROR");
    EXPECT_EQ(menu.worldTitle->color(), kvx::Color(1, 0, 0, 1));
    for (auto& b : menu.infoButtons) EXPECT_FALSE(b->GetComponent<kvx::Button>()->interactable());
    // Its upload does nothing.
    menu.UploadDialogue();
    // Neither the offer, the refusal nor the levels-first box may open, since there is no world to
    // judge.
    EXPECT_FALSE(Shown(menu.uploadBox) || Shown(menu.cancelBox) || Shown(menu.uploadLevelsBox));
}

TEST_F(WorldMenuTest, PlayAndEditHandTheSlotOver) {
    ThreeDotWorld();
    for (const bool play : {true, false}) {
        WorldMenu& menu = Worlds();
        menu.OpenWorldInfo(0);
        // The flags are preset to the opposite of what the handler must leave. In the play pass
        // worldPlay and wOnlyPlay start false and must end true, so a handler that forgot to
        // assign one would be noticed.
        GameVar::worldOnline = GameVar::returnToWorld = true;
        GameVar::worldPlay = GameVar::wOnlyPlay = !play;
        play ? menu.OpenPlayMode() : menu.OpenEditor();
        EXPECT_EQ(GameVar::worldNumber, 0);
        EXPECT_EQ(GameVar::worldPlay, play);
        EXPECT_EQ(GameVar::wOnlyPlay, play);
        EXPECT_FALSE(GameVar::worldOnline);
        if (play) EXPECT_FALSE(GameVar::returnToWorld);
        EXPECT_EQ(GameVar::returnType, ReturnType::LocalWorlds);
        EXPECT_FALSE(title->levelMenuObject->activeSelf());
        ASSERT_NE(title->levelMenu->operation, nullptr);
        // Play and edit load the same scene, so worldPlay and wOnlyPlay are what tell the two
        // apart once it is open.
        EXPECT_EQ(title->levelMenu->operation->sceneName, "World Edit");
        // Dropping the engine makes the next Worlds() start a new title, and returnType is cleared
        // so that the edit pass begins from the same state as the play pass.
        engine.reset();
        GameVar::returnType = ReturnType::None;
    }
}

TEST_F(WorldMenuTest, DeleteRemovesTheWorldAndItsPreviewsButNotItsProgress) {
    ThreeDotWorld();
    ASSERT_TRUE(folder->CreateFolder("/wp"));
    // Progress for local slot 0, written by hand. Only its presence is checked afterwards, so the
    // content need not be real progress.
    ASSERT_TRUE(folder->WriteText("/wp/local_0000.kwp", "progress"));
    WorldMenu& menu = Worlds();
    menu.OpenWorldInfo(0);
    menu.DeleteDialogue();
    EXPECT_EQ(Text(menu.deleteText), "ARE YOU SURE YOU WANT TO DELETE THIS WORLD?");
    menu.DeleteConfirm();
    for (const char* gone : {"/world_0000.kwx", "/ThumbW_0000.png", "/BigW_0000.png"}) EXPECT_FALSE(Exists(gone)) << gone;
    EXPECT_TRUE(Exists("/wp/local_0000.kwp"));
    // The entry in the profile has to go along with the files. A slot still listed without a
    // readable file would show up as an error square.
    EXPECT_FALSE(SaveLoad::LoadProfile().WorldList().ContainsKey(0));
    EXPECT_TRUE(menu.currentSquares.empty());
    EXPECT_FALSE(Shown(menu.worldInfo));
}

TEST_F(WorldMenuTest, DeleteQuestionIsEnglishInSpanish) {
    ThreeDotWorld();
    // Started before Worlds(), which would otherwise start the title in its default language.
    StartTitle("es");
    WorldMenu& menu = Worlds();
    menu.OpenWorldInfo(0);
    menu.DeleteDialogue();
    EXPECT_EQ(Text(menu.deleteText), "ARE YOU SURE YOU WANT TO DELETE THIS WORLD?");
    // This line is Spanish, which proves that the language took effect and that the English
    // question above is not just the result of an English title.
    EXPECT_EQ(Text(menu.clearText), "¿SUPERADO? SÍ");
}

// What the upload button leads to, by the world and its dots.
TEST_F(WorldMenuTest, UploadDialogueTable) {
    // refusal is the index of the expected entry in cancelText, or -1 where nothing is refused.
    // gathered is the expected size of needToUpload and is compared only where the world is not
    // refused.
    struct Case {
        const char* name;
        bool uploaded, beaten;
        std::vector<DotAt> dots;
        const char* box;  // "offer", "levels" or "refusal"
        int refusal;
        std::size_t gathered;
    };
    // Slot 0 holds a level named A. A dot naming it OLD NAME no longer matches, is removed and
    // leaves nothing to upload, so the world is offered at once. The last row has three dots on
    // the same slot and gathers 3, because dots are counted and not distinct levels.
    const std::vector<Case> cases = {
        {"already uploaded", true, true, {{0, 1, 1, 0, "A", "ROSA"}}, "refusal", WorldMenu::kRefusedUploaded, 0},
        {"not cleared", false, false, {{0, 1, 1, 0, "A", "ROSA"}}, "refusal", WorldMenu::kRefusedNotCleared, 0},
        {"no dots", false, true, {}, "offer", -1, 0},
        {"only online dots", false, true, {{0, 1, 1, 77, "A", "ROSA", true}}, "offer", -1, 0},
        {"a renamed level is cleaned away", false, true, {{0, 1, 1, 0, "OLD NAME", "ROSA"}}, "offer", -1, 0},
        {"local dots", false, true, {{1, 2, 3, 0, "A", "ROSA"}, {0, 5, 1, 0, "A", "ROSA"}, {0, 1, 9, 0, "A", "ROSA"}},
         "levels", -1, 3},
    };
    frontendtest::SaveLevelSlot(0, "A", guid, true);
    StartTitle();
    for (const Case& c : cases) {
        WorldFile world = frontendtest::MakeWorld("HILLS", guid, 2, c.dots);
        world.uploaded = c.uploaded;
        world.beaten = c.beaten;
        frontendtest::SaveWorldSlot(0, world);
        // Opened again for each case because slot 0 has just been rewritten.
        WorldMenu& menu = Worlds();
        menu.OpenWorldInfo(0);
        menu.UploadDialogue();
        EXPECT_EQ(Shown(menu.uploadBox), std::string(c.box) == "offer") << c.name;
        EXPECT_EQ(Shown(menu.uploadLevelsBox), std::string(c.box) == "levels") << c.name;
        EXPECT_EQ(Shown(menu.cancelBox), std::string(c.box) == "refusal") << c.name;
        if (c.refusal >= 0) EXPECT_TRUE(ShowsEntry(menu.cancelText, c.refusal)) << c.name;
        if (std::string(c.box) != "refusal") EXPECT_EQ(menu.needToUpload.size(), c.gathered) << c.name;
        // Closes whichever box the case opened, so that it cannot be mistaken for the result of
        // the next case.
        menu.UploadDeny();
    }
    // Gathered map by map, x outer and y inner.
    const std::vector<WorldMenu::Dot> order =
        WorldMenu::GatherDots(frontendtest::MakeWorld("HILLS", guid, 2, cases.back().dots));
    // A gathered dot reads x, y, level number, map. The dot on map 1 is first in the table but
    // comes last here, and on map 0 (1, 9) precedes (5, 1) because x is compared before y.
    EXPECT_EQ(order, (std::vector<WorldMenu::Dot>{{1, 9, 0, 0}, {5, 1, 0, 0}, {2, 3, 0, 1}}));
    // The renamed level's dot stays removed in the saved world.
    frontendtest::SaveWorldSlot(0, frontendtest::MakeWorld("HILLS", guid, 1, {{0, 1, 1, 0, "OLD NAME", "ROSA"}}));
    WorldFile cleaned = frontendtest::MakeWorld("HILLS", guid, 1, {{0, 1, 1, 0, "OLD NAME", "ROSA"}});
    // Beaten, so that the dialogue reaches the offer and not the refusal for an uncleared world.
    cleaned.beaten = true;
    frontendtest::SaveWorldSlot(0, cleaned);
    Worlds().OpenWorldInfo(0);
    Worlds().UploadDialogue();
    // Dot() loads the slot from its file, so this shows that opening the dialogue alone already
    // saved the cleaned world, with no upload confirmed.
    EXPECT_EQ(Dot(0, 1, 1), nullptr);
}

TEST_F(WorldMenuTest, LevelsAlreadyOnlineAreSwitchedWithoutARequest) {
    // The last argument is the online id. The ids 11 to 13 differ from the slot numbers 0 to 2, so
    // a switched dot can be told from one that still points at its slot.
    frontendtest::SaveLevelSlot(0, "A", guid, true, 11);
    frontendtest::SaveLevelSlot(1, "B", guid, true, 12);
    frontendtest::SaveLevelSlot(2, "C", guid, true, 13);
    // An id of 0 is no id: that level still goes up (once more, its first answer lost).
    frontendtest::SaveLevelSlot(3, "D", guid, true, 0);
    // The uploaded flag without a usable id does not count as being online; the id decides.
    SaveLoad::SetLevelBool(3, "uploaded", true);
    WorldFile four = frontendtest::MakeWorld("FOUR", guid, 1, {{0, 1, 1, 3, "D", "ROSA"}});
    four.beaten = true;
    frontendtest::SaveWorldSlot(1, four);
    {
        WorldMenu& menu = Worlds();
        menu.OpenWorldInfo(1);
        menu.UploadDialogue();
        menu.UploadAllLevels();
        ASSERT_TRUE(Pump([&] { return Shown(menu.uploadBox); }));
        const int id = SaveLoad::LoadLevel(3)->onlineId;
        EXPECT_GT(id, 0);
        // uploaded was already set by hand above, so the new id and uploaded2 are what show that
        // this attempt went through.
        EXPECT_TRUE(SaveLoad::LoadLevel(3)->uploaded2);
        const std::optional<WorldFile> switched = SaveLoad::LoadWorld(1);
        EXPECT_EQ(switched->Map(0)->Placement(1, 1)->levelNumber, id);
        EXPECT_EQ(Uploads("/KVX/Levels/upload_s3.php"), 1u);
        menu.UploadDeny();
        menu.CloseWorldInfo();
        // Forgets the upload of the first world, so that the empty list at the end speaks for the
        // second world alone.
        local.server.ClearRequests();
    }
    ThreeDotWorld();
    WorldMenu& menu = Worlds();
    menu.OpenWorldInfo(0);
    menu.UploadDialogue();
    ASSERT_TRUE(Shown(menu.uploadLevelsBox));
    menu.UploadAllLevels();
    // Checked without pumping: with no request to wait for, the whole pass ends inside
    // UploadAllLevels() and goes straight on to the offer.
    EXPECT_TRUE(Shown(menu.uploadBox));
    EXPECT_FALSE(Shown(menu.uploadLevelsBox));
    // Levels that only need their dot switched still count towards the total.
    EXPECT_EQ(menu.needUploaded, 3);
    for (const auto& [map, x, y, id] : {std::tuple{0, 3, 5, 11}, {0, 9, 2, 12}, {1, 4, 4, 13}}) {
        const WorldPlacement* dot = Dot(map, x, y);
        ASSERT_NE(dot, nullptr);
        EXPECT_TRUE(dot->online);
        EXPECT_EQ(dot->levelNumber, id);
    }
    EXPECT_TRUE(local.server.Targets().empty());
}

// The levels-first phase: a dot not cleared stops it with failure 3 after the first level
// went up; once cleared, a new attempt gathers the two remaining dots, finishes, and the
// world goes up with its id recorded.
TEST_F(WorldMenuTest, UploadStopsAtALevelNotClearedAndResumes) {
    frontendtest::SaveLevelSlot(0, "A", guid, true);
    // Not cleared. The dots are gathered as A, B, C, so the stop comes at the second of three,
    // with one level already sent and one not yet tried.
    frontendtest::SaveLevelSlot(1, "B", guid, false);
    frontendtest::SaveLevelSlot(2, "C", guid, true);
    ThreeDotWorld();
    WorldMenu& menu = Worlds();
    menu.OpenWorldInfo(0);
    menu.UploadDialogue();
    menu.UploadAllLevels();
    EXPECT_EQ(Text(menu.uploadLevelsText), "UPLOADING... PLEASE WAIT");
    EXPECT_EQ(Text(menu.currentLevelText), "(1/3) A");
    // No level is finished yet, so the meter stands at 0 of 3.
    EXPECT_FLOAT_EQ(menu.uploadMeter->transform().localScale().x, 0);
    ASSERT_TRUE(Pump([&] { return Shown(menu.uploadLevelsOK); }));
    // The messages for failures sit one entry past the failure's own value, hence the + 1 here and
    // in LevelFailures.
    EXPECT_TRUE(ShowsEntry(menu.uploadLevelsText, WorldMenu::LevelNotCleared + 1));
    EXPECT_EQ(Text(menu.currentLevelText), "B");
    EXPECT_FALSE(Shown(menu.uploadMeterBase));
    const int idA = SaveLoad::LoadLevel(0)->onlineId;
    ASSERT_GT(idA, 0);
    EXPECT_TRUE(SaveLoad::LoadLevel(0)->uploaded);
    // The dot was switched and saved as soon as its own level went up, and the later stop does not
    // undo it. This is what lets the next attempt skip A.
    EXPECT_TRUE(Dot(0, 3, 5)->online);
    EXPECT_EQ(Dot(0, 3, 5)->levelNumber, idA);
    EXPECT_FALSE(Dot(0, 9, 2)->online);
    const std::vector<int> uploaded = SaveLoad::LoadProfile().UploadedLevels();
    EXPECT_EQ(uploaded, std::vector<int>{idA});

    frontendtest::SaveLevelSlot(1, "B", guid, true);
    // Closing and reopening the dialogue gathers again from the saved world, where A is online by
    // now. Hence two dots remain and the count starts anew at (1/2).
    menu.UploadDeny();
    menu.UploadDialogue();
    ASSERT_EQ(menu.needToUpload.size(), 2u);
    menu.UploadAllLevels();
    EXPECT_EQ(Text(menu.currentLevelText), "(1/2) B");
    ASSERT_TRUE(Pump([&] { return Text(menu.currentLevelText) == "(2/2) C"; }));
    // One of two levels is done, so the meter is at 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(menu.uploadMeter->transform().localScale().x, 0.5f);
    ASSERT_TRUE(Pump([&] { return Shown(menu.uploadBox); }));
    // A in the first attempt, B and C in the second. The refused try at B sent nothing, and A was
    // not sent again.
    EXPECT_EQ(Uploads("/KVX/Levels/upload_s3.php"), 3u);

    menu.UploadConfirm();
    ASSERT_TRUE(Pump([&] { return SaveLoad::LoadWorld(0)->onlineId > 0; }));
    const int worldId = SaveLoad::LoadWorld(0)->onlineId;
    EXPECT_TRUE(SaveLoad::LoadWorld(0)->uploaded);
    EXPECT_EQ(Text(menu.uploadText), "UPLOADED? YES");
    EXPECT_EQ(SaveLoad::LoadProfile().UploadedWorlds(), std::vector<int>{worldId});
    // The server holds the world with every dot online, and the flag in its copy.
    const std::optional<kvx::server::Download> stored = local.store.Get(Kind::World, worldId);
    ASSERT_TRUE(stored);
    // The span only views the stored body, so stored has to stay alive while the world is read
    // from it.
    const std::optional<WorldFile> online = SaveLoad::DeserializeWorldBytes(
        std::span(reinterpret_cast<const std::uint8_t*>(stored->body.data()), stored->body.size()));
    ASSERT_TRUE(online);
    // The server's copy can carry the flag only because the flag is saved before the bytes for the
    // upload are read.
    EXPECT_TRUE(online->uploaded);
    EXPECT_TRUE(WorldMenu::GatherDots(*online).empty());
    EXPECT_FALSE(Shown(title->levelMenu->loadCanvas));
}

// The other three failures: nothing rolls back but the flag of a level whose upload failed.
TEST_F(WorldMenuTest, LevelFailures) {
    struct Case {
        const char* name;
        // Run after the dots are gathered. An ASSERT inside one of these lambdas leaves only the
        // lambda, not the test.
        std::function<void()> arrange;
        WorldMenu::Failure failure;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"unreadable level", [&] { ASSERT_TRUE(folder->WriteText(SaveLoad::LevelPath(0), "broken")); },
         WorldMenu::LevelUnreadable, ""},
        {"another player's level", [&] { frontendtest::SaveLevelSlot(0, "A", "someone-else", true); },
         WorldMenu::LevelNotOurs, "A"},
        {"a downloaded level",
         [&] {
             frontendtest::SaveLevelSlot(0, "A", guid, true);
             // The guid is the player's own here, so the saved flag alone is enough to have the
             // level refused.
             SaveLoad::SetLevelBool(0, "saved", true);
         },
         WorldMenu::LevelNotOurs, "A"},
        {"the upload fails",
         [&] {
             frontendtest::SaveLevelSlot(0, "A", guid, true);
             local.server.AddFault(Fault::Status("/KVX/Levels/upload_s3.php", 500, 1));
         },
         WorldMenu::LevelUploadFailed, "A"},
    };
    for (const Case& c : cases) {
        // World and levels are written anew each round because every arrange step alters slot 0 or
        // what happens to its upload.
        ThreeDotWorld();
        frontendtest::SaveLevelSlot(0, "A", guid, true);
        frontendtest::SaveLevelSlot(1, "B", guid, true);
        frontendtest::SaveLevelSlot(2, "C", guid, true);
        WorldMenu& menu = Worlds();
        menu.OpenWorldInfo(0);
        menu.UploadDialogue();
        ASSERT_EQ(menu.needToUpload.size(), 3u) << c.name;
        // Comes after the dialogue on purpose: the three dots are already gathered, so the failure
        // has to be found by the upload pass itself.
        c.arrange();
        menu.UploadAllLevels();
        ASSERT_TRUE(Pump([&] { return Shown(menu.uploadLevelsOK); })) << c.name;
        EXPECT_TRUE(ShowsEntry(menu.uploadLevelsText, c.failure + 1)) << c.name;
        // An unreadable level has no name to show, so its line stays empty.
        EXPECT_EQ(Text(menu.currentLevelText), c.shown) << c.name;
        EXPECT_EQ(menu.needToUpload.size(), 3u) << c.name;
        if (c.failure == WorldMenu::LevelUploadFailed) EXPECT_FALSE(SaveLoad::LoadLevel(0)->uploaded) << c.name;
        menu.UploadDeny();
    }
}

TEST_F(WorldMenuTest, AFailedWorldUploadTakesTheFlagBack) {
    ThreeDotWorld();
    // Replaces the world just saved by one without dots, so the dialogue goes straight to the
    // offer and only the world's own upload is tested.
    frontendtest::SaveWorldSlot(0, [&] {
        WorldFile w = frontendtest::MakeWorld("HILLS", guid, 1, {});
        w.beaten = true;
        return w;
    }());
    // The server does answer, but with the body "0", which is no id; the menu must treat that as a
    // failed upload.
    local.server.AddFault(Fault::Body("/KVX/Worlds/upload_s3.php", "0"));
    WorldMenu& menu = Worlds();
    menu.OpenWorldInfo(0);
    menu.UploadDialogue();
    ASSERT_TRUE(Shown(menu.uploadBox));
    menu.UploadConfirm();
    // Read before any frame is pumped, so the flag must have been saved inside UploadConfirm()
    // itself.
    EXPECT_TRUE(SaveLoad::LoadWorld(0)->uploaded) << "set before the bytes are read";
    ASSERT_TRUE(Pump([&] { return !SaveLoad::LoadWorld(0)->uploaded; }));
    // No id was recorded, so the world still has the -1 of one that never went up.
    EXPECT_EQ(SaveLoad::LoadWorld(0)->onlineId, -1);
    EXPECT_TRUE(SaveLoad::LoadProfile().UploadedWorlds().empty());
    EXPECT_EQ(Text(menu.uploadText), "UPLOADED? NO");
    // Offered again.
    local.server.ClearFaults();
    menu.UploadDialogue();
    EXPECT_TRUE(Shown(menu.uploadBox));
}

}  // namespace
}  // namespace titletest

namespace titletest {
namespace {

// Pictures of the world tab, its info box and the levels-first box, to look at.
TEST_F(WorldMenuTest, Pictures) {
    StartTitle();  // the world catalogue the previews are drawn with
    int seed = 0;
    for (const char* name : {"GREEN HILLS", "CAVE ISLES", "SKY TOWERS", "LAVA LAKES", "OLD MILLS"}) {
        WorldFile world = frontendtest::MakeWorld(name, guid, 2, {{0, 12, 14, 0, "A", "ROSA"}});
        frontendtest::Landscape(world, seed);
        // Seeds 0, 2 and 4 are beaten. Slot 0 has to be among them, since its info box is used
        // below to reach the levels-first box.
        world.beaten = seed % 2 == 0;
        frontendtest::SaveWorldSlot(seed++, world);
    }
    // Not cleared, so the upload pass stops at this level and the failure picture needs no answer
    // from the server.
    frontendtest::SaveLevelSlot(0, "A", guid, false);
    WorldMenu& menu = Worlds();
    Frames(2);
    EXPECT_TRUE(Saved("world-tab.png"));
    menu.OpenWorldInfo(0);
    Frames(2);
    EXPECT_TRUE(Saved("world-info.png"));
    menu.UploadDialogue();
    Frames(2);
    EXPECT_TRUE(Saved("world-upload-levels.png"));
    menu.UploadAllLevels();
    Frames(2);
    EXPECT_TRUE(Saved("world-upload-failed.png"));
}

}  // namespace
}  // namespace titletest
