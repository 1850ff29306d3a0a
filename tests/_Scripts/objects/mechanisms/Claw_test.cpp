// Claws: what they refuse to grab, holding at their own place and turn, and the delays
// after letting go.
#include <gtest/gtest.h>

#include <functional>

#include "AssemblyTestSupport.h"
#include "_Scripts/objects/mechanisms/Claw.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "scenes/AssemblyTemplates.h"

namespace {

using namespace kvx;
using asmtest::AssemblyTest;

// The fixture makes claws straight from a template, with or without a need for power, and the
// tests either call Grab directly or leave the claw to take what lies in its area. Holding shows
// on both sides: the claw's grabbing flag, and the claw reference of the object or the clawed flag
// of the hero. What differs between the ways of letting go is grabDelay, which is set after a
// plain release or a jump but not after a loss of power.
class ClawTest : public AssemblyTest {
protected:
    Claw* MakeClaw(Vector2 p, bool needPower) {
        GameObject* t = scenes::ClawTemplate(ItemOf(98), needPower);
        GameObject* o = Instantiate(*t, {p.x, p.y, 0}, Quaternion::identity());
        auto* po = o->GetComponent<PlayObject>();
        po->spawned = true;
        // The claw was not placed by the level text, so it gets -1 for both coordinates instead of
        // a real cell.
        po->xPos = po->yPos = -1;
        return o->GetComponent<Claw>();
    }
};

TEST_F(ClawTest, AClawRefusesWhatItMayNotHold) {
    ASSERT_TRUE(OpenField(""));
    play->RunFrames(2);
    PlayerController* h = hero();
    struct Case {
        const char* what;
        // The target is a function so that each object comes into being only when its case runs,
        // after the claw that is to grab it.
        std::function<RigidBody*()> target;
        bool grabs;
    };
    // The order of the hero cases matters, since they share one hero: the first mounts him, the
    // second clears that and gives him to another claw, and the last frees him again.
    const Case cases[] = {
        {"a resting object", [&] { return Box({20, 8})->rb.get(); }, true},
        {"a falling object", [&] { return Box({20, 8}, RigidBodyType::Dynamic)->rb.get(); }, true},
        {"a vine chunk", [&] { auto* b = Box({20, 8}); b->gameObject().SetTag("Vine Chunk"); return b->rb.get(); }, false},
        {"a power input of its own", [&] {
             auto* o = GameObject::Create("Loose Input");
             o->AddComponent<PowerInput>();
             return o->AddComponent<RigidBody>();
         }, false},
        {"an object marked noGrab", [&] { auto* b = Box({20, 8}); b->noGrab = true; return b->rb.get(); }, false},
        {"an object another claw holds", [&] {
             auto* b = Box({20, 8});
             b->claw = MakeClaw({30, 8}, false);
             return b->rb.get();
         }, false},
        {"an object riding a minecart", [&] { auto* b = Box({20, 8}); b->minecart = true; return b->rb.get(); }, false},
        {"the mounted hero", [&] { h->mounted = true; return h->Body(); }, false},
        {"the hero another claw holds", [&] { h->mounted = false; h->claw = MakeClaw({30, 8}, false); return h->Body(); }, false},
        {"the free hero", [&] { h->claw.reset(); h->clawed = false; return h->Body(); }, true},
    };
    for (const Case& c : cases) {
        Claw* claw = MakeClaw({20, 9}, false);
        RigidBody* body = c.target();
        EXPECT_EQ(claw->Grab(*body), c.grabs) << c.what;
        EXPECT_EQ(claw->grabbing, c.grabs) << c.what;
        if (!c.grabs) continue;
        // A body need not carry a PlayObject, so the back reference is checked only where there is
        // one.
        PlayObject* held = body->GetComponent<PlayObject>();
        if (held) EXPECT_EQ(held->claw.get(), claw) << c.what;
        // A resting box is something a claw accepts, as the first case shows, so a refusal here
        // can only come from the claw being occupied.
        EXPECT_FALSE(claw->Grab(*Box({21, 8})->rb.get())) << c.what << ": a claw holds one thing";
        claw->StopGrab();
    }
    // The hero's flag is read after another frame rather than straight after the release.
    play->RunFrames(1);
    EXPECT_FALSE(h->clawed) << "the hero is let go";
}

TEST_F(ClawTest, AReleasedClawWaitsButOneThatLostPowerGrabsAgainAtOnce) {
    ASSERT_TRUE(OpenField(""));
    play->RunFrames(2);
    Claw* claw = MakeClaw({20.5f, 8.5f}, false);
    PlayObject* box = Box({20.5f, 8.3f});
    play->RunFrames(3);
    ASSERT_TRUE(claw->grabbing) << "it grabs what stays in its area";
    // The box started at 8.3, so it was pulled to the claw's height and not merely held where it
    // lay.
    EXPECT_NEAR(box->transform().position().y, 8.5f, 1e-4f) << "held at the claw's own place";
    EXPECT_TRUE(box->rb->isKinematic());
    claw->StopGrab();
    EXPECT_FLOAT_EQ(claw->grabDelay, Claw::kRegrabDelay);
    // After 0.3 s the half-second delay is still running; another 0.4 s brings the total to 0.7 s,
    // which is past it.
    play->RunSeconds(0.3f);
    EXPECT_FALSE(claw->grabbing) << "half a second before it grabs again";
    play->RunSeconds(0.4f);
    EXPECT_TRUE(claw->grabbing);

    Claw* powered = MakeClaw({25.5f, 8.5f}, true);
    PlayObject* other = Box({25.5f, 8.3f});
    bool power = true;
    // The input's value is written anew each frame, and power is captured by reference, so
    // flipping the variable switches the supply for the next run.
    auto drive = [&] { powered->input->persistance = power ? 1.0f : 0.0f; };
    play->RunFrames(4, drive);
    ASSERT_TRUE(powered->grabbing);
    EXPECT_EQ(other->claw.get(), powered);
    power = false;
    play->RunFrames(3, drive);
    EXPECT_FALSE(powered->grabbing) << "it lets go when the power fails";
    EXPECT_LE(powered->grabDelay, 0);
    power = true;
    // Six frames are far shorter than the regrab delay, so grabbing again here proves that none
    // was set.
    play->RunFrames(6, drive);
    EXPECT_TRUE(powered->grabbing) << "and grabs again as soon as it is back";
}

TEST_F(ClawTest, AClawGivenToAnObjectHoldsItOrRemovesItself) {
    ASSERT_TRUE(OpenField(""));
    play->RunFrames(2);
    GameObject* templ = scenes::ClawTemplate(ItemOf(98), false);
    PlayObject* held = Box({20.5f, 8.5f});
    PlayObject* refused = Box({24.5f, 8.5f});
    refused->noGrab = true;
    Claw* holding = GiveModifier(*templ, *held)->GetComponent<Claw>();
    // This claw removes itself, so it is kept as a handle that can be asked whether the object
    // still exists.
    Handle<GameObject> removed = GiveModifier(*templ, *refused);
    play->RunFrames(3);
    EXPECT_TRUE(holding->grabbing);
    EXPECT_EQ(held->claw.get(), holding);
    EXPECT_FALSE(removed.get()) << "a claw that cannot hold its object goes";
}

TEST_F(ClawTest, TheHeroJumpingOffOpensTheClaw) {
    ASSERT_TRUE(OpenField(""));
    play->RunFrames(10);
    PlayerController* h = hero();
    Claw* claw = MakeClaw({pos().x, pos().y + 2}, false);
    // Grab is called directly, so the hero does not have to be inside the claw's area, two units
    // above him. The height check that follows shows that he is carried up to it.
    ASSERT_TRUE(claw->Grab(*h->Body()));
    play->RunFrames(5);
    EXPECT_TRUE(h->clawed);
    EXPECT_NEAR(pos().y, claw->transform().position().y, 1e-3f);
    Hold(KeyCode::Space, 0, 0.2f);
    play->RunFrames(6);
    EXPECT_FALSE(claw->grabbing);
    EXPECT_FALSE(h->clawed);
    EXPECT_GT(claw->grabDelay, 0) << "it waits before it grabs again";
}

} // namespace
