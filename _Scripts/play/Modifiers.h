#pragma once
// The modifiers whose behaviour lives in play: a tag number for signs, hiding, pointing at
// the hero, staying loaded with the object, and the placed load zone.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace kvx {
class Collider;
class GameObject;
class RigidBody;
class SpriteRenderer;
} // namespace kvx

class Enemy;
class PlayModifier;
class PlayObject;

// Leaves its number on the object it tags, then leaves play at once.
class Tag final : public kvx::Component {
    KVX_COMPONENT(Tag)
public:
    void Start() override;
};

// Hides the object it sits on when it starts.
class HideObject final : public kvx::Component {
    KVX_COMPONENT(HideObject)
public:
    std::vector<kvx::Handle<kvx::SpriteRenderer>> rends;
    void Start() override;
    // Hides every sprite renderer beneath the object (its own included).
    static void HideAllRends(kvx::GameObject* object);
};

// Turns the object it sits on toward the hero (an enemy with pointerBounce turns around
// instead).
class Pointer final : public kvx::Component {
    KVX_COMPONENT(Pointer)
public:
    static constexpr float kStartDelay = 0.1f;
    static constexpr float kFlipAfter = 0.25f;

    kvx::Handle<kvx::RigidBody> attachedBody;
    kvx::Handle<Enemy> attachedEnemy;
    kvx::Handle<kvx::Component> attachedRope;
    int type = 0;
    float delay = 0;
    float flipDelay = 0;
    kvx::Vector3 objOffset;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // The full Euler angles toward the hero, each in 0..360, plus the object's offset.
    kvx::Vector3 GetPointRotation() const;
    // The same rule from one position toward another, without an offset.
    static kvx::Vector3 PointAngles(kvx::Vector3 origin, kvx::Vector3 target);
    static kvx::Quaternion GetPointRotation(const kvx::GameObject& origin, const kvx::GameObject& target);
    // -1 when the hero is left of the attached enemy, else 1.
    int GetNewDirection() const;

private:
    PlayObject* Attached() const;
    bool Turns() const;  // a body or plain object of type 0 without a rope
    void TurnEnemy(Enemy& e, float dt);
};

// Keeps the object it sits on (and its other modifiers) loaded however far the view moves.
class LoadAttachment final : public kvx::Component {
    KVX_COMPONENT(LoadAttachment)
public:
    void Start() override;
    void Update() override;
};

// A placed load zone: never streams out, and keeps what its trigger touches loaded.
class LoadZone final : public kvx::Component {
    KVX_COMPONENT(LoadZone)
public:
    static constexpr float kHold = 0.5f;
    kvx::Handle<PlayObject> po;
    void Start() override;
    void Update() override;
    void StayLoaded(kvx::Collider& other);
    void OnTriggerStay(kvx::Collider& other) override { StayLoaded(other); }
};
