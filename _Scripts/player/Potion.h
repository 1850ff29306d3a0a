#pragma once
// A size potion: grow, shrink or restore, for the hero who touches it and for an enemy.
// A potion drunk by the hero never clears its cell; one taken by an enemy that grew or
// shrank does, and the enemy's placement keeps the new size.
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Handle.h"

class Enemy;
class PlayObject;

enum class PotionType { Restore = 0, Grow = 1, Shrink = 2 };

class Potion final : public HeroPickup {
    KVX_COMPONENT(Potion)
public:
    PotionType type = PotionType::Restore;
    kvx::Handle<kvx::Collider> bottomCol;
    kvx::Handle<PlayObject> po;
    int spawnDelay = 0;
    int startDelay = 2;

    void GrowPlayer(PlayerController& player);
    void Activate(kvx::Collider& collider);
    void ApplyToEnemy(Enemy& enemy);
    void GrowEnemy(Enemy& enemy);
    void ShrinkEnemy(Enemy& enemy);
    void RestoreEnemy(Enemy& enemy);

    void CollectBy(PlayerController& hero) override { GrowPlayer(hero); }
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const kvx::Collision& c) override;
    void OnCollisionStay(const kvx::Collision& c) override;
    void OnTriggerEnter(kvx::Collider& other) override;

private:
    void Leave();
    void ClearCell();
    void SetEnemyScale(Enemy& enemy, float scale, bool grown, bool shrunk);
    bool used_ = false;
};
