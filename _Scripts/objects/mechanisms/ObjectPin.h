#pragma once
// A pin modifier: its carrier is held, kinematic and frozen, where it was placed, and
// counts as moving so that no sticky block or piston takes it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class RigidBody;
}
class Enemy;
class PlayModifier;
class PlayObject;

class ObjectPin final : public kvx::Component {
    KVX_COMPONENT(ObjectPin)
public:
    kvx::Handle<PlayModifier> modif;
    kvx::Handle<PlayObject> po;
    kvx::Handle<kvx::RigidBody> attachedBody;
    kvx::Handle<Enemy> attachedEnemy;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};
