#pragma once
// The damage an explosion carries: once, in its first frame, it hurts the hero and every
// enemy whose colliders lie within `radius` (times the effect's scale) of its centre.
#include "engine/core/Component.h"

class Explosion final : public kvx::Component {
    KVX_COMPONENT(Explosion)
public:
    float radius = 0.6f;
    bool done = false;

    void Update() override;
};
