// Routines: scaled and unscaled waits, frames and steps, nesting, and their end with the component.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace kvx;

namespace {

class Host : public Component {
    KVX_COMPONENT(Host)
public:
    // Both results sit behind shared pointers, so a test can copy the pointer, let the component
    // be destroyed, and still read what its routines did last.
    std::shared_ptr<int> steps = std::make_shared<int>(0);
    std::shared_ptr<bool> cleaned = std::make_shared<bool>(false);

    Routine Seconds(float s) {
        co_await WaitSeconds(s);
        ++*steps;
    }
    Routine Realtime(float s) {
        co_await WaitSecondsRealtime(s);
        ++*steps;
    }
    Routine Frames() {
        for (;;) {
            ++*steps;
            co_await NextFrame();
        }
    }
    // The 100 s wait outlasts every test here, so the guard's destructor can run only when the
    // suspended coroutine frame is destroyed. The guard holds its own copy of the flag pointer and
    // doesn't reach back into the host while it is torn down.
    Routine Guarded() {
        // Runs its destructor when the routine is ended from outside.
        struct Guard {
            std::shared_ptr<bool> flag;
            ~Guard() { *flag = true; }
        } g{cleaned};
        co_await WaitSeconds(100);
        ++*steps;
    }
    // Adds 10 where Parent adds 1, so one total tells how many of each have run.
    Routine Child() {
        co_await WaitSeconds(0.1f);
        *steps += 10;
    }
    Routine Parent() {
        co_await Child();
        ++*steps;
        co_await Child();
        ++*steps;
    }
    // Ends its own routine while its body is still executing. The body goes on to the next wait
    // and must not be resumed from there, or the second increment would show.
    Routine StopSelf() {
        ++*steps;
        StopAllRoutines();
        co_await NextFrame();
        ++*steps;
    }
};

struct RoutineTest : ::testing::Test {
    Engine engine;
    // Declared after the engine because members are built in order: the object is created while an
    // engine already exists.
    Host* host = GameObject::Create("host")->AddComponent<Host>();
};

} // namespace

// The 40 frames make 0.8 s of unscaled time and none of scaled time. After the scale returns to 1,
// 24 frames give 0.48 s, just short of 0.5, and two more give 0.52, clear of rounding at the exact
// limit.
TEST_F(RoutineTest, ScaledWaitStandsStillAtTimeScaleZeroUnscaledDoesNot) {
    host->StartRoutine(host->Seconds(0.5f));
    host->StartRoutine(host->Realtime(0.5f));
    engine.SetTimeScale(0);
    engine.RunFrames(40, 0.02f);
    EXPECT_EQ(*host->steps, 1) << "only the unscaled wait finished";
    engine.SetTimeScale(1);
    engine.RunFrames(24, 0.02f);
    EXPECT_EQ(*host->steps, 1);
    engine.RunFrames(2, 0.02f);
    EXPECT_EQ(*host->steps, 2);
    EXPECT_EQ(engine.runningRoutineCount(), 0u);
}

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenOncePerFrame) {
    host->StartRoutine(host->Frames());
    EXPECT_EQ(*host->steps, 1);
    engine.RunFrames(3);
    EXPECT_EQ(*host->steps, 4);
}

TEST_F(RoutineTest, NestedRoutinesRunInSequence) {
    host->StartRoutine(host->Parent());
    // Gives 10 from the child and 1 from the parent; the second child has started by now but not
    // finished.
    engine.RunFrames(7, 0.02f); // 0.14 s: first child done
    EXPECT_EQ(*host->steps, 11);
    engine.RunFrames(6, 0.02f);
    EXPECT_EQ(*host->steps, 22);
}

TEST_F(RoutineTest, EndsWithItsComponentAndRunsNoFurther) {
    host->StartRoutine(host->Guarded());
    host->StartRoutine(host->Frames());
    // Copied before the destroy, since the host can't be read once it is gone.
    auto steps = host->steps;
    auto cleaned = host->cleaned;
    engine.RunFrames(2);
    const int before = *steps;
    // Takes effect during the next frame, not here: Frames still gets one more step, which is the
    // 1 added to before below.
    Destroy(&host->gameObject());
    engine.RunFrames(1);
    EXPECT_TRUE(*cleaned) << "the routine's frame was destroyed with its component";
    engine.RunFrames(5);
    EXPECT_EQ(*steps, before + 1) << "ran in the frame of the destroy, never after";
    EXPECT_EQ(engine.runningRoutineCount(), 0u);
}

TEST_F(RoutineTest, DeactivationEndsRoutinesAndStopSelfIsSafe) {
    host->StartRoutine(host->Frames());
    host->gameObject().SetActive(false);
    // Checked with no frame run in between, so deactivation has to end the routines at once.
    // Activating the object again doesn't bring them back.
    EXPECT_EQ(engine.runningRoutineCount(), 0u);
    host->gameObject().SetActive(true);
    host->StartRoutine(host->StopSelf());
    engine.RunFrames(3);
    EXPECT_EQ(*host->steps, 2) << "Frames ran once, StopSelf once before stopping itself";
}

TEST_F(RoutineTest, WaitUntilPollsACondition) {
    bool ready = false;
    int after = 0;
    struct Poller : Component {
        KVX_COMPONENT(Poller)
    };
    // The state comes in as reference parameters, which the coroutine frame keeps as references.
    // Both locals must therefore outlive the routine, which finishes in the fourth frame.
    auto routine = [](bool& flag, int& out) -> Routine {
        co_await WaitUntil([&flag] { return flag; });
        ++out;
    };
    host->StartRoutine(routine(ready, after));
    engine.RunFrames(3);
    EXPECT_EQ(after, 0);
    ready = true;
    engine.RunFrames(1);
    EXPECT_EQ(after, 1);
}
