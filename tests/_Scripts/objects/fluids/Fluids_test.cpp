// The flood and the fluid tile maps: the surface's height and speed, what each fluid does
// to the hero and to bodies, the poison tiles of the water map, and faucets.
#include <gtest/gtest.h>

#include "../power/PowerTestSupport.h"
#include "_Scripts/objects/fluids/Faucet.h"
#include "_Scripts/objects/fluids/Water.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "engine/tilemap/Tilemap.h"

namespace {

using namespace kvx;
using powertest::PowerTest;

// Checks the flood, the water tile map and the faucets by what they do to the hero and to bodies.
// A line "water L K" before this text gives the area's level and the kind of fluid: 0 is water, 1
// lava and 2 acid. Each of the five fluids has its own Water object with its own level, so a test
// that changes the level writes it to the five of them. Then frames run, and the surface moves
// towards the new height at a limited speed instead of jumping there.
constexpr const char* kBasin =
    "map 0 0\n"
    "..............................\n"
    "..............................\n"
    "..............................\n"
    "..............................\n"
    "..............................\n"
    "..............................\n"
    "##############################\n"
    "end\n";

class FluidTest : public PowerTest {
protected:
    // Needs an open level whose player is a PlayerController, since the result of the cast is used
    // directly. It is looked up on each call, so it stays right after another level is opened.
    PlayerController& Hero() { return *dynamic_cast<PlayerController*>(pm().player.get()); }
    // Gives the first active fluid, or null when the area has no flood; which one is active
    // depends on the kind in the level text.
    Water* Shown() {
        for (Water* w : {pm().water.get(), pm().lava.get(), pm().acid.get(), pm().poison.get(), pm().quicksand.get()})
            if (w->gameObject().activeSelf()) return w;
        return nullptr;
    }
    float GridY() { return pm().GridOrigin().y; }
    // A crate of that body type standing at the cell.
    GameObject* Crate(Vector2 cell, RigidBodyType type) {
        const Item* item = GameVar::GetItem(74);
        // Without the item or its template there is nothing to copy, and the caller gets null,
        // which the tests assert on.
        GameObject* t = item ? pr().templates->PlayTemplate(74) : nullptr;
        if (!t) return nullptr;
        const Vector3 at = pm().GridOrigin() + Vector3(cell.x + 0.5f, cell.y + 0.5f, 0);
        GameObject* o = Instantiate(*t, at, Quaternion::identity());
        auto* body = o->GetComponent<RigidBody>();
        // A template without a body gets one here, so the asked-for body type can be set in either
        // case.
        if (!body) body = o->AddComponent<RigidBody>();
        body->SetBodyType(type);
        // The body is placed at the same point as the transform, half a cell in from the cell's
        // corner on both axes.
        body->SetPosition({at.x, at.y});
        if (auto* po = o->GetComponent<PlayObject>()) {
            // Gives the copy the cell and the spawned state by hand, before it joins the game's
            // objects.
            po->xPos = static_cast<int>(cell.x);
            po->yPos = static_cast<int>(cell.y);
            po->spawned = true;
        }
        game().AddToObjects(o);
        return o;
    }
};

TEST_F(FluidTest, TheSurfaceRisesAtTenUnitsASecondAndStaysWithinTwelveOfTheView) {
    ASSERT_TRUE(OpenLevel(std::string("water 2 0\n") + kBasin));
    Water* w = Shown();
    ASSERT_EQ(w, pm().water.get());
    Frames(10);
    // The surface lies half a unit above the level's number: level 2 gives 2.5 over the grid's
    // origin.
    EXPECT_NEAR(w->transform().position().y, GridY() + 2.5f, 1e-4f);
    EXPECT_FALSE(pm().lava->gameObject().activeSelf());

    // Six rows up: 0.6 s at 10 units a second.
    for (Water* b : {pm().water.get(), pm().lava.get(), pm().acid.get(), pm().poison.get(), pm().quicksand.get()}) b->waterLevel = 8;
    // From 2.5 to 8.5 is 6 units. The time may be off by two and a half frames, as the height is
    // only looked at once a frame.
    const int frames = FramesUntil([&] { return std::fabs(w->transform().position().y - (GridY() + 8.5f)) < 1e-4f; }, 120);
    EXPECT_NEAR(frames * scenes::PlayScenario::kFrame, 0.6f, 2.5f * scenes::PlayScenario::kFrame);

    // A level far above the view: 12 above the camera's centre, following it.
    for (Water* b : {pm().water.get(), pm().lava.get(), pm().acid.get(), pm().poison.get(), pm().quicksand.get()}) b->waterLevel = 200;
    Frames(300);
    // Read after the frames have run, because the limit follows the camera and has to be compared
    // with where the camera is now.
    const float camY = pm().mCamera->transform().position().y;
    EXPECT_NEAR(w->transform().position().y, camY + Water::kViewReach, 1e-3f);
    EXPECT_NEAR(w->TargetHeight(), camY + Water::kViewReach, 1e-4f);
}

TEST_F(FluidTest, AnAreaShowsNoFloodWithoutALevelOrWithAnUnknownKind) {
    struct Case { const char* water; bool stays; };
    for (const Case& c : {Case{"water -1 1\n", true}, Case{"water 3 -1\n", false}, Case{"water 3 9\n", false}}) {
        ASSERT_TRUE(OpenLevel(std::string(c.water) + kBasin));
        Frames(2);
        EXPECT_EQ(Shown(), nullptr) << c.water;
        // A kind that is not known also clears the stored level: the 3 of the last two cases has
        // become negative, so the area counts as having no flood.
        EXPECT_LT(pm().levelData->waterLevel, 0) << c.water;
    }
}

TEST_F(FluidTest, LavaKillsOnceTheCookieTimeRunsOutAndAcidMarksAnAcidDeath) {
    // The flood starts below the hero and rises over it once the cookie time is set.
    struct Case { int type; float cookie; bool dies; bool acid; };
    // With 3 seconds of cookie time the hero outlasts the watch, with 0.3 it runs out during it,
    // and with 0 he dies at once in lava or acid. Kinds 0 and 4 leave him alive even without a
    // cookie.
    const Case cases[] = {{1, 3, false, false}, {1, 0, true, false}, {1, 0.3f, true, false}, {2, 3, false, false},
                          {2, 0, true, true}, {0, 0, false, false}, {4, 0, false, false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(OpenLevel("water 0 " + std::to_string(c.type) + "\n" + kBasin + "start 10 1\n"));
        Frames(5);
        ASSERT_FALSE(Hero().dead);
        Hero().cookieTime = c.cookie;
        // Level 4 puts the surface at 4.5, over a hero in row 1. The flood began at 0.5, below
        // him, so he was still alive when his cookie time was set.
        for (Water* b : {pm().water.get(), pm().lava.get(), pm().acid.get(), pm().poison.get(), pm().quicksand.get()}) b->waterLevel = 4;
        SCOPED_TRACE("kind " + std::to_string(c.type) + " cookie " + std::to_string(c.cookie));
        // Waits for either sign, because in a deadly fluid he may be dead by the time the surface
        // has reached him.
        const int n = FramesUntil([&] { return Hero().underWater || Hero().dead; }, 60);
        ASSERT_GT(n, 0);
        // The result is not checked: in the cases he survives, this simply runs its 30 frames out,
        // and the next lines decide.
        FramesUntil([&] { return Hero().dead; }, 30);
        EXPECT_EQ(Hero().dead, c.dies);
        EXPECT_EQ(Hero().acidDeath, c.acid);
    }
}

TEST_F(FluidTest, AcidMeltsDynamicBodiesOnly) {
    ASSERT_TRUE(OpenLevel(std::string("water 4 2\n") + kBasin + "start 25 5\n"));
    // Keeps the hero alive in the acid for the whole test, so that his death cannot disturb the
    // crates.
    Hero().cookieTime = 100;
    Frames(3);
    // The two crates differ only in body type and column. Both stand in row 1, well under the
    // surface at 4.5.
    GameObject* loose = Crate({5, 1}, RigidBodyType::Dynamic);
    GameObject* fixed = Crate({8, 1}, RigidBodyType::Kinematic);
    ASSERT_TRUE(loose && fixed);
    Handle<GameObject> looseH(loose), fixedH(fixed);
    play->TakeSounds();
    Frames(5);
    // A melted object may be destroyed already or only marked as despawned, so the handle is asked
    // first and the mark second.
    EXPECT_TRUE(!looseH || looseH->GetComponent<PlayObject>()->despawned) << "a dynamic crate melts";
    ASSERT_TRUE(fixedH);
    EXPECT_FALSE(fixedH->GetComponent<PlayObject>()->despawned) << "a kinematic crate does not";
    const auto sounds = play->TakeSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 30), sounds.end());
}

// Whatever body an enemy has and whatever it stands on, acid melts it.
TEST_F(FluidTest, AcidMeltsAnEnemyOnAMovingPlatformOrWithAKinematicBody) {
    struct Case {
        const char* what;
        bool onPlatform;
        RigidBodyType enemyBody;
    };
    for (const Case& c : {Case{"standing on a moving platform", true, RigidBodyType::Dynamic},
                          Case{"held by a kinematic body", false, RigidBodyType::Kinematic}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(OpenLevel(std::string("water 5 2\n") + kBasin + "start 25 5\n"));
        Hero().cookieTime = 100;
        Frames(3);
        GameObject* platform = nullptr;
        if (c.onPlatform) {
            platform = Crate({6, 1}, RigidBodyType::Kinematic);
            ASSERT_TRUE(platform);
            // Three cells wide around 6.5, it reaches from 5 to 8, so the enemy still has ground
            // under it while the platform slides right.
            platform->transform().SetLocalScale({3, 1, 1});
            platform->GetComponent<RigidBody>()->SetVelocity({1, 0});
        }
        GameObject* t = pr().templates->PlayTemplate(61);
        ASSERT_TRUE(t);
        // The platform fills row 1 and its top is at 2, so the enemy's centre is one cell higher
        // than when it stands on the floor.
        const Vector3 at = pm().GridOrigin() + Vector3(6.5f, c.onPlatform ? 2.5f : 1.5f, 0);
        GameObject* enemy = Instantiate(*t, at, Quaternion::identity());
        if (auto* po = enemy->GetComponent<PlayObject>()) po->spawned = true;
        game().AddToObjects(enemy);
        // The type is set on the copy and not on the template, so the next case starts from an
        // unchanged enemy. A kinematic body alone saves a crate but must not save an enemy.
        enemy->GetComponent<RigidBody>()->SetBodyType(c.enemyBody);
        Handle<GameObject> enemyH(enemy);
        Frames(10);
        EXPECT_TRUE(!enemyH || enemyH->GetComponent<PlayObject>()->despawned) << "it melts";
    }
}

TEST_F(FluidTest, OnlyPoisonTilesOfTheWaterMapPoison) {
    // Water tiles with one poison tile at (12, 2); the hero is held at each point in turn.
    ASSERT_TRUE(OpenLevel("key ~ 8 121 0 0\nkey p 8 141 0 0\n" + std::string(
        "map 0 0\n"
        "..............................\n"
        "..............................\n"
        "........~~~~p~~~..............\n"
        "........~~~~~~~~..............\n"
        "##############################\n"
        "end\nstart 20 1\n")));
    Frames(3);
    Water* map = pm().fluidMaps[0]->gameObject().GetComponent<Water>();
    ASSERT_NE(map, nullptr);
    // Without poison tiles in the map, the points expected to be clean would pass for the wrong
    // reason.
    ASSERT_FALSE(map->poisonTiles.empty());
    const Vector3 o = pm().GridOrigin();
    struct Case { Vector2 at; bool poisoned; };
    // 0.35 from the centre on both axes reaches the poison cell only from its near side.
    for (const Case& c : {Case{{10.5f, 2.5f}, false}, Case{{11.7f, 2.5f}, true}, Case{{12.5f, 1.5f}, false},
                          Case{{12.5f, 1.7f}, true}, Case{{30.5f, 2.5f}, false},
                          Case{{-3.5f, 2.5f}, false}, Case{{12.5f, 251.5f}, false}})
        EXPECT_EQ(map->CheckForPoison(o + Vector3(c.at.x, c.at.y, 0)), c.poisoned) << c.at.x << ", " << c.at.y;

    ParkHero(o + Vector3(12.5f, 2.5f, 0));
    Frames(3);
    EXPECT_TRUE(Hero().underWater);
    EXPECT_TRUE(Hero().poisoned);
    // Still in the water tiles but away from the poison one: the poisoned state has to end by
    // itself once he has moved.
    ParkHero(o + Vector3(9.5f, 1.5f, 0));
    Frames(3);
    EXPECT_FALSE(Hero().poisoned) << "clean water tiles";
    ParkHero(o + Vector3(22.5f, 3.5f, 0));
    Frames(3);
    EXPECT_FALSE(Hero().underWater);
    EXPECT_FALSE(Hero().poisoned);
}

TEST_F(FluidTest, APoweredFaucetSetsTheLevelOnceAndThenShowsItIsOn) {
    // Faucets at (5, 1) aiming 3 rows up, powered by the wire beside it, and at (15, 1) unpowered.
    ASSERT_TRUE(OpenLevel(std::string("water 1 0\n") +
                          "map 0 0\n"
                          "..............................\n"
                          "..............................\n"
                          "..............................\n"
                          "..............................\n"
                          "....w.........................\n"
                          "##############################\n"
                          "end\n"
                          "place 3 1 84 0 0\n"
                          "place 5 1 78 0 0 3\n"
                          "place 15 1 78 0 0 -1\n"
                          "start 10 1\n"));
    Faucet* powered = Device<Faucet>(5, 1);
    Faucet* idle = Device<Faucet>(15, 1);
    ASSERT_TRUE(powered && idle);
    // The last number of the place line counts from the faucet's own row: 1 + 3 = 4 for the first,
    // 1 - 1 = 0 for the second. It is worked out as the level opens, before the test runs a frame.
    EXPECT_EQ(powered->waterLevel, 4);
    EXPECT_EQ(idle->waterLevel, 0) << "a negative option lies below the faucet";
    const int n = FramesUntil([&] { return pm().water->waterLevel == 4; }, 60);
    ASSERT_GT(n, 0);
    for (Water* b : {pm().lava.get(), pm().acid.get(), pm().poison.get(), pm().quicksand.get()}) EXPECT_EQ(b->waterLevel, 4);
    // Extra frames with the power still on; a faucet that set the level again in each of them
    // would be heard more than once.
    Frames(5);
    auto sounds = play->TakeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), Faucet::kSound), 1) << "set once, then on";
    auto* r = powered->gameObject().GetComponent<SpriteRenderer>();
    EXPECT_EQ(r->sprite(), powered->onSprite);
    EXPECT_EQ(idle->gameObject().GetComponent<SpriteRenderer>()->sprite(), idle->offSprite);
    // The faucet changes the running fluids only, so the level read from the text, 1, is kept
    // beside the new 4.
    EXPECT_EQ(pm().levelData->waterLevel, 1) << "the stored level is the area's";
}

} // namespace
