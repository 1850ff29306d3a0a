#pragma once
// The freezing touch of an ice blast and of other ice sources: it freezes enemies, the
// hero when `freezePlayer` is set, and steam clouds.
#include "engine/core/Component.h"

namespace kvx {
class Collider;
}
class Enemy;

class Freeze final : public kvx::Component {
    KVX_COMPONENT(Freeze)
public:
    bool freezePlayer = false;
    bool startSound = false;  // sound 10 when it starts

    void Start() override;
    void OnTriggerEnter(kvx::Collider& other) override;
    void OnTriggerStay(kvx::Collider& other) override;
    void FreezeEnemy(Enemy& enemy);
};
