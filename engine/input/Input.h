#pragma once
// Keys, mouse and touches, sampled once per frame.
//
// Events arrive between frames, from SDL (the window layer pumps them and forwards them to
// HandleSdlEvent) or from a script (the queueing calls below); BeginFrame, the first thing
// in a frame, ends the previous frame's edges and applies the queued events in order, so
// everything game code reads stays fixed for the whole frame.
//
// The system always runs in touch mode: the left mouse button is also touch finger 0
// (began on press, moved or stationary while held, ended on release). Real fingers get
// ids from 1. Screen positions are pixels with the origin at the bottom left, y up.
//
// Game controllers are read by SDL's names of their buttons ("a", "b", "x", "y", "back",
// "guide", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder", "dpup",
// "dpdown", "dpleft", "dpright", "misc1", "paddle1" to "paddle4", "touchpad") and axes
// ("leftx", "lefty", "rightx", "righty": -1..1, y down positive as SDL gives it;
// "lefttrigger", "righttrigger": 0..1). With several controllers a button counts as held
// when any holds it and an axis reads the value farthest from 0. With none connected
// nothing is held and every axis reads 0.
//
// Game code reads the current instance through the static queries (no instance: nothing
// pressed, no touches). The last Input made that is still alive is current, so a test makes
// its own. Main thread only.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/input/KeyCode.h"

union SDL_Event;

namespace kvx {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vector2 position;
    Vector2 deltaPosition; // since the previous frame
    TouchPhase phase = TouchPhase::Canceled;
};

// A key going down or up this frame, for key capture; keys that have no code come as None.
struct KeyEvent {
    KeyCode keyCode = KeyCode::None;
    bool down = true;
};

class Input {
public:
    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    static Input* Current();

    // ---- feeding ----
    // The screen height flips SDL's top-left coordinates; event coordinates are taken as pixels.
    void SetScreenSize(int width, int height);
    // Keyboard, text, mouse, wheel and finger events; everything else is ignored.
    void HandleSdlEvent(const SDL_Event& event);
    void BeginFrame();

    // Scripted events, applied at the next BeginFrame like real ones. Mouse buttons: 0 left,
    // 1 right, 2 middle.
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    void MoveMouse(Vector2 position);
    void PressMouseButton(int button, Vector2 position);
    void ReleaseMouseButton(int button, Vector2 position);
    void ScrollMouse(Vector2 delta);
    void TouchDown(int fingerId, Vector2 position);
    void TouchMove(int fingerId, Vector2 position);
    void TouchUp(int fingerId, Vector2 position);
    void TouchCancel(int fingerId);
    void TypeText(std::string utf8);
    // Lets go of everything held (keys up, buttons up, touches cancelled, controller
    // buttons up and axes at 0), e.g. on focus loss.
    void ReleaseAll();

    // Game controllers, by an id of the caller's choice (SDL's instance id for real ones).
    // A button or axis event for an id not connected connects it under the name
    // "Controller <id>". Unknown button or axis names are ignored with a log line.
    void ConnectController(int id, std::string name);
    void DisconnectController(int id);
    void SetControllerButton(int id, std::string_view button, bool down);
    void SetControllerAxis(int id, std::string_view axis, float value);

    // ---- queries on the current instance ----
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();     // a key or mouse button is held
    static bool anyKeyDown(); // one went down this frame
    static int touchCount();
    // Touches in the order they began; out of range gives a cancelled touch with id -1.
    static Touch GetTouch(int index);
    static Vector2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mouseScrollDelta(); // wheel this frame, y positive away from the user
    static const std::string& inputString(); // text typed this frame (UTF-8)
    static const std::vector<KeyEvent>& keyEvents();

    // ---- game controllers on the current instance ----
    // Names of the connected controllers, in the order they connected.
    static std::vector<std::string> controllerNames();
    static bool GetControllerButton(std::string_view button);
    static bool GetControllerButtonDown(std::string_view button);
    static bool GetControllerButtonUp(std::string_view button);
    static float GetControllerAxis(std::string_view axis);
    // Every button and axis name, in SDL's order.
    static const std::vector<std::string>& ControllerButtonNames();
    static const std::vector<std::string>& ControllerAxisNames();
    static constexpr int kControllerButtonCount = 21;
    static constexpr int kControllerAxisCount = 6;

private:
    enum class EventType { KeyDown, KeyUp, MouseMove, ButtonDown, ButtonUp, Wheel, Text, TouchDown, TouchMove,
                           TouchUp, TouchCancel, ReleaseAll, PadAdded, PadRemoved, PadButton, PadAxis };
    struct Event {
        explicit Event(EventType t, int i = 0, Vector2 p = {}) : type(t), id(i), position(p) {}
        Event(EventType t, KeyCode k) : type(t), key(k) {}
        EventType type;
        KeyCode key = KeyCode::None;
        int id = 0;                // mouse button or finger id
        Vector2 position;          // or wheel delta
        bool mirrorToTouch = true; // a real mouse; SDL's mouse made from a finger is not mirrored
        std::string text;
        int control = 0;           // controller button or axis index
        float value = 0;           // controller axis value, or 1 / 0 for a button
    };
    struct Pad {
        int id = 0;
        std::string name;
        std::array<bool, kControllerButtonCount> held{};
        std::array<float, kControllerAxisCount> axes{};
    };
    struct SdlFinger {
        long long sdlId;
        int id;
    };
    struct TouchSlot {
        Touch touch;
        Vector2 frameStart; // position when the frame began
    };

    void Apply(const Event& e);
    void ApplyPad(const Event& e);
    Pad& PadFor(int id);
    void SetPadButton(Pad& pad, int button, bool down);
    void ApplyTouch(const Event& e);
    void SetKey(KeyCode key, bool down, bool report);
    TouchSlot* FindTouch(int fingerId);
    Vector2 FromSdl(float x, float y) const;
    int FingerFromSdl(long long sdlId, bool allocate);

    Input* previous_ = nullptr;
    int screenWidth_ = 0, screenHeight_ = 0;
    std::vector<Event> queue_;
    // A touch that began this frame ends next frame at the earliest, so its Began is seen.
    std::vector<Event> deferred_;
    std::vector<int> deferredFingers_; // fingers whose later events this frame wait as well
    std::vector<SdlFinger> sdlFingers_;

    std::vector<unsigned char> held_, down_, up_; // by key code
    int heldCount_ = 0, downCount_ = 0;
    std::vector<TouchSlot> touches_;
    bool mouseTouch_ = false; // finger 0 is the held left mouse button
    Vector2 mouse_;
    Vector2 scroll_;
    std::string text_;
    std::vector<KeyEvent> keyEvents_;
    std::vector<Pad> pads_;
    std::array<bool, kControllerButtonCount> padDown_{}, padUp_{};
};

} // namespace kvx
