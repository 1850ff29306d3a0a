#pragma once
// The snapper: swims level through water, turning when blocked, and may shoot a pair of
// shots up and down; out of the water it flops about on the ground.
#include "_Scripts/_Enemies/Enemy.h"

class ESnapper : public Enemy {
    KVX_COMPONENT(ESnapper)
public:
    static constexpr float kShootInterval = 0.8f;
    static constexpr float kShotOffset = 0.7f;
    static constexpr float kFlopSpeed = 5;
    static constexpr float kLandGravity = 2;

    bool shooting = false;              // template: shoots while in water
    kvx::Handle<kvx::GameObject> ammo;  // its shot
    float shootDelay = kShootInterval;

    void EnemyStart() override;
    void EnemyUpdate() override;
    void Shoot();
};
