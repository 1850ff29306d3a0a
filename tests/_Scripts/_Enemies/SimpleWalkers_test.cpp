// The beetle and the coconut crab with its bone variant's skull.
#include <gtest/gtest.h>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/EBeetle.h"
#include "_Scripts/_Enemies/ECocoCrab.h"
#include "_Scripts/play/PlayRenderer.h"

namespace {

using namespace kvx;
using enemytest::EnemyPlacement;
using enemytest::EnemyTest;
using enemytest::kRoom;

// Plays single walkers in small rooms and checks how they handle ledges, death and a stomp. Each
// test opens a level, has the play renderer generate an enemy by item number and cell, then steps
// play by frames or seconds. Callbacks given to RunSeconds sample state along the way, for facts
// the final state no longer shows. Size and a carried item reach an enemy only through the level's
// placement at its cell, so that is set before the enemy is generated.
constexpr int kBeetle = 61, kCrab = 63, kBoneCrab = 181;

// Two platforms of cells 4..8 and 14..18, three cells above the floor.
constexpr const char* kLedges =
    "map 0 0\n"
    "#..........................#\n"
    "#..........................#\n"
    "#..........................#\n"
    "#...#####.....#####........#\n"
    "#..........................#\n"
    "#..........................#\n"
    "#.@........................#\n"
    "############################\n"
    "end\n";

template <class T>
T* Make(EnemyTest&, PlayRenderer& pr, int item, int x, int y) {
    PlayObject* po = pr.GenerateObject(item, x, y, 0);
    // Null when nothing was generated, so a caller can assert on the pointer before using it.
    return po ? po->GetComponent<T>() : nullptr;
}

TEST_F(EnemyTest, ABeetleWalksOffALedgeWhereACrabTurnsBack) {
    ASSERT_TRUE(OpenWithEnemies(kLedges));
    EBeetle* beetle = Make<EBeetle>(*this, pr(), kBeetle, 6, 5);
    ECocoCrab* crab = Make<ECocoCrab>(*this, pr(), kCrab, 16, 5);
    ASSERT_TRUE(beetle && crab);
    // Row 5's centre less half a cell is the platform surface both enemies start on; an enemy
    // standing there has its centre above this value.
    const float top = Cell(0, 5).y - 0.5f;
    play->RunFrames(3);
    EXPECT_TRUE(beetle->rb->freezeRotation()) << "held during its start delay";
    const Vector2 start = At(*beetle);
    play->RunSeconds(0.15f);
    EXPECT_LT(Vector2::Distance(At(*beetle), start), 0.05f);
    // The minimum over the whole walk is kept, since the height at the end would miss an earlier
    // dip. The huge start value gives way to the first sample.
    float crabLowest = 1e9f;
    play->RunSeconds(6, [&] { crabLowest = std::min(crabLowest, At(*crab).y); });
    EXPECT_EQ(beetle->rb->constraints(), RigidBodyConstraints::None);
    EXPECT_LT(At(*beetle).y, top - 1) << "the beetle fell off";
    EXPECT_GT(crabLowest, top) << "the crab stayed on its platform";
    EXPECT_GE(beetle->sa->currentFrame, 0);
}

// A crab leaves a coconut at its size, unless it carries a pocket item or is the bone variant.
TEST_F(EnemyTest, ACrabLeavesACoconutOnlyWhenItCarriesNothing) {
    ASSERT_TRUE(OpenWithEnemies(kRoom));
    struct Case {
        int item;
        bool grown, pocket;
        bool coconut;
    };
    const Case cases[] = {{kCrab, false, false, true}, {kCrab, true, false, true}, {kCrab, false, true, false}, {kBoneCrab, false, false, false}};
    int x = 5;
    for (const Case& c : cases) {
        auto placed = EnemyPlacement(c.item, 1, c.grown, false);
        if (c.pocket) placed->inner = EnemyPlacement(kBeetle);
        pm().levelData->SetPlacement(x, 2, std::move(placed));
        ECocoCrab* crab = Make<ECocoCrab>(*this, pr(), c.item, x, 2);
        play->RunFrames(3);
        std::vector<GameObject*> coconuts;
        crab->InstaKill();
        for (auto& h : game().objects)
            if (GameObject* o = h.get(); o && o->name().rfind("Coconut", 0) == 0) coconuts.push_back(o);
        EXPECT_EQ(coconuts.size(), c.coconut ? 1u : 0u) << c.item << " " << c.grown << " " << c.pocket;
        if (!coconuts.empty()) EXPECT_FLOAT_EQ(coconuts[0]->transform().localScale().x, c.grown ? 2 : 1);
        // A coconut left behind would be counted again by the next case's scan of game().objects.
        for (GameObject* o : coconuts) {
            game().RemoveObject(o);
            Destroy(o);
        }
        play->RunSeconds(0.3f);
        // The cases use columns 5, 8, 11 and 14, so each placement has a cell of its own.
        x += 3;
    }
}

// Stomped, the bone crab falls apart into a skull; it rebuilds where the skull was moved to
// 8 s later, both shaking in the last second, or vanishes when the skull is gone.
TEST_F(EnemyTest, ABoneCrabRebuildsFromItsSkullOrVanishesWithoutIt) {
    ASSERT_TRUE(OpenWithEnemies(kRoom));
    // Held by handle because the crab is expected to be gone at the end, which the last check
    // reads as false.
    Handle<ECocoCrab> crab = Make<ECocoCrab>(*this, pr(), kBoneCrab, 8, 2);
    play->RunFrames(20);
    hero()->invinsible = 0;
    Touch(*crab, 90);
    ParkHero({2.5f, 12.5f, 0});
    ASSERT_TRUE(crab->skull);
    EXPECT_FLOAT_EQ(crab->boneSmashTime, ECocoCrab::kBoneSeconds);
    EXPECT_EQ(crab->health, 1);
    Skull* skull = crab->skull.get();
    const Vector2 moved = Cell(12, 2);
    play->RunFrames(10);
    // Body and transform get the same position, so the two agree on where the skull lies.
    skull->GetComponent<RigidBody>()->SetPosition(moved);
    skull->transform().SetPosition({moved.x, moved.y, 0});
    Handle<Skull> skullH = skull;
    float crabShake = 0, skullShake = 0, rebuiltX = 0;
    const float boneX = crab->boneX;
    // With the 10 frames above, about 0.17 s at 60 a second, this comes to some 8.3 s, just past
    // the rebuild.
    play->RunSeconds(8.15f, [&] {
        if (crab->boneSmashTime > 0 && crab->boneSmashTime <= 0.95f && skullH) {
            crabShake = std::max(crabShake, std::abs(At(*crab).x - boneX));
            // The skull's shake is its sprite's offset from its own object, while the crab's is
            // its distance from boneX.
            skullShake = std::max(skullShake, std::abs(skullH->sprite->position().x - At(*skullH).x));
        }
        // Zero stands for not recorded yet, so only the first rebuilt frame counts, before the
        // crab can walk away from the spot.
        if (crab && crab->boneSmashTime <= 0 && rebuiltX == 0) rebuiltX = At(*crab).x;
    });
    EXPECT_GT(crabShake, 0.02f);
    EXPECT_GT(skullShake, 0.02f);
    ASSERT_TRUE(crab);
    EXPECT_FLOAT_EQ(crab->boneSmashTime, 0);
    EXPECT_NEAR(rebuiltX, moved.x, 0.1f) << "rebuilt where the skull lay";
    // The rebuilt crab must exclude no collision layers and move as a dynamic body again.
    EXPECT_EQ(crab->rb->excludeLayers(), 0u);
    EXPECT_EQ(crab->rb->bodyType(), RigidBodyType::Dynamic);
    EXPECT_FALSE(skullH);

    // Smashed again, and the skull is gone before the time runs out.
    play->RunSeconds(0.5f);
    hero()->invinsible = 0;
    Touch(*crab, 90);
    ParkHero({2.5f, 12.5f, 0});
    ASSERT_TRUE(crab->skull);
    crab->skull->po->ForcedUnRender();
    play->RunSeconds(8.2f);
    EXPECT_FALSE(crab);
}

} // namespace
