/*
 * Pushes what touches the belt's collider along its up axis, once per physics step. FixedUpdate
 * collects the contacts, asks SlopeFactors how strongly this slope pushes, then sorts each contact
 * into enemy, plain body or ground sensor. Enemies are also marked as conveyed, whether or not
 * they are pushed.
 */
#include "_Scripts/objects/mechanisms/ConveyorTop.h"

#include <cmath>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/player/Grounder.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

// The climb s is weighed against the sideways part. At 45 degrees both are 0.707, so bodies get
// 0.5 and the hero nothing. At 50 degrees, 0.766 lies within 0.643 + 0.25, giving 1.0 and 3. At 60
// degrees, 0.866 exceeds 0.75, giving 1.2 and 5.5. A descending belt has a negative s and gets the
// weakest pair.
ConveyorTop::Factors ConveyorTop::SlopeFactors(Vector2 u, int dir) {
    const float s = u.y * static_cast<float>(dir);
    const float side = std::fabs(u.x);
    if (s <= side) return {0.5f, 0};
    if (s <= side + 0.25f) return {1.0f, 3};
    return {1.2f, 5.5f};
}

void ConveyorTop::Start() {
    // A collider already set is kept.
    if (!col) col = GetComponent<Collider>();
}

namespace {
void MarkConveyed(Enemy& e, int direction) {
    e.onConvey = 3;
    e.conveyDir = direction;
}
} // namespace

void ConveyorTop::FixedUpdate() {
    const Collider* c = col.get();
    if (!c || !c->simulated()) return;
    // Drops the last step's contacts, so no old collider stays in the unused entries.
    contacts.fill({});
    const int n = c->GetContacts(contacts);
    const Vector3 up3 = transform().up();
    const Vector2 u{up3.x, up3.y};
    const Factors f = SlopeFactors(u, direction);
    const float s = u.y * static_cast<float>(direction);
    const Vector2 push = u * (force * static_cast<float>(direction));
    for (int i = 0; i < n; ++i) {
        const Collider* other = contacts[static_cast<std::size_t>(i)].collider;
        if (!other) continue;
        GameObject& obj = other->gameObject();
        if (Enemy* e = obj.GetComponent<Enemy>()) {
            MarkConveyed(*e, direction);
            if (e->forceConvey)
                if (RigidBody* b = obj.GetComponent<RigidBody>()) b->AddForce(push * (b->mass() * f.body));
            break;  // the first enemy ends the step's pushing
        }
        RigidBody* body = obj.GetComponent<RigidBody>();
        if (body && !obj.CompareTag("Player")) {
            // Scaling by mass gives heavy and light bodies the same acceleration. Bodies that are
            // not dynamic are passed over.
            if (body->bodyType() == RigidBodyType::Dynamic) body->AddForce(push * (body->mass() * f.body));
            continue;
        }
        // The hero's body counts as its ground sensor: against a vertical belt only the
        // body reaches the belt, the feet stay clear of it.
        const Grounder* g = obj.GetComponent<Grounder>();
        // A sensor's own object is tried first, then the hero's body.
        if (!g)
            if (const PlayerController* pc = obj.GetComponent<PlayerController>()) g = pc->grounder.get();
        if (!g) continue;
        if (PlayerController* hero = g->player.get()) {
            RigidBody* hb = hero->Body();
            if (!hb) continue;
            if (s >= kVertical) {
                // The rise is set rather than added, so it holds steady at kClimbSpeed against
                // gravity; the sideways speed is kept.
                hb->SetVelocity({hb->velocity().x, kClimbSpeed});
            } else {
                hb->AddForce(push * f.player);
            }
        } else if (auto* owner = dynamic_cast<Enemy*>(g->enemy.get())) {
            // Here the contact is an enemy's ground sensor, so the push goes to the body its
            // collider is attached to.
            MarkConveyed(*owner, direction);
            if (owner->forceConvey)
                if (RigidBody* b = other->attachedRigidbody()) b->AddForce(push * (b->mass() * f.body));
        }
    }
}
