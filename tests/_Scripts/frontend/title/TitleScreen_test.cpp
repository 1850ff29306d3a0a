// Start-up of the title screen: the profile and its fallbacks, the settings it copies,
// the new-player name flow and the screens a return type reopens.
#include "tests/_Scripts/frontend/title/TitleTestSupport.h"

#include <fstream>

#include "_Scripts/frontend/ServerProtocol.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace titletest {
namespace {

// Starts the title scene over a prepared profile, legacy file or set of GameVar values and checks
// which screens, labels and settings come out. Whatever start-up reads has to be in place before
// StartTitle, and the title pointer is valid only until the engine is reset. Input arrives as key
// presses, taps or direct calls of the button handlers, and frames must run before polled input
// such as the keyboard's flags takes effect. The last tests cover the background's shading
// arithmetic, which needs no scene.
class TitleStartTest : public TitleFixture {
protected:
    Keyboard* NameKeyboard() { return title->keyboard.get(); }
    // Types a name by writing the keyboard's fields and runs the frame in which the title picks
    // them up. A missing keyboard ends only this helper, not the calling test, so callers check
    // for it themselves where it matters.
    void Enter(const std::string& name) {
        Keyboard* k = NameKeyboard();
        ASSERT_NE(k, nullptr);
        k->currentString = name;
        k->entered = true;
        Frames();
    }
};

// Walks the whole first-run flow: the start button opens the keyboard, cancelling and an empty
// name are both refused, and a real name closes it, is saved and reaches both labels.
TEST_F(TitleStartTest, NewPlayerMustTypeANameBeforeAnythingElse) {
    StartTitle();
    EXPECT_EQ(SaveLoad::LoadProfile().creatorName, "new_user");
    EXPECT_EQ(title->userText1->text(), "");  // the scene's empty label stays
    Tap(*title->startButton);
    Keyboard* k = NameKeyboard();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->maxLength, 16);
    EXPECT_TRUE(GameVar::firstTime);
    EXPECT_FALSE(title->canCancel);
    EXPECT_TRUE(title->nameMenu->activeSelf());

    // Cancel is ignored and an empty name refused: the keyboard stays.
    k->canceled = true;
    Frames();
    ASSERT_EQ(NameKeyboard(), k);
    Enter("");
    ASSERT_EQ(NameKeyboard(), k);
    // The refusal also lowers the flag, so the same keyboard can take another attempt.
    EXPECT_FALSE(k->entered);

    Enter("Rosa");
    Frames();
    EXPECT_EQ(NameKeyboard(), nullptr);
    EXPECT_FALSE(title->nameMenu->activeSelf());
    EXPECT_TRUE(title->canCancel);
    EXPECT_EQ(SaveLoad::LoadProfile().creatorName, "Rosa");
    // The name plate and the start prompt show the name at once.
    EXPECT_EQ(title->userText1->text(), "Rosa");
    EXPECT_EQ(title->userText2->text(), "Rosa");
    // The next forwards start no longer asks for a name.
    title->StartButton(false);
    // Going back and then forwards again repeats the path that opened the keyboard at first; with
    // a name saved it stays closed.
    title->StartButton(true);
    EXPECT_EQ(NameKeyboard(), nullptr);
}

TEST_F(TitleStartTest, JapaneseNameIsTwelveCharactersAndTitleShowsItsPicture) {
    StartTitle("ja");
    EXPECT_FALSE(title->titleTextImage->activeSelf());
    EXPECT_TRUE(title->titleJ->activeSelf());
    // No name has been saved in this test, so going forwards opens the name keyboard.
    title->StartButton(true);
    ASSERT_NE(NameKeyboard(), nullptr);
    EXPECT_EQ(NameKeyboard()->maxLength, 12);
}

TEST_F(TitleStartTest, BrokenProfileFallsBackOnItsBackup) {
    SaveName("Backup Name");
    SaveName("Main Name");  // the previous file becomes the backup
    // Only the main file is overwritten. The backup still holds the first name, which is why two
    // saves were needed above.
    std::ofstream(root / "player_profile.kvp", std::ios::trunc) << "broken";
    StartTitle();
    EXPECT_EQ(title->userText1->text(), "Backup Name");
    EXPECT_EQ(title->userText2->text(), "Backup Name");
}

TEST_F(TitleStartTest, CreatorNameCannotRestyleTheLabel) {
    SaveName("<color=#FF0000>X</color>");
    StartTitle();
    kvx::Text* label = title->userText1->gameObject().GetComponent<kvx::Text>();
    // The label keeps the tags as plain text, and with rich text off they are drawn as characters
    // instead of colouring the name.
    EXPECT_EQ(label->text(), "<color=#FF0000>X</color>");
    EXPECT_FALSE(label->supportRichText());
}

TEST_F(TitleStartTest, SettingsAreCopiedFromTheProfile) {
    struct Case {
        float buttonScale;
        int currentHat;
        bool special;
        float expectScale;
        int expectHat;
    };
    const Case cases[] = {
        {0.3f, 6, false, 1.0f, 5},   // a tiny scale reads as 1; normal hats are stored one higher
        {1.2f, 0, false, 1.2f, -1},  // no hat
        {0.8f, 3, true, 0.8f, 3},    // a special hat as stored
    };
    for (const Case& c : cases) {
        // The rows share one data folder, so each loads the profile left by the row before and
        // overwrites every field it depends on.
        PlayerProfile profile = SaveLoad::LoadProfile();
        profile.creatorName = "Rosa";
        profile.buttonScale = c.buttonScale;
        profile.currentHat = c.currentHat;
        profile.specialHatCurrent = c.special;
        profile.fixedHats = true;
        profile.musicVolume = 4;
        profile.soundVolume = 7;
        profile.muteAudio = true;
        ASSERT_TRUE(SaveLoad::SaveProfile(profile));
        StartTitle();
        EXPECT_FLOAT_EQ(GameVar::buttonScale, c.expectScale) << c.buttonScale;
        EXPECT_EQ(GameVar::currentHat, c.expectHat) << c.currentHat;
        EXPECT_EQ(GameVar::musicVolume, 4);
        EXPECT_EQ(GameVar::soundVolume, 7);
        EXPECT_TRUE(GameVar::muted);
        // Sound step 7 gives 0.7 times 0.75, or 0.525. The profile is muted, yet the sources keep
        // their computed volumes: muting does not set them to zero.
        EXPECT_FLOAT_EQ(title->allSounds[0]->volume(), 0.7f * 0.75f);
        EXPECT_FLOAT_EQ(title->musicPlayer->volume(), 0.4f * 0.6f);
        EXPECT_FLOAT_EQ(SaveLoad::LoadProfile().buttonScale, c.buttonScale);  // the file keeps its value
        // The old engine goes before the next StartTitle, which would otherwise build the new one
        // while the old scene was still alive.
        engine.reset();
    }
}

TEST_F(TitleStartTest, StartUpPreparesTheRun) {
    // Leftovers of an earlier run, set on purpose: start-up has to clear the three flags and
    // replace the address.
    GameVar::onlyPlay = GameVar::playFromWorld = GameVar::worldPlay = true;
    GameVar::urlBase = "http://elsewhere.invalid";
    StartTitle("es");
    EXPECT_FALSE(GameVar::onlyPlay || GameVar::playFromWorld || GameVar::worldPlay);
    // The fixture has set the default for this run to a local port where nothing answers, so no
    // real server is contacted.
    EXPECT_EQ(GameVar::urlBase, ServerProtocol::DefaultBaseAddress());
    EXPECT_TRUE(GameVar::loadedItems);
    EXPECT_EQ(GameVar::hats.size(), static_cast<std::size_t>(GameVar::maxHatCount));
    EXPECT_TRUE(folder->FolderExists("/wp"));
    EXPECT_EQ(title->versionText->text(), "VERSIÓN " + ServerProtocol::BuiltVersionLabel());
    EXPECT_EQ(title->currentVersion, ServerProtocol::BuiltVersionLabel());
}

TEST_F(TitleStartTest, LegacyFilesAreMigratedBeforeTheStartPrompt) {
    {
        // The inner block closes both streams, so the copy is completely written before the title
        // looks for it.
        std::ifstream in(std::string(KVX_TEST_DATA_DIR) + "/legacy/player_profile.kpp", std::ios::binary);
        std::ofstream(root / "player_profile.kpp", std::ios::binary) << in.rdbuf();
    }
    kvx::Platform::Main().SetLanguageCode(std::string("en"));
    kvx::StandardEngineOptions options = kvx::StandardEngineOptions::Headless();
    engine = kvx::MakeStandardEngine(options);
    scenes::TitleScene::Register(*engine);
    engine->LoadScene(scenes::TitleScene::kName);
    Frames(2);
    title = TitleScreen::Current();
    ASSERT_NE(title, nullptr);
    // After two frames the migration is still under way: its box shows and the start button is
    // held back until it has finished.
    EXPECT_TRUE(title->convertBox->activeSelf());
    EXPECT_FALSE(title->startButton->activeSelf());
    ASSERT_TRUE(engine->RunUntil([&] { return title->startButton->activeSelf(); }, 600));
    EXPECT_FALSE(title->convertBox->activeSelf());
    EXPECT_FALSE(Exists("/player_profile.kpp"));
    EXPECT_NE(SaveLoad::LoadProfile().creatorName, "new_user");  // the legacy player's name came over
}

TEST_F(TitleStartTest, ReturnTypeReopensItsScreen) {
    struct Case {
        ReturnType type;
        bool library, worldTab, online;
        ReturnType after;
    };
    const Case cases[] = {
        {ReturnType::LocalLevels, true, false, false, ReturnType::None},
        {ReturnType::LocalWorlds, true, true, false, ReturnType::None},
        {ReturnType::Search, false, false, true, ReturnType::Search},  // the online screen clears it
        {ReturnType::None, false, false, false, ReturnType::None},
    };
    SaveName("Rosa");
    for (const Case& c : cases) {
        // Set before the title starts, since start-up reads it to choose the screen.
        GameVar::returnType = c.type;
        StartTitle();
        const int type = static_cast<int>(c.type);
        EXPECT_EQ(title->levelMenuObject->activeSelf(), c.library) << type;
        EXPECT_EQ(title->levelMenu->worldTab->activeSelf(), c.worldTab) << type;
        EXPECT_EQ(title->onlineMenu->activeSelf(), c.online) << type;
        // Search is still set here, while the two library types are already back to None.
        EXPECT_EQ(GameVar::returnType, c.after) << type;
        // A return skips the start prompt and puts the buttons home at once.
        EXPECT_EQ(title->startButton->activeSelf(), c.type == ReturnType::None) << type;
        if (c.type != ReturnType::None)
            EXPECT_EQ(title->myCreationsButton->GetComponent<kvx::RectTransform>()->anchoredPosition().y,
                      title->myCreationsPos.y);
        engine.reset();
    }
}

TEST_F(TitleStartTest, EscapeGoesBackAndTheButtonsGlideHome) {
    SaveName("Rosa");
    // At the start prompt the main buttons wait out of sight, on a 4:3 screen too, where
    // the lowered buttons would reach into the taller view.
    StartTitle("en", 1024, 768);
    // The check uses activeInHierarchy, so a button also counts as hidden when only its parent is
    // switched off.
    for (kvx::GameObject* b : {title->createNewButton.get(), title->myCreationsButton.get(), title->onlineButton.get()})
        EXPECT_FALSE(b->activeInHierarchy()) << b->name();
    engine.reset();
    StartTitle();
    auto* online = title->onlineButton->GetComponent<kvx::RectTransform>();
    // The buttons begin 700 units below their home position and glide up once the start prompt is
    // left.
    EXPECT_FLOAT_EQ(online->anchoredPosition().y, title->onlinePos.y - 700);
    PressKey(kvx::KeyCode::Return);
    EXPECT_FALSE(title->startButton->activeSelf());
    // The glide takes about 0.58 seconds, which is 35 frames at 60 a second, so 70 leaves a wide
    // margin.
    Frames(70);  // 700 units at 1200 per second
    EXPECT_FLOAT_EQ(online->anchoredPosition().y, title->onlinePos.y);
    EXPECT_FLOAT_EQ(title->titleText->transform().localScale().x, 0.7f);

    title->CreateNewButton();
    EXPECT_TRUE(title->createMenu->activeSelf());
    PressKey(kvx::KeyCode::Escape);
    EXPECT_FALSE(title->createMenu->activeSelf());
    EXPECT_TRUE(title->titleButtons->activeSelf());
}

// On a 4:3 tablet, a very wide window and the layout's own shape, every button of the
// title menu, the create menu and the settings lies on screen.
TEST_F(TitleStartTest, EveryButtonLiesOnScreenWhateverItsShape) {
    SaveName("Rosa");
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{1024, 768}, Size{2560, 1080}, Size{1600, 900}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        StartTitle("en", size.w, size.h);
        title->StartButtonInstant();
        // Looks at every active button in the scene, whichever menu it belongs to. The two frames
        // let a newly opened screen settle before the rectangles are read, and half a pixel of
        // rounding is allowed at each edge.
        const auto check = [&](const char* screen) {
            Frames(2);
            int buttons = 0;
            for (kvx::Button* b : kvx::GameObject::FindObjectsOfType<kvx::Button>()) {
                if (!b->gameObject().activeInHierarchy()) continue;
                ++buttons;
                const kvx::Rect r = b->GetComponent<kvx::RectTransform>()->worldRect();
                EXPECT_TRUE(r.xMin() >= -0.5f && r.yMin() >= -0.5f && r.xMax() <= size.w + 0.5f &&
                            r.yMax() <= size.h + 0.5f)
                    << screen << ": " << b->gameObject().name();
            }
            // Without a minimum count, a screen that failed to open could pass with no button
            // examined.
            EXPECT_GT(buttons, 3) << screen;
        };
        check("title menu");
        title->CreateNewButton();
        check("create menu");
        // Goes back from the create menu to the title menu, so the settings are opened from there.
        title->StartButton(false);
        title->SettingButton();
        check("settings");
        engine.reset();
    }
}

TEST_F(TitleStartTest, NewLevelLoadsTheEditorScene) {
    SaveName("Rosa");
    StartTitle();
    // Values as if a stored level had been played online before; the editor button must reset them
    // to -1 and false.
    GameVar::levelNumber = 4;
    GameVar::online = GameVar::onlyPlay = true;
    title->EditorButton();
    EXPECT_EQ(GameVar::levelNumber, -1);
    EXPECT_FALSE(GameVar::online || GameVar::onlyPlay);
    EXPECT_TRUE(title->levelMenu->loadCanvas->activeSelf());
    // The load operation exists as soon as the button returns, before any frame has run.
    ASSERT_NE(title->operation(), nullptr);
    EXPECT_EQ(title->operation()->sceneName, "Editor Scene");
    Frames(3);
    // The scene is not part of this build: the title stays, as the log says.
    EXPECT_EQ(engine->activeScene(), scenes::TitleScene::kName);
    EXPECT_TRUE(kvx::Log::Contains("scene not found: Editor Scene"));
}

}  // namespace
}  // namespace titletest

#include "_Scripts/frontend/TitleBackground.h"

namespace titletest {
namespace {

// The opacity climbs from 0.2 to 0.9 over the first tenth of the block, so offset 0.05 is halfway
// at 0.55. It holds 0.9, is halfway down again at 0.5 and rests at 0.2 from 0.55 on.
TEST(TitleBackgroundShade, FollowsTheBlockOffset) {
    const std::pair<float, float> cases[] = {{0, 0.2f},   {0.05f, 0.55f}, {0.1f, 0.9f}, {0.3f, 0.9f},
                                             {0.5f, 0.55f}, {0.55f, 0.2f}, {0.9f, 0.2f}};
    for (auto [offset, opacity] : cases) EXPECT_NEAR(TitleBackground::ShadeOpacity(offset), opacity, 1e-5f) << offset;
    // The offset wraps at 1: 0.95 plus 0.1 is 1.05, which becomes 0.05.
    EXPECT_NEAR(TitleBackground::Advance(0.95f, 0.1f), 0.05f, 1e-6f);
}

}  // namespace
}  // namespace titletest
