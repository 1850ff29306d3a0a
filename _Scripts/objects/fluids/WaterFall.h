#pragma once
// A falling fluid: a column of water, lava, acid or poison pouring down from its cell to
// the first solid thing below (up to 20 units), with the fluid's effects on what it
// touches. In its first 0.75 s a resting column removes a resting column it pours into.
#include <string>

#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"
#include "engine/physics/Physics.h"

namespace kvx {
class Collider;
class GameObject;
class SpriteRenderer;
} // namespace kvx
class PlayObject;
class SpriteAnimation;

class WaterFall;

// The column's trigger, two levels below the falling fluid: hands its contacts to the
// falling fluid (a body-less trigger's calls reach only its own object).
class WaterFallColumn final : public kvx::Component {
    KVX_COMPONENT(WaterFallColumn)
public:
    kvx::Handle<WaterFall> owner;
    void OnTriggerEnter(kvx::Collider& other) override;
    void OnTriggerStay(kvx::Collider& other) override;
    void OnTriggerExit(kvx::Collider& other) override;
};

class WaterFall final : public kvx::Component, public IExtraUnRender {
    KVX_COMPONENT(WaterFall)
public:
    static constexpr float kReach = 20;
    static constexpr float kRayOffset = 0.45f;
    static constexpr float kStartUp = 0.75f;

    std::string type = "Water";
    kvx::Handle<kvx::SpriteRenderer> sprite;
    kvx::Handle<kvx::GameObject> colliderObject;
    float length = 0;
    std::uint32_t castMask = 0;
    bool playerIn = false;
    kvx::Handle<SpriteAnimation> sa;
    kvx::Handle<PlayObject> po;
    kvx::Vector2 down{0, -1};
    float despDelay = kStartUp;

    // Every layer but "Dynamic Enemy", "Dynamic", "Water" and "UI".
    static std::uint32_t CastMask();
    // The length the two rays allow: 20, or the nearer counting hit + 0.5 (the right one
    // compared with the left result).
    static float GetShorterLength(const kvx::RaycastHit& hitL, const kvx::RaycastHit& hitR);
    // To a tenth of a unit, a half going to the even tenth.
    static float RoundLength(float value);

    void SetLength(float newLength);
    void UnRender() override;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(kvx::Collider& other) override;
    void OnTriggerStay(kvx::Collider& other) override;
    void OnTriggerExit(kvx::Collider& other) override;

private:
    bool AtRestAlone() const;
};
