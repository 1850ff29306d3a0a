// Trick blocks: the caution block's turns and boost stop, the fading block's timings,
// the hidden block's alpha by distance and its fifth-frame looks, and overlapping slime.
#include <gtest/gtest.h>

#include <set>

#include "../mechanisms/MechanismTestSupport.h"
#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/objects/hazards/CautionBlock.h"
#include "_Scripts/objects/hazards/FadingBlock.h"
#include "_Scripts/objects/hazards/HiddenBlock.h"
#include "_Scripts/objects/hazards/SlimeBlock.h"
#include "_Scripts/player/Grounder.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace kvx;
using mechtest::MechanismTest;

// Tests four blocks at two levels. The hidden block's alpha rule is called as a plain function;
// the hidden and the fading block then run in real frames, where timing is what counts. The
// caution and slime blocks have their trigger callbacks called by hand, which fixes the order of
// contacts exactly. What those two do shows up as state on the other object: an enemy's direction
// and turn timer, the hero's boost, velocity and slime mark.
TEST(HiddenBlockAlpha, OpaqueNearFadingOverOneUnitGoneBeyondThree) {
    const std::pair<float, float> table[] = {{0, 1}, {1.99f, 1}, {2, 1}, {2.5f, 0.5f}, {2.75f, 0.25f}, {3, 0}, {3.5f, 0}, {40, 0}};
    for (auto [d, alpha] : table) EXPECT_NEAR(HiddenBlock::Alpha(d), alpha, 1e-5f) << d;
}

TEST_F(MechanismTest, AHiddenBlockFollowsTheHerosDistanceEveryFifthFrame) {
    ASSERT_TRUE(OpenField("place 10 4 53\n"));
    ParkHero({8.0f, 4.5f, 0});  // 2.5 units from the block's centre
    // Six frames span a full cycle of five, so one look at the parked hero falls among them.
    play->RunFrames(6);
    HiddenBlock* block = One<HiddenBlock>();
    ASSERT_NE(block, nullptr);
    SpriteRenderer* r = block->sr.get();
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->color().a, 0.5f, 0.02f);
    ParkHero({20.0f, 4.5f, 0});
    // At x 20 the hero is 9.5 units from the block's centre, so alpha drops to 0. Ten frames hold
    // two looks, but the second finds the same alpha and changes nothing, which leaves exactly one
    // entry.
    std::set<int> lookFrames;
    float last = r->color().a;
    for (int f = 0; f < 10; ++f) {
        play->RunFrames(1);
        if (r->color().a != last) lookFrames.insert(f);
        last = r->color().a;
    }
    EXPECT_EQ(last, 0);
    EXPECT_EQ(lookFrames.size(), 1u) << "it changes on its own frame only";
}

TEST_F(MechanismTest, AFadingBlockStaysTwoSecondsFadesInHalfASecondAndLeavesPlay) {
    ASSERT_TRUE(OpenField(""));
    play->RunSeconds(0.1f);
    GameObject* o = GameObject::Create("Test Fading Block");
    o->AddComponent<SpriteRenderer>();
    auto* po = o->AddComponent<PlayObject>();
    po->spawned = true;
    po->xPos = po->yPos = -1;
    o->AddComponent<FadingBlock>();
    // Handles rather than raw pointers, because the object may be destroyed during the run and
    // must then read as gone.
    Handle<SpriteRenderer> r(o->GetComponent<SpriteRenderer>());
    Handle<PlayObject> alive(po);
    play->RunSeconds(1.95f);
    ASSERT_TRUE(r.get());
    EXPECT_EQ(r->color().a, 1);
    play->RunSeconds(0.3f);
    ASSERT_TRUE(r.get());
    // 1.95 + 0.3 = 2.25 s, halfway through the half-second fade that begins at 2 s.
    EXPECT_NEAR(r->color().a, 0.5f, 0.1f);
    play->RunSeconds(0.35f);
    // By 2.6 s the fade is over. Destroyed, marked despawned or inactive are all accepted as
    // having left play.
    EXPECT_TRUE(!alive.get() || alive->despawned || !alive->gameObject().activeInHierarchy());
}

TEST_F(MechanismTest, ACautionBlockTurnsAnEnemyOncePerTenthAndStopsOnlyABoostAboveThree) {
    ASSERT_TRUE(OpenField(""));
    play->RunSeconds(0.2f);
    GameObject* blockObj = GameObject::Create("Test Caution Block");
    auto* block = blockObj->AddComponent<CautionBlock>();

    GameObject* walker = GameObject::Create("Walker");
    walker->SetActive(false);  // only its fields are used
    auto* enemy = walker->AddComponent<Enemy>();
    auto* box = walker->AddComponent<BoxCollider>();
    enemy->direction = 1;
    block->OnTriggerEnter(*box);
    block->OnTriggerEnter(*box);  // a second block within 0.1 s
    EXPECT_EQ(enemy->direction, -1);
    EXPECT_FLOAT_EQ(enemy->flipTime2, CautionBlock::kTurnWait);
    // Clearing the timer stands in for the tenth of a second passing, so the next contact turns
    // the enemy back to 1.
    enemy->flipTime2 = 0;
    block->OnTriggerEnter(*box);
    EXPECT_EQ(enemy->direction, 1);

    PlayerController* h = hero();
    ASSERT_NE(h, nullptr);
    Grounder* g = h->grounder.get();
    ASSERT_TRUE(g && g->col.get());
    struct Case {
        float boost;
        bool stops;
    } cases[] = {{0, false}, {3, false}, {3.5f, true}, {8, true}};
    // A boost of exactly 3 passes; only one above it is stopped. Velocity and boost are set anew
    // for each case, since a stop leaves both changed.
    for (const Case& c : cases) {
        h->boost = c.boost;
        h->Body()->SetVelocity({6, 2});
        // The contact is made with the grounder's collider, not with the hero's body.
        block->OnTriggerEnter(*g->col.get());
        EXPECT_EQ(h->Body()->velocity().x, c.stops ? 0 : 6) << c.boost;
        // A stop takes only the sideways speed; the vertical 2 is the same in every case.
        EXPECT_EQ(h->Body()->velocity().y, 2);
        EXPECT_EQ(h->boost, c.stops ? 0 : c.boost);
    }
}

TEST_F(MechanismTest, LeavingOneOfTwoSlimeBlocksClearsTheMarkUntilTheOtherSetsIt) {
    ASSERT_TRUE(OpenField(""));
    play->RunSeconds(0.2f);
    auto* a = GameObject::Create("Slime A")->AddComponent<SlimeBlock>();
    auto* b = GameObject::Create("Slime B")->AddComponent<SlimeBlock>();
    PlayerController* h = hero();
    ASSERT_NE(h, nullptr);
    Collider* body = h->gameObject().GetComponent<Collider>();
    ASSERT_TRUE(body && h->gameObject().CompareTag("Player"));
    a->OnTriggerStay(*body);
    b->OnTriggerStay(*body);
    EXPECT_TRUE(h->inSlime);
    // The mark is a single flag on the hero, not a count of touching blocks, so leaving A clears
    // it although B still touches. B's next stay callback brings it back.
    a->OnTriggerExit(*body);
    EXPECT_FALSE(h->inSlime);
    b->OnTriggerStay(*body);
    EXPECT_TRUE(h->inSlime);
}

} // namespace
