#pragma once
// A fixed bumper, round or square. What hits it gets a new velocity at once: 15 units per
// second away from a round bouncer's centre, or 12 on the hit axis of a square one (the
// other axis kept). The bouncer swells and shrinks back; the hero also gets a sideways
// boost from a side hit.
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace kvx {
class RigidBody;
}

class Bouncer final : public kvx::Component {
    KVX_COMPONENT(Bouncer)
public:
    static constexpr float kRoundSpeed = 15, kSquareSpeed = 12;
    static constexpr float kSwell = 1.35f, kShrinkSpeed = 5, kNudge = 0.05f;
    static constexpr float kPlayerFreeFall = 0.2f, kBoost = 8;
    static constexpr int kSound = 7;

    // ---- template ----
    bool circle = true;

    // ---- state ----
    kvx::Vector3 defaultSize{1, 1, 1};

    kvx::Vector2 GetDirection(kvx::Vector3 otherPos, const kvx::RigidBody& rb) const;
    kvx::Vector2 GetBoostDirection(kvx::Vector3 otherPos) const;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnCollisionEnter(const kvx::Collision& contact) override;

private:
    kvx::Vector2 HitNormal(kvx::Vector3 otherPos) const;
};
