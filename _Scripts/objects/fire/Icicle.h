#pragma once
// An icicle grows from its holder, drops when the hero passes beneath it (trembling first,
// for the shaking kind), and either shatters and grows again or lands and stays. Fire
// shatters a grown icicle and does nothing to a growing one. While it hangs it leaves play
// with its holder; once it falls it no longer depends on it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Collider;
class RigidBody;
class SpriteRenderer;
struct Collision;
} // namespace kvx
class PlayObject;

class Icicle final : public kvx::Component {
    KVX_COMPONENT(Icicle)
public:
    static constexpr float kShakeTime = 0.75f, kShakeSpeed = 90, kShakeMax = 3, kBelow = 0.5f;
    static constexpr int kShatterEffect = 12, kShatterSound = 37, kImpactSound = 29, kLandSound = 28;

    // ---- template ----
    kvx::Handle<kvx::Collider> solidCol;
    bool shatter = true;
    bool shake = false;
    float growSpeed = 1;
    float detectDist = 1;
    kvx::Handle<kvx::SpriteRenderer> sr;

    // ---- state ----
    kvx::Handle<kvx::RigidBody> rb;
    kvx::Handle<PlayObject> parentPo;
    kvx::Vector3 startPos;
    bool dropping = false;
    float shakeTime = 0, shakeAngle = 0;
    int shakeDir = 1;
    float height = 0;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const kvx::Collision& contact) override;
    void OnTriggerEnter(kvx::Collider& other) override;

    void Shatter();

private:
    void Drop();
    void ShakeStep(float dt);
    bool hadHolder_ = false;
};
