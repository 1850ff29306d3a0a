#pragma once
// A propeller: holds its carrier at its height (the carrier moves only sideways) and
// breaks when its enemy carrier takes its last hit, giving the carrier its body settings
// back once. Arrow tiles that move the propeller drag the carrier along; a balloon on the
// same carrier keeps the body. A lone propeller flies straight up.
#include "_Scripts/objects/carriers/CarrierSupport.h"
#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class GameObject;
class RigidBody;
class Transform;
} // namespace kvx
class Enemy;
class PlayModifier;
class PlayObject;

class Propeller final : public kvx::Component, public ICarrier, public IExtraUnRender {
    KVX_COMPONENT(Propeller)
public:
    static constexpr float kLoneRise = 10;
    static constexpr float kCarriedDrag = 2;

    kvx::Handle<PlayModifier> modif;
    kvx::Handle<kvx::Transform> blade;
    kvx::Handle<PlayObject> po;
    kvx::Handle<kvx::RigidBody> rb;
    kvx::Handle<kvx::RigidBody> attachedBody;
    kvx::Handle<Enemy> attachedEnemy;
    kvx::Vector3 rotVector{0, 0, 720};
    // Type, constraints and drag before the take-over; an enemy carrier's type and drag
    // are never recorded and come back as dynamic and 0.
    carriers::BodyRecord attached;
    bool broken = false;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // ICarrier
    void Break() override;
    // IExtraUnRender: streaming out takes the carrier along and leaves it as it was.
    void UnRender() override;

    PlayObject* Carrier() const;

private:
    void Release();
};
