#pragma once
// The rat: walks, burrows into ground walls it runs into and travels through the ground
// until it comes out into open space. It turns back at metal, eats cheese blocks in its way
// and eats power-ups it touches (the power-up side checks for a rat). It never bounces off
// walls by the shared rule: its contact-stay handler is the dig check instead.
#include <cstdint>
#include <vector>

#include "_Scripts/_Enemies/Enemy.h"
#include "engine/core/Vector.h"

class ERat : public Enemy {
    KVX_COMPONENT(ERat)
public:
    static constexpr float kStartDelay = 0.2f;
    static constexpr float kFlipDelay = 0.2f;
    static constexpr int kDigSound = 28;
    static constexpr float kDigSpeed = 2, kBoneDigSpeed = 4;
    static constexpr float kPuffInterval = 0.3f, kBonePuffInterval = 0.18f;

    // ---- template settings ----
    kvx::Handle<kvx::GameObject> dirtTemplate, cheeseDirtTemplate;
    kvx::Handle<kvx::GameObject> shadow;
    std::vector<kvx::Handle<kvx::Collider>> colliders;  // off while digging
    std::vector<int> metalBlocks;                        // block numbers it cannot dig through
    std::vector<int> cheeseBlocks;                       // block numbers it eats

    // ---- run-time state ----
    float delay = 0;
    bool digging = false;
    float effectTime = 0;
    float flipDelay = 0;
    std::uint32_t checkMask = 0;

    void EnemyStart() override;
    void EnemyUpdate() override;
    void OnCollisionStay(const kvx::Collision& contact) override;

    void EatCheese(kvx::Vector2Int cell);
    void DigUpdate();
    void SpawnEffect();
    void StopDigging();
    void CheckDigging(const kvx::Collision& contact);
    void StartDigging();

private:
    int BlockAt(kvx::Vector2 world) const;
    kvx::Vector2Int CellAt(kvx::Vector2 world) const;
    bool IsMetal(int block) const;
    bool IsCheese(int block) const;
    void Puff(const kvx::GameObject* templ, kvx::Vector3 at);
    void SetHidden(bool hidden);
};
