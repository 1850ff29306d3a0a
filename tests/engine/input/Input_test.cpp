/*
 * Feeds input events into an Input object and checks what its static queries report afterwards.
 * Events pass through two stages: the instance methods collect them, and BeginFrame turns what was
 * collected into the state of one frame, so a query made before that call still sees the previous
 * frame. The first tests file events directly, a second fixture builds SDL events and sends them
 * through HandleSdlEvent, and the last ones cover controllers. The queries read the current
 * instance, which each fixture supplies by owning one.
 */
#include "engine/input/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kvx {
namespace {

class InputTest : public ::testing::Test {
protected:
    // Publishes what was filed since the last call and drops the edges, text and wheel movement of
    // the frame before.
    void Frame() { input.BeginFrame(); }

    Input input;
};

TEST_F(InputTest, KeyIsPressedHeldAndReleasedOnTheRightFrames) {
    input.PressKey(KeyCode::Space);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(Input::anyKeyDown());

    // Held state decides, not the number of down events: the key stays held but gives no second
    // down edge.
    input.PressKey(KeyCode::Space); // a second down while held is no new press
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::anyKey());
    EXPECT_FALSE(Input::anyKeyDown());

    input.ReleaseKey(KeyCode::Space);
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::anyKey());

    // An edge lasts exactly one frame, so an empty frame clears the release.
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));

    // Down and up between two frames: both edges show, the key is not held.
    input.PressKey(KeyCode::LeftShift);
    input.ReleaseKey(KeyCode::LeftShift);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift));
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
    EXPECT_FALSE(Input::GetKey(KeyCode::RightShift));
}

// Key events list what happened in order, even for a key without a code, while the held state has
// no entry for None. That is why the second event exists although GetKey(None) stays false.
TEST_F(InputTest, KeyEventsReportEveryKeyIncludingOnesWithoutACode) {
    input.PressKey(KeyCode::W);
    input.PressKey(KeyCode::None);
    input.ReleaseKey(KeyCode::W);
    input.PressMouseButton(1, {5, 5}); // mouse buttons are keys, but not key events
    Frame();
    const std::vector<KeyEvent>& events = Input::keyEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].keyCode, KeyCode::W);
    EXPECT_TRUE(events[0].down);
    EXPECT_EQ(events[1].keyCode, KeyCode::None);
    EXPECT_FALSE(events[2].down);
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
    EXPECT_TRUE(Input::GetKey(KeyCode::Mouse1));
    Frame();
    EXPECT_TRUE(Input::keyEvents().empty());
    // A code far outside the known keys must read as not held rather than index past the state.
    EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(5000)));
}

TEST_F(InputTest, LeftMouseButtonIsFingerZeroThroughEveryPhase) {
    input.PressMouseButton(0, {100, 200});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, (Vector2{100, 200}));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse0));

    // With nothing filed, a held touch stays in the list as Stationary with a zero delta.
    Frame();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Stationary);
    EXPECT_EQ(t.deltaPosition, (Vector2{0, 0}));
    EXPECT_TRUE(Input::GetMouseButton(0));

    // Moves within one frame are merged: the touch shows the last position, and its delta runs
    // from the previous frame's position, (130, 180) - (100, 200) = (30, -20).
    input.MoveMouse({110, 190});
    input.MoveMouse({130, 180});
    Frame();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, (Vector2{130, 180}));
    EXPECT_EQ(t.deltaPosition, (Vector2{30, -20}));
    EXPECT_EQ(Input::mousePosition(), (Vector2{130, 180}));

    // The phase compares where the frame began and ended, so a move out and back counts as no
    // movement.
    input.MoveMouse({135, 180});
    input.MoveMouse({130, 180}); // back where the frame began
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    // The release carries its own position, which the Ended touch reports even though no move
    // event led there.
    input.ReleaseMouseButton(0, {140, 170});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_EQ(t.position, (Vector2{140, 170}));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    // An ended touch is listed for one frame only. Asking for an index past the end then gives a
    // touch with finger id -1.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).fingerId, -1);

    // Other buttons and a bare mouse move make no touch.
    input.MoveMouse({1, 1});
    input.PressMouseButton(1, {1, 1});
    input.PressMouseButton(2, {1, 1});
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::GetMouseButton(2));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // A button number that doesn't exist reads as not held.
    EXPECT_FALSE(Input::GetMouseButton(9));
}

// A touch shows one phase per frame, so a quick tap is stretched: Began in the first frame, Ended
// in the second. Finger 4 going down again must wait until its first touch is finished and so
// begins in the third. Mouse button edges aren't stretched, and both show at once.
TEST_F(InputTest, TouchThatBeginsAndEndsBetweenFramesStillShowsItsBegan) {
    input.PressMouseButton(0, {10, 10});
    input.ReleaseMouseButton(0, {12, 10});
    input.TouchDown(4, {50, 50});
    input.TouchUp(4, {50, 50});
    input.TouchDown(4, {60, 60}); // the same finger again waits for its own turn
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The release position is kept back along with the Ended phase; the Began frame doesn't
    // consume it.
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{12, 10}));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);

    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{60, 60}));
}

// Two frames pass first so that the touches are past Began. Letting go then gives keys an ordinary
// up edge but ends touches as Canceled, which lets a caller tell an interruption from a finger
// being lifted.
TEST_F(InputTest, ReleaseAllLetsGoOfKeysButtonsAndTouches) {
    input.PressKey(KeyCode::A);
    input.PressMouseButton(0, {3, 3});
    input.TouchDown(2, {7, 7});
    Frame();
    Frame();
    input.ReleaseAll();
    input.ReleaseMouseButton(0, {3, 3}); // the real release arriving later changes nothing
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::anyKey());
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// Wheel steps add up, (0, 1) + (0.5, 1) = (0.5, 2), and text is appended in order. Both start
// empty again on the next frame.
TEST_F(InputTest, WheelAndTextCollectOverOneFrame) {
    input.ScrollMouse({0, 1});
    input.ScrollMouse({0.5f, 1});
    input.TypeText("ab");
    // Two bytes that form a single UTF-8 character; they must come through unchanged.
    input.TypeText("\xC3\xA9");
    Frame();
    EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0.5f, 2}));
    EXPECT_EQ(Input::inputString(), "ab\xC3\xA9");
    Frame();
    EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0, 0}));
    EXPECT_EQ(Input::inputString(), "");
}

// A plain test without the fixture, because the fixture's own instance would already be current
// and the null checks could not hold.
TEST(InputCurrent, QueriesWithoutAnInstanceAreNeutralAndTheLatestInstanceIsCurrent) {
    EXPECT_EQ(Input::Current(), nullptr);
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
    EXPECT_TRUE(Input::keyEvents().empty());
    EXPECT_EQ(Input::inputString(), "");
    Input outer;
    {
        Input inner;
        EXPECT_EQ(Input::Current(), &inner);
        inner.PressKey(KeyCode::A);
        inner.BeginFrame();
        EXPECT_TRUE(Input::GetKey(KeyCode::A));
    }
    // Destroying the inner instance makes the outer one current again. Key state belongs to an
    // instance, so the press made on the inner one is gone.
    EXPECT_EQ(Input::Current(), &outer);
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
}

// ---- SDL events as the window layer forwards them ----

class SdlInputTest : public InputTest {
protected:
    // The size is needed to convert coordinates: mouse rows are flipped against the last row, 599,
    // and finger fractions are scaled by 799 and 599.
    void SetUp() override { input.SetScreenSize(800, 600); }

    // A nonzero repeat marks a down event that the keyboard repeats while the key is held.
    void Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        input.HandleSdlEvent(e);
    }
    // Takes window pixels with y counted downwards, as SDL delivers them. The which value names
    // the mouse, and SDL_TOUCH_MOUSEID there marks one that SDL made from a finger.
    void Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        input.HandleSdlEvent(e);
    }
    void Motion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
        input.HandleSdlEvent(e);
    }
    // Takes positions as fractions of the window from 0 to 1, not pixels. The device is a
    // parameter so that a test can pass SDL_MOUSE_TOUCHID, the mark of a finger made from the
    // mouse.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        input.HandleSdlEvent(e);
    }
};

TEST_F(SdlInputTest, KeysMapToCodesAndRepeatsAreNoPresses) {
    Key(SDL_KEYDOWN, SDLK_a);
    Key(SDL_KEYDOWN, SDLK_KP_0);
    // A key with no code of its own still arrives as an event, under None.
    Key(SDL_KEYDOWN, SDLK_AUDIOPLAY);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Keypad0));
    ASSERT_EQ(Input::keyEvents().size(), 3u);
    EXPECT_EQ(Input::keyEvents()[2].keyCode, KeyCode::None);

    // A repeat is dropped entirely: it gives neither a down edge nor a key event.
    Key(SDL_KEYDOWN, SDLK_a, 1);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::keyEvents().empty());
    Key(SDL_KEYUP, SDLK_a);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::Keypad0));

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "q");
    input.HandleSdlEvent(text);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // Only the precise field is set, so the fraction must come from there. The flipped direction
    // reverses the sign, turning 1.5 into -1.5.
    wheel.wheel.preciseY = 1.5f;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    input.HandleSdlEvent(wheel);
    Frame();
    EXPECT_EQ(Input::inputString(), "q");
    EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0, -1.5f}));
}

TEST_F(SdlInputTest, MouseCoordinatesTurnBottomLeftAndTheLeftButtonTouches) {
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 0);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 0);
    Frame();
    EXPECT_EQ(Input::mousePosition(), (Vector2{10, 599})) << "the top row is the highest y";
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{10, 599}));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButton(1));

    // The bottom row, 599, becomes y 0. The touch was at y 599, so its delta is (20 - 10, 0 -
    // 599).
    Motion(20, 599);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{20, 0}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{10, -599}));

    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 20, 599);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

// Id 0 belongs to the mouse, so fingers start at 1 whatever ids SDL gives them. Four down events
// leave two touches, because the two copies made by SDL add none.
TEST_F(SdlInputTest, FingersGetIdsFromOneAndSdlsCopiesAreNotCountedTwice) {
    Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 78, 0.0f, 1.0f);
    // SDL's mouse made from the first finger, and SDL's finger made from the mouse.
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 400, 150, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f, SDL_MOUSE_TOUCHID);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    // Fractions count down from the top: y 0.25 becomes 599 - 149.75 = 449.25, and y 1 becomes 0.
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{0.5f * 799, 599 - 0.25f * 599}));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(1).position, (Vector2{0, 0}));
    EXPECT_TRUE(Input::GetMouseButton(0)) << "the copied mouse still reports its button";

    Finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 78, 0.0f, 1.0f);
    // With no down event there is no touch to move, so the event is ignored and the count stays at
    // 2.
    Finger(SDL_FINGERMOTION, 999, 0.5f, 0.5f); // a finger never seen going down
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);

    // Finger 78 has been reported as Ended, so its id 2 is free, while 77 still holds id 1.
    Finger(SDL_FINGERDOWN, 90, 0.2f, 0.2f); // the freed id is handed out again
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
}

TEST_F(InputTest, NoControllerMeansNothingHeldAndZeroAxes) {
    Frame();
    EXPECT_TRUE(Input::controllerNames().empty());
    for (const std::string& b : Input::ControllerButtonNames()) EXPECT_FALSE(Input::GetControllerButton(b)) << b;
    for (const std::string& a : Input::ControllerAxisNames()) EXPECT_EQ(Input::GetControllerAxis(a), 0.0f) << a;
    // SDL's own names, in SDL's order.
    const auto& buttons = Input::ControllerButtonNames();
    ASSERT_EQ(buttons.size(), static_cast<std::size_t>(Input::kControllerButtonCount));
    EXPECT_EQ(buttons.front(), "a");
    // Indexing with SDL's own constants checks the order of the names as well as their spelling.
    EXPECT_EQ(buttons[SDL_CONTROLLER_BUTTON_START], "start");
    EXPECT_EQ(buttons[SDL_CONTROLLER_BUTTON_DPAD_LEFT], "dpleft");
    EXPECT_EQ(Input::ControllerAxisNames(),
              (std::vector<std::string>{"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"}));
}

// Controllers are addressed by id when filing and merged when queried: a button counts as held if
// any controller holds it, and an axis gives the value of largest magnitude. Here -0.75 wins over
// 0.25 although it is the smaller number.
TEST_F(InputTest, ControllerButtonsAndAxesByName) {
    input.ConnectController(7, "Pad A");
    input.ConnectController(9, "Pad B");
    input.SetControllerButton(7, "a", true);
    input.SetControllerAxis(7, "leftx", 0.25f);
    input.SetControllerAxis(9, "leftx", -0.75f);
    input.SetControllerAxis(9, "righttrigger", 4.0f); // clamped
    Frame();
    EXPECT_EQ(Input::controllerNames(), (std::vector<std::string>{"Pad A", "Pad B"}));
    EXPECT_TRUE(Input::GetControllerButtonDown("a"));
    EXPECT_TRUE(Input::GetControllerButton("a"));
    EXPECT_FALSE(Input::GetControllerButton("b"));
    EXPECT_EQ(Input::GetControllerAxis("leftx"), -0.75f) << "the value farthest from 0 of any controller";
    EXPECT_EQ(Input::GetControllerAxis("righttrigger"), 1.0f);
    // An unknown name reads as not held, or as 0 for an axis, rather than failing.
    EXPECT_FALSE(Input::GetControllerButton("nonsense"));
    EXPECT_EQ(Input::GetControllerAxis("nonsense"), 0.0f);

    // The second pad takes over before the first lets go, so the merged button is never up in
    // between and shows no new down edge.
    input.SetControllerButton(9, "a", true); // held on both now
    input.SetControllerButton(7, "a", false);
    Frame();
    EXPECT_TRUE(Input::GetControllerButton("a"));
    EXPECT_FALSE(Input::GetControllerButtonDown("a")) << "already held elsewhere is no new press of pad 7";

    // Leaving has the same effect as releasing: the merged button gives an up edge, and the axis
    // falls back to the remaining pad's 0.25.
    input.DisconnectController(9);
    Frame();
    EXPECT_EQ(Input::controllerNames(), std::vector<std::string>{"Pad A"});
    EXPECT_FALSE(Input::GetControllerButton("a")) << "a controller that leaves lets go";
    EXPECT_TRUE(Input::GetControllerButtonUp("a"));
    EXPECT_EQ(Input::GetControllerAxis("leftx"), 0.25f);

    // Axes return to 0 too, though no axis event has arrived to say so.
    input.ReleaseAll();
    Frame();
    EXPECT_EQ(Input::GetControllerAxis("leftx"), 0.0f);
}

TEST_F(InputTest, ControllerEventsFromSdl) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    // No controller was connected under this id. Its first event is enough to make it known, with
    // a name built from the id.
    e.cbutton.which = 3;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_Y;
    input.HandleSdlEvent(e);
    // Cleared before reuse because SDL_Event is a union, and the button's fields share their
    // memory with the axis fields.
    e = {};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 3;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // The lowest 16-bit value lies one step farther from 0 than the highest, 32767. It must still
    // come out as exactly -1, not slightly beyond.
    e.caxis.value = -32768;
    input.HandleSdlEvent(e);
    Frame();
    EXPECT_TRUE(Input::GetControllerButtonDown("y"));
    EXPECT_EQ(Input::GetControllerAxis("lefty"), -1.0f);
    EXPECT_EQ(Input::controllerNames(), std::vector<std::string>{"Controller 3"}) << "known by its events";
}

} // namespace
} // namespace kvx
