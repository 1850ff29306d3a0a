// Swinging objects stay within their angle and height bounds.
#include <gtest/gtest.h>

#include <algorithm>

#include "../mechanisms/MechanismTestSupport.h"
#include "_Scripts/objects/hazards/Sway.h"

namespace {

using namespace kvx;
using mechtest::MechanismTest;

// Checks a swinging object in two steps: a table test of how a raw angle is read as a signed one,
// then six seconds of play that use this reading to tell one side of the swing from the other. The
// run samples angle and height in its callback and judges only the extremes and the number of
// turns, so the result does not depend on where the swing ends.
TEST(SwayAngle, ZAnglesReadSigned) {
    // 180 stays 180 but 181 reads as 181 - 360 = -179, and 720 loses two whole turns.
    const std::pair<float, float> table[] = {{0, 0}, {45, 45}, {180, 180}, {181, -179}, {300, -60}, {359.5f, -0.5f}, {720, 0}};
    for (auto [in, out] : table) EXPECT_NEAR(Sway::SignedAngle(in), out, 1e-4f) << in;
}

TEST_F(MechanismTest, ASwingingObjectSwingsWithinItsBoundsInsteadOfSpinning) {
    ASSERT_TRUE(OpenField(""));
    play->RunSeconds(0.1f);
    GameObject* o = GameObject::Create("Test Sway");
    o->transform().SetPosition({10, 6, 0});
    auto* sway = o->AddComponent<Sway>();
    sway->speed = 2;
    sway->rotSpeed = 120;
    sway->maxPos = 1;
    sway->maxAngle = 45;
    sway->dir = 1;
    sway->rotDir = 1;
    float lowA = 0, highA = 0, lowY = 6, highY = 6;
    int turnsBack = 0, lastDir = 1;
    play->RunSeconds(6, [&] {
        const float a = Sway::SignedAngle(o->transform().eulerAngles().z);
        lowA = std::min(lowA, a);
        highA = std::max(highA, a);
        lowY = std::min(lowY, o->transform().position().y);
        highY = std::max(highY, o->transform().position().y);
        if (sway->rotDir != lastDir) ++turnsBack, lastDir = sway->rotDir;
    });
    // One frame of 0.02 s may pass a bound before the swing turns.
    EXPECT_LE(highA, 45 + 120 * 0.02f + 0.01f);
    EXPECT_GE(lowA, -45 - 120 * 0.02f - 0.01f);
    EXPECT_LT(lowA, -40) << "it swings to the other side too";
    // At a steady 120 degrees a second, 6 s cover 720 degrees: 45 to the first turn, then 90
    // between turns, so about 8 turns.
    EXPECT_GE(turnsBack, 6);
    EXPECT_NEAR(highY, 7, 0.05f);
    EXPECT_NEAR(lowY, 5, 0.05f);
}

} // namespace
