#pragma once
// The slash of the "Sword" hand power, on a child object of the hero that is switched on
// only while a slash runs. A press during a slash queues one more (never two).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Collider;
class GameObject;
class SpriteRenderer;
} // namespace kvx

class PlayerController;
class SpriteAnimation;

class Sword final : public kvx::Component {
    KVX_COMPONENT(Sword)
public:
    static constexpr const char* kFrames = "0123456";
    static constexpr float kFrameTime = 0.03f;

    kvx::Handle<kvx::SpriteRenderer> sr;
    kvx::Handle<SpriteAnimation> sa;
    kvx::Handle<kvx::GameObject> spark;  // shown where a blocked hit lands
    kvx::Handle<PlayerController> player;
    bool slashing = false;
    bool queueSlash = false;

    void Slash(bool flip);

    // Runs from the hero's frame loop: the sword object is off between slashes, so it
    // cannot step itself.
    void Tick();
    void OnTriggerEnter(kvx::Collider& other) override;

private:
    void Spark(kvx::Vector3 at);
};
