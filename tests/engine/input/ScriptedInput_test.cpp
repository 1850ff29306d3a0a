/*
 * Plays a script of key, text, touch and scroll steps into Input and checks what a game would read
 * on each frame. Steps are attached to frame numbers first; then each round applies one frame of
 * the script, begins the input frame and queries the static getters.
 */
#include "engine/input/ScriptedInput.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace kvx {
namespace {

TEST(ScriptedInput, StepsLandOnTheirFramesInWrittenOrder) {
    Input input;
    ScriptedInput script;
    // Going back to frame 1 appends to it, so the text reads "ab" and not "ba".
    script.At(1).Hold(KeyCode::D, 2).Type("a").At(1).Type("b");
    script.At(2).Tap({50, 60});
    script.At(4).TouchDown(3, {1, 1}).TouchMove(3, {2, 1}).At(5).TouchUp(3, {4, 1}).Scroll({0, 1});

    struct Expect {
        bool held, pressed, released;
        int touches;
        // Compared only when touches is not zero; the Canceled rows are fillers.
        TouchPhase phase;
    };
    const Expect frames[] = {
        {false, false, false, 0, TouchPhase::Canceled}, // 0: nothing yet
        {true, true, false, 0, TouchPhase::Canceled},   // 1: D goes down
        {true, false, false, 1, TouchPhase::Began},     // 2: held; the tap begins
        {false, false, true, 1, TouchPhase::Ended},     // 3: D up after 2 frames; the tap ends
        {false, false, false, 1, TouchPhase::Began},    // 4: finger 3 down (moved in its first frame)
        {false, false, false, 1, TouchPhase::Ended},    // 5: and up
        {false, false, false, 0, TouchPhase::Canceled}, // 6: gone
    };
    for (int f = 0; f < 7; ++f) {
        EXPECT_EQ(script.frame(), f);
        // Apply comes before BeginFrame so that the steps show in this same frame. It also moves
        // the script on by one frame, which is why frame() is read first.
        script.Apply(input);
        input.BeginFrame();
        const Expect& e = frames[f];
        EXPECT_EQ(Input::GetKey(KeyCode::D), e.held) << "frame " << f;
        EXPECT_EQ(Input::GetKeyDown(KeyCode::D), e.pressed) << "frame " << f;
        EXPECT_EQ(Input::GetKeyUp(KeyCode::D), e.released) << "frame " << f;
        // Fatal on mismatch, because GetTouch(0) below needs a touch to exist.
        ASSERT_EQ(Input::touchCount(), e.touches) << "frame " << f;
        if (e.touches) {
            EXPECT_EQ(Input::GetTouch(0).phase, e.phase) << "frame " << f;
        }
        if (f == 1) {
            EXPECT_EQ(Input::inputString(), "ab");
        }
        if (f == 2) {
            EXPECT_EQ(Input::GetTouch(0).position, (Vector2{50, 60}));
        }
        if (f == 4) {
            EXPECT_EQ(Input::GetTouch(0).position, (Vector2{2, 1}));
        }
        if (f == 5) {
            EXPECT_EQ(Input::GetTouch(0).position, (Vector2{4, 1}));
            EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0, 1}));
        }
        EXPECT_EQ(script.finished(), f >= 5);
    }
}

} // namespace
} // namespace kvx
