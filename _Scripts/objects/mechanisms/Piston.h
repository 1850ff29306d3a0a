#pragma once
// A piston: pushes its head out along its own up direction while powered (from its input
// or the tile behind its base) and pulls it back when not, 10 units a second, finishing
// each stroke before it turns. The first resting object or ground tile in front of it
// joins its assembly, once: the stroke starts again from retracted and the head carries
// it. The carried object keeps its body while the assembly is kinematic and is fixed to
// the head once the assembly turns under physics.
#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class GameObject;
class RigidBody;
} // namespace kvx
class Attacher;
class PlayObject;
class PowerInput;

class Piston final : public kvx::Component, public IExtraUnRender {
    KVX_COMPONENT(Piston)
public:
    static constexpr float kSpeed = 10;
    static constexpr float kRayStart = 0.4f, kRayLength = 1, kStandinReach = 0.6f, kBehind = 0.52f;

    // ---- template ----
    kvx::Handle<kvx::GameObject> pistonHead, pistonArm;
    kvx::Handle<PowerInput> powerInput;

    // ---- state ----
    float maxLength = 0;
    float length = 0;
    int direction = 0;  // 1 extending, -1 retracting, 0 not started
    bool powered = false;
    kvx::Handle<kvx::GameObject> attached;
    kvx::Handle<kvx::RigidBody> attachedRb;
    bool unrendering = false;
    kvx::Handle<Attacher> att;
    kvx::Handle<PlayObject> po;
    kvx::Vector2 up{0, 1}, pos2D;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void UnRender() override;
    void AttachObject(kvx::GameObject& attachObject);

private:
    void Refresh();
    void SetPartColliders(bool on);
    void ShowStroke();
};
