// Ice objects: the ice maker's path of blocks, its 2x2 kind and the overlap test that keeps
// it from placing over a solid thing; a snowball's fall that bursts it; an icicle's cycle.
#include <gtest/gtest.h>

#include "../hazards/HazardTestSupport.h"
#include "_Scripts/objects/fire/IceMaker.h"
#include "_Scripts/objects/fire/Icicle.h"
#include "_Scripts/objects/fire/SnowBall.h"
#include "_Scripts/play/ChunkMap.h"
#include "engine/physics/BoxCollider.h"
#include "scenes/GameLayers.h"

namespace {

using namespace kvx;
using hazardtest::HazardTest;

constexpr const char* kField =
    "map 0 0\n"
    "..........................\n"
    "..........................\n"
    "..........................\n"
    "..........................\n"
    "..........................\n"
    "..........................\n"
    "##########################\n"
    "end\n"
    "start 12 1\n";

class IceTest : public HazardTest {};

TEST_F(IceTest, AnIceMakerLaysABlockInEachCellItPassesExceptUnderSomethingSolid) {
    const struct {
        const char* name;
        int item, scale;
        bool blocker;
        std::vector<int> laid;  // columns of row 3 holding the block afterwards
        int block;
    } cases[] = {
        {"ice along its way", 145, 1, false, {3, 4, 5, 6, 7}, IceMaker::kIceBlock},
        {"stone for the stone maker", 146, 1, false, {3, 4, 5, 6, 7}, IceMaker::kStoneBlock},
        {"a solid box on the default layer keeps one cell free", 145, 1, true, {3, 4, 6, 7}, IceMaker::kIceBlock},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenHazards(std::string(kField) + "place 3 3 " + std::to_string(c.item) + " 1 0\n"));
        GameObject* wall = nullptr;
        if (c.blocker) {
            wall = GameObject::Create("Box");
            wall->SetLayer(GameLayers::Default);
            wall->transform().SetPosition(Cell(5, 3));
            wall->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f});
        }
        // Turned a quarter it heads right at 2 units a second: cells 3 to 7 in 2.2 s.
        play->TakeSounds();
        Frames(135);
        for (int x = 2; x <= 8; ++x) {
            const bool want = std::find(c.laid.begin(), c.laid.end(), x) != c.laid.end();
            EXPECT_EQ(Block(x, 3) == c.block, want) << "column " << x;
        }
        EXPECT_EQ(Block(4, 4), -1) << "only its own row";
        ChunkMap& map = c.block == IceMaker::kIceBlock ? *pm().iceMap : *pm().frontMap;
        EXPECT_NE(pm().GetTile(map, 4, 3), nullptr);
        const int sound = c.block == IceMaker::kIceBlock ? IceMaker::kIceSound : IceMaker::kStoneSound;
        EXPECT_EQ(Count(play->TakeSounds(), sound), static_cast<int>(c.laid.size()) - 1) << "once per cell, the first one before";
        if (wall) Destroy(wall);
    }
}

TEST_F(IceTest, ASnowballBurstsAfterAFallOfTwoPointSevenUnits) {
    const struct {
        const char* name;
        float drop;  // from the ground
        bool bursts;
    } cases[] = {{"a short fall", 2, false}, {"a long fall", 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenHazards(std::string(kField) + "place 5 1 103\n"));
        Frames(30);
        SnowBall* s = Device<SnowBall>(5, 1);
        ASSERT_NE(s, nullptr);
        const Handle<SnowBall> ball(s);
        const Vector3 p = s->transform().position() + Vector3(0, c.drop, 0);
        s->transform().SetPosition(p);
        if (auto* body = s->GetComponent<RigidBody>()) {
            body->SetPosition({p.x, p.y});
            body->SetVelocity({0, 0});
        }
        s->highest = p.y;
        play->TakeSounds();
        Frames(90);
        EXPECT_EQ(Count(play->TakeSounds(), SnowBall::kBurstSound), c.bursts ? 1 : 0);
        EXPECT_EQ(!ball.get() || ball->exploded, c.bursts);
    }
}

TEST_F(IceTest, AGrownIcicleDropsOnTheHeroShattersAndGrowsAgain) {
    ASSERT_TRUE(OpenHazards(std::string(kField) + "place 5 6 106\n"));
    ParkHero(Cell(12, 1));
    Frames(5);
    std::vector<Icicle*> all = All<Icicle>();
    ASSERT_EQ(all.size(), 1u);
    Icicle* i = all.front();
    i->transform().SetLocalScale({1, 0.5f, 1});
    // Fire does not harm it while it grows.
    FireOn(*i).flaming = true;
    Frames(30);
    EXPECT_FALSE(FireOn(*i).flaming);
    Frames(40);
    EXPECT_FLOAT_EQ(i->transform().localScale().y, 1);
    ParkHero(Cell(5, 1));
    const int shook = FramesUntil([&] { return i->dropping; }, 120);
    EXPECT_NEAR(shook * scenes::PlayScenario::kFrame, Icicle::kShakeTime, 0.05f) << "it trembles first";
    play->TakeSounds();
    ASSERT_GT(FramesUntil([&] { return !i->dropping; }, 120), 0) << "it shatters on the ground";
    EXPECT_EQ(Count(play->TakeSounds(), Icicle::kShatterSound), 1);
    EXPECT_EQ(i->transform().position(), i->startPos);
    EXPECT_LT(i->transform().localScale().y, 0.05f) << "growing again";
}

} // namespace
