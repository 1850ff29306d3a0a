#include "_Scripts/play/TouchButton.h"

void TouchButton::Press() {
    if (!held) {
        // A callback may change the list (a screen rebinding its buttons); call a copy.
        const auto calls = firstPress;
        for (const auto& call : calls)
            if (call) call();
    }
    held = true;
}
