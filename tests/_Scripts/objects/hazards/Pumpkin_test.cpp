// Pumpkins and eggs: the speed a hit needs by what hits, the half second in which nothing
// bursts them, fire, a burst pumpkin's placement leaving the level, and an egg's cracks
// and hatching on a seeded clock.
#include <gtest/gtest.h>

#include "HazardTestSupport.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/objects/hazards/Bomb.h"
#include "_Scripts/objects/hazards/Pumpkin.h"
#include "_Scripts/objects/hazards/Smoosher.h"
#include "engine/core/Collision.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/HazardTemplates.h"

namespace {

using namespace kvx;
using hazardtest::HazardTest;

// Checks when a pumpkin or an egg bursts, cracks or cooks, in a small empty room. Pumpkins come
// from a placement in the level, while eggs are instantiated from their own template, and both are
// handled through the same component. Hits are made up and handed straight to its collision
// callback, whereas fire and the egg's clock act through running frames. Because nothing bursts
// them in the first half second, tests let about 40 frames pass before the event they measure, and
// drain the sounds just before it.
constexpr const char* kRoom = "map 0 0\n............\n............\n............\n############\nend\nstart 10 1\n";

// Helpers for an egg with a given number of lives and for a hit of an exact speed, neither of
// which needs a placement in the level.
class PumpkinTest : public HazardTest {
protected:
    Pumpkin* Egg(int life) {
        GameObject* made = Instantiate(*scenes::EggTemplate(*GameVar::GetItem(72)), Cell(4, 1), Quaternion::identity());
        made->SetActive(true);
        auto* p = made->GetComponent<Pumpkin>();
        // Life is set after the object is activated and before the next frame runs, so the test's
        // number is the one in force when play goes on.
        p->life = life;
        return p;
    }
    // A hit by a collider of that tag (or a crusher's) at `speed`.
    void Hit(Pumpkin& p, const char* tag, bool crusher, float speed) {
        // The contact is built by hand and passed on directly, so the speed is exact and no
        // physics step has a say in it. The hitter exists just for the length of the call.
        GameObject* o = GameObject::Create("Hitter");
        if (tag) o->SetTag(tag);
        // What marks a crusher is the component on the hitter; it is disabled so that it does not
        // act by itself.
        if (crusher) o->AddComponent<Smoosher>()->SetEnabled(false);
        Collision contact;
        contact.collider = o->AddComponent<BoxCollider>();
        contact.gameObject = o;
        contact.relativeVelocity = {0, -speed};
        p.OnCollisionEnter(contact);
        Destroy(o);
    }
};

// The speeds lie on either side of the limits: 9 for a loose object, 18 for the hero or its feet,
// 15 for the hero on an egg, and 6 for a crusher.
TEST_F(PumpkinTest, AHardEnoughHitBurstsAPumpkinAndCracksAnEgg) {
    const struct {
        const char* name;
        bool egg;
        const char* tag;
        bool crusher;
        float speed;
        bool counts;
    } cases[] = {
        {"a loose object just under 9", false, nullptr, false, 8.9f, false},
        {"a loose object over 9", false, nullptr, false, 9.1f, true},
        {"the hero at 17", false, "Player", false, 17, false},
        {"the hero over 18", false, "Player", false, 18.1f, true},
        {"the hero's feet over 18", false, "Grounder", false, 18.1f, true},
        {"an egg: the hero over 15", true, "Player", false, 15.1f, true},
        {"an egg: the hero at 14", true, "Player", false, 14, false},
        {"a crusher over 6", false, nullptr, true, 6.1f, true},
        {"an egg: a crusher at 5", true, nullptr, true, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenHazards(std::string(kRoom) + "place 4 1 72\n"));
        Frames(2);
        Pumpkin* p = c.egg ? Egg(3) : Device<Pumpkin>(4, 1);
        ASSERT_NE(p, nullptr);
        Frames(1);
        if (!c.egg) {
            // A speed of 30 is above all the limits in the table, so just the early time can stop
            // this hit from counting.
            Hit(*p, c.tag, c.crusher, 30);
            EXPECT_FALSE(p->exploded) << "nothing bursts it in its first half second";
        }
        // 32 frames are about 0.53 s, which ends the half second of protection.
        Frames(32);
        play->TakeSounds();
        Hit(*p, c.tag, c.crusher, c.speed);
        if (c.egg) {
            // A hit that counts costs an egg one life, 3 to 2, with a crack sound; a pumpkin
            // bursts at the first one.
            EXPECT_EQ(p->life, c.counts ? 2 : 3);
            EXPECT_EQ(Count(play->TakeSounds(), Pumpkin::kCrackSound), c.counts ? 1 : 0);
        } else {
            EXPECT_EQ(p->exploded, c.counts);
            EXPECT_EQ(Count(play->TakeSounds(), Pumpkin::kBurstSound), c.counts ? 1 : 0);
        }
    }
}

TEST_F(PumpkinTest, FireBurstsAPumpkinForGoodUnlessTheMagnetHoldsIt) {
    ASSERT_TRUE(OpenHazards(std::string(kRoom) + "place 4 1 72\n"));
    Frames(2);
    Pumpkin* p = Device<Pumpkin>(4, 1);
    ASSERT_NE(p, nullptr);
    FireOn(*p).flaming = true;
    // Ten more frames after the first two make 0.2 s, still within the protection. The flame stays
    // set for the rest of the test.
    Frames(10);
    EXPECT_FALSE(p->exploded) << "not in its first half second";
    p->po->heldByMagnet = true;
    // By now the protection is over, so the magnet's hold is what keeps it whole; one frame after
    // release the same flame bursts it.
    Frames(40);
    EXPECT_FALSE(p->exploded) << "held by the magnet";
    p->po->heldByMagnet = false;
    const Handle<Pumpkin> h(p);
    play->TakeSounds();
    Frames(1);
    EXPECT_TRUE(!h.get() || h->exploded);
    EXPECT_EQ(Count(play->TakeSounds(), Pumpkin::kBurstSound), 1);
    EXPECT_EQ(pm().levelData->Placement(4, 1), nullptr) << "it never comes back";
}

TEST_F(PumpkinTest, ABurstPumpkinReleasesWhatWasPlacedInsideIt) {
    ASSERT_TRUE(OpenHazards(kRoom));
    auto placed = std::make_unique<Placement>();
    placed->type = 72;
    placed->inner = std::make_unique<Placement>();
    placed->inner->type = 71;
    // The level data takes ownership of the placement. It has to be there before the object is
    // generated at (6, 1), so that the pumpkin finds the bomb inside it.
    pm().levelData->SetPlacement(6, 1, std::move(placed));
    PlayObject* po = pr().GenerateObject(72, 6, 1, 0);
    ASSERT_NE(po, nullptr);
    Frames(40);
    auto* p = po->GetComponent<Pumpkin>();
    ASSERT_NE(p->mainObject.get(), nullptr);
    // Copied before the burst, since the pumpkin may be gone when the bomb's position is compared
    // with it.
    const Vector3 at = p->transform().position();
    // The bomb inside is not yet counted here, so the burst has to raise the number by exactly
    // one.
    const std::size_t before = All<Bomb>().size();
    p->Explode();
    std::vector<Bomb*> bombs = All<Bomb>();
    ASSERT_EQ(bombs.size(), before + 1);
    EXPECT_LT((bombs.back()->transform().position() - at).magnitude(), 1e-3f);
    EXPECT_TRUE(bombs.back()->GetComponent<PlayObject>()->spawned);
    EXPECT_EQ(pm().levelData->Placement(6, 1), nullptr);
    Frames(2);  // what it released outlives the pumpkin's placement
    EXPECT_EQ(All<Bomb>().size(), before + 1);
}

TEST_F(PumpkinTest, AnEggCracksEveryTwoToFiveSecondsAndHatchesAtItsLastLife) {
    ASSERT_TRUE(OpenHazards(kRoom));
    for (std::uint32_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        // Seeding makes the waits between cracks repeatable; three seeds try different waits
        // against the same limits.
        Random::InitState(seed);
        Pumpkin* p = Egg(3);
        const Handle<Pumpkin> egg(p);
        std::vector<float> cracks;
        float hatched = -1, t = 0;
        play->TakeSounds();
        // The cap of 20 s leaves room for three waits of at most 5 s, 15 s in all, and ends the
        // loop if the egg never hatches.
        for (int i = 0; i < 60 * 20 && hatched < 0; ++i) {
            Frames(1);
            t += scenes::PlayScenario::kFrame;
            // Sounds are drained every frame, so the time noted for a crack or the hatching is
            // exact to one frame.
            for (int s : play->TakeSounds()) {
                if (s == Pumpkin::kCrackSound) cracks.push_back(t);
                if (s == Pumpkin::kBurstSound) hatched = t;
            }
            if (cracks.size() == 1 && egg.get()) EXPECT_EQ(egg->crack->sprite(), egg->crackSprites[2]);
        }
        ASSERT_EQ(cracks.size(), 2u) << "it hops twice";
        ASSERT_GT(hatched, 0) << "and hatches at the third";
        // Each wait is measured from the event before it, the first from the egg's making. The
        // margin of 0.05 s is three frames.
        const float gaps[3] = {cracks[0], cracks[1] - cracks[0], hatched - cracks[1]};
        for (float g : gaps) {
            EXPECT_GE(g, Pumpkin::kHatchMin - 0.05f);
            EXPECT_LE(g, Pumpkin::kHatchMax + 0.05f);
        }
    }
}

TEST_F(PumpkinTest, FireCooksAnEggWhichReleasesNothing) {
    ASSERT_TRUE(OpenHazards(kRoom));
    Pumpkin* p = Egg(3);
    const Handle<Pumpkin> egg(p);
    // 40 frames are about 0.67 s: past the protection, but short of the 2 s at which the egg could
    // first crack by itself.
    Frames(40);
    play->TakeSounds();
    FireOn(*p).flaming = true;
    Frames(1);
    EXPECT_TRUE(!egg.get() || egg->exploded);
    const auto sounds = play->TakeSounds();
    // Fire ends the egg at once although it has three lives left, and the cook sound takes the
    // place of the burst sound.
    EXPECT_EQ(Count(sounds, Pumpkin::kCookSound), 1);
    EXPECT_EQ(Count(sounds, Pumpkin::kBurstSound), 0);
}

} // namespace
