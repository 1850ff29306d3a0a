#pragma once
// A laser beam: it grows along its own up axis at 20 cells a second until it meets
// something solid (25 cells when nothing is within reach), shrinks at once when something
// comes into its way, hurts the hero, powers the inputs and conductors it touches, and
// lights the wire or arrow tile just beyond its end, which follows the beam's length.
// Its length is the object's own y scale.
#include "_Scripts/play/PlayMode.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class Collider;
class GameObject;
} // namespace kvx

class Laser final : public kvx::Component {
    KVX_COMPONENT(Laser)
public:
    static constexpr float kOffset = 0.1f;     // the ray starts this far along the beam
    static constexpr float kReach = 100;       // how far the ray looks
    static constexpr float kFreeLength = 25;   // the length when nothing is within reach
    static constexpr float kGrowSpeed = 20;    // cells per second
    static constexpr float kStartLength = 0.2f;
    static constexpr float kEndBeyond = 0.25f; // the end cell lies this far beyond the tip

    // ---- template ----
    kvx::Handle<kvx::GameObject> tip;

    // ---- state ----
    bool active = false;
    float offset = kOffset;
    PlayMode::CellKeys poweredBlocks, remove;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(kvx::Collider& other) override;
    void OnTriggerStay(kvx::Collider& other) override;
    void OnTriggerExit(kvx::Collider& other) override;

    float Length() const;
    void UnPowerAllBlocks();
    void Remove();

private:
    void Hurt(kvx::Collider& other);
    // Its own block's input: a beam powering the block that shoots it would never go out.
    bool OwnBlock(const kvx::GameObject& o) const;
};
