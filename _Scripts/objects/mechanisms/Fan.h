#pragma once
// A fan blows two streams in front of it through area effectors: one for bodies, whose
// strength is the template's, and one for the hero, whose strength follows where the fan
// points (40 up, 15 sideways, 10 down), so a fan turned by its assembly changes with it.
// It can need power from one input or three, and it tells the hero that it stands in a
// stream (the hero's flags clear 10 frames after the last contact, or at once on leaving).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class AreaEffector;
class Collider;
class GameObject;
} // namespace kvx
class PlayObject;
class PowerInput;
class SpriteAnimation;

class Fan final : public kvx::Component {
    KVX_COMPONENT(Fan)
public:
    static constexpr float kUpStrength = 40, kSideStrength = 15, kDownStrength = 10;
    static constexpr float kMargin = 0.2f;
    static constexpr int kStreamFrames = 10;

    // ---- template ----
    bool needPower = false;
    bool webMode = false;
    kvx::Handle<kvx::AreaEffector> mainEffect, playerEffect;
    kvx::Handle<kvx::Collider> mainCol, playerCol;
    kvx::Handle<kvx::GameObject> windSprite;
    kvx::Handle<PowerInput> centerIn, leftIn, rightIn;

    // ---- state ----
    kvx::Handle<SpriteAnimation> sa;
    kvx::Handle<PlayObject> po;
    int playerLayer = 0;
    int rotation = 0;  // 0 up, 1 sideways, 2 down
    bool powered = true;

    // The hero's stream strength for an orientation.
    static float StrengthFor(int rotation);
    // The orientation of a fan whose up direction is (ux, uy).
    static int OrientationOf(float ux, float uy);

    void Start() override;
    void Update() override;
    // Contacts of the hero's stream, relayed by its area.
    void StreamStay(kvx::Collider& other);
    void StreamExit(kvx::Collider& other);

private:
    void CheckPower();
};

// On the trigger areas of a fan's streams: hands their contacts to the fan.
class FanStream final : public kvx::Component {
    KVX_COMPONENT(FanStream)
public:
    kvx::Handle<Fan> fan;
    void OnTriggerStay(kvx::Collider& other) override {
        if (Fan* f = fan.get()) f->StreamStay(other);
    }
    void OnTriggerExit(kvx::Collider& other) override {
        if (Fan* f = fan.get()) f->StreamExit(other);
    }
};
