#pragma once
// Pushes dynamic bodies that touch its area (fans): a force of `forceMagnitude` along
// `forceAngle` degrees, measured in the effector object's axes unless `useGlobalAngle`,
// applied at each body's centre of mass every step.
#include "engine/physics/Effector.h"

namespace kvx {

class AreaEffector final : public Effector {
    KVX_COMPONENT(AreaEffector)
public:
    float forceAngle() const { return forceAngle_; }
    void SetForceAngle(float degrees) { forceAngle_ = degrees; }
    bool useGlobalAngle() const { return useGlobalAngle_; }
    void SetUseGlobalAngle(bool global) { useGlobalAngle_ = global; }
    float forceMagnitude() const { return forceMagnitude_; }
    void SetForceMagnitude(float magnitude) { forceMagnitude_ = magnitude; }
    // The force the effector applies now, in world axes.
    Vector2 WorldForce() const;

protected:
    void ApplyToBody(RigidBody& body, float dt) override;

private:
    float forceAngle_ = 0;
    bool useGlobalAngle_ = false;
    float forceMagnitude_ = 0;
};

} // namespace kvx
