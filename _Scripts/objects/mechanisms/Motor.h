#pragma once
// A motor modifier: turns its carrier, endlessly or swaying between two angles, at a set
// speed, optionally driven by power. Options: 0 power mode (0 always on, 1 reversed while
// powered, 2 only while powered), 1 speed in steps of 45 degrees per second, 2 the sway
// angle in degrees.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class RigidBody;
}
class PlayModifier;
class PlayObject;
class PowerInput;

enum class MotorType { Spin = 0, Sway = 1, SwayPos = 2, SwayNeg = 3, Snap = 4 };

class Motor final : public kvx::Component {
    KVX_COMPONENT(Motor)
public:
    static constexpr float kStartDelay = 0.12f;
    static constexpr float kSpeedStep = 45;

    kvx::Handle<PlayModifier> modif;
    kvx::Handle<PlayObject> po;
    kvx::Handle<PowerInput> input;  // template
    kvx::Handle<kvx::RigidBody> attachedBody;
    MotorType type = MotorType::Spin;  // template
    int direction = 1;                 // template; 0 never turns
    float currentAngle = 0;
    float angleOffset = 0;
    float delay = 0;
    int flip = 1;
    bool attachOffset = false;
    int powerMode = 0;
    float speed = 0;
    float angle = 0;
    float posAngle = 0, negAngle = 0;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void SpinUpdate(float step);
    void SwayUpdate(float step);
    void SetRotation();
};
