// Conductors: a chain powered by touch goes dark in one frame, a ring of conductors that
// power each other comes down without looping, and a lit wire powers a conductor.
#include <gtest/gtest.h>

#include "PowerTestSupport.h"
#include "_Scripts/objects/power/Conductor.h"
#include "_Scripts/objects/power/LightBulb.h"

namespace {

using namespace kvx;
using powertest::PowerTest;

constexpr const char* kGround = "########################################\n";

class ConductorTest : public PowerTest {};

TEST_F(ConductorTest, AChainPoweredByTouchGoesDarkInOneFrame) {
    ASSERT_TRUE(OpenLevel(std::string("map 0 0\n........w...........\n") + kGround +
                          "end\nplace 1 1 84\nplace 2 1 91\nplace 3 1 91\nplace 4 1 91\nplace 5 1 80\n"));
    Frames(20);
    Conductor* chain[3] = {Device<Conductor>(2, 1), Device<Conductor>(3, 1), Device<Conductor>(4, 1)};
    for (Conductor* c : chain) ASSERT_TRUE(c && c->powered);
    EXPECT_EQ(chain[0]->powerMode, "PowerSource");
    EXPECT_EQ(chain[1]->powerMode, "Conductor");
    EXPECT_TRUE(Device<LightBulb>(5, 1)->powered) << "the last conductor powers the bulb by touch";

    At(1, 1)->ForcedUnRender();
    Frames(1);
    for (Conductor* c : chain) EXPECT_FALSE(c->powered) << "the whole chain in the same frame";
    EXPECT_LE(FramesUntil([&] { return !Device<LightBulb>(5, 1)->powered; }, 5), 2);
}

TEST_F(ConductorTest, ARingThatPowersItselfComesDownWithoutLooping) {
    ASSERT_TRUE(OpenLevel(std::string("map 0 0\n....................\n") + kGround + "end\n"));
    Conductor* ring[3];
    for (int i = 0; i < 3; ++i) {
        GameObject* o = GameObject::Create("Ring");
        o->transform().SetPosition(pm().GridOrigin() + Vector3(30.5f + i * 3, 5.5f, 0));
        ring[i] = o->AddComponent<Conductor>();
        ring[i]->powered = true;
        ring[i]->powerMode = "Conductor";
    }
    // Stale entries: each powers the next, the last the first.
    for (int i = 0; i < 3; ++i) ring[i]->AddPoweredObject(ring[(i + 1) % 3]->gameObject());
    EXPECT_FALSE(ring[0]->AddPoweredObject(ring[1]->gameObject())) << "once only";
    ring[0]->UnPower();
    for (Conductor* c : ring) {
        EXPECT_FALSE(c->powered);
        EXPECT_TRUE(c->poweredObjects.empty());
    }
}

TEST_F(ConductorTest, ALitWireBesideItPowersItAndItFloodsItsOtherSides) {
    ASSERT_TRUE(OpenLevel(std::string("map 0 0\n..w.w...............\n") + kGround + "end\nplace 3 1 91\n"));
    Frames(5);
    Conductor* c = Device<Conductor>(3, 1);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->powered);
    PlayMode::CellKeys k;
    pm().PowerBlock({2, 1}, false, -1, k);
    Frames(1);
    EXPECT_TRUE(c->powered);
    EXPECT_EQ(c->powerMode, "Block");
    EXPECT_TRUE(Lit(4, 1)) << "flooded from the conductor";
    // The feeding wire goes dark, and with it everything the conductor lit.
    pm().UnPowerBlock({2, 1}, -1, k);
    Frames(1);
    EXPECT_FALSE(Lit(4, 1));
    Frames(1);
    EXPECT_FALSE(c->powered);
}

} // namespace
