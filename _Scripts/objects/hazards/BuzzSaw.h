#pragma once
// A spinning saw that hurts the hero when one of the hero's colliders enters its area;
// staying inside does not hurt again.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class GameObject;
}

class BuzzSaw final : public kvx::Component {
    KVX_COMPONENT(BuzzSaw)
public:
    static constexpr float kSpin = 360;  // degrees per second, anticlockwise

    kvx::Handle<kvx::GameObject> sawBlade;

    void Update() override;
    void OnTriggerEnter(kvx::Collider& other) override;
};
