#pragma once
// A weak spot of a brain-boss fight, placed around the arena or on the boss: hits it takes
// go on to the brain boss. A Damage spot passes on every hit, a Squish spot only squashing
// hits (a stomp from above), and a Pop spot is a bumper that any body may bump once a second, each bump costing
// it and the brain a hit point, until it pops, costs the brain one more and lets its inner
// object out. Nothing goes on while the registered boss is not a brain boss.
#include <memory>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/play/ObjectHooks.h"

class EWeakSpot : public Enemy, public ISpawner {
    KVX_COMPONENT(EWeakSpot)
public:
    enum class WeakSpotType { Damage = 0, Squish = 1, Pop = 2 };

    static constexpr float kBumpInterval = 1;
    static constexpr float kRelaxSpeed = 5;
    static constexpr int kBumpSound = 62, kPopSound = 27;
    static constexpr float kStompMin = 30, kStompMax = 150;  // degrees: the hero came from above

    // ---- template settings ----
    WeakSpotType weakType = WeakSpotType::Damage;
    kvx::Handle<kvx::GameObject> popEffect;
    std::shared_ptr<kvx::Sprite> boilSprite;

    // ---- run-time state ----
    bool popped = false;
    float popDelay = 0;
    kvx::Vector3 defaultSize{1, 1, 1};
    bool hasObject = false;  // its inner placement's item has a play object to let out

    void EnemyStart() override;
    void EnemyUpdate() override;
    void OnTakeDamage(int amount, float delay, bool squish) override;
    // Its own contact rule: a bump for the Pop type, a stomp from above squashes a Squish
    // spot, nothing for the Damage type (shots, swords and the like hurt it).
    void OnCollisionEnter(const kvx::Collision& contact) override;
    void Despawn(kvx::GameObject& /*spawned*/) override {}

    void Pop();

private:
    void Stomp(PlayerController& hero);
};
