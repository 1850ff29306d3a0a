#pragma once
// A key or an extra life: "Silver", "Gold", "World" or "Life". Taken once; a key placed
// with the level clears its cell so it does not come back.
#include <string>

#include "_Scripts/player/PlayerController.h"
#include "engine/core/Handle.h"

class PlayObject;

class Key final : public HeroPickup {
    KVX_COMPONENT(Key)
public:
    std::string type;
    bool collected = false;
    int startDelay = 2;
    kvx::Handle<PlayObject> po;

    void CollectKey();
    // The same when the touching collider belongs to the hero and the game runs.
    void CollisionEvent(const kvx::Collision& collision);

    void CollectBy(PlayerController&) override { CollectKey(); }
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const kvx::Collision& c) override { CollisionEvent(c); }
};
