#pragma once
// An upgrade or health pickup, and the carrier of an upgrade's identity: `type` names the
// hero's slot ("Hand", "Bottom", "Armor", "Jump", "Wheel"; any other fills none) and
// `powerName` the power ("Fire", ..., "Plus 3", "Health", "Cookie"). The play session and
// the swap button put an upgrade on the hero through the Powerup of the item's template.
#include <string>

#include "_Scripts/player/PlayerController.h"
#include "engine/core/Handle.h"
#include "engine/render/SpriteSet.h"

class PlayObject;

class Powerup final : public HeroPickup {
    KVX_COMPONENT(Powerup)
public:
    std::string type;
    std::string powerName;
    int handItemNum = -1;
    kvx::SpriteList playerSprites = kvx::SpriteList(20);   // overlay frames, normal hero
    kvx::SpriteList playerSpritesSm = kvx::SpriteList(10); // overlay frames, shrunk hero
    int startDelay = 2;  // frames before it can be taken
    kvx::Handle<PlayObject> po;
    bool collected = false;

    void CollectPowerup(PlayerController& player);
    // Puts this upgrade into its slot, showing overlay frame `currentSprite` at once.
    void AddPlayerPower(PlayerController& player, int currentSprite) const;
    void FakeCollect();
    void GetEaten();

    void CollectBy(PlayerController& hero) override { CollectPowerup(hero); }
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const kvx::Collision& c) override;
    void OnCollisionStay(const kvx::Collision& c) override;
    void OnTriggerEnter(kvx::Collider& other) override;
    void OnTriggerStay(kvx::Collider& other) override;

private:
    void RatTouch(kvx::GameObject& other);
    void CollidersOff();
};
