#pragma once
// The touch rule that balloons and bubbles share: a shrunk hero bounces off without a
// pop, a normal-size hero touching from the side (jump not held) is pushed away, and a
// touch by the hero's ground sensor (the hero landing on top) leaves it a little time to
// jump off. Whether the touch also pops is the caller's scale test.
namespace kvx {
class GameObject;
class Transform;
} // namespace kvx

namespace carriers {

enum class BounceResult {
    NotHero,       // the toucher is not the hero
    ShrunkBounce,  // a shrunk hero bounced off; nothing else happens
    Hero,          // the normal-size hero touched (pushed when from the side)
};

inline constexpr float kShrunkBounceSpeed = 8, kPushSpeed = 5;
inline constexpr float kShrunkCoyote = 0.18f, kLandCoyote = 0.1f;
inline constexpr float kNudge = 0.05f, kFreeFall = 0.15f;
inline constexpr float kSquash = 1.2f;  // the scale a shrunk hero's bounce squashes to

// `self` is the balloon or bubble; `other` the object whose collider touched it.
BounceResult HeroBounce(kvx::GameObject& self, kvx::GameObject& other);

// The squashed scale eases back to `normal` by at most 5 per second.
void Unsquash(kvx::Transform& t, float normal, float dt);

} // namespace carriers
