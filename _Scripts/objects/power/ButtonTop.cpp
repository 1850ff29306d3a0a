/*
 * Contacts refill a step counter through Press and FixedUpdate drains it, so the pressed flag
 * outlives a contact by a few physics steps. Update turns that flag into the visible height, the
 * trigger object and the output's canPower.
 */
#include "_Scripts/objects/power/ButtonTop.h"

#include <algorithm>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/power/PowerSource.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/PlayServices.h"
#include "_Scripts/player/Grounder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

using namespace kvx;

bool ButtonTop::Presses(const Collider& other) {
    if (other.isTrigger()) return false;
    const GameObject& o = other.gameObject();
    return o.GetComponent<PlayObject>() || o.GetComponent<Grounder>() || o.GetComponent<PlayHero>();
}

void ButtonTop::Update() {
    if (GameVar::paused) return;
    newScale = pressed ? 0.25f : 1.0f;
    if (GameObject* t = trigger.get(); t && t->activeSelf() != pressed) t->SetActive(pressed);
    if (GameObject* top = buttonTop.get()) {
        const Vector3 s = top->transform().localScale();
        const Vector3 target{1, newScale, 1};
        const Vector3 d = target - s;
        const float step = kScaleSpeed * Time::deltaTime(), dist = d.magnitude();
        // Moves at a steady speed and lands exactly on the target. With 0.02 s frames the step is
        // 0.2, so the height goes 1, 0.8, 0.6, 0.4, 0.25.
        top->transform().SetLocalScale(dist <= step || dist < 1e-6f ? target : s + d * (step / dist));
    }
    if (PowerSource* out = ps.get()) out->canPower = pressed;
    if (delay > 0) delay = std::max(0.0f, delay - Time::deltaTime());
}

void ButtonTop::FixedUpdate() {
    if (pressTime <= 0) return;
    // Without a new contact the count runs 3, 2, 1, 0 and the last step releases the button.
    if (--pressTime == 0) pressed = false;
}

void ButtonTop::Press(Collider& other) {
    // The delay only blocks new presses; a button already down still runs out in FixedUpdate.
    if (GameVar::paused || delay > 0 || !Presses(other)) return;
    pressTime = kPressSteps;
    pressed = true;
}
