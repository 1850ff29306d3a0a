#pragma once
// The walking bomb: walks, turns when stuck and at ledges, loses a hit point a second
// while powered, and leaves a lit bomb behind when it dies (its radius by the walker's
// size; the red kind's bomb goes off at once unless the magnet killed it).
#include "_Scripts/_Enemies/Enemy.h"

class PowerInput;

class EBombo : public Enemy {
    KVX_COMPONENT(EBombo)
public:
    kvx::Handle<kvx::GameObject> bombTemplate;
    bool red = false;
    kvx::Handle<PowerInput> pi;

    void EnemyStart() override;
    void EnemyUpdate() override;
    void EnemyDeath() override;
};
