#pragma once
// A weight modifier: its carrier falls as a dynamic body with gravity, unless a balloon
// or propeller holds it up, and counts as moving so that nothing catches it while a
// sticky block carrying it catches what it falls beside. The weight object becomes the
// root of the carrier's assembly.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class RigidBody;
}
class Enemy;
class PlayModifier;
class PlayObject;

class Weight final : public kvx::Component {
    KVX_COMPONENT(Weight)
public:
    kvx::Handle<PlayModifier> modif;
    kvx::Handle<PlayObject> po;
    kvx::Handle<kvx::RigidBody> attachedBody;
    kvx::Handle<Enemy> attachedEnemy;
    float delay = 0;

    void Start() override;
    void Update() override;
};
