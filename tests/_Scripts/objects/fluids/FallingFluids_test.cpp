// Falling fluids, steam clouds and floating logs.
#include <gtest/gtest.h>

#include <algorithm>

#include "../power/PowerTestSupport.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/objects/fluids/FloatingLog.h"
#include "_Scripts/objects/fluids/RainSpout.h"
#include "_Scripts/objects/fluids/Vapor.h"
#include "_Scripts/objects/fluids/Water.h"
#include "_Scripts/objects/fluids/WaterFall.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace kvx;
using powertest::PowerTest;

// Checks how falling columns and spouts find their length, when steam turns to ice and how a log
// keeps to a fluid's surface. The length rule is called directly on made-up ray hits; the other
// tests open this floor, step frames and read the objects' fields, colliders and cells. Row 0 is
// solid and rows 1 to 9 are open, so the ground's top lies 1 above the grid's origin and expected
// lengths can be counted in cells.
constexpr const char* kFloor =
    "map 0 0\n"
    "..............................\n"
    "..............................\n"
    "..............................\n"
    "..............................\n"
    "..............................\n"
    "..............................\n"
    "..............................\n"
    "..............................\n"
    "..............................\n"
    "##############################\n"
    "end\n";

class FallingFluidTest : public PowerTest {};

TEST_F(FallingFluidTest, TheShorterLengthCountsSolidHitsOnlyAndComparesTheRightWithTheLeftResult) {
    Session();
    GameObject* ground = GameObject::Create("Ground");
    // The tag is what makes this collider count as a hit; the other object has a collider too but
    // no tag and must be passed over.
    ground->SetTag("Ground");
    auto* g = ground->AddComponent<BoxCollider>();
    GameObject* loose = GameObject::Create("Loose");
    auto* l = loose->AddComponent<BoxCollider>();
    // Builds a hit from just a collider and a distance, so no ray has to be cast. A default hit,
    // written {}, stands for a ray that met nothing.
    auto hit = [](Collider* c, float d) {
        RaycastHit h;
        h.collider = c;
        h.distance = d;
        return h;
    };
    struct Case { RaycastHit left, right; float expected; };
    const Case cases[] = {
        {{}, {}, 20},                          // open space
        {hit(l, 2), hit(l, 2), 20},            // only things that do not count
        {hit(g, 3), hit(g, 3.2f), 3.7f},       // the right 3.2 is below the left's 3.5
        {hit(g, 3), hit(g, 3.6f), 3.5f},
        {{}, hit(g, 4), 4.5f},
        {hit(g, 19.8f), {}, 20.3f},
    };
    // A side that counts gives its distance plus 0.5, starting from 20 for open space. The right
    // distance is compared raw with the left result: with 3 and 3.2, 3.2 is below 3.5, so the
    // answer becomes 3.2 + 0.5 = 3.7, longer than the left alone. With 3.6 the left's 3.5 stands.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(WaterFall::GetShorterLength(c.left, c.right), c.expected);
    // To a tenth, halves to the even tenth.
    for (auto [in, out] : {std::pair{3.25f, 3.2f}, std::pair{2.75f, 2.8f}, std::pair{3.71f, 3.7f}, std::pair{20.0f, 20.0f}})
        EXPECT_NEAR(WaterFall::RoundLength(in), out, 1e-5f) << in;
}

TEST_F(FallingFluidTest, AColumnReachesTheGroundAndARestingColumnBelowItGoes) {
    // Columns at (5, 6) and, in the same column, (5, 3); one alone at (12, 4); one right over the ground at (20, 1).
    ASSERT_TRUE(OpenLevel(std::string(kFloor) + "place 5 6 142 0 0\nplace 5 3 142 0 0\nplace 12 4 200 0 0\nplace 20 1 201 0 0\nstart 14 1\n"));
    // Only the columns that stay are kept as pointers; the one at (5, 3) is looked up by its cell
    // later, when it should be gone.
    WaterFall* upper = Device<WaterFall>(5, 6);
    WaterFall* alone = Device<WaterFall>(12, 4);
    WaterFall* low = Device<WaterFall>(20, 1);
    ASSERT_TRUE(upper && alone && low);
    Frames(45);
    EXPECT_EQ(Device<WaterFall>(5, 3), nullptr) << "the lower column is taken out of play";
    // The column fills its own cell and those down to the ground, rows 6 to 1, which makes 6; the
    // one at row 4 fills 4 in the same way.
    EXPECT_FLOAT_EQ(upper->length, 6);
    EXPECT_FLOAT_EQ(alone->length, 4);
    EXPECT_EQ(alone->type, "Lava");
    EXPECT_FLOAT_EQ(low->length, 1) << "never shorter than its own cell";
    // The collider is stretched to the column's length, so touching reaches as far down as the
    // stream does.
    EXPECT_FLOAT_EQ(alone->colliderObject->transform().localScale().y, 4);

    // The hero in the pouring lava while its cookie time runs: under water, alive; out of it, dry.
    auto* hero = dynamic_cast<PlayerController*>(pm().player.get());
    ASSERT_NE(hero, nullptr);
    // Keeps the lava from killing the hero; 5 seconds far outlast the few frames he stands in it,
    // so being under water can be seen on a living hero.
    hero->cookieTime = 5;
    ParkHero(pm().GetWorldPos({12, 2}));
    Frames(3);
    EXPECT_TRUE(hero->underWater);
    EXPECT_TRUE(alone->playerIn);
    EXPECT_FALSE(hero->dead);
    ParkHero(pm().GetWorldPos({15, 2}));
    Frames(3);
    EXPECT_FALSE(hero->underWater);
    EXPECT_FALSE(alone->playerIn);
}

TEST_F(FallingFluidTest, ASpoutStreamsToTheSurfaceBelowRainAtHalfItsLength) {
    ASSERT_TRUE(OpenLevel(std::string(kFloor) + "start 20 1\n"));
    const float ground = pm().GridOrigin().y + 1;
    for (bool snow : {true, false}) {
        SCOPED_TRACE(snow ? "snow" : "rain");
        GameObject* o = GameObject::Create("Spout");
        o->transform().SetPosition({pm().GridOrigin().x + 6.5f, ground + 4, 0});
        GameObject* pic = GameObject::Create("Stream", &o->transform());
        auto* spout = o->AddComponent<RainSpout>();
        // The spout's parts are wired by hand before the first frame runs, as no template fills
        // them in here.
        spout->snowMode = snow;
        spout->rain = pic->AddComponent<SpriteRenderer>();
        spout->col = o->AddComponent<BoxCollider>();
        spout->col->SetIsTrigger(true);
        spout->splash = GameObject::Create("Splash");
        Frames(2);
        // Snow is drawn over the full length of 4, rain over half of it, and the collider follows
        // the drawn size. The measured length itself is 4 for both.
        const float drawn = snow ? 4 : 2;
        EXPECT_NEAR(spout->length, 4, 1e-3f);
        EXPECT_NEAR(spout->rain->size().y, drawn, 1e-3f);
        EXPECT_NEAR(spout->col->size().y, drawn, 1e-3f);
        // The picture is a child of the spout, so -2 is the middle of the 4 units between the
        // spout and the ground.
        EXPECT_NEAR(pic->transform().localPosition().y, -2, 1e-3f);
        EXPECT_TRUE(spout->splash->activeSelf());
        EXPECT_NEAR(spout->splash->transform().position().y, ground, 1e-3f);
        Destroy(o);
    }
}

TEST_F(FallingFluidTest, SteamFreezesIntoAnIceBlockUnlessTheHeroIsInsideIt) {
    ASSERT_TRUE(OpenLevel(std::string(kFloor) + "place 5 1 120 0 0\nplace 9 1 120 0 0\nstart 15 1\n"));
    Frames(20);
    Vapor* near = Device<Vapor>(5, 1);
    Vapor* far = Device<Vapor>(9, 1);
    ASSERT_TRUE(near && far);
    // Half a unit is too close to freeze; the second cloud is tried with the hero a whole unit
    // away.
    ParkHero(near->transform().position() + Vector3(0.5f, 0, 0));
    Frames(1);
    play->TakeSounds();
    near->Freeze();
    EXPECT_FALSE(near->frozen) << "the hero 0.5 away";
    EXPECT_EQ(pm().levelData->Cell(5, 1)[0], -1);
    ParkHero(far->transform().position() + Vector3(1, 0, 0));
    Frames(1);
    far->Freeze();
    // The second call on a frozen cloud must change nothing. With the refused call on the near
    // cloud that makes three calls but one sound.
    far->Freeze();
    EXPECT_TRUE(far->frozen);
    // The cell and the ice map are filled within the call itself, before another frame runs; the
    // cloud is gone one frame later.
    EXPECT_EQ(pm().levelData->Cell(9, 1)[0], Item::kIceBlock);
    EXPECT_NE(pm().iceMap->PeekTile(9, 1), nullptr);
    const auto sounds = play->TakeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), Vapor::kSound), 1);
    Frames(1);
    EXPECT_EQ(Device<Vapor>(9, 1), nullptr);
}

TEST_F(FallingFluidTest, ALogRidesTheSurfaceAndFollowsItWhenTheLevelRises) {
    ASSERT_TRUE(OpenLevel(std::string("water 3 0\n") + kFloor + "place 8 7 143 0 0\nstart 20 8\n"));
    FloatingLog* log = Device<FloatingLog>(8, 7);
    ASSERT_NE(log, nullptr);
    Handle<FloatingLog> h(log);
    const float gridY = pm().GridOrigin().y;
    // The log counts as riding when it is held still with its centre 0.7 to 0.9 above the level:
    // for level 3 that is a height between 3.7 and 3.9 above the grid's origin.
    auto atSurface = [&](int level) {
        const float y = log->transform().position().y - gridY - static_cast<float>(level);
        return log->frozen && y > 0.7f && y < 0.9f;
    };
    ASSERT_GT(FramesUntil([&] { return atSurface(3); }, 600), 0) << log->transform().position().y - gridY;
    Frames(60);
    EXPECT_TRUE(atSurface(3)) << "held still";
    // Each fluid keeps a level of its own, so the five are set together, whichever of them the
    // area shows.
    for (Water* w : {pm().water.get(), pm().lava.get(), pm().acid.get(), pm().poison.get(), pm().quicksand.get()}) w->waterLevel = 6;
    Frames(1);
    EXPECT_FALSE(log->frozen) << "released as the level changes";
    ASSERT_GT(FramesUntil([&] { return atSurface(6); }, 600), 0) << log->transform().position().y - gridY;

    // Its body gone, the log reads it as gone and carries on.
    Destroy(log->rb.get());
    Frames(2);
    EXPECT_FALSE(log->rb);
    // Changes the level once more to run the release path without a body; the log must survive it
    // and stay unheld.
    for (Water* w : {pm().water.get(), pm().lava.get(), pm().acid.get(), pm().poison.get(), pm().quicksand.get()}) w->waterLevel = 5;
    Frames(2);
    EXPECT_FALSE(log->frozen);
}

} // namespace
