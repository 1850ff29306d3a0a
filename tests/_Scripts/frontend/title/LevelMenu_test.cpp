// The local library: the grid, the info box, play and edit hand-over, delete, refresh and
// uploads through the local protocol server.
#include "tests/_Scripts/frontend/title/TitleTestSupport.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "_Scripts/frontend/LevelSquare.h"
#include "_Scripts/frontend/OnlineManager.h"
#include "engine/io/Png.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/_Scripts/frontend/FrontendTestSupport.h"

namespace titletest {
namespace {

using kvx::server::Fault;

// A picture of w x h pixels in a colour that depends on the slot.
std::vector<std::uint8_t> Picture(int w, int h, int slot) {
    // Pixels are appended row by row from the top, four bytes each, so y has to be the outer loop.
    kvx::PngImage image;
    image.width = w;
    image.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The && binds before the ||: the lowest rows are solid ground, and the band between
            // half and six tenths of the height has blocks that shift with the slot. At 15 x 10
            // and slot 0, rows 7 to 9 are solid and row 6 is ground for x = 0 to 2; slot 1 moves
            // that block to x = 12 to 14.
            const bool ground = y > h * 6 / 10 || (x / 3 + slot) % 5 == 0 && y > h / 2;
            // The cast keeps the low eight bits, so the red of slot 6 is 120 + 180 = 300, stored
            // as 44. The tests need no exact colour.
            image.pixels.insert(image.pixels.end(),
                                {static_cast<std::uint8_t>(ground ? 120 + slot * 30 : 90),
                                 static_cast<std::uint8_t>(ground ? 80 : 160 + slot * 10),
                                 static_cast<std::uint8_t>(ground ? 40 : 230), 255});
        }
    return kvx::Png::Encode(image);
}

// The tests write levels, previews and the profile's list to the save folder, start the title and
// then open the library with Library(). What they change on disk before StartTitle is what the
// menu shows.
class LevelMenuTest : public TitleFixture {
protected:
    // A level in `slot` with its name in the profile's list and, when asked, its previews.
    void AddLevel(int slot, const std::string& name, bool previews = true, bool beaten = false) {
        LevelFile level = frontendtest::SmallLevel(name, "Rosa");
        level.beaten = beaten;
        ASSERT_TRUE(SaveLoad::SaveLevel(slot, level, true));
        if (previews) {
            ASSERT_TRUE(folder->Write(LevelMenu::ThumbPath(slot), Picture(15, 10, slot)));
            ASSERT_TRUE(folder->Write(LevelMenu::BigPath(slot), Picture(250, 250, slot)));
        } else {
            // Deletes both pictures explicitly, so the slot has none whatever was there before.
            ASSERT_TRUE(folder->Delete(LevelMenu::ThumbPath(slot)));
            ASSERT_TRUE(folder->Delete(LevelMenu::BigPath(slot)));
        }
    }
    // Rewrites a level that AddLevel has already stored, for the flags that AddLevel has no
    // parameter for. The ASSERT stops before an empty result is dereferenced.
    void SetLevel(int slot, const std::function<void(LevelFile&)>& change) {
        auto level = SaveLoad::LoadLevel(slot);
        ASSERT_TRUE(level);
        change(*level);
        ASSERT_TRUE(SaveLoad::SaveLevel(slot, *level, false));
    }
    // Needs a running title, so StartTitle comes first. The frames let the library open before a
    // test looks at it.
    LevelMenu& Library() {
        title->MyLevelButton();
        Frames();
        return *title->levelMenu;
    }
    std::string Label(const kvx::Handle<KVXText>& t) { return t->text(); }
};

TEST_F(LevelMenuTest, GridLayout) {
    EXPECT_EQ(LevelMenu::GridPosition(0), kvx::Vector2(-520, -175));
    EXPECT_EQ(LevelMenu::GridPosition(1), kvx::Vector2(-260, -175));
    // Five squares to a row, 260 apart, with rows 275 apart. Index 7 is row 1, column 2: x = -520
    // + 2 * 260 = 0 and y = -175 - 275 = -450.
    EXPECT_EQ(LevelMenu::GridPosition(7), kvx::Vector2(0, -450));
    // The limit is rows * 275 - 840, but not below the top position of 140. Four rows give 1100 -
    // 840 = 260; three give -15, so 140 stands.
    EXPECT_FLOAT_EQ(LevelMenu::MaxScroll(16), 260);  // 15 levels after the autosave square: 4 rows
    EXPECT_FLOAT_EQ(LevelMenu::MaxScroll(15), 140);  // 15 levels alone: 3 rows
    EXPECT_FLOAT_EQ(LevelMenu::MaxScroll(0), 140);
}

TEST_F(LevelMenuTest, SquaresFollowTheListWithTheirThumbnails) {
    SaveName("Rosa");
    // Slot 3 is added before slot 1, which shows that the squares follow the order of the list and
    // not the slot numbers.
    AddLevel(3, "Third");
    AddLevel(1, "First", false);
    PlayerProfile profile = SaveLoad::LoadProfile();
    profile.LevelList().Set(9, "");  // an empty name has no square
    ASSERT_TRUE(SaveLoad::SaveProfile(profile));
    StartTitle();
    LevelMenu& menu = Library();
    ASSERT_EQ(menu.currentSquares.size(), 2u);
    LevelSquare* a = menu.currentSquares[0].get();
    LevelSquare* b = menu.currentSquares[1].get();
    EXPECT_EQ(a->levelNumber, 3);
    EXPECT_EQ(a->nameText->text(), "Third");
    ASSERT_NE(a->image->texture(), nullptr);
    // The width tells the pictures apart: 15 is the thumbnail, 250 the large preview.
    EXPECT_EQ(a->image->texture()->width(), 15);
    EXPECT_EQ(b->levelNumber, 1);
    EXPECT_FALSE(b->image->gameObject().activeSelf());  // no thumbnail file
    EXPECT_EQ(b->GetComponent<kvx::RectTransform>()->anchoredPosition(), LevelMenu::GridPosition(1));

    // Closing the library destroys the squares; opening builds them again.
    PressKey(kvx::KeyCode::Escape);
    EXPECT_TRUE(menu.currentSquares.empty());
    EXPECT_FALSE(title->levelMenuObject->activeSelf());
}

TEST_F(LevelMenuTest, InfoBoxLabels) {
    struct Case {
        bool beaten, saved, uploaded, uploaded2;
        const char* cleared;
        const char* online;
    };
    // The download flag is looked at first, then the second upload, then the first. The third case
    // has both upload flags set and must read as twice.
    const Case cases[] = {
        {true, false, false, false, "CLEARED? YES", "UPLOADED? NO"},
        {false, false, true, false, "CLEARED? NO", "UPLOADED ONCE"},
        {true, false, true, true, "CLEARED? YES", "UPLOADED TWICE"},
        {true, true, true, false, "CLEARED? YES", "DOWNLOADED"},  // downloaded wins
    };
    SaveName("Rosa");
    for (int i = 0; i < 4; ++i) {
        AddLevel(i, "Level " + std::to_string(i));
        SetLevel(i, [&](LevelFile& f) {
            f.beaten = cases[i].beaten;
            f.saved = cases[i].saved;
            f.uploaded = cases[i].uploaded;
            f.uploaded2 = cases[i].uploaded2;
        });
    }
    StartTitle();
    LevelMenu& menu = Library();
    for (int i = 0; i < 4; ++i) {
        menu.OpenLevelInfo(i);
        EXPECT_TRUE(menu.levelInfo->activeSelf());
        EXPECT_EQ(Label(menu.levelText), "Level " + std::to_string(i));
        EXPECT_EQ(Label(menu.beatenText), cases[i].cleared) << i;
        EXPECT_EQ(Label(menu.uploadedText), cases[i].online) << i;
        // The box shows the texture that the menu itself holds, and a width of 250 proves it was
        // read from the large preview.
        EXPECT_EQ(menu.levelImage->texture(), menu.bigImage);
        EXPECT_EQ(menu.bigImage->width(), 250);
        menu.CloseLevelinfo();
    }
}

TEST_F(LevelMenuTest, UnreadableLevelShowsErrorWithItsActionsDisabled) {
    SaveName("Rosa");
    AddLevel(0, "Broken");
    // The temporary stream closes at the end of this statement, so the damaged text is on disk
    // before the title starts.
    std::ofstream(root / "level_0000.kvx", std::ios::trunc) << "not a level";
    StartTitle();
    LevelMenu& menu = Library();
    ASSERT_EQ(menu.currentSquares.size(), 1u);
    EXPECT_EQ(menu.currentSquares[0]->nameText->text(), "Broken");  // the list keeps its name
    menu.OpenLevelInfo(0);
    EXPECT_EQ(Label(menu.levelText), "ERROR");
    EXPECT_EQ(menu.levelText->color(), kvx::Color(1, 0, 0, 1));
    // The buttons that need a level's contents are switched off, since there is no level to play,
    // edit or upload.
    for (auto& b : menu.levelNeededButtons) EXPECT_FALSE(b->GetComponent<kvx::Button>()->interactable());
    menu.UploadDialogue();  // does nothing
    EXPECT_FALSE(menu.uploadBox->activeSelf());
    EXPECT_FALSE(menu.cancelBox->activeSelf());
}

TEST_F(LevelMenuTest, TapsOpenTheInfoUnlessTheFingerStayedDown) {
    SaveName("Rosa");
    AddLevel(0, "Tap me");
    StartTitle();
    LevelMenu& menu = Library();
    const kvx::GameObject& square = menu.currentSquares[0]->gameObject();
    // A long press: the finger is down for more than 20 frames before it lifts.
    const kvx::Vector2 at = square.GetComponent<kvx::RectTransform>()->worldRect().center();
    input().PressMouseButton(0, at);
    Frames(25);
    input().ReleaseMouseButton(0, at);
    // Two more frames after the release give a wrongly accepted press time to open the box.
    Frames(2);
    EXPECT_FALSE(menu.levelInfo->activeSelf());
    Tap(square);
    EXPECT_TRUE(menu.levelInfo->activeSelf());
    EXPECT_EQ(menu.levelNumber, 0);
    // Escape closes the info box first, then leaves the library.
    PressKey(kvx::KeyCode::Escape);
    EXPECT_FALSE(menu.levelInfo->activeSelf());
    EXPECT_TRUE(title->levelMenuObject->activeSelf());
    PressKey(kvx::KeyCode::Escape);
    EXPECT_FALSE(title->levelMenuObject->activeSelf());
}

TEST_F(LevelMenuTest, ScrollStaysWithinTheGrid) {
    SaveName("Rosa");
    for (int i = 0; i < 22; ++i) AddLevel(i, "L" + std::to_string(i), false);
    StartTitle();
    LevelMenu& menu = Library();
    // 22 levels need five rows, so the limit is 1375 - 840 = 535.
    EXPECT_FLOAT_EQ(menu.maxScroll, 5 * 275 - 840);
    auto* grid = menu.levelSquares.get();
    input().PressKey(kvx::KeyCode::Down);
    Frames(6);  // 0.1 s at 800 per second
    // The grid starts at 140 and should have moved 80. One frame at 60 per second is about 13.3
    // units, so the tolerance of 14 allows for a frame more or less.
    EXPECT_NEAR(grid->anchoredPosition().y, 140 + 80, 14);
    // Two seconds would cover 1600 units where 395 remain, so the limit has to stop the grid.
    Frames(120);
    input().ReleaseKey(kvx::KeyCode::Down);
    Frames();
    EXPECT_FLOAT_EQ(grid->anchoredPosition().y, menu.maxScroll);
    input().ScrollMouse({0, 10});  // towards the top, past it
    Frames();
    EXPECT_FLOAT_EQ(grid->anchoredPosition().y, 140);
}

TEST_F(LevelMenuTest, PlayAndEditHandTheSlotOver) {
    struct Case {
        bool play;
        int playCountBefore, playCountAfter;
    };
    // Playing raises the count from 5 to 6 but leaves a 6 alone, and editing doesn't touch it.
    const Case cases[] = {{true, 5, 6}, {true, 6, 6}, {false, 2, 2}};
    SaveName("Rosa");
    AddLevel(4, "Go");
    for (const Case& c : cases) {
        StartTitle();
        LevelMenu& menu = Library();
        menu.OpenLevelInfo(4);
        // Every flag starts at the opposite of what is expected, so one that the hand-over forgets
        // to set fails the checks below.
        GameVar::online = GameVar::playFromWorld = GameVar::worldPlay = GameVar::wOnlyPlay = true;
        GameVar::onlyPlay = !c.play;
        GameVar::playCount = c.playCountBefore;
        c.play ? menu.OpenPlayMode() : menu.OpenEditor();
        EXPECT_EQ(GameVar::levelNumber, 4);
        EXPECT_EQ(GameVar::onlyPlay, c.play);
        EXPECT_FALSE(GameVar::online || GameVar::playFromWorld || GameVar::worldPlay || GameVar::wOnlyPlay);
        EXPECT_EQ(GameVar::returnType, ReturnType::LocalLevels);
        EXPECT_EQ(GameVar::playCount, c.playCountAfter);
        EXPECT_FALSE(title->levelMenuObject->activeSelf());
        EXPECT_TRUE(menu.loadCanvas->activeSelf());
        // The hand-over has only begun to load the next scene. The pointer is checked before its
        // name is read.
        ASSERT_NE(menu.operation, nullptr);
        EXPECT_EQ(menu.operation->sceneName, "Editor Scene");
        // The title of this pass has to go before the next StartTitle. The return type is cleared
        // as well, because it outlives the engine and tells the next title which screen to open.
        engine.reset();
        GameVar::returnType = ReturnType::None;
    }
}

TEST_F(LevelMenuTest, DeleteRemovesTheLevelAndItsPreviewsOnly) {
    SaveName("Rosa");
    AddLevel(0, "Gone");
    AddLevel(1, "Stays");
    ASSERT_TRUE(folder->WriteText("/Thumb_0000.png.keep", "x"));  // a file that only looks alike
    StartTitle();
    LevelMenu& menu = Library();
    menu.OpenLevelInfo(0);
    menu.DeleteDialogue();
    EXPECT_TRUE(menu.deleteBox->activeSelf());
    EXPECT_EQ(Label(menu.deleteConfirmText), "DELETE THIS LEVEL?");
    menu.DeleteConfirm();
    for (const char* gone : {"/level_0000.kvx", "/Thumb_0000.png", "/Big_0000.png"}) EXPECT_FALSE(Exists(gone)) << gone;
    for (const char* kept : {"/level_0001.kvx", "/Thumb_0001.png", "/Big_0001.png", "/Thumb_0000.png.keep"})
        EXPECT_TRUE(Exists(kept)) << kept;
    // Reads the profile from disk again, so the removal is shown to be saved and not just made in
    // the menu's memory.
    const PlayerProfile profile = SaveLoad::LoadProfile();
    EXPECT_FALSE(profile.LevelList().ContainsKey(0));
    EXPECT_TRUE(profile.LevelList().ContainsKey(1));
    EXPECT_FALSE(menu.levelInfo->activeSelf());
    Frames();
    ASSERT_EQ(menu.currentSquares.size(), 1u);
    EXPECT_EQ(menu.currentSquares[0]->levelNumber, 1);
}

TEST_F(LevelMenuTest, RefreshAddsLevelsTheListLacks) {
    SaveName("Rosa");
    AddLevel(0, "Listed");
    AddLevel(2, "Lost");
    PlayerProfile profile = SaveLoad::LoadProfile();
    // Takes slot 2 out of the list but leaves its level file, which is what the refresh has to
    // find.
    profile.LevelList().Remove(2);
    ASSERT_TRUE(SaveLoad::SaveProfile(profile));
    StartTitle();
    LevelMenu& menu = Library();
    ASSERT_EQ(menu.currentSquares.size(), 1u);
    menu.RefreshLevels();
    EXPECT_EQ(Label(menu.refreshText), "RELOADING LEVELS...");
    EXPECT_FALSE(menu.refreshDoneButton->activeSelf());
    // The reload runs over several frames, which is why its first message and the hidden button
    // could be checked above.
    Frames(40);
    EXPECT_EQ(Label(menu.refreshText), "RELOADED LEVELS!");
    EXPECT_TRUE(menu.refreshDoneButton->activeSelf());
    EXPECT_TRUE(SaveLoad::LoadProfile().LevelList().ContainsKey(2));
    menu.RefreshDone();
    Frames();
    EXPECT_EQ(menu.currentSquares.size(), 2u);
}

// Points the online code at a server inside the test, so uploads make the full round trip without
// leaving the machine.
class LibraryUploadTest : public LevelMenuTest {
protected:
    void SetUp() override {
        LevelMenuTest::SetUp();
        GameVar::versionNum = "01060100";
        OnlineManager::urlBase = local.Base();
        platform = std::make_unique<kvx::Platform>(*folder);
        OnlineManager::SetPlatform(platform.get());
    }
    void TearDown() override {
        // OnlineManager holds a plain pointer to the platform that this fixture owns, so it is
        // cleared before the fixture is destroyed.
        OnlineManager::SetPlatform(nullptr);
        LevelMenuTest::TearDown();
    }
    frontendtest::LocalServer local;
    std::unique_ptr<kvx::Platform> platform;
};

TEST_F(LibraryUploadTest, RefusalsShowTheirReason) {
    struct Case {
        bool beaten, saved, uploaded, uploaded2;
        int onlineId;
        int refusal;
    };
    // The first refusal shown is not entry 0: the box's text must survive the box's first
    // frame on screen.
    const Case cases[] = {
        {false, false, false, false, -1, 2},
        {true, true, false, false, -1, 0},  // downloaded, even when cleared
        {true, false, true, true, 5, 1},
        {true, false, true, false, 8, 3},
    };
    SaveName("Rosa");
    for (int i = 0; i < 4; ++i) {
        AddLevel(i, "L", false);
        SetLevel(i, [&](LevelFile& f) {
            f.beaten = cases[i].beaten, f.saved = cases[i].saved, f.uploaded = cases[i].uploaded;
            f.uploaded2 = cases[i].uploaded2, f.onlineId = cases[i].onlineId;
        });
    }
    StartTitle();
    LevelMenu& menu = Library();
    KVXText* reasons = menu.cancelText.get();
    for (int i = 0; i < 4; ++i) {
        menu.OpenLevelInfo(i);
        menu.UploadDialogue();
        Frames(2);
        EXPECT_FALSE(menu.uploadBox->activeSelf()) << i;
        EXPECT_TRUE(menu.cancelBox->activeSelf()) << i;
        // Compares with the entry of the text's own list, so the wording can change without
        // touching the test.
        EXPECT_EQ(reasons->text(), reasons->englishText[static_cast<std::size_t>(cases[i].refusal)]) << i;
        menu.UploadDeny();
        EXPECT_FALSE(menu.cancelBox->activeSelf());
        menu.CloseLevelinfo();
    }
}

// The level info's question boxes open over it: each text of the info a box overlaps lies
// under it whole (an edge across "CLEARED? NO" left half the line showing, as if the box's
// own), and every refusal fits the box's text, in each language on a 16:9 and a 4:3 screen.
TEST_F(LibraryUploadTest, InfoBoxesHideWholeLinesAndTheRefusalsFit) {
    SaveName("Rosa");
    // Slot 0 can't be uploaded, so the same call opens the refusal there and the upload offer for
    // slot 1.
    AddLevel(0, "HILLS", false);  // not cleared
    AddLevel(1, "PEAKS", false, true);
    const auto inside = [](const kvx::Rect& outer, const kvx::Rect& r) {
        return r.xMin() >= outer.xMin() && r.xMax() <= outer.xMax() && r.yMin() >= outer.yMin() && r.yMax() <= outer.yMax();
    };
    // Where a centred text's lines are drawn, in screen pixels.
    const auto drawn = [](kvx::Text& t) {
        // A text's rectangle can be much larger than its lines, so the drawn size is worked out
        // and centred in it. The scale turns local units into pixels: a rectangle 400 wide that
        // covers 200 pixels gives 0.5, and a line of 300 then takes 150. The minimum keeps wrapped
        // text within its rectangle.
        const auto* rt = t.gameObject().GetComponent<kvx::RectTransform>();
        const kvx::Rect local = rt->rect(), screen = rt->worldRect();
        const float scale = screen.width / local.width;
        const kvx::Vector2 size{std::min(t.preferredWidth(), local.width) * scale,
                                std::min(t.preferredHeight(), local.height) * scale};
        return kvx::Rect{screen.center().x - size.x / 2, screen.center().y - size.y / 2, size.x, size.y};
    };
    struct Case {
        const char* box;
        int slot;
        void (LevelMenu::*open)();
        kvx::Handle<kvx::GameObject> LevelMenu::*shown;
    };
    // Each entry pairs the method that opens a box with the box that must appear, as member
    // pointers, so one loop serves all three.
    const Case cases[] = {
        {"refusal", 0, &LevelMenu::UploadDialogue, &LevelMenu::cancelBox},
        {"upload", 1, &LevelMenu::UploadDialogue, &LevelMenu::uploadBox},
        {"delete", 0, &LevelMenu::DeleteDialogue, &LevelMenu::deleteBox},
    };
    for (const std::string language : {"en", "ja", "es"})
        for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{960, 720}})
            for (const Case& c : cases) {
                SCOPED_TRACE(language + " " + std::to_string(w) + " " + c.box);
                // Language and screen size are set when the title starts, so each of the 3 * 2 * 3
                // = 18 combinations gets a fresh one.
                engine.reset();
                StartTitle(language, w, h);
                LevelMenu& menu = Library();
                menu.OpenLevelInfo(c.slot);
                (menu.*c.open)();
                Frames(2);
                kvx::GameObject* shown = (menu.*c.shown).get();
                ASSERT_TRUE(shown->activeSelf());
                const kvx::Rect box = shown->GetComponent<kvx::RectTransform>()->worldRect();
                for (kvx::Text* t : menu.levelInfo->GetComponentsInChildren<kvx::Text>()) {
                    // The box's own texts lie on top of it and are meant to be seen, and an empty
                    // text draws nothing.
                    if (t->text().empty() || t->transform().IsChildOf(&shown->transform())) continue;
                    const kvx::Rect r = drawn(*t);
                    // Clear of the box or wholly under it both pass; only a line cut by an edge
                    // fails.
                    EXPECT_TRUE(!box.Overlaps(r) || inside(box, r)) << t->text();
                }
                // Only the refusal box has several wordings, so the other two are done here.
                if (shown != menu.cancelBox.get()) continue;
                auto* reason = menu.cancelText->gameObject().GetComponent<kvx::Text>();
                for (int i = 0; i < 4; ++i) {
                    // Puts each of the four reasons in the box in turn, as the level itself brings
                    // up just one.
                    menu.cancelText->SetText(i);
                    EXPECT_LE(reason->preferredHeight(),
                              reason->gameObject().GetComponent<kvx::RectTransform>()->rect().height)
                        << reason->text();
                }
            }
}

TEST_F(LibraryUploadTest, SecondUploadAfterALostAnswerAndAFailedOne) {
    SaveName("Rosa");
    AddLevel(0, "Twice");
    // An upload flag with the id still at -1 is the state in which a second upload is allowed.
    SetLevel(0, [](LevelFile& f) {
        f.beaten = true;
        f.uploaded = true;  // the first answer never came
        f.onlineId = -1;
    });
    StartTitle();
    LevelMenu& menu = Library();
    menu.OpenLevelInfo(0);
    EXPECT_EQ(Label(menu.uploadedText), "UPLOADED ONCE");

    // The server answers "0": the flag goes back and the overlay away.
    local.server.AddFault(Fault::Body("/KVX/Levels/upload_s3.php", "0", 1));
    menu.UploadDialogue();
    ASSERT_TRUE(menu.uploadBox->activeSelf());
    // The mode names the flag this upload will set, the second one, as the first is already taken.
    EXPECT_EQ(menu.uploadMode, "uploaded2");
    menu.uploadToggle->SetIsOn(false);
    menu.UploadConfirm();
    EXPECT_TRUE(menu.loadCanvas->activeSelf());
    // The request is answered over a number of frames, so the engine is run until the menu stops
    // loading.
    ASSERT_TRUE(frontendtest::PumpUntil([&] { return !menu.loading; }, engine.get()));
    Frames();
    EXPECT_FALSE(menu.loadCanvas->activeSelf());
    EXPECT_FALSE(SaveLoad::LoadLevel(0)->uploaded2);
    EXPECT_EQ(Label(menu.uploadedText), "UPLOADED ONCE");

    // Accepted: the label, the profile and the file learn the id.
    menu.UploadDialogue();
    ASSERT_TRUE(menu.uploadBox->activeSelf());
    menu.uploadToggle->SetIsOn(false);
    menu.UploadConfirm();
    ASSERT_TRUE(frontendtest::PumpUntil([&] { return !menu.loading; }, engine.get()));
    EXPECT_EQ(Label(menu.uploadedText), "UPLOADED TWICE");
    const auto stored = SaveLoad::LoadLevel(0);
    EXPECT_TRUE(stored->uploaded2);
    EXPECT_GT(stored->onlineId, 0);
    const PlayerProfile profile = SaveLoad::LoadProfile();
    // One id exactly: the refused attempt must not have left an entry.
    EXPECT_EQ(profile.UploadedLevels(), std::vector<int>{stored->onlineId});
    // The toggle was switched off before confirming, and the accepted upload stores that as the
    // new default.
    EXPECT_FALSE(profile.allowOtherMapsDefault);
}

TEST_F(LibraryUploadTest, CancellingTheOfferKeepsTheToggleAsDefault) {
    SaveName("Rosa");
    AddLevel(0, "Cleared", false, true);
    StartTitle();
    LevelMenu& menu = Library();
    menu.OpenLevelInfo(0);
    menu.UploadDialogue();
    ASSERT_TRUE(menu.uploadBox->activeSelf());
    EXPECT_TRUE(menu.uploadToggle->isOn());  // the profile's default
    menu.uploadToggle->SetIsOn(false);
    menu.CloseLevelinfo();  // closing the box cancels the offer
    EXPECT_FALSE(menu.uploadBox->activeSelf());
    // The choice is stored although nothing was uploaded, as the unchanged flag on the level
    // shows.
    EXPECT_FALSE(SaveLoad::LoadProfile().allowOtherMapsDefault);
    EXPECT_FALSE(SaveLoad::LoadLevel(0)->uploaded);
}

TEST_F(LevelMenuTest, TheOpenTabIsLit) {
    SaveName("Rosa");
    StartTitle();
    LevelMenu& menu = Library();
    // Gives the level tab first and the world tab second. It asks for the state in the hierarchy,
    // so a light under a hidden parent counts as off.
    const auto lit = [&] { return std::pair(menu.levelTabLit->activeInHierarchy(), menu.worldTabLit->activeInHierarchy()); };
    EXPECT_EQ(lit(), std::pair(true, false));
    // The tabs' own buttons switch the light with the tab; the face lets the tap through.
    Tap(menu.worldTabLit->transform().parent()->gameObject());
    EXPECT_TRUE(menu.worldTab->activeSelf());
    EXPECT_EQ(lit(), std::pair(false, true));
    Tap(menu.levelTabLit->transform().parent()->gameObject());
    EXPECT_TRUE(menu.levelTab->activeSelf());
    EXPECT_EQ(lit(), std::pair(true, false));
    // Coming back to the world tab from another scene lights it too.
    engine.reset();
    // Set before the title starts, because the title reads it then to choose the screen it opens.
    GameVar::returnType = ReturnType::LocalWorlds;
    StartTitle();
    // Reads through title again: menu and the lambda that uses it still refer to the library of
    // the engine that was reset.
    EXPECT_EQ(std::pair(title->levelMenu->levelTabLit->activeInHierarchy(), title->levelMenu->worldTabLit->activeInHierarchy()),
              std::pair(false, true));
}

TEST_F(LevelMenuTest, Screenshot) {
    SaveName("Rosa");
    const char* names[] = {"Cave Run", "Sky Castle", "Lava Lake", "Frog Pond", "Ice Tower", "Desert", "Night Woods"};
    // Slot 5 has no previews and the even slots are cleared, so one picture shows squares with and
    // without a thumbnail, and the info box below opens on a cleared level.
    for (int i = 0; i < 7; ++i) AddLevel(i, names[i], i != 5, i % 2 == 0);
    StartTitle();
    LevelMenu& menu = Library();
    Frames(2);
    EXPECT_TRUE(Saved("library-en.png"));
    menu.OpenLevelInfo(2);
    Frames(2);
    EXPECT_TRUE(Saved("library-info-en.png"));
}

}  // namespace
}  // namespace titletest
