#pragma once
// A thruster in an object tree. Every physics step it pushes the tree's top body along
// its own up direction: a dynamic body with a steady force of thrust x 5 + 7 at the
// booster's position, an arrow-driven (kinematic) assembly by adding up x thrust to the
// movement velocity of its next step, so several boosters on one assembly add up. It can
// need power, and an assembly halted on an arrow stopper stops it until power frees it.
// Attached as a modifier it pushes its carrier, with the modifier's own thrust option.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class RigidBody;
}
class PlayModifier;
class PlayObject;
class PowerInput;
class SpriteAnimation;

class Booster final : public kvx::Component {
    KVX_COMPONENT(Booster)
public:
    static constexpr float kForcePerThrust = 5, kBaseForce = 7;
    static constexpr float kSoundInterval = 0.1f;
    static constexpr int kSound = 40;

    // ---- template ----
    kvx::Handle<PlayModifier> pm;
    kvx::Handle<PlayObject> po;
    kvx::Handle<PowerInput> input;
    kvx::Handle<SpriteAnimation> sa;
    bool needPower = false;

    // ---- state (the cached body and its owner are weak) ----
    kvx::Handle<kvx::RigidBody> topRB;
    kvx::Handle<PlayObject> topPO;
    float thrust = 0;
    bool powered = false;
    float soundTime = 0;
    kvx::Vector3Int noStop{-1, -1, 0};

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void CheckForRB();
    bool started_ = false;
};
