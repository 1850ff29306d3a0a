#pragma once
// The plant boss's stalk: a column that grows out of a moss up to the next solid surface
// (20 units at most), stands for six seconds, shrinks back and goes. It goes at once when the
// fight is over. Only one stands at a time (Game::stalk).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/Physics.h"

namespace kvx {
class BoxCollider;
class GameObject;
class SpriteRenderer;
} // namespace kvx

class Stalk : public kvx::Component {
    KVX_COMPONENT(Stalk)
public:
    static constexpr float kMaxLength = 20;
    static constexpr float kGrowSpeed = 5;
    static constexpr float kLife = 6;

    // ---- template settings ----
    kvx::Handle<kvx::SpriteRenderer> sr;  // on a child, drawn tiled
    kvx::Handle<kvx::BoxCollider> col;    // on the stalk itself, so its contacts reach it

    // ---- run-time state ----
    float length = 0, targetLength = 0;
    float lifeSpan = kLife;
    std::uint32_t castMask = 0;
    bool destroyed = false;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const kvx::Collision& contact) override;

    // The length to the nearer counted hit of the two rays, + .5, at least 1; 20 without one.
    static float GetShorterLength(const kvx::RaycastHit& hitL, const kvx::RaycastHit& hitR);
    // To one decimal, halves to the even tenth.
    static float RoundTenth(float value);
    void UpdateLength();

private:
    void Remove();
};
