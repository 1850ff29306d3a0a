#pragma once
// A snowball bursts into snow when fire touches it or when it lands after a fall of 2.7
// units or more; never while the hero's magnet holds it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class Collider;
}
class PlayObject;

class SnowBall final : public kvx::Component {
    KVX_COMPONENT(SnowBall)
public:
    static constexpr float kBurstDrop = 2.7f;
    static constexpr int kBurstSound = 30, kSnowEffect = 8;

    bool exploded = false;
    bool grounded = false;
    float highest = 0;
    kvx::Handle<kvx::Collider> col;
    kvx::Handle<PlayObject> po;

    void Start() override;
    void Update() override;
    void Explode();
};
