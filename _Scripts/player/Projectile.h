#pragma once
// A shot that flies along its own up direction: the hero's fire and acid shots, enemy
// shots, the burs of plants. It ends on a timer, shortly after it meets ground, or when it
// hits what it hurts, with its end effect, sounds and screen shake.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class Collider;
class GameObject;
} // namespace kvx

class Projectile final : public kvx::Component {
    KVX_COMPONENT(Projectile)
public:
    static constexpr float kNoTimer = -10;
    static constexpr float kGroundEnd = 0.05f;  // after the overlap test meets ground
    static constexpr float kSolidEnd = 0.01f;   // after ground or a solid object in the trigger

    float speed = 10;
    bool passThrough = false;
    bool hurtEnemies = false;
    bool scaleProperties = false;
    bool isFire = false, isAcid = false, isGoldBur = false;
    bool playerAcid = false;  // an acid shot that does not hurt the hero
    kvx::Handle<kvx::GameObject> endEffect;
    float endEffectScale = 1;
    std::vector<int> endSounds;
    float endRumble = 0;
    float deathTimer = kNoTimer;
    kvx::Handle<kvx::GameObject> owner;
    bool extraTrig = false;

    bool TimerRuns() const { return deathTimer > kNoTimer; }
    void Despawn();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(kvx::Collider& other) override;
    void OnTriggerStay(kvx::Collider& other) override;

private:
    bool ended_ = false;
};
