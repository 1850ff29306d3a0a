#pragma once
// Turns walking enemies back (each at most once per 0.1 s) and stops a hero who races
// into it on a boost above 3; a hero without such a boost passes through.
#include "engine/core/Component.h"

class CautionBlock final : public kvx::Component {
    KVX_COMPONENT(CautionBlock)
public:
    static constexpr float kTurnWait = 0.1f;
    static constexpr float kStopBoost = 3;

    void OnTriggerEnter(kvx::Collider& other) override;
};
