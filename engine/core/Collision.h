#pragma once
// Contact data handed to components' collision calls. Filled by the physics facility;
// the pointers are valid for the duration of the call only.
#include <vector>

#include "engine/core/Vector.h"

namespace kvx {

class Collider;
class RigidBody;
class GameObject;
class Transform;

struct ContactPoint {
    Vector2 point;
    Vector2 normal;      // from the other collider toward the receiver
    float separation = 0;
    float normalImpulse = 0;
    float tangentImpulse = 0;
};

struct Collision {
    Collider* collider = nullptr;        // the other collider
    Collider* otherCollider = nullptr;   // the receiver's own collider
    RigidBody* rigidbody = nullptr;      // the other collider's body, if any
    RigidBody* otherRigidbody = nullptr; // the receiver's body, if any
    GameObject* gameObject = nullptr;    // the other collider's object
    Transform* transform = nullptr;
    Vector2 relativeVelocity;            // captured before the solver
    bool enabled = true;                 // false for one-way contacts turned off this step
    std::vector<ContactPoint> contacts;
    int contactCount() const { return static_cast<int>(contacts.size()); }
};

} // namespace kvx
