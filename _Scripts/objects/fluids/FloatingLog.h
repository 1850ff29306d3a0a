#pragma once
// A log that floats in the flood (the flood's buoyancy carries it) and is held still at
// the surface: fixed when it passes 0.2 to 0.4 above the surface line, released as soon
// as the fluid level changes, so that it floats to the new surface.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class RigidBody;
}
class Water;

class FloatingLog final : public kvx::Component {
    KVX_COMPONENT(FloatingLog)
public:
    bool frozen = false;
    float lastWLevel = 0;
    kvx::Handle<kvx::RigidBody> rb;
    kvx::Handle<Water> water;

    void Start() override;
    // No pause test: a paused body does not move.
    void Update() override;
    void Freeze();
    // Free to move up and down only.
    void UnFreeze();
};
