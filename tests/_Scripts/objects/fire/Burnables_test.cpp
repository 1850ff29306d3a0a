// What burns and what makes fire: webs, torches, fire barrels, rolling fire, the fire sensor.
#include <gtest/gtest.h>

#include <algorithm>

#include "../power/PowerTestSupport.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/objects/fire/Fire.h"
#include "_Scripts/objects/fire/FireBarrel.h"
#include "_Scripts/objects/fire/FireInput.h"
#include "_Scripts/objects/fire/RollingFire.h"
#include "_Scripts/objects/fire/Torch.h"
#include "_Scripts/objects/fire/Web.h"
#include "_Scripts/objects/power/Sensor.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace kvx;
using powertest::PowerTest;

// Rows run from top to bottom, so the last one is y = 0: solid ground, with free cells from y = 1
// up.
constexpr const char* kRoom =
    "map 0 0\n"
    "....................\n"
    "....................\n"
    "....................\n"
    "....................\n"
    "####################\n"
    "end\n";

// Most devices here are put together from bare components with their links set by hand, so each
// test holds just the parts it needs. Flames are often faked by setting FireInput's flaming flag,
// which the burnable reads on a later frame.
class BurnablesTest : public PowerTest {
protected:
    bool OpenRoom(const std::string& extra = "") {
        const bool open = OpenLevel(std::string(kRoom) + extra + "start 15 1\n");
        Frames(30);  // past the start of the session, which clears the field's objects
        return open;
    }
    // A web in the cell, placed from the level or spun (spawned).
    Web* MakeWeb(int x, int y, bool spawned) {
        GameObject* o = GameObject::Create("Web");
        o->transform().SetPosition(pm().GetWorldPos({static_cast<float>(x), static_cast<float>(y)}));
        auto* po = o->AddComponent<PlayObject>();
        // The cell is stored apart from the world position; it is what ties the web to a placement
        // in the level data.
        po->xPos = x;
        po->yPos = y;
        po->spawned = spawned;
        auto* w = o->AddComponent<Web>();
        // These links are set here because the web is built in code and not made from a level
        // item.
        w->po = po;
        w->fi = o->AddComponent<FireInput>();
        game().AddToObjects(o);
        return w;
    }
};

TEST_F(BurnablesTest, AWebBurnsTwoSecondsAndOnlyAPlacedOneTakesItsPlacementAlong) {
    // Both cells have a placement, including the one under the spun web. Without it, the check
    // that a spun web leaves the placement alone would have nothing to look at.
    ASSERT_TRUE(OpenRoom("place 4 2 24 0 0\nplace 8 2 24 0 0\n"));
    struct Case { int x; bool spawned; };
    for (const Case& c : {Case{4, false}, Case{8, true}}) {
        SCOPED_TRACE(c.spawned ? "spun" : "placed");
        ASSERT_NE(pm().levelData->Placement(c.x, 2), nullptr);
        Web* web = MakeWeb(c.x, 2, c.spawned);
        // The web may be destroyed while the frames run, so the wait asks a handle and not the raw
        // pointer.
        Handle<PlayObject> po(web->po.get());
        Frames(2);
        web->fi->flaming = true;
        Frames(1);
        ASSERT_TRUE(web->flaming);
        // Tested one frame after lighting: a placed web loses its placement when it catches fire,
        // not when it has burnt out.
        EXPECT_EQ(pm().levelData->Placement(c.x, 2) == nullptr, !c.spawned);
        // The bound of 240 frames is four seconds, twice the burn time. The tolerance of three
        // frames covers the frame already run and the one in which the end is noticed.
        const int n = FramesUntil([&] { return !po || po->despawned; }, 240);
        EXPECT_NEAR(n * scenes::PlayScenario::kFrame, Web::kBurnTime, 3 * scenes::PlayScenario::kFrame);
    }
}

TEST_F(BurnablesTest, AWebBeingSpunGrowsAtFourUnitsASecond) {
    ASSERT_TRUE(OpenRoom());
    Web* web = MakeWeb(5, 2, true);
    web->transform().SetLocalScale({0.2f, 0.2f, 1});
    web->targetScale = {1, 1, 1};
    web->scaleIn = true;
    // Six frames are 0.1 s, so at four units a second the scale goes from 0.2 to about 0.6, well
    // between the two bounds.
    Frames(6);
    const float grown = web->transform().localScale().x;
    EXPECT_GT(grown, 0.2f);
    EXPECT_LT(grown, 1.0f);
    Frames(30);
    // After 30 more frames the scale must equal the target, which shows that growth stops there
    // and does not overshoot.
    EXPECT_FLOAT_EQ(web->transform().localScale().x, 1);
}

TEST_F(BurnablesTest, ATorchLightsForGoodWhenFireTouchesIt) {
    ASSERT_TRUE(OpenRoom());
    // The torch that starts lit goes through the same steps, so fire touching it must not switch
    // it off.
    for (bool startLit : {false, true}) {
        GameObject* o = GameObject::Create("Torch");
        o->AddComponent<SpriteRenderer>();
        auto* sa = o->AddComponent<SpriteAnimation>();
        sa->sr = o->GetComponent<SpriteRenderer>();
        GameObject* light = GameObject::Create("Light", &o->transform());
        auto* fi = o->AddComponent<FireInput>();
        auto* torch = o->AddComponent<Torch>();
        torch->lit = startLit;
        torch->lightSource = light;
        Frames(1);
        EXPECT_EQ(light->activeSelf(), startLit);
        fi->flaming = true;
        Frames(1);
        // The flag is dropped after one frame, as when a flame passes by; a torch that merely
        // copied the flag would go dark again.
        fi->flaming = false;
        Frames(3);
        EXPECT_TRUE(torch->lit);
        EXPECT_TRUE(light->activeSelf());
        EXPECT_EQ(sa->animationString, "01");
    }
}

TEST_F(BurnablesTest, ATimedBarrelFlamesForItsIntervalAndRestsAsLong) {
    ASSERT_TRUE(OpenRoom());
    GameObject* o = GameObject::Create("Barrel");
    o->transform().SetPosition(pm().GetWorldPos({5, 1}));
    auto* barrel = o->AddComponent<FireBarrel>();
    // One second on and one off over 240 frames gives two full turns: 2 x 60 = 120 flaming frames
    // and two switch-on sounds.
    barrel->interval = 1;
    barrel->flameInterval = 0.1f;
    GameObject* flame = GameObject::CreateTemplate("Flame");
    flame->AddComponent<FireInput>();  // a marker to count the copies by
    barrel->barrelFire = flame;
    play->TakeSounds();
    int on = 0;
    // The callback runs once a frame and adds 1 while the barrel flames, so on counts frames and
    // not switches.
    Frames(240, [&] { on += barrel->flaming; });
    EXPECT_NEAR(on, 120, 4) << "half of four seconds";
    const auto sounds = play->TakeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), FireBarrel::kSound), 2) << "each switch-on";
    const auto copies = GameObject::FindObjectsOfType<FireInput>();
    EXPECT_NEAR(static_cast<int>(copies.size()), 18, 2) << "about ten flames a second while on";
    for (FireInput* c : copies) EXPECT_NEAR(c->transform().position().y, o->transform().position().y + FireBarrel::kMouth, 1e-4f);
}

TEST_F(BurnablesTest, ARollingFireShedsFlamesAlongItsPlacedUpHoweverItTurns) {
    ASSERT_TRUE(OpenRoom());
    GameObject* o = GameObject::Create("Rolling Fire");
    o->transform().SetPosition(pm().GetWorldPos({5, 2}));
    // A turn of -90 degrees points the up direction along +x, so the flames are expected kReach to
    // the right with up.x at 1.
    o->transform().SetEulerAngles({0, 0, -90});  // placed facing right
    auto* roll = o->AddComponent<RollingFire>();
    GameObject* flame = GameObject::CreateTemplate("Flame");
    flame->AddComponent<FireInput>();
    roll->barrelFire = flame;
    // One frame at the placed angle lets the roll take its direction before the object is turned.
    Frames(1);
    // If flames followed the present angle, up.x would be about -0.7 at 45 degrees and the checks
    // below would fail.
    o->transform().SetEulerAngles({0, 0, 45});
    // Together with the frame before, this makes one second; at one flame every 0.125 s that is
    // eight at most, hence 7 with a tolerance of 1.
    Frames(59);
    const auto copies = GameObject::FindObjectsOfType<FireInput>();
    EXPECT_NEAR(static_cast<int>(copies.size()), 7, 1) << "one every 0.125 s";
    for (FireInput* c : copies) {
        EXPECT_NEAR(c->transform().position().x - o->transform().position().x, RollingFire::kReach, 1e-3f);
        EXPECT_NEAR(c->transform().up().x, 1, 1e-3f);
    }
}

TEST_F(BurnablesTest, AFireSensorPowersFromTheFirstTouchOfFireAndStaysOn) {
    ASSERT_TRUE(OpenRoom("place 5 1 155 0 0\n"));
    Sensor* sensor = Device<Sensor>(5, 1);
    ASSERT_NE(sensor, nullptr);
    ASSERT_EQ(sensor->type, Sensor::SensorType::Fire);
    Frames(10);
    EXPECT_FALSE(sensor->pressed);
    GameObject* o = Instantiate(*pm().fireObject, sensor->transform().position(), Quaternion::identity());
    // A fire that does not spread leaves no other flames, so destroying this one really takes the
    // fire away from the sensor.
    o->GetComponent<Fire>()->spread = false;
    Frames(3);
    EXPECT_TRUE(sensor->pressed);
    Destroy(o);
    Frames(30);
    EXPECT_TRUE(sensor->pressed) << "after the fire is gone";
    EXPECT_TRUE(sensor->trigger->activeSelf());
}

} // namespace
