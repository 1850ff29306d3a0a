#pragma once
// A stream of rain or snow falling straight down from its cell to the first surface below
// (up to 30 units), with a splash where it lands. Rain is drawn at half the length.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/Physics.h"

namespace kvx {
class BoxCollider;
class GameObject;
class SpriteRenderer;
} // namespace kvx
class SpriteAnimator;

class RainSpout final : public kvx::Component {
    KVX_COMPONENT(RainSpout)
public:
    static constexpr float kReach = 30;

    kvx::Handle<kvx::SpriteRenderer> rain;
    kvx::Handle<kvx::GameObject> splash;
    kvx::Handle<kvx::BoxCollider> col;
    bool snowMode = false;
    kvx::Handle<SpriteAnimator> rainSA, splashSA;
    std::vector<kvx::RaycastHit> results;
    kvx::ContactFilter filter;
    float length = 0;

    // Every layer but "Dynamic Enemy", "Dynamic", "Water", "UI" and "Player"; no triggers.
    static kvx::ContactFilter Filter();

    void Start() override;
    // Also while paused.
    void LateUpdate() override;
};
