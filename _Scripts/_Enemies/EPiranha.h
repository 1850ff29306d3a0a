#pragma once
// The piranha, a phase machine: in the water it turns toward a swimming hero and charges; when
// the hero is out of the water it surfaces and leaps after them, flops on dry land, and dives
// back in. It runs its own physics step instead of the shared driver.
#include "_Scripts/_Enemies/Enemy.h"
#include "engine/core/Quaternion.h"

enum class PiranhaPhase { Flopping = 0, Diving = 1, Swimming = 2, Surfacing = 3, Jumping = 4, Charging = 5 };

class EPiranha : public Enemy {
    KVX_COMPONENT(EPiranha)
public:
    static constexpr float kFlopSpeed = 8;
    static constexpr float kDiveSpeed = 3;
    static constexpr float kRiseSpeed = 10;
    static constexpr float kChargeSpeed = 8;
    static constexpr float kChargeSeconds = 0.5f;
    static constexpr float kSurfaceSeconds = 1;
    static constexpr float kDiveSeconds = 0.5f;
    static constexpr float kWaitAfterFlop = 0.5f, kWaitAfterDive = 0.25f, kWaitAfterCharge = 0.5f;
    static constexpr float kFrozenAngle = 90;

    PiranhaPhase phase = PiranhaPhase::Swimming;
    float phaseTime = 0;
    float lerp = 0;
    kvx::Quaternion startRot = kvx::Quaternion::identity();
    float chompSpeed = 0.08f;  // seconds per frame of the chomp

    void EnemyStart() override;
    void FixedUpdate() override;
    void Freeze() override;
    void Jump();

    // The z angle that points its up axis at `target`.
    float AimAngle(kvx::Vector3 target) const;

private:
    void Flopping();
    void Diving(float dt);
    void Swimming(float dt);
    void Surfacing(float dt);
    void Jumping();
    void Charging(float dt);
    // Back to swimming: the aim turn starts again from where it points now.
    void ToSwimming(float wait);
    void SetAngle(float degrees);
    void Flip(bool flipped);
    void Chomp(const char* frames, float frameTime);
};
