#pragma once
// A crusher: hangs at its start, watches the space below, slams down along its own down
// direction when the hero passes beneath (or, in powered mode, while its input is powered),
// waits a second at the bottom and climbs back. An arm is stretched between its start and
// its body. It does not stream out of play while it is away from its start.
#include <cstdint>
#include <memory>

#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"
#include "engine/physics/RigidBody.h"

namespace kvx {
class GameObject;
class Sprite;
class SpriteRenderer;
} // namespace kvx
class PlayObject;
class PowerInput;

enum class SmoosherState { Rest = 0, Falling = 1, Waiting = 2, Rising = 3 };

class Smoosher final : public kvx::Component, public IReset, public IStreamGuard {
    KVX_COMPONENT(Smoosher)
public:
    static constexpr float kFallSpeed = 8, kRiseSpeed = 2, kPoweredRiseSpeed = 8;
    static constexpr float kReach = 10, kHome = 0.1f, kBottomWait = 1, kRestWait = 0.5f;
    static constexpr float kWatchDepth = 1.6f, kWatchLength = 20, kImpactDepth = 1.025f, kImpactLength = 0.12f;
    static constexpr float kSide = 0.8f, kShake = 0.8f;
    static constexpr int kImpactSound = 29;

    // ---- template ----
    kvx::Handle<kvx::GameObject> stretcher;
    bool needPower = false;
    kvx::Handle<PowerInput> leftInput;
    kvx::Handle<kvx::SpriteRenderer> sr;
    std::shared_ptr<kvx::Sprite> onSprite, offSprite;

    // ---- state ----
    kvx::Vector3 startPos;
    SmoosherState state = SmoosherState::Rest;
    float waitTime = 0;
    kvx::Handle<PlayObject> po;
    kvx::Handle<kvx::RigidBody> rb;
    kvx::RigidBodyConstraints moveConstraint = kvx::RigidBodyConstraints::FreezeRotation;
    kvx::RigidBodyConstraints lockedConstraint = kvx::RigidBodyConstraints::FreezeAll;
    std::uint32_t ignoreDynamic = 0;
    int playerLayer = 0;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void Reset() override;
    bool CanDespawn() const override;

private:
    bool Powered() const;
    void Lock();
    void Move(SmoosherState next);
    void ToWaiting();
    void LookForPlayer();
    // True when the crusher hit something that stops it.
    bool LookForImpact();
    void DrawArm();
};
