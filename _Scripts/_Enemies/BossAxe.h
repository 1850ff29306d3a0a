#pragma once
// A pickup of boss fights: the hero touching it while a boss is registered sends it
// spinning into the boss, which it kills at once whatever its hit points.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class PlayObject;
class SpeedEffect;

class BossAxe final : public kvx::Component {
    KVX_COMPONENT(BossAxe)
public:
    static constexpr float kSpin = 1080;   // degrees per second
    static constexpr float kSpeed = 20;    // units per second
    static constexpr float kReach = 0.25f;
    static constexpr int kSound = 58;

    kvx::Handle<PlayObject> po;
    kvx::Handle<SpeedEffect> speed;
    bool axing = false;

    void Update() override;
    void OnTriggerEnter(kvx::Collider& other) override { OnTriggerStay(other); }
    void OnTriggerStay(kvx::Collider& other) override;

private:
    void Leave();
};
