#pragma once
// The note the penguin makes of its last floating note: it homes in on the hero while
// drifting towards the boss's height, and hurts the first beat boss it flies into once its
// short start delay is over.
#include "_Scripts/_Enemies/EBeatBoy.h"

class HomingNote final : public kvx::Component {
    KVX_COMPONENT(HomingNote)
public:
    static constexpr float kSpin = -720;  // degrees per second
    static constexpr float kTowardsBoss = 1.7f, kAwayFromBoss = 0.5f;

    float speed = 4;
    kvx::Handle<kvx::Transform> pivot, note1, note2;
    kvx::Handle<EBeatBoy> beatBoy;
    float delay = 0.25f;

    void Update() override;
    void OnTriggerEnter(kvx::Collider& other) override;
};
