/*
 * Steers a note toward the hero by setting its position each frame, until it touches the boss and
 * reports HomingHit. It also removes itself when the boss is gone or play ends.
 */
#include "_Scripts/_Enemies/HomingNote.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

void HomingNote::Update() {
    if (GameVar::paused) return;
    const Game* g = GameVar::g.get();
    const EBeatBoy* boss = beatBoy.get();
    if (!boss || !g || !g->playing) {
        Destroy(&gameObject());
        return;
    }
    const float dt = Time::deltaTime();
    if (delay > 0) delay -= dt;
    const Vector3 at = transform().position();
    if (const PlayHero* hero = g->player.get()) {
        const Vector3 to = hero->transform().position() - at;
        const Vector2 flat{to.x, to.y};
        const Vector2 d = flat.magnitude() < 0.00001f ? Vector2{0, 0} : flat.normalized();
        // Homing on the hero also brings the note to the boss's height.
        const float towardsBoss = d.y * (boss->transform().position().y - at.y);
        // Only vertical speed depends on the boss: with the hero below and the boss above, the
        // product is negative and kAwayFromBoss applies.
        const float dy = d.y * (towardsBoss >= 0 ? kTowardsBoss : kAwayFromBoss);
        const Vector3 next{at.x + d.x * speed * dt, at.y + dy * speed * dt, at.z};
        transform().SetPosition(next);
        if (RigidBody* body = GetComponent<RigidBody>()) body->SetPosition({next.x, next.y});
    }
    if (Transform* p = pivot.get()) p->Rotate({0, 0, kSpin * dt});
    // Done after the pivot's turn, so the two notes circle it but stay upright.
    for (Transform* n : {note1.get(), note2.get()})
        if (n) n->SetRotation(Quaternion::identity());
}

void HomingNote::OnTriggerEnter(Collider& other) {
    // During the starting delay, touching the boss does not count.
    if (delay > 0) return;
    EBeatBoy* boss = other.gameObject().GetComponentInParent<EBeatBoy>();
    if (!boss) return;
    boss->HomingHit();
    Destroy(&gameObject());
}
