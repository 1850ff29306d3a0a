#pragma once
// The crawling robot: follows floors, walls and ceilings round corners both ways. Its bone
// variant lets go of a ceiling when the hero passes below and bursts into four shots where
// it lands.
#include "_Scripts/_Enemies/Enemy.h"

class ERoomba : public Enemy {
    KVX_COMPONENT(ERoomba)
public:
    static constexpr float kDropGravity = 3;
    static constexpr float kBurstAngles[4] = {-90, -30, 30, 90};

    kvx::Handle<kvx::GameObject> ammoTemplate;  // the burst's shot
    bool dropping = false;

    void UpdateMass() override;
    void EnemyStart() override;
    void EnemyUpdate() override;
    void Walk() override;
    void EnemyBounce(const kvx::Collision& contact) override;
    void ExtraCollisionEnter(const kvx::Collision& contact, bool wasPlayer) override;

    void Drop(float extraVel);
    void CheckForDrop();
    void Explode();
};
