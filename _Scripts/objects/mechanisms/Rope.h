#pragma once
// The swinging rope: an arm turning about the rope's cell that catches the first suitable
// object touching its end and carries it there every physics step. It spins at option 0
// x 45 degrees per second, or with `swing` turns back and forth between -/+ option 1
// degrees about its rest turn; a pointer modifier aims it at the hero. Its load leaves
// play with it.
#include <array>
#include <cstdint>

#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"
#include "engine/physics/Physics.h"

namespace kvx {
class GameObject;
class RigidBody;
} // namespace kvx
class PlayObject;

class Rope final : public kvx::Component, public IExtraUnRender {
    KVX_COMPONENT(Rope)
public:
    static constexpr float kSpeedStep = 45;     // degrees per second per option step
    static constexpr float kStartDelay = 0.1f;
    static constexpr float kReach = 0.15f;      // of the search ray beyond the arm's end
    static constexpr int kSearchEvery = 6;      // frames

    // ---- template ----
    kvx::Handle<kvx::GameObject> rope;   // the turning arm
    kvx::Handle<kvx::GameObject> point;  // where the load hangs, at the arm's end
    bool locked = false;
    bool swing = false;
    int direction = 1;

    // ---- state ----
    float speed = 0;
    float maxAngle = 0;
    float delay = 0;
    float angle = 0;
    kvx::Vector3 baseRot;
    kvx::Handle<PlayObject> attachedObject;
    kvx::Handle<kvx::RigidBody> attachedBody;
    bool unrendering = false;
    kvx::Handle<PlayObject> po;
    std::uint32_t mask = 0;
    kvx::ContactFilter filter;
    int tick = 0;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void UnRender() override;

    void CheckForAttach();
    bool AttachObject(kvx::GameObject& attachObject);

private:
    bool ArmFree() const;  // no claw holds a locked rope
    std::array<kvx::RaycastHit, 8> results_{};
};
