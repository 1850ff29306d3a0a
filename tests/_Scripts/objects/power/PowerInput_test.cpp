// Inputs: power by touch from a battery beside a device, the refusal after a source
// stops, the persist hold, and touch by a "Button" collider.
#include <gtest/gtest.h>

#include "PowerTestSupport.h"
#include "_Scripts/objects/power/LightBulb.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/objects/power/PowerSource.h"
#include "engine/physics/BoxCollider.h"

namespace {

using namespace kvx;
using powertest::PowerTest;

constexpr const char* kGround = "map 0 0\n....................@\n########################################\nend\n";

class PowerInputTest : public PowerTest {};

TEST_F(PowerInputTest, ABatteryBesideABulbPowersItByTouch) {
    ASSERT_TRUE(OpenLevel(std::string(kGround) + "place 3 1 84\nplace 4 1 80\n"));
    Frames(10);
    auto* bulb = Device<LightBulb>(4, 1);
    auto* input = Device<PowerInput>(4, 1);
    ASSERT_TRUE(bulb && input);
    EXPECT_TRUE(bulb->powered);
    EXPECT_TRUE(input->triggerPower) << "by touch, not by a tile";
    EXPECT_EQ(input->mainSource.get(), Device<PowerSource>(3, 1));

    // A source that stops is let go, and no source is taken for 2 frames after.
    Device<PowerSource>(3, 1)->mode = "Off";
    Device<PowerSource>(3, 1)->canPower = false;
    Frames(1);
    EXPECT_FALSE(input->triggerPower);
    EXPECT_EQ(input->powerTimeout, 2);
    Device<PowerSource>(3, 1)->mode = "Normal";
    Frames(1);
    EXPECT_FALSE(input->triggerPower) << "refused while the timeout runs";
    Frames(3);
    EXPECT_TRUE(input->triggerPower);
}

TEST_F(PowerInputTest, PersistHoldsPowerAfterTouchEnds) {
    ASSERT_TRUE(OpenLevel(std::string(kGround) + "place 4 1 80\n"));
    Frames(5);
    auto* input = Device<PowerInput>(4, 1);
    ASSERT_NE(input, nullptr);
    input->persist = 1.5f;
    GameObject* presser = GameObject::Create("Pressed Button");
    presser->SetTag("Button");
    presser->transform().SetPosition(input->transform().position());
    auto* box = presser->AddComponent<BoxCollider>();
    box->SetSize({0.4f, 0.4f});
    box->SetIsTrigger(true);
    Frames(3);
    ASSERT_TRUE(input->powered);
    presser->SetActive(false);
    int held = 0;
    Frames(150, [&] { held += input->powered; });
    EXPECT_NEAR(held * scenes::PlayScenario::kFrame, 1.5f, 0.05f) << "1.5 s of frame time, then off";
    EXPECT_FALSE(input->powered);

    // Touch that comes back within the hold keeps it on without a gap.
    presser->SetActive(true);
    Frames(3);
    presser->SetActive(false);
    Frames(30);
    presser->SetActive(true);
    bool gap = false;
    Frames(5, [&] { gap = gap || !input->powered; });
    EXPECT_FALSE(gap);
}

} // namespace
