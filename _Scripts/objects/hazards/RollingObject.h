#pragma once
// A thrown or dropped thing that rolls along the ground in its direction (a boss's spike
// ball, a coconut); it turns back at walls and, when it needs an owner, leaves play once
// that owner is gone.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class GameObject;
struct Collision;
} // namespace kvx

class RollingObject final : public kvx::Component {
    KVX_COMPONENT(RollingObject)
public:
    int direction = 1;       // -1 left, else right
    float moveSpeed = 3;     // units per second
    bool requiresObject = false;
    kvx::Handle<kvx::GameObject> requiredObject;
    float lifeTime = 0;      // seconds in play before it leaves; 0 keeps it

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const kvx::Collision& contact) override;
};
