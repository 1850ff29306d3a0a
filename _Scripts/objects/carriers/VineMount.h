#pragma once
// A hold on a swinging vine. The hero jumping against it hangs on one side of it (the
// left side while facing right, at `mountPoint1`; the right side at `mountPoint2`),
// swings it with the direction keys and lets go by jumping. While it hangs, the rider is
// kinematic on the "Default" layer and follows the hold after every frame.
#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class GameObject;
class RigidBody;
} // namespace kvx
class Vine;

class Mount final : public kvx::Component, public IRide {
    KVX_COMPONENT(Mount)
public:
    static constexpr float kCoolDown = 0.3f;    // seconds before the hero may grab again
    static constexpr float kCrushDelay = 0.25f;
    static constexpr float kSwingPush = 4;

    // ---- template ----
    kvx::Vector3 mountPoint1, mountPoint2;  // in the hold's own axes
    kvx::Handle<Vine> vine;

    // ---- state ----
    kvx::Handle<kvx::GameObject> mountedObject;
    kvx::Handle<kvx::RigidBody> mountedBody;
    int mountLayer = 0;
    kvx::Vector3 mountPoint;

    // Takes a rider; nothing while the vine carries a load.
    void MountObject(kvx::GameObject& newObject);
    void MountLeft() { mountPoint = mountPoint1; }
    void MountRight() { mountPoint = mountPoint2; }
    void UnMount() override;
    // The hero's keys while it hangs: -1 left, 1 right.
    void Drive(int dir) override;

    void LateUpdate() override;
    void OnCollisionEnter(const kvx::Collision& c) override { Touched(c); }
    void OnCollisionStay(const kvx::Collision& c) override { Touched(c); }
    void OnDestroy() override;

private:
    void Touched(const kvx::Collision& c);
};
