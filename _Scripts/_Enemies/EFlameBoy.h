#pragma once
// A walker that shoots forwards. One class, three variants: the fire shooter fires when it
// sees the hero ahead within 10 units; the "Acid Boy" fires at a fixed rhythm whether or not
// anyone is there; the electric variant fires nothing but carries a beam in front of it that
// hurts the hero on touch.
#include "_Scripts/_Enemies/Enemy.h"

class EFlameBoy : public Enemy {
    KVX_COMPONENT(EFlameBoy)
public:
    static constexpr float kSightRange = 10;
    static constexpr int kShotSound = 9;

    // ---- template settings ----
    kvx::Handle<kvx::GameObject> projectileTemplate;  // fire or acid shot
    kvx::Handle<kvx::GameObject> muzzleTemplate;      // a flash at the muzzle with each shot
    kvx::Handle<kvx::Transform> beam;                 // the electric variant's beam, a child
    float shootDelay = 1.5f;
    bool electro = false;

    // ---- run-time state ----
    float delay = 0;
    float beamX = 0, beamScale = 1;
    int shots = 0;  // shots fired, for the arena's and the tests' eyes

    bool IsAcidBoy() const { return type == "Acid Boy"; }

    void EnemyStart() override;
    void EnemyUpdate() override;
    void ShootFire();
    // The point the sight ray starts from: half a body ahead, lower when grown.
    kvx::Vector2 SightOrigin() const;

    void OnTriggerEnter(kvx::Collider& other) override;
    void OnTriggerStay(kvx::Collider& other) override;
};
