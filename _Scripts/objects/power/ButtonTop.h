#pragma once
// A floor button: pressed while a body rests on its top (a placed object, the hero or a
// ground sensor; never a trigger area), released on the third physics step without such a
// contact. While pressed it powers its output and switches on its trigger object, tagged
// "Button", which powers the inputs and conductors it touches; its top piece eases down to
// a quarter of its height and back.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class Collider;
class GameObject;
} // namespace kvx
class PowerSource;

class ButtonTop final : public kvx::Component {
    KVX_COMPONENT(ButtonTop)
public:
    static constexpr int kPressSteps = 3;
    static constexpr float kScaleSpeed = 10;  // height scale per second

    kvx::Handle<kvx::GameObject> buttonTop, trigger;
    bool pressed = false;
    float newScale = 1;
    float delay = 0;  // seconds during which contacts are ignored
    int pressTime = 0;
    kvx::Handle<PowerSource> ps;

    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(kvx::Collider& other) override { Press(other); }
    void OnTriggerStay(kvx::Collider& other) override { Press(other); }

    // Whether a collider may press a button: a solid collider of a placed object, of the
    // hero or of a ground sensor.
    static bool Presses(const kvx::Collider& other);

private:
    void Press(kvx::Collider& other);
};
