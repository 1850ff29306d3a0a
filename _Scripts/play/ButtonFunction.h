#pragma once
// The role of a polled on-screen button and its press-and-hold counter. Pollers (the hub
// while no play runs, ButtonListener on menu screens) call AddFrame for every frame a
// pointer is over the button and act only on the first frame of a press, when heldFrames
// is still 0. The count-down runs in Update, before the pollers' LateUpdate: after the last
// contact frame, one frame lowers holdDelay to 1, the next clears the press, so contact in
// that frame is a new press. A button never repeats by itself.
#include <string>

#include "_Scripts/play/INumberListener.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include "engine/core/Vector.h"

namespace kvx {
class GraphicRaycaster;
class Text;
}
class Keyboard;

class ButtonFunction final : public kvx::Component {
    KVX_COMPONENT(ButtonFunction)
public:
    static constexpr int kHoldDelay = 2;

    // "Jump", "Move Left", "Move Right", "Left", "Right", "Up", "Down", "Num", "Key".
    std::string type;
    // The key or digit entered by "Num" and "Key" buttons; "BACK" on the number pad deletes.
    std::string key;
    // Count held frames without a "Num" or "Key" role (arrows read as held while above 0).
    bool addFrames = false;
    kvx::Handle<Keyboard> keyboard;
    kvx::Handle<INumberListener> numListener;
    int heldFrames = 0;
    int holdDelay = 0;
    kvx::Handle<kvx::Text> buttonText;

    void Update() override { CountDown(); }
    void CountDown();
    // One more frame held.
    void AddFrame() {
        ++heldFrames;
        holdDelay = kHoldDelay;
    }

    // The button a poller acts on at a screen position: the selected object's button,
    // replaced by each button the raycaster hits there (the last hit wins). Selecting a
    // button teaches `raycaster` the one on the button's grandparent, which stays learnt.
    static ButtonFunction* FindAt(kvx::Vector2 position, kvx::Handle<kvx::GraphicRaycaster>& raycaster);
    // Runs `action` at every touch over a user-interface object that has not ended; with no
    // touches, at the mouse while it is over one with the left button held (`mouse`).
    template <class F>
    static void Poll(bool mouse, F&& action);
};

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

template <class F>
void ButtonFunction::Poll(bool mouse, F&& action) {
    kvx::EventSystem* events = kvx::EventSystem::current();
    if (!events) return;
    const int n = kvx::Input::touchCount();
    for (int i = 0; i < n; ++i) {
        const kvx::Touch t = kvx::Input::GetTouch(i);
        if (t.phase != kvx::TouchPhase::Ended && t.phase != kvx::TouchPhase::Canceled &&
            events->IsPointerOverGameObject(t.fingerId))
            action(t.position);
    }
    if (n == 0 && mouse && kvx::Input::GetMouseButton(0) && events->IsPointerOverGameObject(kvx::kMousePointerId))
        action(kvx::Input::mousePosition());
}
