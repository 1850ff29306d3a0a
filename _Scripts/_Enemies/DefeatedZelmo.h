#pragma once
// The body the evil double leaves when it is beaten: it pops up, lies while its animation
// plays its loops, then bursts, releases the double's inner item and brings back the music
// that played before the fight.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class RigidBody;
}
class EEvilZelmo;
class Placement;
class PlayObject;
class SpriteAnimation;

class DefeatedZelmo final : public kvx::Component {
    KVX_COMPONENT(DefeatedZelmo)
public:
    static constexpr float kPopSpeed = 5;

    kvx::Handle<SpriteAnimation> sa;
    kvx::Handle<PlayObject> po;
    kvx::Handle<kvx::RigidBody> rb;
    const Placement* inner = nullptr;  // kept alive by the play session for the scene's life
    int prevMusic = 0;

    // Takes over from the beaten double, right after this body was made.
    void Initialize(EEvilZelmo& ec);
    void Update() override;

private:
    bool burst_ = false;
};
