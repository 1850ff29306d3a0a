#pragma once
// A hanging chain of segments with a body at its bottom. It catches only the object that
// was placed one cell below its own cell, carries it at its bottom and keeps swinging
// with it by pushing its bottom segment to and fro. While it carries a load, and for a
// moment after a mount on it lets go, its segments cannot be touched.
#include <array>
#include <cstdint>
#include <vector>

#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"
#include "engine/physics/Physics.h"

namespace kvx {
class Collider;
class GameObject;
class RigidBody;
} // namespace kvx
class PlayObject;

class Vine final : public kvx::Component, public IExtraUnRender {
    KVX_COMPONENT(Vine)
public:
    static constexpr float kSearchRadius = 0.3f;
    static constexpr float kOffTime = 0.25f;   // seconds the segments stay off after a let-go
    static constexpr float kSwingForce = 0.5f;
    static constexpr float kTurnDistance = 0.5f;

    // ---- template ----
    std::vector<kvx::Handle<kvx::GameObject>> chunks;
    kvx::Handle<kvx::GameObject> point;       // where the load hangs
    kvx::Handle<kvx::GameObject> checkPoint;  // where the vine looks for its load
    kvx::Handle<kvx::RigidBody> bottomBody;
    // The body the chain hangs from: held still, or pinned by a bolt that lets it turn and
    // hangs it from an assembly. The vine's own object keeps to it.
    kvx::Handle<kvx::GameObject> topHinge;

    // ---- state ----
    float delay = 0;
    bool attached = false;
    std::uint32_t mask = 0;
    kvx::ContactFilter filter;
    int direction = -1;
    kvx::Handle<PlayObject> attachedObject;
    kvx::Handle<kvx::RigidBody> attachedBody;
    kvx::Handle<PlayObject> po;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    // Leaving play, the vine takes its load along.
    void UnRender() override;

    // Switches the segments out of (or back into) every contact.
    void DisableColliders();
    void EnableColliders();
    bool CollidersOn() const { return collidersOn_; }
    bool TryAttachObject();
    bool AttachObject(kvx::GameObject& attachObject);

private:
    void SetColliders(bool on);
    void FollowTopHinge();
    kvx::Vector3 topOffset_;  // the top hinge's place from the vine's object
    std::array<kvx::Collider*, 16> results_{};
    bool collidersOn_ = true;
};
