/*
 * Drives a ball along its own up direction and ends it on contact. Both collision callbacks lead
 * to End, which ignores contacts until the delay counted down in Update has run out, then deals
 * damage, shows the effects and removes the ball. Explode needs no ball and can serve other
 * objects.
 */
#include "_Scripts/objects/mechanisms/CannonBall.h"

#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/Grounder.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

namespace mechanisms {
void Explode(Vector3 position, float scale) {
    Game* g = power::Hub();
    if (!g) return;
    g->Sound(11);
    g->Sound(12);
    g->Effect(CannonBall::kExplosionEffect, position, {scale, scale, 1});
    if (scale >= CannonBall::kShakeScale) g->ScreenShake(CannonBall::kShake);
}
} // namespace mechanisms

void CannonBall::Start() {
    rb = GetComponent<RigidBody>();
    po = GetComponent<PlayObject>();
}

void CannonBall::Update() {
    const float dt = Time::deltaTime();
    if (delay > 0) delay -= dt;
    if (GameObject* s = sprite.get()) {
        if (spin != 0) s->transform().Rotate({0, 0, spin * dt});
        else s->transform().SetLocalEulerAngles({0, 0, 0});
    }
    if (RigidBody* body = rb.get()) {
        const Vector3 up = transform().up();
        // Speed grows with size: 6 at scale 2 gives 12. Setting the velocity each frame overrides
        // what gravity or a push has added.
        const float v = speed * transform().localScale().x;
        body->SetVelocity({up.x * v, up.y * v});
    }
}

void CannonBall::OnCollisionEnter(const Collision& contact) { End(contact.collider); }
// Enter comes once per contact, so a touch that began during the arming time can only end the ball
// through Stay.
void CannonBall::OnCollisionStay(const Collision& contact) { End(contact.collider); }

void CannonBall::End(const Collider* other) {
    if (delay > 0 || exploded) return;
    // Set before any effect, so several contacts in one step cause one explosion.
    exploded = true;
    const Vector3 p = transform().position();
    if (other) {
        PlayerController* hero = other->gameObject().GetComponent<PlayerController>();
        // The touched collider may be the hero's ground sensor, which leads to the hero through
        // its player handle.
        if (!hero)
            if (const Grounder* gr = other->gameObject().GetComponent<Grounder>()) hero = gr->player.get();
        if (hero) hero->TakeDamage(Vector2{p.x, p.y});
    }
    const float scale = transform().localScale().x;
    if (const GameObject* fx = endEffect.get()) {
        GameObject* copy = Instantiate(*fx, p, Quaternion::identity());
        copy->transform().SetLocalScale(transform().localScale());
    }
    if (!noExplode) mechanisms::Explode(p, scale);
    if (PlayObject* own = po.get()) own->ForcedUnRender();
    else Destroy(&gameObject());
}
