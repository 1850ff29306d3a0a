// Laser beams: how long they grow and how fast, shortening at once for what comes into
// their way, the lit cell beyond the end that follows the beam, and a one-way block
// driven by the wire behind it.
#include <gtest/gtest.h>

#include "PowerTestSupport.h"
#include "_Scripts/objects/power/Laser.h"
#include "_Scripts/objects/power/LaserBlock.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"

namespace {

using namespace kvx;
using powertest::PowerTest;

class LaserTest : public PowerTest {
protected:
    // X: a metal block with a wire behind it.
    static constexpr const char* kWallWithWire = "key X 0 3 0 0\nkey X 3 81 0 0\n";
};

TEST_F(LaserTest, BeamsGrowToWhatStopsThemAndShortenAtOnce) {
    // A four-way block at (5, 1); a metal wall at (12, 1) with a wire behind it.
    ASSERT_TRUE(OpenLevel(std::string(kWallWithWire) + "map 0 0\n............X.......\n####################\nend\nplace 5 1 77 0 0 1\nstart 16 1\n"));
    LaserBlock* block = Device<LaserBlock>(5, 1);
    ASSERT_NE(block, nullptr);
    ASSERT_FALSE(block->oneWay);
    Frames(1);
    Laser* up = block->lasers[0].get();
    Laser* right = block->lasers[3].get();
    ASSERT_TRUE(up && right);
    const float start = up->Length();
    Frames(30);
    EXPECT_NEAR(up->Length() - start, Laser::kGrowSpeed * 30 * scenes::PlayScenario::kFrame, 1e-2f) << "20 cells a second";
    Frames(120);
    EXPECT_FLOAT_EQ(up->Length(), Laser::kFreeLength) << "nothing within reach";
    // The right beam starts at x = 6 and meets the wall's face at x = 12: 5.9 + 0.1.
    EXPECT_NEAR(right->Length(), 6.0f, 1e-3f);
    EXPECT_TRUE(Lit(12, 1)) << "the wire in the cell beyond the end";

    // A crate at (9, 1) in the way: 2.9 + 0.1 long, shorter at once, the old end cell dark and the new one lit.
    GameObject* crate = GameObject::Create("Crate");
    const Vector3 at = pm().GridOrigin() + Vector3(9.5f, 1.5f, 0);
    crate->transform().SetPosition(at);
    auto* body = crate->AddComponent<RigidBody>();
    body->SetBodyType(RigidBodyType::Static);
    body->SetPosition({at.x, at.y});
    crate->AddComponent<BoxCollider>()->SetSize({1, 1});
    Frames(2);
    EXPECT_NEAR(right->Length(), 3.0f, 1e-3f);
    EXPECT_FALSE(Lit(12, 1));
    Destroy(crate);
    Frames(3);
    EXPECT_GT(right->Length(), 3.0f);
    EXPECT_LT(right->Length(), 6.0f) << "grows back, not at once";
    Frames(30);
    EXPECT_NEAR(right->Length(), 6.0f, 1e-3f);
    EXPECT_TRUE(Lit(12, 1));
}

TEST_F(LaserTest, AOneWayBlockShinesWhileTheWireBehindItIsLit) {
    ASSERT_TRUE(OpenLevel("map 0 0\n............\n.ww.........\n############\nend\nplace 0 1 84\nplace 2 2 77\nstart 8 1\n"));
    LaserBlock* block = Device<LaserBlock>(2, 2);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->oneWay);
    ASSERT_GT(FramesUntil([&] { return block->powered; }, 30), 0);
    Laser* beam = block->lasers[0].get();
    ASSERT_NE(beam, nullptr);
    EXPECT_TRUE(beam->gameObject().activeSelf());
    Frames(20);
    EXPECT_GT(beam->Length(), 5);

    At(0, 1)->ForcedUnRender();  // the battery goes, the wire goes dark
    ASSERT_GT(FramesUntil([&] { return !block->powered; }, 30), 0);
    EXPECT_FALSE(beam->gameObject().activeSelf());
    EXPECT_TRUE(beam->poweredBlocks.empty()) << "a switched-off beam keeps no lit cell";
}

} // namespace
