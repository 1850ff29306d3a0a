#pragma once
// The usual load of a cannon: it flies straight along its up direction at a steady speed,
// hurts the hero it touches and ends on its first contact after a short arming time,
// with an explosion (sound, smoke and, for a big ball, a screen shake) unless its
// template says it ends quietly.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Collider;
struct Collision;
class GameObject;
class RigidBody;
} // namespace kvx
class PlayObject;

class CannonBall final : public kvx::Component {
    KVX_COMPONENT(CannonBall)
public:
    static constexpr float kArming = 0.08f;
    static constexpr float kShakeScale = 1.8f, kShake = 0.8f;
    static constexpr int kExplosionEffect = 0;

    // ---- template ----
    kvx::Handle<kvx::GameObject> sprite;
    float speed = 6;
    float spin = 0;
    bool noExplode = false;
    kvx::Handle<kvx::GameObject> endEffect;

    // ---- state ----
    kvx::Handle<kvx::RigidBody> rb;
    kvx::Handle<PlayObject> po;
    float delay = kArming;
    bool exploded = false;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const kvx::Collision& contact) override;
    void OnCollisionStay(const kvx::Collision& contact) override;

private:
    void End(const kvx::Collider* other);
};

namespace mechanisms {
// The plain explosion of a level object at `position`: sounds 11 and 12, effect 0 at
// `scale`, and a screen shake for a big one.
void Explode(kvx::Vector3 position, float scale);
} // namespace mechanisms
