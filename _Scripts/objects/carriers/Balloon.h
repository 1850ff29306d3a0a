#pragma once
// A balloon: floats its carrier up (or lets it sink slowly) hanging below it, sways, bounces
// the hero, and pops on a normal-size touch; a sinking one pops when its carrier lands.
// Popping gives the carrier its body settings back, once. A balloon without a carrier
// rises on by itself; a sinking one leaves play.
#include <vector>

#include "_Scripts/objects/carriers/CarrierSupport.h"
#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Collider;
class GameObject;
class RigidBody;
class Transform;
} // namespace kvx
class Enemy;
class PlayModifier;
class PlayObject;

class Balloon final : public kvx::Component, public ICarrier, public IExtraUnRender {
    KVX_COMPONENT(Balloon)
public:
    static constexpr float kHangHeight = 1.4f;    // the balloon above its carrier's centre
    static constexpr float kRiseSpeed = 0.8f;
    static constexpr int kLandCheckSteps = 10;
    static constexpr int kLandCheckColliders = 5;
    static constexpr float kPopScale = 0.8f;      // touches of things at least this wide pop it
    static constexpr int kPopSoundA = 42, kPopSoundB = 43, kShrunkBounceSound = 62;

    // ---- template ----
    kvx::Handle<PlayModifier> modif;
    kvx::Handle<kvx::Transform> point;  // where the carrier hangs
    kvx::Handle<PlayObject> po;
    kvx::Handle<kvx::RigidBody> rb;
    kvx::Handle<kvx::GameObject> popEffect;
    bool canPop = true;
    int vertDir = 1;  // +1 rising, -1 sinking
    float popDelay = 0;

    // ---- state ----
    kvx::Handle<kvx::RigidBody> attachedBody;
    kvx::Handle<Enemy> attachedEnemy;
    carriers::BodyRecord attached;  // the carrier's type and constraints before the take-over
    kvx::Vector2 vel;
    int velDir = 1;
    float velMax = 0.48f;
    bool popped = false;
    int checkDelay = 0;
    std::vector<kvx::Collider*> overRes;
    kvx::Vector3 defaultSize{1, 1, 1};

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const kvx::Collision& contact) override;
    void OnTriggerEnter(kvx::Collider& other) override;

    void Pop();
    void CheckForLand();
    // ICarrier: the frozen enemy carrier stays kinematic after a pop.
    void CarryKinematic() override { attached.type = kvx::RigidBodyType::Kinematic; }
    bool CarriesDynamic() const override { return attached.held && attached.type == kvx::RigidBodyType::Dynamic; }
    // IExtraUnRender: streaming out takes the carrier along and leaves it as it was.
    void UnRender() override;

    PlayObject* Carrier() const;

private:
    void Touch(kvx::GameObject& other, kvx::Transform& otherTransform, bool fromBelow);
    void Release();
};
