#pragma once
// Contact data handed to components' collision calls and returned by contact queries.
// Filled by the physics facility (engine/physics); the pointers are valid for the
// duration of the call only.
//
// Naming follows the receiver's point of view: `collider` is the other collider,
// `otherCollider` the receiver's own; normals point from the other collider toward the
// receiver (out of the surface it touches).
#include <vector>

#include "engine/core/Vector.h"

namespace kvx {

class Collider;
class RigidBody;
class GameObject;
class Transform;

struct ContactPoint {
    Vector2 point;
    Vector2 normal;                      // from the other collider toward the receiver
    float separation = 0;                // negative while overlapping
    float normalImpulse = 0;
    float tangentImpulse = 0;
    Vector2 relativeVelocity;            // other minus receiver, at the point
    bool enabled = true;                 // false for one-way contacts turned off this step
    Collider* collider = nullptr;        // the other collider
    Collider* otherCollider = nullptr;   // the receiver's own collider
    RigidBody* rigidbody = nullptr;      // the other collider's body, if any
    RigidBody* otherRigidbody = nullptr; // the receiver's body, if any
};

struct Collision {
    Collider* collider = nullptr;        // the other collider
    Collider* otherCollider = nullptr;   // the receiver's own collider
    RigidBody* rigidbody = nullptr;      // the other collider's body, if any
    RigidBody* otherRigidbody = nullptr; // the receiver's body, if any
    GameObject* gameObject = nullptr;    // the other collider's object
    Transform* transform = nullptr;
    Vector2 relativeVelocity;            // other minus receiver, captured before the solver
    bool enabled = true;                 // false for one-way contacts turned off this step
    std::vector<ContactPoint> contacts;  // empty on exit calls
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<std::size_t>(i)); }
};

} // namespace kvx
