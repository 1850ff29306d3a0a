#pragma once
// One segment of the serpent's tail: glides from where it stood at the head's last trail
// sample toward the trail point of its place in the tail, turned along the way, and freezes
// harmless in place one step after the head froze.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Collider;
class RigidBody;
class Sprite;
} // namespace kvx
class ERiko;

class Follower final : public kvx::Component {
    KVX_COMPONENT(Follower)
public:
    // ---- template ----
    std::shared_ptr<kvx::Sprite> frozenSprite;
    kvx::Handle<kvx::Collider> activeCol, frozenCol;
    kvx::Handle<kvx::RigidBody> rb;

    // ---- set by the head ----
    kvx::Handle<ERiko> riko;
    int index = 0;  // 0 nearest the head
    float flySpeed = 0, followDist = 0;
    kvx::Vector3 startPos;
    bool frozen = false;

    void FixedUpdate() override;
    void FreezeSegment();
    // Stands at `at` with no motion left over.
    void PlaceAt(kvx::Vector3 at);
};
