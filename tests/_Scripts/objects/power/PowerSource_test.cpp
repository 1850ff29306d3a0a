// Sources in play: a battery's chain to a bulb, two emitters on one network, a source
// that moves, and devices that stream out while they power.
#include <gtest/gtest.h>

#include "PowerTestSupport.h"
#include "_Scripts/objects/power/LightBulb.h"
#include "_Scripts/objects/power/PowerSource.h"

namespace {

using namespace kvx;
using powertest::PowerTest;

constexpr const char* kGround = "########################################\n";

class PowerSourceTest : public PowerTest {};

TEST_F(PowerSourceTest, FiveWiresCarryABatteryToABulbWithinItsFrames) {
    ASSERT_TRUE(OpenLevel(std::string("map 0 0\n..wwwww.............@\n") + kGround + "end\nplace 1 1 84\nplace 7 1 80\n"));
    Frames(30);
    auto* bulb = Device<LightBulb>(7, 1);
    ASSERT_NE(bulb, nullptr);
    EXPECT_TRUE(bulb->powered);

    PlayObject* battery = At(1, 1);
    ASSERT_NE(battery, nullptr);
    battery->ForcedUnRender();
    for (int x = 2; x <= 6; ++x) EXPECT_FALSE(Lit(x, 1)) << "a battery leaving play darkens its wires at once, " << x;
    // The bulb's input looks at the tiles every 10th frame, and the bulb reads its input in its own frame.
    EXPECT_LE(FramesUntil([&] { return !bulb->powered; }, 30), 11);

    pr().PlaceObject(1, 1);
    EXPECT_EQ(FramesUntil([&] {
                  for (int x = 2; x <= 6; ++x)
                      if (!Lit(x, 1)) return false;
                  return true;
              }, 10),
              1)
        << "the whole chain lights after the battery's first frame";
    EXPECT_LE(FramesUntil([&] { return bulb->powered; }, 30), 11);
}

// Two sources driven by their flag alone (as a button drives its top): when one stops, the
// other lights the network again, and the network still goes dark when that one stops.
TEST_F(PowerSourceTest, TwoSourcesOnOneNetworkBothLetItGoDark) {
    ASSERT_TRUE(OpenLevel(std::string("map 0 0\n.wwwwwww............@\n") + kGround + "end\n"));
    const Vector3 o = pm().GridOrigin();
    auto source = [&](float x) {
        GameObject* obj = GameObject::Create("Source");
        obj->transform().SetPosition(o + Vector3(x, 1.5f, 0));
        auto* s = obj->AddComponent<PowerSource>();
        s->mode = "Button";
        s->fixedReach = true;
        s->canPower = true;
        return s;
    };
    for (bool leftStopsFirst : {true, false}) {
        SCOPED_TRACE(leftStopsFirst ? "left stops first" : "right stops first");
        PowerSource* left = source(0.5f);   // floods the wire at (1, 1) on its right
        PowerSource* right = source(8.5f);  // and the wire at (7, 1) on its left
        Frames(2);
        for (int x = 1; x <= 7; ++x) ASSERT_TRUE(Lit(x, 1)) << x;
        PowerSource* first = leftStopsFirst ? left : right;
        PowerSource* second = leftStopsFirst ? right : left;
        first->canPower = false;
        Frames(1);
        Frames(1);
        for (int x = 1; x <= 7; ++x) EXPECT_TRUE(Lit(x, 1)) << "lit again by the other source, " << x;
        second->canPower = false;
        Frames(2);
        for (int x = 1; x <= 7; ++x) EXPECT_FALSE(Lit(x, 1)) << x;
        EXPECT_TRUE(second->poweredBlocks.empty());
        Destroy(&left->gameObject());
        Destroy(&right->gameObject());
        Frames(1);
    }
}

TEST_F(PowerSourceTest, AMovingSourceDarkensTheSeedsItLeftBehind) {
    ASSERT_TRUE(OpenLevel(std::string("map 0 0\n.w.w........@\n") + kGround + "end\n"));
    GameObject* obj = GameObject::Create("Battery");
    obj->transform().SetPosition(pm().GridOrigin() + Vector3(0.5f, 1.5f, 0));
    auto* battery = obj->AddComponent<PowerSource>();
    Frames(1);
    EXPECT_EQ(battery->powerReach, PowerSource::kMovingReach) << "a source without a play object counts as moving";
    EXPECT_TRUE(Lit(1, 1));
    obj->transform().SetPosition(pm().GridOrigin() + Vector3(4.5f, 1.5f, 0));
    Frames(1);
    EXPECT_FALSE(Lit(1, 1));
    EXPECT_TRUE(Lit(3, 1));
    EXPECT_EQ(battery->poweredBlocks.size(), 1u);
}

// Every kind of device that leaves play while it powers takes its power with it: the
// battery on its own object, the timer, NOT gate and delay on their output objects, and a
// conductor that a battery powers by touch.
TEST_F(PowerSourceTest, ADeviceStreamingOutWhileOnLeavesNoWireLit) {
    const struct {
        const char* name;
        const char* row;  // y 1; the device stands at (3, 1)
        const char* extra;
        int wireX;
    } cases[] = {
        {"battery", "....w...........", "place 3 1 84\n", 4},
        {"timer", "....w...........", "place 3 1 87 0 0 0.5 10 0\n", 4},  // off 0.5 s, then on for 10 s
        {"NOT gate", "....w...........", "place 3 1 152\n", 4},
        {"delay", "..w.w...........", "place 3 1 88 0 0 0.5\nplace 1 1 84\n", 4},
        {"conductor", "....w...........", "place 3 1 91\nplace 2 1 84\n", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenLevel(std::string("map 0 0\n") + c.row + "\n" + kGround + "end\n" + c.extra + "start 10 1\n"));
        ASSERT_GT(FramesUntil([&] { return Lit(c.wireX, 1); }, 120), 0);
        // Far to the right: the device's cell leaves the view and it streams out.
        ParkHero(pm().GridOrigin() + Vector3(120.5f, 1.5f, 0));
        ASSERT_GT(FramesUntil([&] { return At(3, 1) == nullptr; }, 300), 0);
        Frames(2);
        EXPECT_FALSE(Lit(c.wireX, 1));
    }
}

} // namespace
