// A level dot holding an online level id, entered against the protocol server on
// 127.0.0.1: the download with its three tries, a transport error, a level taken off the
// server, and the figure held still while it loads; an online world's ending with its
// clear and like statistics.
#include "tests/_Scripts/world/WorldTestSupport.h"

#include <chrono>
#include <thread>

#include "_Scripts/_World/WorldPlay.h"
#include "_Scripts/_World/WorldPlayer.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/core/GameObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Base64.h"
#include "scenes/WorldTour.h"
#include "tests/_Scripts/frontend/FrontendTestSupport.h"

using namespace worldtest;
using kvx::server::Fault;
using kvx::Vector2Int;

namespace {

// Faults are set on this path and requests are matched by it as a prefix, so the query string
// after it plays no part.
constexpr const char* kLevelPath = "/KVX/Levels/level.php";

// Each test talks to its own local server. Build lays out the map and leaves the figure on the
// dot, and a test then calls PlayLevel and pumps frames with RunUntil until the reply has been
// handled.
class WorldOnlineDotTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameVar::urlBase = local.Base();
        GameVar::versionNum = "01060100";
        // These flags are global and outlive a test, so a clear left by an earlier one would
        // otherwise be carried into this one.
        GameVar::clearLevel = GameVar::clearSecret = false;
    }
    // start (1, 2) - (2, 2) - online dot (3, 2) with a secret path up to (3, 3); test play
    // with the figure walked onto the dot.
    WorldPlay& Build(int levelId) {
        WorldEditor& e = Open();
        Fill(0, 0, 6, 5, 0);
        auto path = [&](int x, int y, int links, int item = kDirtPath) {
            G(x, y, 1) = item;
            // The links are bits: 1 leads right and 8 leads up. So (3, 2) with 8 leads only to the
            // secret cell (3, 3).
            map().connections[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = links;
        };
        path(1, 2, 1);
        path(2, 2, 1);
        path(3, 2, 8);
        path(3, 3, 0, WorldPlay::kSecretPath);
        auto dot = std::make_unique<WorldPlacement>(kLevelDot, 1);
        dot->online = true;
        // With online set, this number is the level's id on the server and ends up as index= in
        // the request.
        dot->levelNumber = levelId;
        dot->texts = std::vector<std::optional<std::string>>{"Sky", "Ann"};
        map().placements[3][2] = std::move(dot);
        map().startX = 1;
        map().startY = 2;
        Redraw();
        session->RunFrames(1);
        e.SwitchToPlayMode();
        session->RunFrames(2);
        WorldPlay& p = *dynamic_cast<WorldPlay*>(e.worldPlay.get());
        HoldRight(2);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns a reference.
        EXPECT_EQ(p.player->gridPos, (Vector2Int{3, 2}));
        return p;
    }
    void HoldRight(int frames) {
        auto& s = session->script();
        // Script frames are absolute, so the press is placed relative to the current one. With
        // frames = 2 the key goes down at f and up at f + 2, and 60 more frames let the walk
        // finish.
        const int f = s.frame();
        s.At(f).Press(static_cast<kvx::KeyCode>(WorldPlay::C_Right_1)).At(f + frames).Release(static_cast<kvx::KeyCode>(WorldPlay::C_Right_1));
        session->RunFrames(frames + 60);
    }
    // Frames until `done` holds, with the replies given time to arrive.
    bool RunUntil(const std::function<bool()>& done) {
        // The limit is wall-clock time because replies come over a real connection, not in step
        // with simulated frames. On timeout the result is false, so the caller's assertion fails
        // instead of the test hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            session->RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    int Downloads() {
        int n = 0;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test; each match adds 1.
        for (const auto& r : local.server.Requests()) n += r.target.rfind(kLevelPath, 0) == 0;
        return n;
    }
    frontendtest::LocalServer local;
};

} // namespace

TEST_F(WorldOnlineDotTest, DownloadsTriesThreeTimesAndGivesUpQuietly) {
    const std::string stored = SaveLoad::ToText(frontendtest::SmallLevel("Sky", "Ann"));
    ASSERT_TRUE(local.store.Add(kvx::server::Kind::Level, {"Sky", "Ann", "", "", "g", "d", "v", stored}));
    struct Case {
        const char* what;
        std::optional<Fault> fault;
        int requests;      // download requests sent
        bool levelPlayed;  // the level scene was loaded with the file
    };
    // Replies of "0", without a file or with the wrong id are asked for again, up to three
    // requests: two bad replies leave the third to succeed. A transport error or an unreadable id
    // ends the download at the first request, even though the 500 is set for one reply only.
    const Case cases[] = {
        {"a good reply", std::nullopt, 1, true},
        {"the server answers 0 every time", Fault::Body(kLevelPath, "0"), 3, false},
        {"a reply without a file, twice", Fault::Body(kLevelPath, "1", 2), 3, true},
        {"another level's id", Fault::Body(kLevelPath, "7," + kvx::Base64::Encode(stored)), 3, false},
        {"a transport error", Fault::Status(kLevelPath, 500, 1), 1, false},
        {"a first field that is not a number", Fault::Body(kLevelPath, "x1,AAAA"), 1, false},
    };
    for (const Case& c : cases) {
        // The previous engine must be gone before Build opens another. Faults, requests and
        // GameVar::level live outside the session, so they are reset separately.
        session.reset();
        local.server.ClearFaults();
        local.server.ClearRequests();
        GameVar::level.reset();
        WorldPlay& p = Build(1);
        if (c.fault) local.server.AddFault(*c.fault);
        p.PlayLevel();
        // The download is under way as soon as PlayLevel returns; otherwise the wait below could
        // end before anything was sent.
        ASSERT_TRUE(p.Downloading()) << c.what;
        // The world scene (and `p` with it) goes when the level scene loads.
        ASSERT_TRUE(RunUntil([&] { return session->levelReached() || !p.Downloading(); })) << c.what;
        if (!session->levelReached()) session->RunFrames(2);
        EXPECT_EQ(Downloads(), c.requests) << c.what;
        EXPECT_EQ(session->levelReached(), c.levelPlayed) << c.what;
        EXPECT_EQ(GameVar::level.has_value(), c.levelPlayed) << c.what;
        // Only globals and the server are checked here, since p no longer exists once the level
        // scene has loaded.
        if (c.levelPlayed) {
            EXPECT_TRUE(GameVar::online);
            EXPECT_EQ(GameVar::onlineId, 1);
            EXPECT_EQ(GameVar::level->levelName, "Sky");
            EXPECT_TRUE(GameVar::playFromWorld);
            EXPECT_EQ(local.server.Targets().back(), "/KVX/Levels/level.php?index=1&vers=01060100");
        } else {
            // The figure stays on the map and may try again.
            EXPECT_FALSE(p.Downloading()) << c.what;
            EXPECT_EQ(p.player->gridPos, (Vector2Int{3, 2})) << c.what;
        }
    }
}

TEST_F(WorldOnlineDotTest, ALevelTakenOffTheServerClearsTheEnteredDotWithItsSecretExit) {
    const std::string stored = SaveLoad::ToText(frontendtest::SmallLevel("Sky", "Ann"));
    ASSERT_TRUE(local.store.Add(kvx::server::Kind::Level, {"Sky", "Ann", "", "", "g", "d", "v", stored}));
    ASSERT_TRUE(local.store.Remove(kvx::server::Kind::Level, 1));
    WorldPlay& p = Build(1);
    // The 300 ms delay keeps the download pending while the key press and the second PlayLevel are
    // tried.
    local.server.AddFault(Fault::Delay(kLevelPath, 300));
    p.PlayLevel();
    // While it loads the figure holds still and a second entry is ignored.
    auto& s = session->script();
    const int f = s.frame();
    s.At(f).Press(static_cast<kvx::KeyCode>(WorldPlay::C_Left_1));
    session->RunFrames(5);
    p.PlayLevel();
    EXPECT_EQ(p.player->gridPos, (Vector2Int{3, 2}));
    EXPECT_TRUE(p.Downloading());
    ASSERT_TRUE(RunUntil([&] { return !p.Downloading(); }));
    // Released here so that the 40 frames below run with no arrow held.
    s.At(s.frame()).Release(static_cast<kvx::KeyCode>(WorldPlay::C_Left_1));
    // One request shows both that the second PlayLevel was ignored and that a removed level is not
    // asked for again.
    EXPECT_EQ(Downloads(), 1);
    EXPECT_FALSE(session->levelReached());
    // The end of the download does not open the path at once; the clear is applied during the
    // frames that follow.
    EXPECT_FALSE(p.IsOpen(3, 3));
    session->RunFrames(40);
    EXPECT_TRUE(p.progress.IsCleared(0, 3, 2));
    EXPECT_EQ(p.progress.ClearedSecret().size(), 1u);
    EXPECT_TRUE(p.IsOpen(3, 3));
    EXPECT_FALSE(GameVar::clearLevel);
}

TEST_F(WorldOnlineDotTest, AnOnlineWorldsEndingCountsTheClearAndAsksForALike) {
    ASSERT_TRUE(local.store.Add(kvx::server::Kind::World, {"Tour", "Dee", "", "", "g", "d", "v", SaveLoad::ToText(scenes::WorldTour())}));
    struct Case {
        const char* what;
        bool likedBefore;
        bool sendsLike;
    };
    for (const Case& c : {Case{"a new like", false, true}, Case{"liked before", true, false}}) {
        session.reset();  // one engine at a time
        session = std::make_unique<scenes::WorldEditScenario>(scenes::WorldEditOptions{}, folder);
        PlayerProfile profile = SaveLoad::LoadProfile();
        // The saved profile carries over between cases. A clear left from the first would satisfy
        // the wait on ClearedWorlds at once in the second.
        profile.LikedWorlds().clear();
        profile.ClearedWorlds().clear();
        if (c.likedBefore) profile.LikedWorlds().push_back(1);
        ASSERT_TRUE(SaveLoad::SaveProfile(profile));
        local.server.ClearRequests();
        GameVar::onlineWorld = scenes::WorldTour();
        ASSERT_TRUE(session->OpenOnlineForPlay(1)) << c.what;
        WorldPlay& p = *dynamic_cast<WorldPlay*>(session->hub()->worldPlay.get());
        // The ending is started directly, without playing through the world's levels.
        p.StartRoutine(p.WorldEndingCo());
        ASSERT_TRUE(RunUntil([&] { return p.likeButtons->activeSelf(); })) << c.what;
        EXPECT_EQ(p.endingText->text(), "DID YOU LIKE THIS WORLD?");
        // The clear is saved before the like question is answered, so the wait comes before
        // YesLike.
        ASSERT_TRUE(RunUntil([&] { return !SaveLoad::LoadProfile().ClearedWorlds().empty(); })) << c.what;
        p.YesLike();
        ASSERT_TRUE(RunUntil([&] { return session->titleReached(); })) << c.what;
        std::vector<std::string> stats;
        for (const std::string& t : local.server.Targets())
            if (t.rfind("/KVX/Worlds/add_stat.php", 0) == 0) stats.push_back(t);
        // Stat 3 is sent in both cases, stat 2 only for a new like. The comparison also fixes
        // their order.
        std::vector<std::string> expected = {"/KVX/Worlds/add_stat.php?index=1&stat=3&amount=1"};
        if (c.sendsLike) expected.push_back("/KVX/Worlds/add_stat.php?index=1&stat=2&amount=1");
        EXPECT_EQ(stats, expected) << c.what;
        const PlayerProfile after = SaveLoad::LoadProfile();
        // A world liked before stays in the list once; answering yes again adds no second entry.
        EXPECT_EQ(after.LikedWorlds(), std::vector<int>{1}) << c.what;
        EXPECT_EQ(after.ClearedWorlds(), std::vector<int>{1}) << c.what;
    }
}
