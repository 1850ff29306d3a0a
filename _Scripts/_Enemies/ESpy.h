#pragma once
// The spy: sits still and jumps straight up whenever the hero jumps near it (within 5
// units, not more than 1 below it), then lands and waits a moment before the next jump.
#include "_Scripts/_Enemies/Enemy.h"

class ESpy : public Enemy {
    KVX_COMPONENT(ESpy)
public:
    static constexpr float kStartDelay = 0.25f;
    static constexpr float kLandDelay = 0.1f;
    static constexpr float kNoticeDistance = 5;
    static constexpr float kNoticeBelow = 1;
    static constexpr float kLift = 0.1f;
    static constexpr float kFrameSeconds = 0.06f;

    // ---- template settings ----
    float jumpForce = 10;  // upward impulse of a jump
    bool doJump = false;   // when set the spy does nothing at all

    // ---- run-time state ----
    bool jumping = false;
    float jumpDelay = kStartDelay;

    void EnemyStart() override;
    void EnemyUpdate() override;
    void Jump();
    // The hero is close, level or above, in the air and rising.
    bool HeroJumpsNear() const;
};
