// The play scene's own server requests against the protocol server on 127.0.0.1: the
// random online level with its tries, and the statistics with their effect on the
// profile file.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/OnlineManager.h"
#include "_Scripts/frontend/WinMenu.h"
#include "engine/core/Engine.h"
#include "engine/io/Base64.h"
#include "tests/_Scripts/frontend/FrontendTestSupport.h"
#include "tests/_Scripts/play/PlayTestSupport.h"

namespace {

using namespace kvx;
using playtest::kFlatField;

// Used as a prefix, both to aim faults and to count requests, because the real target carries a
// query after it, such as "?vers=" and the version number.
constexpr const char* kRandom = "/KVX/Levels/level_random.php";

// Counts three of the calls a challenge screen receives and ignores the others. IsShown stays
// false whatever was opened, so a test learns what happened from the counters alone.
struct FakeChallengeScreen final : Component, IChallengeScreen {
    KVX_COMPONENT(FakeChallengeScreen)
public:
    int cleared = 0, skipShown = 0, finished = 0;
    void Open() override {}
    void OpenWorld() override {}
    void OpenOneMore() override {}
    void OpenSkip() override { ++skipShown; }
    void Hide() override {}
    bool IsShown() const override { return false; }
    void NextLevelFinish() override { ++finished; }
    void ClearTexts() override { ++cleared; }
};

// Points the game's base address at a local server for the length of one test. The GameVar fields
// are globals that outlive a session, so what a test changes here has to be put back in TearDown
// or the next test starts with it.
class GameOnlineTest : public playtest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // Has to be read before the next line overwrites it; TearDown restores the address from
        // this copy.
        savedBase = GameVar::urlBase;
        GameVar::urlBase = local.Base();
        GameVar::incLevels.clear();
    }
    void TearDown() override {
        GameVar::urlBase = savedBase;
        GameVar::incLevels.clear();
        GameVar::onlineId = 0;
        PlayTest::TearDown();
    }
    // Frames of the session until `done` holds; the server answers on its own thread.
    bool Pump(const std::function<bool()>& done) {
        // The limit is wall-clock time and not a number of frames, because the reply depends on
        // another thread's progress. On a timeout the result is false, so the caller's ASSERT
        // fails instead of the test hanging. The condition is tested before the first frame, so
        // one that already holds runs no frame at all.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            play->RunFrames(1);
            // Gives the server thread time to answer; without the pause the loop would spin
            // through many frames before a reply could arrive.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Puts a level into the server's store by a direct call and returns its id. An id of 0 means
    // the store refused it, which is why a test that relies on the id checks that it is above 0.
    int Upload(const std::string& name) {
        const std::vector<std::uint8_t> bytes = OnlineManager::StoredBytes(frontendtest::SmallLevel(name, "ROSA"));
        server::Upload up;
        up.name = name;
        up.creator = "ROSA";
        up.thumbnail = "0";
        up.hash = "h";
        up.guid = "guid-1";
        up.body.assign(bytes.begin(), bytes.end());
        return local.store.Add(server::Kind::Level, up).value_or(0);
    }
    int RandomRequests() {
        int n = 0;
        // rfind with start position 0 can match at the very beginning only, so this is a "starts
        // with" test that accepts any query after the path.
        for (const std::string& t : local.server.Targets())
            if (t.rfind(kRandom, 0) == 0) ++n;
        return n;
    }
    // Asks for another level from the end-of-level screen, as its next button does.
    WinMenu& OpenEndScreen() {
        auto* menu = dynamic_cast<WinMenu*>(pm().winMenu);
        EXPECT_NE(menu, nullptr);
        menu->OpenMenu(WinType::Online);
        return *menu;
    }

    frontendtest::LocalServer local;
    Json::Text savedBase;
};

// Each case queues bad replies and starts the fetch at a given try number. Tries 0, 1 and 2 exist,
// so a start at 0 allows three requests and a start at 2 allows one.
TEST_F(GameOnlineTest, MalformedRepliesCostATryAndThreeBadTriesLeaveForTheTitle) {
    const std::string unverified = Base64::Encode(std::string("not a stored level"));
    struct Case {
        std::vector<std::string> replies;  // the server's first replies, in order; then a good level
        int firstTry;
        bool arrives;     // the good level comes within the three tries
        int idSeen;       // GameVar::onlineId after a fetch that gave up
    };
    // Row one spends all three tries and gives up with the id still 0. Rows two and three spend
    // two tries, so the third request brings the good level. Row four starts on the last try: its
    // id 7 is readable and is kept, although the bytes after the comma are no level.
    const Case cases[] = {
        {{"0", "0,", "0,abc"}, 0, false, 0},
        {{"123,", "abc,xyz"}, 0, true, 0},
        {{"5", "5,!!not base64!!"}, 0, true, 0},
        {{"7," + unverified}, 2, false, 7},  // the last try: a file that does not verify
    };
    const int good = Upload("GOOD ONE");
    ASSERT_GT(good, 0);
    for (const Case& c : cases) {
        // A case that gives up ends at the title, so each case begins with a session and an open
        // level of its own.
        Session();
        ASSERT_TRUE(Open(kFlatField));
        GameVar::onlyPlay = true;
        GameVar::online = true;
        // The request list must start empty, since the counts checked below are meant for this
        // case alone.
        local.server.ClearRequests();
        local.server.ClearFaults();
        // The final 1 lets each fault answer one request. The replies are therefore used up in the
        // order they were added, and the request after the last of them gets the uploaded level.
        for (const std::string& r : c.replies) local.server.AddFault(server::Fault::Body(kRandom, r, 1));
        // Opening the field leaves a level here. It has to be emptied first, because the wait
        // below takes any value in it as the arrival of the online level.
        GameVar::level.reset();
        WinMenu& menu = OpenEndScreen();
        Game::LoadOnlineLevel(OnlineLoadType::FromLevel, c.firstTry, &menu.gameObject());
        if (c.arrives) {
            ASSERT_TRUE(Pump([&] { return GameVar::level.has_value(); })) << c.replies[0];
            EXPECT_EQ(GameVar::level->levelName.value_or(""), "GOOD ONE");
            EXPECT_EQ(GameVar::onlineId, good);
            // Two bad replies and one good one make 2 + 1 = 3 requests.
            EXPECT_EQ(RandomRequests(), static_cast<int>(c.replies.size()) + 1);
        } else {
            ASSERT_TRUE(Pump([&] { return play->titleReached(); })) << c.replies[0];
            EXPECT_FALSE(GameVar::level) << "nothing is handed over";
            // A start at try 0 gives 3 - 0 = 3 requests, and a start at try 2 gives 3 - 2 = 1.
            EXPECT_EQ(RandomRequests(), 3 - c.firstTry) << "no request after the third try";
            EXPECT_EQ(GameVar::onlineId, c.idSeen) << "the id of every readable reply is taken";
        }
    }
    EXPECT_TRUE(Log::Contains("level not valid"));
}

// Unlike a malformed body, an error status uses up no further tries: one request with status 500
// leads straight to the title, although the fetch started at try 0.
TEST_F(GameOnlineTest, AFailedRequestGivesUpAtOnce) {
    ASSERT_TRUE(Open(kFlatField));
    GameVar::onlyPlay = true;
    local.server.AddFault(server::Fault::Status(kRandom, 500));
    WinMenu& menu = OpenEndScreen();
    Game::LoadOnlineLevel(OnlineLoadType::FromLevel, 0, &menu.gameObject());
    ASSERT_TRUE(Pump([&] { return play->titleReached(); }));
    EXPECT_EQ(RandomRequests(), 1);
}

TEST_F(GameOnlineTest, AnotherLevelOutsideAChallengeIsAPlainOnlinePlay) {
    ASSERT_TRUE(Open(kFlatField));
    Upload("NEXT");
    GameVar::onlyPlay = true;
    // The world flags, level number and checkpoint get values that differ from the expected ones,
    // so the checks after the button prove that it reset them.
    GameVar::worldPlay = GameVar::playFromWorld = true;
    GameVar::levelNumber = 12;
    pm().checkPoint = {4, 4};
    GameVar::level.reset();
    local.server.ClearRequests();
    OpenEndScreen();
    pm().AnotherLevelButton();
    // These checks run before any frame, so the reset has to happen inside the button call and not
    // when the reply arrives.
    EXPECT_FALSE(GameVar::worldPlay);
    EXPECT_FALSE(GameVar::playFromWorld);
    EXPECT_EQ(GameVar::levelNumber, 0);
    EXPECT_EQ(pm().checkPoint, Vector2Int(-1, -1));
    ASSERT_TRUE(Pump([&] { return GameVar::level.has_value(); }));
    // One request in total, of whatever kind: a plain online play fetches the random level and
    // asks the server for nothing else.
    ASSERT_EQ(local.server.Targets().size(), 1u);
    EXPECT_EQ(local.server.Targets().back(), "/KVX/Levels/level_random.php?vers=" + GameVar::versionNum);
}

TEST_F(GameOnlineTest, SkippingAChallengeLevelHandsTheNextOneToTheChallengeScreen) {
    ASSERT_TRUE(Open(kFlatField));
    Upload("SKIPPED TO");
    GameVar::onlyPlay = GameVar::online = GameVar::challengeMode = true;
    auto* screen = GameObject::Create("Challenge Screen")->AddComponent<FakeChallengeScreen>();
    pm().challengeScreen = screen;
    pm().checkPoint = {3, 3};
    // The skip button sits on the pause menu, so the game has to be paused before the button can
    // be seen and used.
    pm().PauseButton();
    ASSERT_TRUE(pm().skipButton->activeSelf());
    GameVar::level.reset();
    pm().SkipButton();
    // The menu closes and the challenge screen is prepared within the button call. NextLevelFinish
    // comes later, once the level has arrived, which is what the Pump below waits for.
    EXPECT_FALSE(pm().pauseMenu->activeSelf());
    EXPECT_EQ(screen->cleared, 1);
    EXPECT_EQ(screen->skipShown, 1);
    ASSERT_TRUE(Pump([&] { return screen->finished > 0; }));
    EXPECT_EQ(screen->finished, 1);
    EXPECT_TRUE(GameVar::level.has_value());
    EXPECT_EQ(pm().checkPoint, Vector2Int(-1, -1));
    // The challenge flag and the pause are global state and are undone here by hand; the fixture's
    // own TearDown does not touch them.
    pm().challengeScreen = nullptr;
    GameVar::challengeMode = false;
    GameVar::UnPause();
}

TEST_F(GameOnlineTest, ALikeAndAClearPendingTogetherBothReachTheProfileFile) {
    ASSERT_TRUE(Open(kFlatField));
    const int id = Upload("LIKED");
    const int other = Upload("OTHER");
    PlayerProfile before = SaveLoad::LoadProfile();
    // An entry that is already in the file shows that a like adds to the list. The expected result
    // keeps it in front: other, then id.
    before.LikedLevels() = {other};
    ASSERT_TRUE(SaveLoad::SaveProfile(before));

    GameVar::onlyPlay = GameVar::online = true;
    GameVar::onlineId = id;
    // The delayed replies keep the like and the clear in flight at the same time. Both end in a
    // change to the same profile file, so an update built on an outdated copy would lose the other
    // one's entry.
    local.server.AddFault(server::Fault::Delay("/KVX/Levels/add_stat.php", 150));
    pm().LikeLevel();
    pm().LikeLevel();  // within 2 seconds: ignored
    pm().ClearLevel();
    game().AddToOnlineStat(id, 1, 1);
    game().AddToOnlineStat(id, 1, 1);  // a play counts once per run
    // Waits for both entries together, reading the file anew after each frame. Waiting for one of
    // them would let the checks run while the other is still pending.
    ASSERT_TRUE(Pump([&] {
        const PlayerProfile p = SaveLoad::LoadProfile();
        return p.LikedLevels().size() == 2 && !p.ClearedLevels().empty();
    }));
    const PlayerProfile after = SaveLoad::LoadProfile();
    EXPECT_EQ(after.LikedLevels(), (std::vector<int>{other, id}));
    EXPECT_EQ(after.ClearedLevels(), std::vector<int>{id});
    const auto stats = local.store.Stats(server::Kind::Level, id);
    ASSERT_TRUE(stats);
    // Each count is 1 although LikeLevel and AddToOnlineStat were both called twice.
    EXPECT_EQ(*stats, (std::array<int, 3>{1, 1, 1})) << "downloads, likes, clears";

    // Already liked and cleared: nothing more is sent.
    local.server.ClearRequests();
    // Gets past the 2 second window of the earlier like, so the silence that follows comes from
    // the profile's entries and not from that window.
    play->RunSeconds(2.1f);
    pm().LikeLevel();
    pm().ClearLevel();
    play->RunFrames(5);
    EXPECT_TRUE(local.server.Targets().empty());

    // An unlike takes it out; a failed one changes nothing.
    pm().UnlikeLevel();
    ASSERT_TRUE(Pump([&] { return SaveLoad::LoadProfile().LikedLevels().size() == 1; }));
    EXPECT_EQ(SaveLoad::LoadProfile().LikedLevels(), std::vector<int>{other});
    // The earlier delay is aimed at the same path, so it is removed before the error status is
    // added.
    local.server.ClearFaults();
    local.server.AddFault(server::Fault::Status("/KVX/Levels/add_stat.php", 500));
    play->RunSeconds(2.1f);
    local.server.ClearRequests();
    pm().LikeLevel();
    // Seeing the request on the server proves that the like was really sent. The ten frames after
    // it give the game time to handle the error reply before the file is checked.
    ASSERT_TRUE(Pump([&] { return !local.server.Targets().empty(); }));
    play->RunFrames(10);
    EXPECT_EQ(SaveLoad::LoadProfile().LikedLevels(), std::vector<int>{other});
}

} // namespace
