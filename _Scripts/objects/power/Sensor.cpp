/*
 * Turns touches or fire into a pressed flag and passes it to a sprite, a trigger object and a
 * power source. Trigger callbacks set the flag and a hold time, FixedUpdate counts that time down,
 * and Update publishes the flag every frame. Fire sensors skip the callbacks and the count-down
 * and copy their flag from FireInput.
 */
#include "_Scripts/objects/power/Sensor.h"

#include "_Scripts/objects/fire/FireInput.h"
#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/objects/power/PowerSource.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/CircleCollider.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

void Sensor::Start() {
    ps = gameObject().GetComponent<PowerSource>();
    sr = gameObject().GetComponent<SpriteRenderer>();
    po = gameObject().GetComponent<PlayObject>();
    // A random start spreads the stay checks of several sensors over different frames.
    triggerTick = Random::Range(0, 10);
    if (type == SensorType::Fire) {
        fi = gameObject().GetComponent<FireInput>();
        return;
    }
    // Values other than 0 and 1 keep the template's type. A range option of 1 gives a radius of
    // 1.5.
    const float who = power::Option(*this, 0, 0);
    if (who == 0) type = SensorType::Player;
    else if (who == 1) type = SensorType::Enemy;
    if (CircleCollider* c = area.get()) c->SetRadius(power::Option(*this, 1, 1) + 0.5f);
}

bool Sensor::Accepts(const std::string& tag) const {
    switch (type) {
    case SensorType::Player: return tag == "Player";
    case SensorType::Enemy: return tag == "Enemy";
    default: return true;
    }
}

void Sensor::Update() {
    // Fire never clears the flag: once touched, the sensor stays on.
    if (type == SensorType::Fire) pressed = fi && fi->flaming;
    triggerTick = triggerTick >= 8 ? 0 : triggerTick + 1;
    if (SpriteRenderer* r = sr.get()) r->SetSprite(pressed ? onSprite : offSprite);
    if (GameObject* t = trigger.get(); t && t->activeSelf() != pressed) t->SetActive(pressed);
    if (PowerSource* out = ps.get()) out->canPower = pressed;
}

// The hold has to outlast the frames on which stays are skipped, or a steady touch would flicker.
void Sensor::FixedUpdate() {
    if (type == SensorType::Fire || senseTime <= 0) return;
    if (--senseTime == 0) pressed = false;
}

void Sensor::OnTriggerEnter(Collider& other) {
    if (type == SensorType::Fire) return;
    triggerTag = other.gameObject().tag();
    if (!Accepts(triggerTag)) return;
    pressed = true;
    senseTime = kEnterSteps;
}

void Sensor::OnTriggerStay(Collider& other) {
    // The tick runs from 0 to 8, so stays pass on 6, 7 and 8.
    if (type == SensorType::Fire || triggerTick < 6) return;
    triggerTag = other.gameObject().tag();
    if (!Accepts(triggerTag)) return;
    pressed = true;
    senseTime = kStaySteps;
}
