#pragma once
// The oyster: turns towards the hero and every two seconds shoots a rolling pearl, when its
// muzzle is clear and fewer than five of its pearls are still about. A shot locks it in
// place for a moment.
#include <array>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/play/ObjectHooks.h"

class EOyster : public Enemy, public ISpawner {
    KVX_COMPONENT(EOyster)
public:
    static constexpr float kShootEvery = 2;
    static constexpr float kRecoil = 0.25f;
    static constexpr int kMaxPearls = 5;

    // ---- template settings ----
    kvx::Handle<kvx::GameObject> pearlTemplate;

    // ---- run-time state ----
    float shootDelay = 0;
    float freezeDelay = 0;
    std::array<kvx::Collider*, 10> colliders{};

    void EnemyStart() override;
    void EnemyUpdate() override;
    void ShootPearl();
    void ShootBone();
    // A pearl that left play frees its place.
    void Despawn(kvx::GameObject& spawned) override { RemoveObject(&spawned); }
    // Pearls of its own that still exist.
    int LivePearls();

private:
    void Recoil();
    void Face(int dir);
};
