// World play's open paths: spreading from the start and from cleared dots, secret exits,
// stopping objects, how closed paths show, keys and gates, moves between maps, and which
// saved progress is resumed.
#include "tests/_Scripts/world/WorldTestSupport.h"

#include "_Scripts/_World/WorldPlay.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/core/GameObject.h"

using namespace worldtest;

namespace {

constexpr int kSecretPath = 18;

class WorldPlayTest : public WorldTest {
protected:
    // Map 0: start (2, 2) - (3, 2) - dot (4, 2) - (5, 2) - gate (6, 2) - (7, 2); a secret
    // branch up from the dot (4, 3), (4, 4) leading on to a normal cell (4, 5). Map 1: a
    // start cell and one path beyond it.
    WorldPlay& Build() {
        WorldEditor& e = Open();
        Fill(1, 1, 9, 7, 0);
        auto path = [&](int x, int y, int item, int links) {
            G(x, y, 1) = item;
            map().connections[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = links;
        };
        for (int x = 2; x <= 7; ++x) path(x, 2, kDirtPath, (x > 2 ? 2 : 0) | (x < 7 ? 1 : 0));
        map().connections[4][2] |= 8;
        path(4, 3, kSecretPath, 8 | 4);
        path(4, 4, kSecretPath, 8 | 4);
        path(4, 5, kDirtPath, 4);
        map().placements[4][2] = std::make_unique<WorldPlacement>(kLevelDot, 1);
        map().placements[6][2] = std::make_unique<WorldPlacement>(kGate, 1);
        map().startX = 2;
        map().startY = 2;
        e.SetWorld(1);
        Fill(1, 1, 4, 4, 0);
        G(2, 2, 1) = kDirtPath;
        G(3, 2, 1) = kDirtPath;
        map().connections[2][2] = 1;
        map().startX = 2;
        map().startY = 2;
        e.SetWorld(0);
        e.lives = 7;
        play = kvx::GameObject::Create("World Play")->AddComponent<WorldPlay>();
        play->wEditor = &e;
        session->hub()->worldPlay = play;
        e.worldPlay = play;
        return *play;
    }
    std::string Open_(WorldPlay& p) {
        std::string out;
        for (const auto& c : {std::pair{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {4, 3}, {4, 4}, {4, 5}})
            out += p.IsOpen(c.first, c.second) ? '1' : '0';
        return out;
    }
    WorldPlay* play = nullptr;
};

} // namespace

TEST_F(WorldPlayTest, PathsOpenOneLevelAtATime) {
    WorldPlay& p = Build();
    ed().SwitchToPlayMode();
    session->RunFrames(2);
    EXPECT_TRUE(session->hub()->playing);
    EXPECT_EQ(p.progress.worldKeys, 99);
    EXPECT_EQ(p.progress.lives, 7);
    // The dot stops the spreading past it; the gate cell is not reached yet.
    EXPECT_EQ(Open_(p), "111000000");
    // Closed paths show at half strength, closed secret paths not at all.
    EXPECT_FLOAT_EQ(ed().pathMaps[0]->GetColor({5, 2, 0}).a, 0.5f);
    EXPECT_FLOAT_EQ(ed().pathMaps[0]->GetColor({4, 3, 0}).a, 0);
    EXPECT_FLOAT_EQ(ed().pathMaps[0]->GetColor({3, 2, 0}).a, 1);

    // A normal clear spreads past the dot to the gate, never into the secret branch.
    p.ClearLevel(4, 2, false);
    EXPECT_EQ(Open_(p), "111110000");
    session->RunFrames(1);
    EXPECT_EQ(session->hub()->GetWorldObject(4, 2)->itemNumber, -1);  // the cleared marker
    // Its secret exit opens the secret cells and the normal path beyond them.
    p.ClearLevel(4, 2, true);
    EXPECT_EQ(Open_(p), "111110111");
    EXPECT_EQ(p.progress.ClearedSecret().size(), 1u);

    // A key opens the gate on the figure's cell; on coming back to the map it stays open.
    p.progress.playerPosX = 6;
    p.progress.playerPosY = 2;
    p.UnlockGate();
    EXPECT_EQ(p.progress.worldKeys, 98);
    EXPECT_EQ(Open_(p), "111111111");
    p.MoveToWorld(1);
    EXPECT_TRUE(p.IsOpen(3, 2));
    EXPECT_EQ(p.progress.currentWorld, 1);
    p.MoveToWorld(0);
    session->RunFrames(1);
    EXPECT_EQ(Open_(p), "111111111");
    EXPECT_EQ(session->hub()->GetWorldObject(6, 2), nullptr);

    p.SwitchToEditor();
    session->RunFrames(1);
    EXPECT_FALSE(session->hub()->playing);
    EXPECT_TRUE(ed().gameObject().activeSelf());
}

TEST_F(WorldPlayTest, ASecretStartOpensNothing) {
    WorldPlay& p = Build();
    G(2, 2, 1) = kSecretPath;
    ed().SwitchToPlayMode();
    EXPECT_EQ(Open_(p), "000000000");
}

TEST_F(WorldPlayTest, OnlyAProgressOfThisWorldIsResumed) {
    WorldPlay& p = Build();
    GameVar::worldNumber = 5;
    ed().SaveWorld();
    const std::optional<WorldFile> file = SaveLoad::LoadWorld(5);
    ASSERT_TRUE(file);
    struct Case {
        const char* what;
        bool sameGuid;
        int currentWorld;
        bool resumed;
    };
    for (const Case& c : {Case{"this world", true, 1, true}, Case{"another world", false, 1, false},
                          Case{"a map the world lacks", true, 6, false}, Case{"a map out of range", true, 12, false}}) {
        WorldProgress saved;
        saved.worldGuid = c.sameGuid ? file->worldGuid : Json::Text("other");
        saved.currentWorld = c.currentWorld;
        saved.pathWalk.emplace();
        saved.visitedWorld.emplace();
        EXPECT_EQ(p.Resumable(saved, *file), c.resumed) << c.what;
    }
    // Play only: a new start on map 0 with the file's lives and no keys.
    GameVar::worldNumber = 5;
    p.StartOnlyPlay();
    EXPECT_EQ(p.worldDataIndex, 0);
    EXPECT_EQ(p.progress.lives, 7);
    EXPECT_EQ(p.progress.worldKeys, 0);
    EXPECT_EQ(Open_(p), "111000000");
    p.ClearLevel(4, 2, false);  // saved after the clear
    const std::optional<WorldProgress> back = SaveLoad::LoadWorldProgress(5, false);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsCleared(0, 4, 2));
    EXPECT_TRUE((*back->pathWalk)[0][5][2]);
}
