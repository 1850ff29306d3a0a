// Pistons: the stroke under power, finished before each turn; taking the first resting
// object in front of the base, once, and carrying it on the head.
#include <gtest/gtest.h>

#include <algorithm>

#include "AssemblyTestSupport.h"
#include "_Scripts/objects/mechanisms/Attacher.h"
#include "_Scripts/objects/mechanisms/Piston.h"
#include "_Scripts/objects/mechanisms/Spring.h"
#include "_Scripts/objects/mechanisms/Weight.h"
#include "_Scripts/objects/power/PowerInput.h"

namespace {

using namespace kvx;
using asmtest::AssemblyTest;

// Picks a piston by the column of its placement, so the tests do not depend on the order of the
// list. It gives null when no piston stands in that column, and the callers dereference the result
// at once, so x must be a column the level text really fills.
Piston* At(const std::vector<Piston*>& all, int x) {
    for (Piston* p : all)
        if (p->po->xPos == x) return p;
    return nullptr;
}

// Measured from the head's parent, not from the field, so it can be compared with the piston's
// length directly.
float HeadY(const Piston& p) { return p.pistonHead->transform().localPosition().y; }

TEST_F(AssemblyTest, APistonFinishesEachStrokeBeforeItTurns) {
    // Stroke 3 on power; stroke 0; stroke 3 beside a battery.
    ASSERT_TRUE(OpenField("place 10 1 18 0 0 3\nplace 14 1 18 0 0 0\nplace 20 1 18 0 0 3\nplace 19 1 84\n"));
    auto all = All<Piston>();
    ASSERT_EQ(all.size(), 3u);
    Piston& p = *At(all, 10);
    Piston& none = *At(all, 14);
    Piston& battery = *At(all, 20);
    bool power = false;
    // Sets the power again at every call during a run and reads `power` by reference, so flipping
    // the flag between runs is enough. The piston at column 20 is left out: nothing but its
    // battery may explain its stroke.
    auto drive = [&] {
        for (Piston* q : {&p, &none}) q->powerInput->persistance = power ? 1.0f : 0.0f;
    };
    play->RunSeconds(0.3f, drive);
    EXPECT_FLOAT_EQ(p.length, 0);
    power = true;
    play->RunSeconds(0.1f, drive);
    // Two samples taken 0.1 s apart give the speed whatever delay came before the first one: 1
    // unit in 0.1 s is 10 units a second. Both must fall inside the stroke, and 0.2 s of power
    // covers at most about 2 of its 3 units.
    const float early = p.length;
    play->RunSeconds(0.1f, drive);
    EXPECT_NEAR(p.length - early, 1, 0.05f) << "10 units a second";
    play->RunSeconds(0.4f, drive);
    EXPECT_FLOAT_EQ(p.length, 3);
    EXPECT_FLOAT_EQ(HeadY(p), 3);
    // The arm is scaled to one more than the length: 3 + 1 = 4.
    EXPECT_NEAR(p.pistonArm->transform().localScale().y, 4, 1e-5f);
    EXPECT_FLOAT_EQ(none.length, 0) << "a stroke of 0 never moves";
    EXPECT_FLOAT_EQ(battery.length, 3) << "the battery beside it powers it";

    power = false;
    play->RunSeconds(0.1f, drive);
    // The piston must be caught partway back here, or the return of power would not test a turn in
    // the middle of a retraction.
    ASSERT_GT(p.length, 0);
    ASSERT_LT(p.length, 3);
    // Power back in the middle of the retraction: it retracts fully first.
    power = true;
    // Starts at the present length and can only go down, so 0 shows that the retraction ran to its
    // end, and the final length of 3 that a whole new stroke followed.
    float lowest = p.length;
    play->RunSeconds(0.6f, [&] {
        drive();
        lowest = std::min(lowest, p.length);
    });
    EXPECT_FLOAT_EQ(lowest, 0);
    EXPECT_FLOAT_EQ(p.length, 3);
}

TEST_F(AssemblyTest, APistonCatchesOncePerStrokeAndCarriesItsLoadOnTheHead) {
    ASSERT_TRUE(OpenField("place 10 1 18 0 0 3\n"));
    Piston& p = *One<Piston>();
    const Vector3 base = p.transform().position();
    bool power = true;
    auto drive = [&] { p.powerInput->persistance = power ? 1.0f : 0.0f; };
    play->RunSeconds(0.15f, drive);
    // The head must be well out before the box appears; otherwise a length below 0.5 after the
    // catch would not show that the stroke had started again.
    ASSERT_GT(p.length, 0.5f);
    PlayObject* load = Box({base.x, base.y + 1});
    play->RunFrames(2, drive);
    ASSERT_EQ(p.attached.get(), &load->gameObject());
    EXPECT_TRUE(load->attached);
    EXPECT_EQ(load->topParent.get(), p.po.get());
    EXPECT_LT(p.length, 0.5f) << "catching starts the stroke again from retracted";
    play->RunSeconds(0.6f, drive);
    EXPECT_NEAR(load->transform().position().y, base.y + 4, 0.05f) << "one cell ahead of the extended head";
    EXPECT_NE(load->rb.get(), nullptr) << "on a kinematic assembly the load keeps its body";

    // Uses the same spot as the first box, which is free again because that load now rides at base
    // + 4.
    PlayObject* second = Box({base.x, base.y + 1});
    play->RunSeconds(0.3f, drive);
    EXPECT_FALSE(second->attached) << "a piston carries one load";

    // Once the assembly turns under physics, the load is fixed to the head.
    Weight* w = GameObject::Create("Weight")->AddComponent<Weight>();
    // The weight is handed to the attacher directly, so no turning assembly has to be built. The
    // load then becomes a child of the head and gives up its body, which is why the piston's own
    // handle to that body must read null too.
    p.att->weight = w;
    play->RunFrames(2, drive);
    EXPECT_EQ(load->transform().parent(), &p.pistonHead->transform());
    EXPECT_EQ(load->rb.get(), nullptr);
    EXPECT_FALSE(p.attachedRb.get());
}

TEST_F(AssemblyTest, APistonTakesASpringWhole) {
    ASSERT_TRUE(OpenField("place 10 1 18\nplace 10 2 14\n"));
    play->RunFrames(5);
    Piston& p = *One<Piston>();
    const Spring* spring = One<Spring>();
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(p.attached.get(), &spring->gameObject()) << "the spring itself, not its moving box";
}

} // namespace
