// The end-of-level screen: the layout of each kind of end, the hats it shows and hands
// out, and the like star, on the real panel over a headless canvas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/NextLevelFetch.h"
#include "_Scripts/frontend/WinMenu.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/player/Hat.h"
#include "engine/assembly/StandardEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Storage.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "scenes/TitleWidgets.h"
#include "scenes/WinPanel.h"
#include "engine/ui/Typeface.h"
#include "tests/_Scripts/data/CatalogueTestLanguage.h"
#include "tests/_Scripts/frontend/FrontendTestSupport.h"

namespace {

// Tests the end-of-level panel by itself, built on a headless canvas with an inactive PlayMode, a
// temporary save folder and a made-up list of hats. A test sets the GameVar state, opens the menu
// for one kind of end, and reads the result from the widgets and from the saved profile. The hat
// tests rely on the profile being loaded again on each opening, so what one opening hands out is
// owned at the next. Only the like test needs a server, which it starts itself.
std::shared_ptr<kvx::Sprite> HatPicture(kvx::Color32 c) {
    auto tex = kvx::Texture::Create(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) tex->SetPixel32(x, y, c);
    tex->Apply();
    return kvx::Sprite::Create(tex, {0.5f, 0.5f}, 8);
}

class WinMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvx::Log::SetEcho(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "kvx-win-XXXXXX").string();
        // mkdtemp replaces the X characters in pattern with the name it created, so root may be
        // taken only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        folder = std::make_unique<kvx::Storage>(root);
        // SaveLoad is given a bare pointer, so folder must stay alive until TearDown has cleared
        // it.
        SaveLoad::SetFolder(folder.get());
        kvx::Platform::Main().SetLanguageCode(std::string("en"));
        // GameVar is static and keeps what earlier tests left behind, so each value that the menu
        // depends on is set here.
        GameVar::paused = false;
        GameVar::onlineId = 0;
        GameVar::currentHat = -1;
        GameVar::specialHat = false;
        GameVar::challenge.reset();
        GameVar::challengeMode = false;
        GameVar::fromOneMore = false;
        GameVar::hats.clear();
        for (int i = 0; i < GameVar::maxHatCount; ++i)
            GameVar::hats.push_back(Hat{"Hat " + std::to_string(i), "", "", "", HatPicture({200, 40, 40, 255}), nullptr});

        kvx::StandardEngineOptions options = kvx::StandardEngineOptions::Headless();
        options.width = 1600;
        options.height = 900;
        engine = kvx::MakeStandardEngine(options);
        kvx::GameObject* canvas = scenes::title::MakeCanvas("Canvas", 10);
        kvx::GameObject* session = kvx::GameObject::Create("Session");
        session->SetActive(false);  // only the panel's wiring is needed of the session
        pm = session->AddComponent<PlayMode>();
        menu = scenes::BuildWinPanel(*pm, *canvas->GetComponent<kvx::Canvas>());
        engine->RunFrames(1);
    }
    void TearDown() override {
        // The engine goes first, while the hats and the save folder that its objects may use still
        // exist. SaveLoad then lets go of the folder before the folder is freed.
        engine.reset();
        GameVar::hats.clear();
        GameVar::paused = false;
        SaveLoad::SetFolder(nullptr);
        folder.reset();
        std::error_code ec;
        // The overload with an error code does not throw when a file cannot be removed, so the
        // echo is still switched back on.
        std::filesystem::remove_all(root, ec);
        kvx::Log::SetEcho(true);
    }

    // Looks only at the object's own switch and not at its parents, so it tells what the menu
    // chose for this button.
    static bool Shown(const kvx::Handle<kvx::GameObject>& o) { return o.get() && o->activeSelf(); }
    bool HatsShown() const {
        return menu->hatImages[0]->gameObject().activeSelf() && menu->hatImages[1]->gameObject().activeSelf();
    }
    void OwnNormalHats(std::vector<int> hats) {
        PlayerProfile profile = SaveLoad::LoadProfile();
        // Starts from an empty list, so the given numbers replace whatever the profile had and are
        // not added to it.
        profile.unlockedHats.emplace();
        for (int h : hats) profile.unlockedHats->push_back(h);
        ASSERT_TRUE(SaveLoad::SaveProfile(profile));
    }
    bool Saved(const std::string& file) {
        std::filesystem::create_directories(std::filesystem::current_path() / "win-shots");
        return engine->GetSystem<kvx::RenderSystem>()->SaveScreenshot(
            (std::filesystem::current_path() / "win-shots" / file).string());
    }

    std::filesystem::path root;
    std::unique_ptr<kvx::Storage> folder;
    std::unique_ptr<kvx::Engine> engine;
    PlayMode* pm = nullptr;
    WinMenu* menu = nullptr;
};

TEST_F(WinMenuTest, EachKindOfEndHasItsLayout) {
    struct Case {
        WinType type;
        int onlineId;
        float heroX;
        bool star, next, map;
        std::string title, nextCaption;
    };
    // The star and the hero's shift to -190 follow the online id and not the kind of end: World
    // with id 0 has neither, World with id 7 has both. The next button appears for Online and
    // Challenge, the map button for World.
    const Case cases[] = {
        {WinType::Offline, 0, 0, false, false, false, "LEVEL CLEAR!", ""},
        {WinType::Online, 12, -190, true, true, false, "LEVEL CLEAR!", "Another level"},
        {WinType::Challenge, 12, -190, true, true, false, "LEVEL CLEAR!", "Next level"},
        {WinType::World, 0, 0, false, false, true, "LEVEL CLEAR!", ""},
        {WinType::World, 7, -190, true, false, true, "LEVEL CLEAR!", ""},
    };
    GameVar::currentHat = 3;
    for (const Case& c : cases) {
        // Type times 100 plus the id tells the two World rows apart in a failure message.
        SCOPED_TRACE(static_cast<int>(c.type) * 100 + c.onlineId);
        menu->CloseMenu();
        GameVar::paused = false;
        GameVar::onlineId = c.onlineId;
        // Read before opening, since the menu may move the hero sideways but must leave its height
        // alone.
        const float y = menu->zelmoRect->anchoredPosition().y;
        menu->OpenMenu(c.type);
        EXPECT_TRUE(GameVar::paused);
        EXPECT_TRUE(menu->gameObject().activeSelf());
        EXPECT_EQ(menu->zelmoRect->anchoredPosition().x, c.heroX);
        EXPECT_EQ(menu->zelmoRect->anchoredPosition().y, y);
        EXPECT_EQ(Shown(menu->starButton), c.star);
        EXPECT_EQ(Shown(menu->starText), c.star);
        EXPECT_EQ(Shown(menu->nextButton), c.next);
        EXPECT_EQ(Shown(menu->mapButton), c.map);
        EXPECT_TRUE(Shown(menu->menuButton));
        EXPECT_EQ(menu->titleText->text(), c.title);
        if (!c.nextCaption.empty()) EXPECT_EQ(menu->nextText->text(), c.nextCaption);
        EXPECT_EQ(menu->newHatText->text(), "");
        EXPECT_TRUE(HatsShown());
        EXPECT_EQ(menu->hatImages[0]->sprite(), GameVar::hats[3].image);
    }
    menu->CloseMenu();
    EXPECT_FALSE(menu->gameObject().activeSelf());
}

TEST_F(WinMenuTest, WornHatShownOrHidden) {
    menu->OpenMenu(WinType::Offline);
    EXPECT_FALSE(HatsShown());  // no hat worn
    GameVar::currentHat = 4;
    GameVar::specialHat = true;  // a special hat whose file does not read
    // Opened again without closing: the hat is worked out anew on each opening.
    menu->OpenMenu(WinType::Offline);
    EXPECT_FALSE(HatsShown());
}

TEST_F(WinMenuTest, ClassicRunEndHandsOutAMissingNormalHat) {
    // Every normal hat but 17. With a single one missing, the random choice has only one possible
    // result and can be checked exactly.
    std::vector<int> all54;
    for (int i = 0; i < GameVar::maxHatCount; ++i)
        if (i != 17) all54.push_back(i);
    OwnNormalHats(all54);
    menu->OpenMenu(WinType::ChallengeFinal);
    EXPECT_EQ(menu->titleText->text(), "CHALLENGE COMPLETE!");
    EXPECT_FALSE(Shown(menu->nextButton));
    EXPECT_EQ(menu->newHatText->text(), "YOU UNLOCKED A NEW HAT!");
    const PlayerProfile profile = SaveLoad::LoadProfile();
    ASSERT_TRUE(profile.unlockedHats);
    // A new hat goes to the end of the list, and the 54 owned before stay in place.
    EXPECT_EQ(profile.unlockedHats->back(), 17);
    EXPECT_TRUE(HatsShown());
    EXPECT_EQ(menu->hatImages[0]->sprite(), GameVar::hats[17].image);
    EXPECT_EQ(GameVar::currentHat, -1);  // the new hat is not put on

    menu->OpenMenu(WinType::ChallengeFinal);  // now all 55 are owned
    // With nothing left to hand out the classic run says so and shows no hat; the profile must
    // stay at 55 entries, without a duplicate.
    EXPECT_EQ(menu->newHatText->text(), "ALL HATS UNLOCKED!");
    EXPECT_FALSE(HatsShown());
    EXPECT_EQ(SaveLoad::LoadProfile().unlockedHats->size(), 55u);
}

TEST_F(WinMenuTest, MissingHatListCountsOneEntry) {
    menu->OpenMenu(WinType::ChallengeFinal);
    EXPECT_EQ(menu->newHatText->text(), "YOU UNLOCKED A NEW HAT!");
    const PlayerProfile profile = SaveLoad::LoadProfile();
    ASSERT_TRUE(profile.unlockedHats);
    ASSERT_EQ(profile.unlockedHats->size(), 1u);
    EXPECT_GE(profile.unlockedHats->front(), 0);
    // Any hat may be chosen when none is owned, so only the range 0 to maxHatCount - 1 can be
    // checked.
    EXPECT_LT(profile.unlockedHats->front(), GameVar::maxHatCount);
    EXPECT_TRUE(HatsShown());
}

TEST_F(WinMenuTest, ServerChallengeSkipsOwnedHats) {
    auto hat = [](int number) {
        ChallengeHat h;
        h.hatName = "crown";
        h.hatNumber = number;
        return h;
    };
    Challenge challenge;
    challenge.hats.emplace();
    challenge.hats->push_back(hat(5));
    challenge.hats->push_back(hat(9));
    GameVar::challenge = challenge;
    PlayerProfile profile = SaveLoad::LoadProfile();
    // Special hats have a list of their own, apart from the normal ones. With 5 owned, the
    // challenge's hats 5 and 9 leave only 9 to hand out.
    profile.SpecialHats().push_back(5);
    ASSERT_TRUE(SaveLoad::SaveProfile(profile));

    menu->OpenMenu(WinType::ChallengeFinal);
    EXPECT_EQ(menu->newHatText->text(), "YOU UNLOCKED A NEW HAT!");
    EXPECT_EQ(SaveLoad::LoadProfile().SpecialHats(), (std::vector<int>{5, 9}));
    // The hat itself must be saved as well as its number, so that it can be loaded later without
    // the challenge.
    ASSERT_TRUE(SaveLoad::LoadSpecialHat(9));

    menu->OpenMenu(WinType::ChallengeFinal);  // both owned now
    // Unlike the classic run, a server challenge whose hats are all owned shows no message.
    EXPECT_EQ(menu->newHatText->text(), "");
}

TEST_F(WinMenuTest, StarIgnoresLocalAndAlreadyLikedLevels) {
    menu->LikeLevel();  // no online id
    // The delay starts with a like that is really sent, so 0 means that the press was ignored.
    EXPECT_EQ(menu->likeDelay, 0);
    GameVar::onlineId = 30;
    PlayerProfile profile = SaveLoad::LoadProfile();
    profile.LikedLevels().push_back(30);
    ASSERT_TRUE(SaveLoad::SaveProfile(profile));
    menu->LikeLevel();
    EXPECT_EQ(menu->likeDelay, 0);
    EXPECT_EQ(SaveLoad::LoadProfile().LikedLevels(), std::vector<int>{30});  // never unliked
}

TEST_F(WinMenuTest, StarLikesAnOnlineLevelOnce) {
    frontendtest::LocalServer local;
    const Json::Text savedBase = GameVar::urlBase;
    GameVar::urlBase = local.Base();
    kvx::server::Upload up;
    up.name = "HILLS";
    up.creator = "ROSA";
    up.thumbnail = "0";
    up.hash = "h";
    up.guid = "guid-1";
    up.body = "level";
    // The level must exist on the server for the like to reach it. A failed Add gives 0, which is
    // the id of a local level, and the check below stops the test there.
    GameVar::onlineId = local.store.Add(kvx::server::Kind::Level, up).value_or(0);
    ASSERT_GT(GameVar::onlineId, 0);
    menu->OpenMenu(WinType::Online);
    menu->LikeLevel();
    menu->LikeLevel();  // inside the delay: ignored
    EXPECT_GT(menu->likeDelay, 0);
    // The profile records the like only after the server's answer, so frames have to run until it
    // arrives.
    ASSERT_TRUE(frontendtest::PumpUntil([&] { return !SaveLoad::LoadProfile().LikedLevels().empty(); }, engine.get()));
    EXPECT_EQ(SaveLoad::LoadProfile().LikedLevels(), std::vector<int>{GameVar::onlineId});
    // Still 1 after two presses, so the second one did not reach the server as another like.
    EXPECT_EQ(local.store.Stats(kvx::server::Kind::Level, GameVar::onlineId)->at(1), 1);
    GameVar::urlBase = savedBase;
}

TEST_F(WinMenuTest, NextLevelArrivalMarksTheOneMoreIntroOutsideChallenges) {
    for (bool challenge : {false, true}) {
        GameVar::challengeMode = challenge;
        GameVar::fromOneMore = false;
        menu->NextLevelFinish();
        // Set only outside a challenge, because a challenge level opens with its own card.
        EXPECT_EQ(GameVar::fromOneMore, !challenge);
    }
    GameVar::playCount = 0;
    for (int i = 0; i < 400; ++i) menu->NextLevelFinish();
    // 400 tries at one in two give 200 on average with a standard deviation of 10. The limits 140
    // and 260 are six deviations away, so a fair choice practically never fails here.
    EXPECT_GT(GameVar::playCount, 140);  // about one for every two
    EXPECT_LT(GameVar::playCount, 260);
    GameVar::playCount = 0;
    GameVar::challengeMode = false;
}

// The scene's screen asks the connected random-level request, for its own object, with
// the checkpoint forgotten; with none connected it is a failed fetch: back to the title.
TEST_F(WinMenuTest, NextButtonAsksTheConnectedFetchForThisScreen) {
    kvx::GameObject* asked = nullptr;
    NextLevelFetch::Connect([&](kvx::GameObject& caller) { asked = &caller; });
    // A real checkpoint, so that the reset to (-1, -1) can be seen. Left in place, it would belong
    // to the level just finished and not to the next one.
    pm->checkPoint = {5, 5};
    menu->OpenMenu(WinType::Online);
    menu->NextButton();
    EXPECT_EQ(asked, &menu->gameObject());
    EXPECT_EQ(pm->checkPoint, kvx::Vector2Int(-1, -1));

    // Needed for the failing case, and it also drops the lambda, which refers to the local
    // variable asked and must not outlive this test.
    NextLevelFetch::Connect(nullptr);
    // Preset to true, so that its being cleared shows that the menu took the way back to the
    // title.
    GameVar::onlyPlay = true;
    menu->NextButton();
    EXPECT_FALSE(GameVar::onlyPlay) << "left for the title";
    EXPECT_FALSE(GameVar::paused);
}

TEST_F(WinMenuTest, Screenshots) {
    GameVar::currentHat = 2;
    menu->OpenMenu(WinType::Offline);
    engine->RunFrames(2);
    EXPECT_TRUE(Saved("win-offline-en.png"));
    GameVar::onlineId = 12;
    menu->OpenMenu(WinType::Online);
    engine->RunFrames(2);
    EXPECT_TRUE(Saved("win-online-en.png"));
    for (const auto& [lang, file] : {std::pair{Language::kJapanese, "win-online-ja.png"},
                                     std::pair{Language::kSpanish, "win-final-es.png"}}) {
        // Lives for one round of the loop, so each picture is built and drawn while its own
        // language is set.
        catalogtest::WithLanguage language(lang);
        language.ads.eFont = kvx::Typeface::Latin();
        language.ads.jFont = kvx::Typeface::Japanese();
        // The fixed captions take the language when the panel starts, as in play.
        menu->gameObject().SetActive(false);
        // A second panel on a canvas of higher order, 20 against 10, built after the language is
        // set; the first one took its captions in English.
        kvx::GameObject* canvas = scenes::title::MakeCanvas("Canvas", 20);
        WinMenu* local = scenes::BuildWinPanel(*pm, *canvas->GetComponent<kvx::Canvas>());
        // Japanese shows the online layout and Spanish the end of a challenge, so the two pictures
        // cover two kinds of end as well.
        local->OpenMenu(lang == Language::kJapanese ? WinType::Online : WinType::ChallengeFinal);
        engine->RunFrames(2);
        EXPECT_TRUE(Saved(file));
    }
}

} // namespace
