/*
 * Turns pointer events into key presses by keeping the ids of the pointers on the key in
 * pointers_. Hold adds an id and Let removes it, and only the step from none to one calls Press,
 * which forwards the key text to the keyboard.
 */
#include "_Scripts/editor/KeyboardKey.h"

#include <algorithm>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/editor/Keyboard.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace {
const kvx::Color kHeldTint{0.7f, 0.7f, 0.75f, 1};
}

// Only pointers that are down reach here: the hovering mouse sends no enter or exit.
void KeyboardKey::OnPointerDown(kvx::PointerEventData& e) { Hold(e.pointerId); }
void KeyboardKey::OnPointerEnter(kvx::PointerEventData& e) { Hold(e.pointerId); }
void KeyboardKey::OnPointerUp(kvx::PointerEventData& e) { Let(e.pointerId); }
void KeyboardKey::OnPointerExit(kvx::PointerEventData& e) { Let(e.pointerId); }

void KeyboardKey::OnDisable() {
    // A key hidden while held would otherwise still count as held when shown again, and ignore the
    // next press.
    pointers_.clear();
    Tint();
}

void KeyboardKey::Hold(int pointerId) {
    // Down and enter may both arrive for one pointer; it counts once.
    if (std::find(pointers_.begin(), pointers_.end(), pointerId) != pointers_.end()) return;
    pointers_.push_back(pointerId);
    Tint();
    if (pointers_.size() == 1) Press();
}

void KeyboardKey::Let(int pointerId) {
    std::erase(pointers_, pointerId);
    Tint();
}

void KeyboardKey::Press() {
    Keyboard* k = keyboard.get();
    if (!k) return;
    if (title) {
        k->TitleKeyPressFast(key);
    } else {
        k->KeyPress(key);
        GameVar::Sound(kKeySound);
    }
}

void KeyboardKey::Tint() {
    if (kvx::Graphic* g = kvx::Graphic::On(gameObject())) g->SetTint(held() ? kHeldTint : kvx::Color::white());
}
