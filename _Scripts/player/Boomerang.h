#pragma once
// The thrown boomerang of the "Boomerang" hand power: it flies out for a quarter of a
// second, hovers for two seconds as a small solid step, and comes back to the hero. Stood
// on, it vanishes 0.2 s later instead of coming back. It hurts enemies it passes through
// and hits switch blocks as from below. It ends when play ends, when it strays 25 units
// from the hero, or when the hero is gone.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Collider;
class GameObject;
} // namespace kvx

class SpeedEffect;
class PlayerController;

class Boomerang final : public kvx::Component {
    KVX_COMPONENT(Boomerang)
public:
    static constexpr float kSpeed = 18;       // units per second, out and back
    static constexpr float kOutTime = 0.25f;  // seconds of outward flight
    static constexpr float kHoverTime = 2;
    static constexpr float kStoodOnTime = 0.2f;
    static constexpr float kLeash = 25;       // farther than this from the hero it ends
    static constexpr float kCatch = 0.25f;    // this close to the hero on the way back it ends

    kvx::Handle<kvx::GameObject> pivot;    // carries the spinning picture
    kvx::Handle<kvx::Collider> jumpCol;    // solid only while hovering
    kvx::Handle<SpeedEffect> speed;
    kvx::Handle<PlayerController> player;  // who threw it
    kvx::Vector3 direction;
    int playerDir = 1;
    float moveTime = 0, waitTime = 0;
    int phase = 0;  // 0 out, 1 hover, 2 back
    bool instantRecall = false;
    kvx::Vector3 spin{0, 0, 1080};
    float soundTime = 0;

    void Throw(kvx::Vector3 newDirection, int newPlayerDir);
    void Recall();

    void Update() override;
    void OnCollisionEnter(const kvx::Collision& c) override;
    void OnCollisionStay(const kvx::Collision& c) override;
    void OnTriggerEnter(kvx::Collider& other) override;

private:
    void SetAfterImages(bool on);
    void StoodOn(const kvx::Collision& c);
};
