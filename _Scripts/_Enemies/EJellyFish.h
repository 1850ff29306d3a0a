#pragma once
// The jellyfish: drifts toward a hero within reach, turning its top toward them; its speed
// stays gentle whatever pushes it.
#include "_Scripts/_Enemies/Enemy.h"

class EJellyFish : public Enemy {
    KVX_COMPONENT(EJellyFish)
public:
    static constexpr float kReach = 5;
    static constexpr float kSwimSpeed = 2;
    static constexpr float kMaxSpeed = 2;  // per axis
    static constexpr float kMaxSpin = 5;   // degrees per second

    void EnemyStart() override;
    void EnemyUpdate() override;
};
