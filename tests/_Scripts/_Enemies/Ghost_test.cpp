// The ghost: its disguise (made from the inner placement, or its own block), leaving and
// coming back with it, the disguise destroyed, hiding when faced, the blocked drift, touch
// damage only while out, and the hide modifier.
#include <gtest/gtest.h>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/EGhost.h"
#include "_Scripts/objects/mechanisms/TiltPlatform.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;

constexpr int kGhost = 70, kFollowGhost = 439, kCrate = 74;

// An open room eighteen cells wide on a one-row floor, six rows high.
std::string Room(const std::string& places) { return enemytest::WalledRoom(18, 6, 1, false, places); }

class GhostTest : public EnemyTest {
protected:
    EGhost* Ghost(int item = kGhost) {
        for (EGhost* g : All<EGhost>())
            if (g->po && g->po->itemType == item) return g;
        return nullptr;
    }
    int Crates() {
        int n = 0;
        for (const auto& h : game().objects)
            if (const GameObject* o = h.get(); o && !o->destroyed() && o->name().find("Crate") != std::string::npos) ++n;
        return n;
    }
};

// With a crate inside its placement the ghost hides as that crate, standing where the ghost
// stopped; without one it hides as its own block. Coming out takes the disguise away.
TEST_F(GhostTest, HidesAsItsInnerObjectOrItsBlock) {
    for (bool withCrate : {true, false}) {
        SCOPED_TRACE(withCrate ? "crate inside" : "nothing inside");
        ASSERT_TRUE(OpenWithEnemies(Room("place 8 3 70\n" + std::string(withCrate ? "inner 8 3 74\n" : ""))));
        play->RunFrames(2);
        EGhost* g = Ghost();
        ASSERT_TRUE(g);
        EXPECT_EQ(g->hasObject, withCrate);
        GameObject* crate = g->swapObject.get();
        if (withCrate) {
            ASSERT_TRUE(crate);
            EXPECT_FALSE(crate->activeSelf());
            const auto* cpo = crate->GetComponent<PlayObject>();
            EXPECT_TRUE(cpo->spawned);
            EXPECT_EQ(cpo->spawnHost.get(), g);
            EXPECT_EQ(std::count_if(g->objects.begin(), g->objects.end(), [&](const Handle<GameObject>& h) { return h.get() == crate; }), 1)
                << "registered with the ghost";
        }
        g->transform().SetPosition({Cell(11, 4).x, Cell(11, 4).y, 0});
        g->Hide();
        EXPECT_FALSE(g->moving);
        EXPECT_FLOAT_EQ(g->hideTime, EGhost::kHideSeconds);
        EXPECT_EQ(g->sr->color().a, 0.0f);
        if (withCrate) {
            EXPECT_TRUE(crate->activeSelf());
            EXPECT_NEAR(At(*crate->GetComponent<PlayObject>()).x, Cell(11, 4).x, 1e-4f);
            EXPECT_FALSE(g->ghostBlock->activeSelf());
        } else {
            EXPECT_TRUE(g->ghostBlock->activeSelf());
        }
        g->StartMove();
        EXPECT_TRUE(g->moving);
        EXPECT_FLOAT_EQ(g->sr->color().a, 0.6f);
        EXPECT_FLOAT_EQ(g->ssr->color().a, 0.4f);
        EXPECT_FALSE(g->ghostBlock->activeSelf());
        if (withCrate) EXPECT_FALSE(crate->activeSelf());
    }
}

// The disguise leaves play with its ghost, so a ghost that streams back in has one crate,
// not two; destroying the disguise costs the ghost a hit point at its next step.
TEST_F(GhostTest, TheDisguiseLeavesWithTheGhostAndItsLossHurts) {
    ASSERT_TRUE(OpenWithEnemies(Room("place 8 3 70\ninner 8 3 74\n")));
    play->RunFrames(2);
    EGhost* g = Ghost();
    ASSERT_TRUE(g);
    EXPECT_EQ(Crates(), 1);
    g->po->ForcedUnRender();
    play->RunFrames(1);
    EXPECT_EQ(Crates(), 0) << "gone with its ghost";
    ASSERT_NE(pr().GenerateObject(kGhost, 8, 3, 0), nullptr);
    play->RunFrames(2);
    EXPECT_EQ(Crates(), 1) << "one disguise for the ghost that came back";

    Handle<EGhost> back = Ghost();
    ASSERT_TRUE(back);
    back->swapObject->GetComponent<PlayObject>()->ForcedUnRender();
    play->RunFrames(3);
    EXPECT_FALSE(back && !back->dead) << "a one-point ghost dies of it";
}

// The following ghost hides whenever the hero looks at it, staying hidden while it does, and
// comes out and closes in when the hero looks away.
TEST_F(GhostTest, TheFollowingGhostHidesWhenFaced) {
    ASSERT_TRUE(OpenWithEnemies(Room("place 6 3 439\n")));
    play->RunFrames(20);
    EGhost* g = Ghost(kFollowGhost);
    ASSERT_TRUE(g);
    ASSERT_TRUE(g->follow);
    PlayerController* h = hero();
    ParkHero({Cell(14, 3).x, Cell(14, 3).y, 0});
    h->direction = -1;  // looking at the ghost on its left
    play->RunSeconds(1);
    EXPECT_FALSE(g->moving);
    const float hidden = At(*g).x;
    EXPECT_GT(g->hideTime, 0);
    h->direction = 1;  // looking away
    play->RunSeconds(1);
    EXPECT_TRUE(g->moving);
    EXPECT_NEAR(At(*g).x - hidden, (1 - EGhost::kFollowHideSeconds) * g->walkSpeed, 0.15f) << "closes in along the line to the hero";
}

// A ghost boxed in finds no free spot in 50 tries: it keeps the target it stands on and
// hides again at the next step.
TEST_F(GhostTest, ABlockedDriftHidesAgainOnTheSpot) {
    ASSERT_TRUE(OpenWithEnemies(Room("place 8 3 70\n")));
    play->RunFrames(20);
    EGhost* g = Ghost();
    ASSERT_TRUE(g);
    GameObject* wall = GameObject::Create("Wall");
    wall->transform().SetPosition(g->transform().position());
    wall->AddComponent<RigidBody>()->SetBodyType(RigidBodyType::Static);
    wall->AddComponent<BoxCollider>()->SetSize({14, 10});
    Physics::SyncTransforms();
    g->Hide();
    g->targetPos = g->transform().position();
    const Vector3 before = g->transform().position();
    g->StartMove();
    EXPECT_TRUE(g->moving);
    EXPECT_EQ(g->targetPos, before);
    g->EnemyUpdate();
    EXPECT_FALSE(g->moving) << "hidden again";
    EXPECT_EQ(g->transform().position(), before);
    Destroy(wall);
}

// Touch hurts only while the ghost is out; a ghost made invisible by a hide modifier never
// changes its colours.
TEST_F(GhostTest, TouchHurtsOnlyWhileOutAndInvisibleStaysInvisible) {
    ASSERT_TRUE(OpenWithEnemies(Room("place 8 3 70\n")));
    play->RunFrames(20);
    EGhost* g = Ghost();
    ASSERT_TRUE(g);
    PlayerController* h = hero();
    Collider* body = h->gameObject().GetComponent<Collider>();
    ASSERT_TRUE(body);
    const int health = h->health;
    h->invinsible = 0;
    g->Hide();
    g->OnTriggerEnter(*body);
    EXPECT_EQ(h->health, health) << "hidden";
    g->StartMove();
    g->OnTriggerEnter(*body);
    EXPECT_EQ(h->health, health - 1) << "out";

    g->MakeInvisible();
    g->sr->SetColor({1, 1, 1, 0.25f});
    g->Hide();
    g->StartMove();
    EXPECT_FLOAT_EQ(g->sr->color().a, 0.25f);
}

// A ghost hiding as a tilt platform takes the plank away with the platform while it is out,
// and each time it hides the plank hangs level on the hinge where the ghost stopped.
TEST_F(GhostTest, ATiltPlatformDisguiseReanchorsWhereTheGhostHides) {
    Random::InitState(3);
    ASSERT_TRUE(OpenWithEnemies(Room("place 8 3 70\ninner 8 3 100\n")));
    play->RunFrames(20);
    Handle<EGhost> g = Ghost();
    ASSERT_TRUE(g);
    ASSERT_TRUE(g->swapTilt);
    g->Hide();
    play->RunSeconds(0.3f);
    ASSERT_TRUE(g->swapTilt->innerTilt) << "the platform made its plank";
    for (Vector2 spot : {Cell(12, 4), Cell(5, 3), Cell(9, 2)}) {
        SCOPED_TRACE(testing::Message() << spot.x << "," << spot.y);
        g->StartMove();
        g->targetPos = {spot.x, spot.y, 0};
        bool plankStayed = false;
        for (int i = 0; i < 600 && g->moving; ++i) {
            if (const GameObject* plank = g->swapTilt->innerTilt.get(); plank && plank->activeInHierarchy()) plankStayed = true;
            play->RunFrames(1);
        }
        ASSERT_FALSE(g->moving) << "hid on arriving";
        EXPECT_FALSE(plankStayed) << "the plank leaves with its platform";
        play->RunSeconds(1);
        const GameObject* plank = g->swapTilt->innerTilt.get();
        ASSERT_TRUE(plank);
        EXPECT_TRUE(plank->activeInHierarchy());
        EXPECT_NEAR(plank->transform().position().x, spot.x, 0.1f);
        EXPECT_NEAR(plank->transform().position().y, spot.y, 0.1f);
        EXPECT_NEAR(At(*g->swapTilt).x, spot.x, 1e-3f);
    }
}

} // namespace
