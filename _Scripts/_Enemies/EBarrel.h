#pragma once
// The barrel creature: walks for a random while, then turns round and hides in its barrel,
// throwing a fish towards the hero every .75 s. Coming out it sometimes jumps high, rising
// through platforms, or drops through the floor when there is room below it.
#include <vector>

#include "_Scripts/_Enemies/Enemy.h"
#include "engine/core/Vector.h"

class EBarrel : public Enemy {
    KVX_COMPONENT(EBarrel)
public:
    static constexpr float kShootInterval = 0.75f;
    static constexpr float kBarrelSpeed = 1.5f;   // units a second the barrel moves up or down
    static constexpr float kJumpSpeed = 18;
    static constexpr float kDropSeconds = 0.2f;
    static constexpr float kAirGravity = 4;
    static constexpr float kFishSeconds = 5;
    static constexpr float kDropCheckDepth = 2, kDropCheckRadius = 0.35f;

    // ---- template settings ----
    kvx::Handle<kvx::Transform> barrel;            // the barrel picture, a child
    kvx::Handle<kvx::GameObject> fishTemplate;     // the thrown fish, with a body
    kvx::Handle<SpriteAnimation> saBarrel;         // the legs animate through `sa`
    kvx::Handle<kvx::SpriteRenderer> barrelRenderer, barrelRenderer2;
    std::vector<kvx::Handle<kvx::Collider>> cols;  // off while jumping or dropping
    float throwForce = 10;
    kvx::Vector3 barrelUp{0, 0.45f, 0};

    // ---- run-time state ----
    float flipTime = 0, shootTime = 0, dropTime = 0;
    bool jumping = false, hiding = false, dropping = false;
    bool canDrop = false;
    int jumpCount = 0;

    void EnemyStart() override;
    void EnemyUpdate() override;
    void Freeze() override;

    void JumpUpdate();
    void DropUpdate();
    void Shoot();
    void Jump();
    void SetColliders(bool newSet);
    void CheckCircle();
    void Drop();

private:
    void MoveBarrelTowards(kvx::Vector3 target);
    bool Carried() const;
    bool extraCounted_ = false;
};
