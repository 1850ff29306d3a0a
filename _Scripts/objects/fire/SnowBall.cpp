/*
 * Tracks the highest point since the snowball last rested and bursts it when a landing lies far
 * enough below that point, or when it is flaming. Update works out the grounded state anew from
 * the current contacts, and both causes go through Explode.
 */
#include "_Scripts/objects/fire/SnowBall.h"

#include <array>
#include <cmath>

#include "_Scripts/objects/hazards/FireFlags.h"
#include "_Scripts/objects/hazards/HazardSupport.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

using namespace kvx;

void SnowBall::Start() {
    col = gameObject().GetComponent<Collider>();
    po = gameObject().GetComponent<PlayObject>();
    highest = transform().position().y;
}

void SnowBall::Update() {
    if (GameVar::paused) return;
    if (const IFireFlags* fire = hazards::FireFlagsOf(*this); fire && fire->Flaming()) Explode();
    grounded = false;
    if (const Collider* c = col.get()) {
        std::array<ContactPoint, 4> contacts{};
        const int n = c->GetContacts(contacts);
        for (int i = 0; i < n; ++i) {
            const ContactPoint& k = contacts[static_cast<std::size_t>(i)];
            const Collider* other = k.collider;
            if (!other) continue;
            const bool surface = other->CompareTag("Solid") || other->CompareTag("Ground") || other->CompareTag("Platform") ||
                                 other->CompareTag("Enemy") || other->CompareTag("Player");
            const Vector2 normal = k.normal;  // towards the snowball
            // The surface must push mostly upward, with a little slack past 45 degrees: a normal
            // of (0.7, 0.7) counts as ground, (0.8, 0.6) does not.
            if (surface && normal.y > 0 && normal.y >= std::fabs(normal.x) - 0.1f) grounded = true;
        }
    }
    const float y = transform().position().y;
    if (grounded) {
        // The drop is tested before highest is reset to the resting height: a peak of 5 and a
        // landing at 2 give 3, which bursts.
        if (highest - y >= kBurstDrop) Explode();
        highest = y;
    } else if (y > highest) {
        highest = y;
    }
}

void SnowBall::Explode() {
    PlayObject* own = po.get();
    // A held snowball returns before exploded is set, so it can still burst later. The flag keeps
    // a second cause from repeating the burst.
    if ((own && own->heldByMagnet) || exploded) return;
    exploded = true;
    Game* g = hazards::Hub();
    const Vector3 p = transform().position();
    if (g) {
        g->Sound(kBurstSound);
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j) g->Effect(kSnowEffect, p + Vector3(static_cast<float>(i), static_cast<float>(j), 0));
    }
    if (own) own->ForcedUnRender();
}
