#pragma once
// The pushing top of a conveyor belt: every physics step it pushes what touches its
// collider along the belt, harder the steeper the belt climbs, so bodies, enemies and the
// hero can ride up sloped and vertical belts. The moving top run carries what rests on a
// flat belt by friction; the push only adds climbing force. The hero's ground sensor also
// reads `direction` (walking with the belt is faster).
#include <array>

#include "engine/core/Collision.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Collider;
}

class ConveyorTop final : public kvx::Component {
    KVX_COMPONENT(ConveyorTop)
public:
    static constexpr int kContacts = 15;
    static constexpr float kClimbSpeed = 4;  // the hero's rise on a vertical belt moving up
    static constexpr float kVertical = 0.9999f;  // s of a belt turned straight up (turns are not exact)

    // ---- template ----
    float force = 0;
    int direction = 1;

    // ---- state ----
    kvx::Handle<kvx::Collider> col;
    std::array<kvx::ContactPoint, kContacts> contacts{};

    struct Factors {
        float body = 0.5f;
        float player = 0;
    };
    // How hard bodies and the hero are pushed on a belt whose collider points along `u`
    // and moves by `dir`.
    static Factors SlopeFactors(kvx::Vector2 u, int dir);

    void Start() override;
    void FixedUpdate() override;
};
