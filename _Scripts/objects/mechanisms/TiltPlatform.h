#pragma once
// A tilt platform: a plank (its own body, made when the platform starts) hangs on a hinge
// at the platform's position and tips under what stands on it. The platform holds still
// unless arrows drive it. The plank goes when the platform leaves play.
#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class GameObject;
class HingeJoint;
class RigidBody;
} // namespace kvx
class PlayObject;

class TiltPlatform final : public kvx::Component, public IMakeInvisible, public IExtraUnRender {
    KVX_COMPONENT(TiltPlatform)
public:
    // ---- template ----
    kvx::Handle<kvx::GameObject> plankTemplate;
    kvx::Handle<kvx::HingeJoint> joint;

    // ---- state ----
    kvx::Handle<kvx::GameObject> innerTilt;
    kvx::Handle<PlayObject> playObject;
    kvx::Handle<kvx::RigidBody> rb;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void MakeInvisible() override;
    void UnRender() override;

private:
    void HidePlank();
};
