#pragma once
// A rolling fire sheds a flame every 0.125 s in the direction it was placed facing,
// however its body turns afterwards.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class GameObject;
}
class PlayObject;

class RollingFire final : public kvx::Component {
    KVX_COMPONENT(RollingFire)
public:
    static constexpr float kInterval = 0.125f;
    static constexpr float kReach = 0.6f;

    kvx::Handle<kvx::GameObject> barrelFire;
    kvx::Handle<PlayObject> po;
    kvx::Vector3 flameUp{0, 1, 0};
    float flameTiming = 0;

    void Start() override;
    void Update() override;

private:
    void GenerateFlame();
};
