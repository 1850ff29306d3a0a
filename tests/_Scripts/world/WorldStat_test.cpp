// The world statistics of world play against a real server on 127.0.0.1.
#include "tests/_Scripts/world/WorldTestSupport.h"

#include <chrono>
#include <thread>

#include "_Scripts/_World/IWorldPlay.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/core/GameObject.h"
#include "tests/support/TestHttpServer.h"

using namespace worldtest;

namespace {

// Stands in for world play on the hub. It gives neutral answers to everything and counts only the
// NoLike calls, which tell the tests that the prompt was ended.
class LikePrompt final : public kvx::Component, public IWorldPlay {
    KVX_COMPONENT(LikePrompt)
public:
    int noLikes = 0;
    void StartEditPlay() override {}
    void StartOnlyPlay() override {}
    void RestoreState() override {}
    void ContinueFromLevel() override {}
    const WorldMaps* WorldDatas() const override { return nullptr; }
    WorldData* CurrentData() override { return nullptr; }
    const kvx::GameObject* SmokeTemplate() const override { return nullptr; }
    void ScreenShake(float) override {}
    void SetBlackLevel(float) override {}
    float FadeAlpha() const override { return 0; }
    void SetFadeColor(kvx::Color) override {}
    void ShowPlayer(bool) override {}
    void MoveToWorld(int) override {}
    void NoLike() override { ++noLikes; }
};

// Points the game at a test address for one test. The old urlBase is read when the fixture is
// constructed, before a test body can change it, and TearDown puts it back.
class WorldStatTest : public WorldTest {
protected:
    void TearDown() override {
        GameVar::urlBase = kept;
        WorldTest::TearDown();
    }
    // Runs frames until the condition holds or two seconds pass.
    bool Until(const std::function<bool()>& done) {
        for (int i = 0; i < 400 && !done(); ++i) {
            session->RunFrames(1);
            // The reply comes over a real connection, so real time must pass; frames alone could
            // run out before it arrives. 400 rounds of 5 ms make the two seconds.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Asks once more, so a condition met by the very last frame still counts.
        return done();
    }
    Json::Text kept = GameVar::urlBase;
    kvx::test::TestHttpServer server;
};

} // namespace

TEST_F(WorldStatTest, ClearsAndLikesAreRecordedWhenSent) {
    server.Get("/KVX/Worlds/add_stat.php", 200, "1");
    GameVar::urlBase = server.BaseAddress();
    Open();
    auto* prompt = kvx::GameObject::Create("World Play")->AddComponent<LikePrompt>();
    session->hub()->worldPlay = prompt;

    // Stat 3 is a clear and stat 2 a like: each ends up in its own list in the profile.
    session->hub()->AddToOnlineWorldStat(77, 3, 1, SaveLoad::LoadProfile());
    // The profile is reloaded on every try, because the clear is written only once the server has
    // answered.
    ASSERT_TRUE(Until([&] { return !SaveLoad::LoadProfile().ClearedWorlds().empty(); }));
    ASSERT_EQ(server.Received().size(), 1u);
    EXPECT_EQ(server.Received()[0].target, "/KVX/Worlds/add_stat.php?index=77&stat=3&amount=1");
    EXPECT_EQ(prompt->noLikes, 0);

    session->hub()->AddToOnlineWorldStat(77, 2, 1, SaveLoad::LoadProfile());
    // A successful like also ends the prompt through NoLike, while the clear above left the count
    // at 0.
    ASSERT_TRUE(Until([&] { return prompt->noLikes == 1; }));
    const PlayerProfile p = SaveLoad::LoadProfile();
    EXPECT_EQ(p.LikedWorlds(), std::vector<int>{77});
    EXPECT_EQ(p.ClearedWorlds(), std::vector<int>{77});
}

TEST_F(WorldStatTest, AFailedLikeStillEndsThePrompt) {
    // Nothing listens on this port, so both requests fail to connect.
    GameVar::urlBase = "http://127.0.0.1:" + std::to_string(kvx::test::TestHttpServer::UnusedPort());
    Open();
    auto* prompt = kvx::GameObject::Create("World Play")->AddComponent<LikePrompt>();
    session->hub()->worldPlay = prompt;
    session->hub()->AddToOnlineWorldStat(5, 2, 1, SaveLoad::LoadProfile());
    session->hub()->AddToOnlineWorldStat(5, 3, 1, SaveLoad::LoadProfile());
    ASSERT_TRUE(Until([&] { return prompt->noLikes == 1; }));
    // The wait above ends with the like alone; these frames give the failed clear time to finish
    // before the lists are checked.
    session->RunFrames(30);
    const PlayerProfile p = SaveLoad::LoadProfile();
    EXPECT_TRUE(p.LikedWorlds().empty());
    EXPECT_TRUE(p.ClearedWorlds().empty());
}
