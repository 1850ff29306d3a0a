#pragma once
// A pumpkin bursts when fire reaches it or when it is hit hard, and releases the object
// placed inside it; a burst pumpkin never comes back. Its egg variant hops and cracks by
// itself every 2 to 5 s until it hatches (bursts), and is cooked by fire, releasing
// nothing and coming back when its cell streams in again. Neither bursts in its first
// half second, nor while the hero's magnet holds it.
#include <memory>
#include <vector>

#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class GameObject;
class RigidBody;
class Sprite;
class SpriteRenderer;
struct Collision;
} // namespace kvx
class Item;
class Placement;
class PlayObject;

class Pumpkin final : public kvx::Component, public ISpawner {
    KVX_COMPONENT(Pumpkin)
public:
    static constexpr float kNoBurst = 0.5f, kHatchMin = 2, kHatchMax = 5, kSludgeScale = 1.7f;
    static constexpr float kEnemyGrace = 0.75f;
    static constexpr float kHitSpeed = 9, kHeroEgg = 15, kHeroPumpkin = 18, kCrusherHit = 6, kSpringHit = 100;
    static constexpr int kBurstSound = 21, kCookSound = 30, kCrackSound = 54, kCookEffect = 16;
    static constexpr int kSpringItem = 14;

    // ---- template ----
    bool isEgg = false;
    int life = 1;
    kvx::Handle<kvx::GameObject> sludge, eggSludge;
    std::vector<std::shared_ptr<kvx::Sprite>> crackSprites;
    kvx::Handle<kvx::SpriteRenderer> crack, colorSpots;

    // ---- state ----
    bool exploded = false;
    float delay = kNoBurst;
    float hatchDelay = 4;
    kvx::Handle<PlayObject> po;
    kvx::Handle<kvx::RigidBody> rb;
    const Item* item = nullptr;
    kvx::Handle<kvx::GameObject> mainObject;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const kvx::Collision& contact) override;

    void Despawn(kvx::GameObject&) override {}

    void Damage();
    void Explode();
    void Cook();

private:
    bool Refuses() const;
    void EggStep(float dt);
    void Release();
    const Placement* Inner() const { return inner_; }
    const Placement* inner_ = nullptr;
};
