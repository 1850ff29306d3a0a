#pragma once
// A note the beat boss shoots up: it rises above the boss, hovers to and fro across it
// bobbing on every other beat, and is later hurled at the hero. It leaves play when its
// boss is gone or the play stops, and every way out takes it off the boss's beat list.
#include <array>
#include <memory>

#include "_Scripts/_Enemies/EBeatBoy.h"
#include "_Scripts/play/ObjectHooks.h"

namespace kvx {
class Collider;
class RigidBody;
class Sprite;
class SpriteRenderer;
} // namespace kvx
class PlayObject;
class SpeedEffect;

class FloatingNote final : public kvx::Component, public IBeatListener, public IExtraUnRender, public IDamageListener {
    KVX_COMPONENT(FloatingNote)
public:
    static constexpr float kBobHeight = 0.35f, kSinkSpeed = 1;
    static constexpr float kRiseForce = 10, kBrake = 20;
    static constexpr float kStall = 0.01f, kStallDelay = 0.15f;
    static constexpr float kLaunchSeconds = 2, kLaunchSpeed = 2;
    static constexpr float kSwing = 1;

    // ---- template settings ----
    kvx::Handle<kvx::RigidBody> rb;
    kvx::Handle<kvx::SpriteRenderer> sr;  // on the child sprite object
    std::array<std::shared_ptr<kvx::Sprite>, 3> sprites;
    kvx::Handle<SpeedEffect> speedEffect;
    kvx::Handle<kvx::Collider> col;
    kvx::Handle<PlayObject> po;

    // ---- set by the boss ----
    kvx::Handle<EBeatBoy> beatBoy;
    int beatType = 0;

    // ---- run-time state ----
    bool floatUp = true;
    float startY = 0, maxHeight = 3;
    int direction = 1;
    float speed = 7;
    float delay = 0.25f;
    bool launching = false;
    float launchTime = 0;
    kvx::Vector2 launchDir;

    void Start() override;
    void FixedUpdate() override;

    // IBeatListener
    void Beat(int beatNum) override;
    void Delete() override;
    kvx::GameObject* GetSceneObject() override { return &gameObject(); }
    // IExtraUnRender
    void UnRender() override;
    // IDamageListener
    void PlayerDamaged() override;
    void EnemyDamaged() override {}

    void Launch();

private:
    void StopRise();
    void LaunchStep(float dt);
};
