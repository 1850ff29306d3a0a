#pragma once
// A cart that carries one rider: the hero, an enemy or any object with a dynamic body.
// It rolls freely, drives itself along mine tracks and conveyors, and the hero's keys
// drive it while the hero rides. The rider is kinematic on the "Default" layer, sits
// `mountHeight` above the cart and is ignored by the cart's colliders; after it leaves,
// no rider is taken for 0.25 s. The cart never tilts beyond 75 degrees, and it is set
// upright 0.2 s after its last ground contact. A cart placed with an inner object starts
// with it on board (it is that object's spawner).
#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class Collider;
class GameObject;
class RigidBody;
} // namespace kvx
class PlayObject;

class Minecart final : public kvx::Component, public ISpawner, public IRide {
    KVX_COMPONENT(Minecart)
public:
    enum class MountType { Object = 0, Enemy = 1, Player = 2 };
    static constexpr float kMountDelay = 0.25f;
    static constexpr float kUnGroundDelay = 0.2f;
    static constexpr float kDownForce = 30;
    static constexpr float kMaxTilt = 75;
    static constexpr int kTriggerEvery = 10, kColliderEvery = 10;

    // ---- template ----
    float mountHeight = 0.5f;
    float speed = 10;
    float maxSpeed = 6;
    int direction = 1;
    kvx::Handle<kvx::Collider> boxCollider, wheelCollider;

    // ---- state ----
    kvx::Handle<kvx::GameObject> mountedObject;
    kvx::Handle<kvx::RigidBody> mountedBody;
    MountType mountType = MountType::Object;
    bool mounted = false;
    int mountLayer = 0;
    float mountDelay = 0;
    bool onTracks = false;
    bool grounded = false;
    float unGroundDelay = 0;
    kvx::Handle<kvx::RigidBody> rb;
    kvx::Handle<PlayObject> po;
    int triggerTick = 0;
    int colliderTick = 5;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const kvx::Collision& c) override { Contact(c); }
    void OnCollisionStay(const kvx::Collision& c) override { Contact(c); }
    void OnCollisionExit(const kvx::Collision& c) override;
    void OnTriggerStay(kvx::Collider& other) override;

    void Mount(kvx::GameObject* newObject);
    void UnMount() override;
    void Drive(int dir) override { Move(dir); }
    void Move(int dir);
    void MoveAuto(int dir);
    kvx::GameObject* SpawnItem();
    void CheckGround(const kvx::Collision& collision);
    void Despawn(kvx::GameObject& /*obj*/) override {}

private:
    void Contact(const kvx::Collision& c);
    void TestTracks(const kvx::Collision& c);
};
