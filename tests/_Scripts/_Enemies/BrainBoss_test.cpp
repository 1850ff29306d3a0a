// The boss-fight kit: the brain's intensity and music tables with their guards, its
// editor options in play, weak-spot accounting (and nothing passed on without a brain),
// the boss axe's rules and the boss blocks' timing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/BossAxe.h"
#include "_Scripts/_Enemies/BossBlock.h"
#include "_Scripts/_Enemies/EBossBrain.h"
#include "_Scripts/_Enemies/EWeakSpot.h"
#include "_Scripts/play/BorderControl.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;
using WT = EWeakSpot::WeakSpotType;

constexpr float kNever = std::numeric_limits<float>::infinity();

// A closed room twenty cells wide, six rows high on a two-row floor, the hero parked up
// on the left.
std::string Room(const std::string& places) { return enemytest::WalledRoom(20, 6, 2, true, places); }

TEST(BrainTuning, IntensityGivesWalkAndJumpWithItsGuards) {
    struct Case {
        int intensity;
        float walk, period, force, gravity;
    } cases[] = {
        {-3, 2, kNever, 20, 50},    // negative counts as 0
        {0, 2, kNever, 20, 50},     // never jumps
        {1, 2, 5, 21.5f, 56},
        {3, 3, 4.0f / 3.0f + 1, 24.5f, 68},  // the period divides in floating point
        {8, 8, 1.5f, 32, 98},
        {11, 8, 0, 36.5f, 116},     // a jump at every landing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intensity);
        const EBossBrain::Tuning t = EBossBrain::TuningFor(c.intensity);
        EXPECT_FLOAT_EQ(t.walkSpeed, c.walk);
        if (std::isinf(c.period)) EXPECT_TRUE(std::isinf(t.maxJumpTime));
        else EXPECT_FLOAT_EQ(t.maxJumpTime, c.period);
        EXPECT_FLOAT_EQ(t.jumpForce, c.force);
        EXPECT_FLOAT_EQ(t.jumpGravity, c.gravity);
    }
}

TEST(BrainTuning, MusicOptionPicksTheBossTrackOrKeepsTheLevelMusic) {
    const int expected[][2] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 5}, {-1, -1}, {5, -1}, {40, -1}};
    for (const auto& [option, track] : expected) EXPECT_EQ(EBossBrain::MusicFor(option), track) << option;
}

class BrainTest : public EnemyTest {
protected:
    template <class T>
    T* Only() {
        const auto all = All<T>();
        return all.empty() ? nullptr : all.front();
    }
    bool OpenRoom(const std::string& places) {
        if (!OpenWithEnemies(Room(places), false, 1280, 720)) return false;
        HoldHero({2.5f, 6.5f, 0});
        play->RunFrames(3);
        return true;
    }
};

// The editor's options as play reads them: music, move type, and the name on the bar.
TEST_F(BrainTest, PlacementOptionsSetMusicMoveTypeAndName) {
    struct Case {
        const char* place;
        int music, moveType;
        bool named;
    } cases[] = {
        {"place 14 1 185 0 0 2 1 4\ntext 14 1 GRAY MATTER\n", 3, 1, true},
        {"place 14 1 185 0 0 0 0 4\n", 0, 0, false},
        {"place 14 1 185 0 0 9 3 4\n", -1, 3, false},  // no such track: the level music stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        ASSERT_TRUE(OpenRoom(c.place));
        EBossBrain* brain = Only<EBossBrain>();
        ASSERT_NE(brain, nullptr);
        EXPECT_EQ(brain->bossMusic, c.music);
        EXPECT_EQ(brain->moveType, c.moveType);
        ASSERT_EQ(brain->bossNames.size(), 3u);
        for (const std::string& name : brain->bossNames) EXPECT_EQ(name == "GRAY MATTER", c.named);
        const bool hidden = c.moveType == EBossBrain::Hidden;
        EXPECT_EQ(brain->brainCol->enabled(), !hidden);
        EXPECT_EQ(brain->sr->gameObject().activeSelf(), !hidden);
        EXPECT_EQ(pm().boss.get(), brain);
    }
}

// A jumper starts after 15 steps, its eyes on the hero; a jumper on intensity 11 leaves
// the ground again as soon as it lands.
TEST_F(BrainTest, MovesByTypeAfterItsStartDelay) {
    ASSERT_TRUE(OpenRoom("place 14 1 185 0 0 0 2 11\n"));
    Handle<EBossBrain> brain = Only<EBossBrain>();
    ASSERT_TRUE(brain);
    const Vector3 start = brain->transform().position();
    play->RunSeconds(0.15f);  // about 10 steps: still waiting
    EXPECT_LT((brain->transform().position() - start).magnitude(), 0.01f);
    play->RunSeconds(0.2f);
    EXPECT_EQ(brain->sr->sprite(), brain->leftSprite);
    int jumps = 0;
    bool wasJumping = false;
    play->RunSeconds(4, [&] {
        if (!brain) return;
        const bool up = brain->rb->velocity().y > 30;
        if (up && !wasJumping) ++jumps;
        wasJumping = up;
    });
    ASSERT_TRUE(brain);
    EXPECT_GE(jumps, 3);
}

// Hits on a weak spot go on to the brain by type, even while the brain still flashes.
TEST_F(BrainTest, WeakSpotsPassTheirHitsOnByType) {
    struct Case {
        WT type;
        bool squish;
        int lost;
    } cases[] = {{WT::Damage, false, 1}, {WT::Damage, true, 1}, {WT::Squish, false, 0}, {WT::Squish, true, 1}, {WT::Pop, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.squish);
        ASSERT_TRUE(OpenRoom("place 16 1 185 0 0 0 0 4\nplace 8 1 190\n"));
        EBossBrain* brain = Only<EBossBrain>();
        EWeakSpot* spot = Only<EWeakSpot>();
        ASSERT_TRUE(brain && spot);
        spot->weakType = c.type;
        const int before = brain->health;
        brain->damageDelay = 0.5f;  // still flashing: a weak spot's hit lands all the same
        spot->TakeDamage(1, 0.25f, c.squish);
        EXPECT_EQ(before - brain->health, c.lost);
        if (c.lost) EXPECT_EQ(brain->lastDamagePos, spot->transform().position());
    }
}

// A Squish spot is squashed by a stomp from above, which it passes on; a touch from the side
// does nothing to it.
TEST_F(BrainTest, SquishSpotTakesStompsFromAbove) {
    for (const float angle : {90.0f, 0.0f}) {
        SCOPED_TRACE(angle);
        ASSERT_TRUE(OpenRoom("place 16 1 185 0 0 0 0 4\nplace 8 1 190\n"));
        EBossBrain* brain = Only<EBossBrain>();
        EWeakSpot* spot = Only<EWeakSpot>();
        ASSERT_TRUE(brain && spot);
        spot->weakType = WT::Squish;
        const int before = brain->health;
        Touch(*spot, angle);
        EXPECT_EQ(before - brain->health, angle > 0 ? 1 : 0);
    }
}

// A bumper with 3 hit points costs the brain 3 in all (two bumps and the pop), takes at
// least 2 s and lets its heart out, once.
TEST_F(BrainTest, BumperPopsAfterItsBumpsAndReleasesWhatItHolds) {
    ASSERT_TRUE(OpenRoom("place 16 1 185 0 0 0 0 4\nplace 8 1 190\ninner 8 1 107\n"));
    EBossBrain* brain = Only<EBossBrain>();
    Handle<EWeakSpot> spot = Only<EWeakSpot>();
    ASSERT_TRUE(brain && spot);
    const int before = brain->health;
    // Any body bumps it, not only the hero: a crate-like box rests against it every frame.
    GameObject* box = GameObject::Create("Bumping Box");
    Collision contact;
    contact.collider = box->AddComponent<BoxCollider>();
    contact.gameObject = box;
    float popped = -1;
    const double start = Time::fixedTime();
    play->RunSeconds(3, [&] {
        if (spot) spot->OnCollisionEnter(contact);
        else if (popped < 0) popped = static_cast<float>(Time::fixedTime() - start);
    });
    EXPECT_EQ(before - brain->health, 3);
    EXPECT_GE(popped, 2.0f);
    bool heart = false;
    for (PlayObject* p : All<PlayObject>()) heart = heart || p->itemType == 107;
    EXPECT_TRUE(heart);
    // Its cell streaming back in makes no second bumper, nor a second heart.
    pr().PlaceObject(8, 1);
    play->RunFrames(1);
    EXPECT_TRUE(All<EWeakSpot>().empty());
}

// A hero landing on the bumper and holding jump is not pushed away, and may still jump.
TEST_F(BrainTest, HeroOnTheBumperKeepsItsFootingAndCoyoteTime) {
    ASSERT_TRUE(OpenRoom("place 16 1 185 0 0 0 0 4\nplace 8 1 190\n"));
    EWeakSpot* spot = Only<EWeakSpot>();
    ASSERT_NE(spot, nullptr);
    PlayerController& h = *hero();
    h.jumpButton = true;
    const Vector3 above = spot->transform().position() + Vector3{0, 0.9f, 0};
    h.transform().SetPosition(above);
    Collision contact;
    contact.collider = h.grounder->GetComponent<Collider>();
    contact.gameObject = &h.grounder->gameObject();
    spot->OnCollisionEnter(contact);
    EXPECT_EQ(h.transform().position(), above);
    EXPECT_FLOAT_EQ(h.coyote, 0.1f);
    h.jumpButton = false;
}

TEST_F(BrainTest, WeakSpotPassesNothingOnWithoutABrain) {
    for (const char* boss : {"", "place 16 1 182\n"}) {
        SCOPED_TRACE(boss);
        ASSERT_TRUE(OpenRoom(std::string(boss) + "place 8 1 190\n"));
        EWeakSpot* spot = Only<EWeakSpot>();
        ASSERT_NE(spot, nullptr);
        spot->weakType = WT::Damage;
        const auto* other = dynamic_cast<Enemy*>(pm().boss.get());
        const int before = other ? other->health : 0;
        spot->TakeDamage(1, 0.25f, false);
        EXPECT_EQ(other ? other->health : 0, before);
        EXPECT_EQ(spot->health, 2);
    }
}

// Touched with no boss the axe stays; touched in a fight it flies into the boss and kills it
// at once; one whose boss is gone leaves.
TEST_F(BrainTest, BossAxeKillsTheBossOrLeaves) {
    ASSERT_TRUE(OpenRoom("place 8 3 191\n"));
    BossAxe* axe = Only<BossAxe>();
    ASSERT_NE(axe, nullptr);
    Collider& heroBody = *hero()->gameObject().GetComponent<Collider>();
    axe->OnTriggerStay(heroBody);
    EXPECT_FALSE(axe->axing);

    for (const bool bossLeaves : {false, true}) {
        SCOPED_TRACE(bossLeaves);
        ASSERT_TRUE(OpenRoom("place 16 1 185 0 0 0 0 4\nplace 8 3 191\n"));
        Handle<BossAxe> flying = Only<BossAxe>();
        Handle<EBossBrain> brain = Only<EBossBrain>();
        ASSERT_TRUE(flying && brain);
        flying->OnTriggerStay(*hero()->gameObject().GetComponent<Collider>());
        EXPECT_TRUE(flying->axing);
        if (bossLeaves) pm().boss = nullptr;
        play->RunSeconds(1.5f);
        EXPECT_FALSE(flying);
        EXPECT_EQ(brain && brain->dead, !bossLeaves);
        if (!bossLeaves) EXPECT_EQ(brain->health, 0);
    }
}

// A block grows in over about half a second when the boss bar shows and shrinks away when
// it goes; the flipped block the other way round.
TEST_F(BrainTest, BossBlocksFollowTheBossBar) {
    ASSERT_TRUE(OpenRoom("place 6 3 192\nplace 8 3 193\n"));
    BossBlock* gate = nullptr;
    BossBlock* flipped = nullptr;
    for (BossBlock* b : All<BossBlock>()) (b->flip ? flipped : gate) = b;
    ASSERT_TRUE(gate && flipped);
    auto shown = [](BossBlock* b) { return b->block->gameObject().activeSelf(); };
    auto full = [](BossBlock* b) { return b->block->transform().localScale().x >= 1; };
    EXPECT_FALSE(shown(gate));
    EXPECT_TRUE(shown(flipped) && full(flipped));

    for (const bool bar : {true, false}) {
        SCOPED_TRACE(bar);
        BossBlock* in = bar ? gate : flipped;
        BossBlock* out = bar ? flipped : gate;
        pm().bc->SetBossBar(bar);
        play->RunSeconds(0.4f);
        EXPECT_TRUE(shown(in));
        EXPECT_FALSE(full(in));
        EXPECT_TRUE(shown(out));
        play->RunSeconds(0.15f);
        EXPECT_TRUE(full(in));
        EXPECT_FALSE(shown(out));
        EXPECT_NEAR(out->block->color().a, 0, 1e-4);
    }
}

} // namespace
