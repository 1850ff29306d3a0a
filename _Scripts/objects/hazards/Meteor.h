#pragma once
// A meteor of the meteor weather: falls straight down at its own speed, spinning and
// trailing smoke, and on its first contact hurts the hero it touched, breaks the cells
// around it through its bomb, shakes the screen and is gone. One that touches nothing for
// 7 s goes silently.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Collider;
class RigidBody;
class SpriteRenderer;
struct Collision;
} // namespace kvx
class Bomb;

class Meteor final : public kvx::Component {
    KVX_COMPONENT(Meteor)
public:
    static constexpr float kLife = 7;
    static constexpr float kSmokeEvery = 0.15f, kSmokeScale = 0.6f;
    static constexpr int kSmokeEffect = 16;
    static constexpr float kShake = 0.6f;

    // ---- template ----
    kvx::Handle<kvx::SpriteRenderer> sprite;
    kvx::Handle<Bomb> bomb;
    kvx::Handle<kvx::RigidBody> rb;

    // ---- state ----
    float speed = 8;
    int spinDir = 1;
    kvx::Vector3 spinVector;
    float lifeSpan = kLife, smokeTime = 0;
    bool exploded = false;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const kvx::Collision& contact) override;
    void OnCollisionStay(const kvx::Collision& contact) override;

private:
    void CollisionEvent(kvx::Collider& other);
    void Smoke();
};
