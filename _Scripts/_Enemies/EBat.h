#pragma once
// The bat: patrols the air between its side sensors, dives straight down at a hero passing
// below, then flies back up to where the dive began and waits a moment before the next one.
// The bone bat reaches further and bursts into three shots at the bottom of each dive.
#include "_Scripts/_Enemies/Enemy.h"

class EBat : public Enemy {
    KVX_COMPONENT(EBat)
public:
    static constexpr float kRange = 1, kBoneRange = 3;  // half width of the dive trigger
    static constexpr float kDiveSpeed = 8;
    static constexpr float kCooldown = 1;
    static constexpr int kDiveSound = 8;
    static constexpr float kShotAngles[3] = {-90, 0, 90};
    static constexpr float kShotOffset = 0.45f;

    enum Phase { Patrol = 0, Diving = 1, Rising = 2 };

    kvx::Handle<kvx::GameObject> ammo;  // the bone bat's shot
    int phase = Patrol;
    float delay = 0;  // seconds before it may dive again
    float range = kRange;
    // The y at which the dive began is kept in `height`: a bat never walks.

    void EnemyStart() override;
    void EnemyUpdate() override;
    void Explode();

private:
    void PatrolStep(float dt);
    void Move(float dy);
};
