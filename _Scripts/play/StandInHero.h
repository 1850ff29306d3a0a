#pragma once
// A plain hero for play without the player character: a body that flies where the play
// keys point (left, right, up, down of the first key table) at a fixed speed and stops
// at solid tiles. The camera, the streaming and the coins follow it like the real hero.
#include "_Scripts/play/PlayServices.h"

class StandInHero final : public PlayHero {
    KVX_COMPONENT(StandInHero)
public:
    float speed = 8;

    kvx::RigidBody* Body() const override;
    void FixedUpdate() override;
};
