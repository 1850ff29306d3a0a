#pragma once
// The hero template of "Editor Scene": its body, colliders, ground sensor, picture stack
// and the tuning values of its movement, kept in one place.
#include "engine/core/Vector.h"

namespace kvx {
class GameObject;
}

namespace scenes {

// Tuning of the hero's feel. The movement constants of the controller (jump impulses,
// gravity scales, braking) were chosen against these values.
struct HeroTuning {
    float walkSpeed = 7.0f;          // units per second on ground
    float walkAcceleration = 60.0f;  // driving force on ground (the air gets 1.5 times this)
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    kvx::Vector2 centerOfMass{0.0f, -0.2f};  // low, so a tipped hero rights itself
    // Upper body: a box; feet: a flat box on the ground sensor's object (a flat sole keeps
    // the hero upright on flat ground, where nothing else holds its rotation).
    kvx::Vector2 bodySize{0.7f, 0.5f};
    kvx::Vector2 bodyOffset{0.0f, 0.14f};
    kvx::Vector2 feetSize{0.62f, 0.36f};
    kvx::Vector2 feetOffset{0.0f, -0.27f};
    // The sensor's trigger just under the feet, narrower than the body so walls beside
    // the hero stay out of it.
    kvx::Vector2 sensorSize{0.5f, 0.1f};
    kvx::Vector2 sensorOffset{0.0f, -0.47f};
    float moveFriction = 0.0f;  // feet while walking
    float stopFriction = 1.0f;  // feet while standing (holds on slopes)
    float bodyFriction = 0.0f;  // upper body (no sticking to walls)
    int conveyDelay = 0;
};

const HeroTuning& DefaultHeroTuning();

// The hero template (inactive): "Player" tag and layer, a dynamic body with its engine
// gravity off (the controller applies its own), the controller, the animator with the
// ten body frames, a normal and a small hat renderer, and the ground sensor.
kvx::GameObject* BuildHeroTemplate(const HeroTuning& tuning = DefaultHeroTuning());

} // namespace scenes
