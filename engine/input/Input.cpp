/*
 * Turns SDL events and scripted calls into one queue of events, and that queue into state that
 * stays fixed for a frame. Feeding calls only append to queue_; BeginFrame clears the previous
 * edges, then replays deferred_ and queue_ through Apply. From there keys and mouse buttons go to
 * SetKey, fingers and the mirrored left button to ApplyTouch, controllers to ApplyPad. ApplyTouch
 * may put an event back into deferred_ for the next frame. The static queries read whichever
 * instance g_current points to.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>

namespace kvx {
namespace {

Input* g_current = nullptr;

// Must pass before a key indexes held_, down_ or up_. Code 0 fails too, so it is never held.
bool ValidKey(KeyCode key) {
    const int c = static_cast<int>(key);
    return c > 0 && c < kKeyCodeCount;
}

bool Ended(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

// SDL numbers left 1, middle 2, right 3; ours left 0, right 1, middle 2, then the extras.
int ButtonFromSdl(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    // SDL's extra buttons start at 4, so 4 becomes 3 and 5 becomes 4, with no gap after middle.
    default: return button - 1;
    }
}

const std::string kNoText;
const std::vector<KeyEvent> kNoKeyEvents;

} // namespace

Input::Input()
    : held_(kKeyCodeCount), down_(kKeyCodeCount), up_(kKeyCodeCount) {
    previous_ = g_current;
    g_current = this;
}

Input::~Input() {
    // Hands the queries back to the instance that was current when this one was made; if a newer
    // one is current, it stays so.
    if (g_current == this) g_current = previous_;
}

Input* Input::Current() { return g_current; }

void Input::SetScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
}

// Rows run from 0 to height - 1: with a height of 600, y 0 becomes 599 and y 599 becomes 0. The
// height used is the one set when the event arrives, not when it is applied.
Vector2 Input::FromSdl(float x, float y) const { return {x, static_cast<float>(screenHeight_ - 1) - y}; }

// Gives a new finger the lowest id not in use and keeps it until the finger goes up. With 1 and 2
// down, lifting 1 makes the next finger 1 again. Returns -1 for an unknown finger unless allocate
// is set.
int Input::FingerFromSdl(long long sdlId, bool allocate) {
    for (const SdlFinger& f : sdlFingers_)
        if (f.sdlId == sdlId) return f.id;
    if (!allocate) return -1;
    int id = 1; // 0 belongs to the mouse
    while (std::any_of(sdlFingers_.begin(), sdlFingers_.end(), [&](const SdlFinger& f) { return f.id == id; })) ++id;
    sdlFingers_.push_back({sdlId, id});
    return id;
}

void Input::HandleSdlEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (event.key.repeat) return; // held keys stay held; repeats are no new presses
        queue_.emplace_back(event.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp,
                            KeyCodeFromSdl(event.key.keysym.sym));
        return;
    case SDL_TEXTINPUT: {
        Event e(EventType::Text);
        e.text = event.text.text;
        queue_.push_back(std::move(e));
        return;
    }
    case SDL_MOUSEMOTION: {
        Event e(EventType::MouseMove);
        e.position = FromSdl(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        // Motion that SDL made from a finger still moves the mouse position, but must not drive
        // finger 0: the real finger arrives as a touch of its own.
        e.mirrorToTouch = event.motion.which != SDL_TOUCH_MOUSEID;
        queue_.push_back(e);
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        Event e(event.type == SDL_MOUSEBUTTONDOWN ? EventType::ButtonDown : EventType::ButtonUp);
        e.id = ButtonFromSdl(event.button.button);
        e.position = FromSdl(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        e.mirrorToTouch = event.button.which != SDL_TOUCH_MOUSEID;
        queue_.push_back(e);
        return;
    }
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
        const float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        Event e(EventType::Wheel);
        e.position = {event.wheel.preciseX * sign, event.wheel.preciseY * sign};
        queue_.push_back(e);
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return; // SDL's copy of the mouse
        const int id = FingerFromSdl(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
        if (id < 0) return;
        // The id was looked up above, so the entry can go now. A new finger may take the same id
        // before the next frame; ApplyTouch then holds its down back until the end has been seen.
        if (event.type == SDL_FINGERUP)
            std::erase_if(sdlFingers_, [&](const SdlFinger& f) { return f.sdlId == event.tfinger.fingerId; });
        Event e(event.type == SDL_FINGERDOWN ? EventType::TouchDown
                : event.type == SDL_FINGERUP ? EventType::TouchUp
                                             : EventType::TouchMove);
        // The last pixel is size - 1: on a width of 800, x 1.0 gives 799 and 0.5 gives 399.5. The
        // max keeps an unset size of 0 from scaling by -1.
        e.id = id;
        // Finger coordinates are 0..1 across the window.
        e.position = FromSdl(event.tfinger.x * static_cast<float>(std::max(0, screenWidth_ - 1)),
                             event.tfinger.y * static_cast<float>(std::max(0, screenHeight_ - 1)));
        queue_.push_back(e);
        return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        Event e(EventType::PadButton, static_cast<int>(event.cbutton.which));
        e.control = event.cbutton.button;
        e.value = event.type == SDL_CONTROLLERBUTTONDOWN ? 1.0f : 0.0f;
        queue_.push_back(e);
        return;
    }
    case SDL_CONTROLLERAXISMOTION: {
        Event e(EventType::PadAxis, static_cast<int>(event.caxis.which));
        e.control = event.caxis.axis;
        // The raw range is lopsided: -32768 / 32767 is slightly below -1, hence the clamp.
        e.value = std::clamp(static_cast<float>(event.caxis.value) / 32767.0f, -1.0f, 1.0f);
        queue_.push_back(e);
        return;
    }
    default: return;
    }
}

void Input::PressKey(KeyCode key) { queue_.emplace_back(EventType::KeyDown, key); }
void Input::ReleaseKey(KeyCode key) { queue_.emplace_back(EventType::KeyUp, key); }

// Scripted mouse events keep mirrorToTouch at its default of true, so a scripted left press also
// starts touch finger 0.
void Input::MoveMouse(Vector2 position) { queue_.emplace_back(EventType::MouseMove, 0, position); }

void Input::PressMouseButton(int button, Vector2 position) {
    queue_.emplace_back(EventType::ButtonDown, button, position);
}

void Input::ReleaseMouseButton(int button, Vector2 position) {
    queue_.emplace_back(EventType::ButtonUp, button, position);
}

void Input::ScrollMouse(Vector2 delta) { queue_.emplace_back(EventType::Wheel, 0, delta); }

void Input::TouchDown(int fingerId, Vector2 position) {
    queue_.emplace_back(EventType::TouchDown, fingerId, position);
}

void Input::TouchMove(int fingerId, Vector2 position) {
    queue_.emplace_back(EventType::TouchMove, fingerId, position);
}

void Input::TouchUp(int fingerId, Vector2 position) {
    queue_.emplace_back(EventType::TouchUp, fingerId, position);
}

void Input::TouchCancel(int fingerId) { queue_.emplace_back(EventType::TouchCancel, fingerId); }

void Input::TypeText(std::string utf8) {
    Event e(EventType::Text);
    e.text = std::move(utf8);
    queue_.push_back(std::move(e));
}

// Queued like the rest, so keys pressed before it are released and keys pressed after it stay
// held.
void Input::ReleaseAll() { queue_.emplace_back(EventType::ReleaseAll); }

// Call once per frame: a second call would wipe the edges before game code has read them.
void Input::BeginFrame() {
    std::fill(down_.begin(), down_.end(), 0);
    std::fill(up_.begin(), up_.end(), 0);
    padDown_.fill(false);
    padUp_.fill(false);
    downCount_ = 0;
    scroll_ = {};
    text_.clear();
    keyEvents_.clear();
    // A finished touch has been readable for one frame and leaves now. Its slot must be gone
    // before the replay below, or a held-back down of the same finger would be deferred once more.
    std::erase_if(touches_, [](const TouchSlot& s) { return Ended(s.touch.phase); });
    for (TouchSlot& s : touches_) {
        s.touch.phase = TouchPhase::Stationary;
        s.touch.deltaPosition = {};
        s.frameStart = s.touch.position;
    }
    // Events held back from the previous frame come first: they happened first.
    std::vector<Event> events = std::move(deferred_);
    // Both lists are emptied before the replay because Apply may fill them again for the next
    // frame.
    deferred_.clear();
    deferredFingers_.clear();
    events.insert(events.end(), std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
    queue_.clear();
    for (const Event& e : events) Apply(e);
}

// Keeps held_, the edges and the two counts in step. Only a change of state makes an edge, so a
// second down on a held key sets none. A press and release within one frame leave held_ at 0 with
// both edges set, so a quick tap is still seen. Mouse buttons and ReleaseAll pass report as false
// and add nothing to keyEvents_.
void Input::SetKey(KeyCode key, bool down, bool report) {
    if (report) keyEvents_.push_back({key, down});
    if (!ValidKey(key)) return;
    const auto i = static_cast<std::size_t>(key);
    if (down && !held_[i]) {
        held_[i] = 1;
        down_[i] = 1;
        ++heldCount_;
        ++downCount_;
    } else if (!down && held_[i]) {
        held_[i] = 0;
        up_[i] = 1;
        --heldCount_;
    }
}

void Input::Apply(const Event& e) {
    switch (e.type) {
    case EventType::KeyDown: SetKey(e.key, true, true); break;
    case EventType::KeyUp: SetKey(e.key, false, true); break;
    case EventType::Text: text_ += e.text; break;
    case EventType::Wheel:
        scroll_.x += e.position.x;
        scroll_.y += e.position.y;
        break;
    case EventType::MouseMove:
        mouse_ = e.position;
        if (e.mirrorToTouch && mouseTouch_) ApplyTouch(Event(EventType::TouchMove, 0, e.position));
        break;
    case EventType::ButtonDown:
    case EventType::ButtonUp: {
        const bool down = e.type == EventType::ButtonDown;
        mouse_ = e.position;
        if (e.id < 0 || e.id >= kMouseButtonCount) break;
        SetKey(MouseButtonKey(e.id), down, false);
        if (e.id != 0 || !e.mirrorToTouch) break;
        // mouseTouch_ pairs each mirrored press with one release. A second press starts no new
        // touch, and a release that follows ReleaseAll does not end the touch again.
        if (down && !mouseTouch_) {
            mouseTouch_ = true;
            ApplyTouch(Event(EventType::TouchDown, 0, e.position));
        } else if (!down && mouseTouch_) {
            mouseTouch_ = false;
            ApplyTouch(Event(EventType::TouchUp, 0, e.position));
        }
        break;
    }
    case EventType::TouchDown:
    case EventType::TouchMove:
    case EventType::TouchUp:
    case EventType::TouchCancel: ApplyTouch(e); break;
    case EventType::ReleaseAll:
        // Goes through SetKey so that each held key gets its up edge and heldCount_ returns to 0.
        // Mouse buttons are held as keys, so the loop covers them.
        for (int k = 1; k < kKeyCodeCount; ++k)
            if (held_[static_cast<std::size_t>(k)]) SetKey(static_cast<KeyCode>(k), false, false);
        mouseTouch_ = false;
        // Canceling adds and removes no slot, so the index stays good. A touch that began in this
        // same frame still shows Began and is canceled in the next.
        for (std::size_t i = 0; i < touches_.size(); ++i)
            if (!Ended(touches_[i].touch.phase))
                ApplyTouch(Event(EventType::TouchCancel, touches_[i].touch.fingerId));
        for (Pad& pad : pads_) {
            for (int b = 0; b < kControllerButtonCount; ++b) SetPadButton(pad, b, false);
            pad.axes.fill(0);
        }
        break;
    case EventType::PadAdded:
    case EventType::PadRemoved:
    case EventType::PadButton:
    case EventType::PadAxis: ApplyPad(e); break;
    }
}

Input::TouchSlot* Input::FindTouch(int fingerId) {
    for (TouchSlot& s : touches_)
        if (s.touch.fingerId == fingerId) return &s;
    return nullptr;
}

// Moves one finger through its phases so that no begin or end is skipped. Finger 3 going down, up
// and down in one batch takes three frames: Began, with the other two events deferred; then Ended,
// with the second down deferred again; then the old slot is removed and that down makes a new
// Began.
void Input::ApplyTouch(const Event& e) {
    const auto defer = [&] {
        if (std::find(deferredFingers_.begin(), deferredFingers_.end(), e.id) == deferredFingers_.end())
            deferredFingers_.push_back(e.id);
        deferred_.push_back(e);
    };
    // Once one event of a finger waits, its later ones must wait too, or a following down or move
    // would overtake it. Other fingers go on unaffected.
    if (std::find(deferredFingers_.begin(), deferredFingers_.end(), e.id) != deferredFingers_.end()) {
        defer();
        return;
    }
    TouchSlot* slot = FindTouch(e.id);
    switch (e.type) {
    case EventType::TouchDown:
        if (!slot) {
            touches_.push_back({{e.id, e.position, {}, TouchPhase::Began}, e.position});
        } else if (Ended(slot->touch.phase)) {
            defer(); // the same finger again: next frame, after its end has been seen
        } else {
            ApplyTouch(Event(EventType::TouchMove, e.id, e.position));
        }
        return;
    case EventType::TouchMove:
        if (!slot || Ended(slot->touch.phase)) return;
        slot->touch.position = e.position;
        // Measured from frameStart, not added up: x going from 10 to 20 and back to 10 gives 0. A
        // touch that just began keeps Began even when it moves, so its start is not lost.
        slot->touch.deltaPosition = {e.position.x - slot->frameStart.x, e.position.y - slot->frameStart.y};
        if (slot->touch.phase != TouchPhase::Began)
            slot->touch.phase = slot->touch.deltaPosition.sqrMagnitude() > 0 ? TouchPhase::Moved : TouchPhase::Stationary;
        return;
    case EventType::TouchUp:
    case EventType::TouchCancel:
        if (!slot || Ended(slot->touch.phase)) return;
        if (slot->touch.phase == TouchPhase::Began) {
            defer();
            return;
        }
        // A cancel event carries no position, so the touch keeps its last one.
        if (e.type == EventType::TouchUp) {
            slot->touch.position = e.position;
            slot->touch.deltaPosition = {e.position.x - slot->frameStart.x, e.position.y - slot->frameStart.y};
        }
        slot->touch.phase = e.type == EventType::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
        return;
    default: return;
    }
}

// ---- queries ----

bool Input::GetKey(KeyCode key) {
    return g_current && ValidKey(key) && g_current->held_[static_cast<std::size_t>(key)];
}
bool Input::GetKeyDown(KeyCode key) {
    return g_current && ValidKey(key) && g_current->down_[static_cast<std::size_t>(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    return g_current && ValidKey(key) && g_current->up_[static_cast<std::size_t>(key)];
}
// The counts kept by SetKey save a scan of the arrays. Controller buttons are not included.
bool Input::anyKey() { return g_current && g_current->heldCount_ > 0; }
bool Input::anyKeyDown() { return g_current && g_current->downCount_ > 0; }

int Input::touchCount() { return g_current ? static_cast<int>(g_current->touches_.size()) : 0; }

Touch Input::GetTouch(int index) {
    if (!g_current || index < 0 || index >= touchCount()) return {};
    return g_current->touches_[static_cast<std::size_t>(index)].touch;
}

Vector2 Input::mousePosition() { return g_current ? g_current->mouse_ : Vector2{}; }

bool Input::GetMouseButton(int button) {
    return button >= 0 && button < kMouseButtonCount && GetKey(MouseButtonKey(button));
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < kMouseButtonCount && GetKeyDown(MouseButtonKey(button));
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button < kMouseButtonCount && GetKeyUp(MouseButtonKey(button));
}

Vector2 Input::mouseScrollDelta() { return g_current ? g_current->scroll_ : Vector2{}; }
// Refers to the live text, which the next BeginFrame clears; copy it to keep it longer.
const std::string& Input::inputString() { return g_current ? g_current->text_ : kNoText; }
const std::vector<KeyEvent>& Input::keyEvents() { return g_current ? g_current->keyEvents_ : kNoKeyEvents; }

} // namespace kvx
