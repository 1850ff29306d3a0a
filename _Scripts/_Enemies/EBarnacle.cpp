/*
 * On each physics step CheckGoOut aims the pointer and decides whether the neck may extend, and
 * EnemyUpdate moves length towards the matching target. The neck's scale and the beak's place are
 * then derived from length, so that one number is the creature's whole pose. A bite that hurts
 * sets delay, which makes CheckGoOut refuse and so draws the neck back in.
 */
#include "_Scripts/_Enemies/EBarnacle.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/objects/carriers/Helmet.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

EBarnacle::HelmetQuery EBarnacle::helmetQuery = nullptr;

namespace {
float Angle(Vector2 v) { return std::atan2(v.y, v.x) * 180.0f / 3.14159265f; }

// The smaller angle between two directions, in degrees.
float AngleBetween(Vector2 a, Vector2 b) {
    // Directions of 170 and -170 degrees differ by 340, which is folded to 20.
    float d = std::fmod(std::abs(Angle(a) - Angle(b)), 360.0f);
    return d > 180 ? 360 - d : d;
}

float MoveTowards(float from, float to, float step) {
    // Landing exactly on the target when it is within one step keeps the value from swinging
    // around it.
    if (std::abs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

void Show(SpriteRenderer* r, const std::shared_ptr<Sprite>& s) {
    // A look missing from the template leaves the present picture in place.
    if (r && s) r->SetSprite(s);
}
} // namespace

EBarnacle::WornHelmet EBarnacle::HeroHelmet() const {
    const PlayerController* hero = Hero();
    if (!hero) return {};
    if (helmetQuery) return helmetQuery(*hero);
    const auto* worn = dynamic_cast<const Helmet*>(hero->helmet.get());
    return {worn, worn && worn->isBarnacle};
}

void EBarnacle::EnemyStart() {
    length = kRestLength;
    // A barnacle read from a file without its placement reaches as option 0 would.
    range = Option(0, 0, 0, 3) + 1;
}

// The cool-down and helmet tests come before the aiming, so the pointer keeps its last direction
// while either holds. It is still turned towards a hero who is out of reach or behind.
bool EBarnacle::CheckGoOut() {
    if (delay > 0) return false;
    if (const WornHelmet worn = HeroHelmet(); worn.helmet && worn.isBarnacle) return false;
    const PlayerController* hero = Hero();
    if (!hero) return false;
    const Vector3 hp = hero->transform().position();
    const Vector2 toHero = Vector2(hp.x, hp.y) - Position2();
    // Angle measures from the x axis while an unturned object points up the y axis, hence the 90
    // degrees taken off.
    if (GameObject* p = pointer.get()) p->transform().SetEulerAngles({0, 0, Angle(toHero) - 90});
    if (AngleBetween(Up(), toHero) > kFrontAngle) return false;
    return toHero.magnitude() <= range;
}

void EBarnacle::EnemyUpdate() {
    const Game* g = Hub();
    if (!g || !g->playing || minecart) return;
    const float dt = Time::fixedDeltaTime();
    if (delay > 0) delay -= dt;
    const bool out = CheckGoOut();
    const PlayerController* hero = Hero();
    const Vector3 hp = hero ? hero->transform().position() : transform().position();
    const float d = (Vector2(hp.x, hp.y) - Position2()).magnitude();

    const WornHelmet worn = HeroHelmet();
    // True just for the barnacle whose own helmet is on the hero's head; the others are held back
    // by CheckGoOut.
    const bool wornByHero = worn.helmet && helm.get() && worn.helmet == helm.get();
    GameObject* n = neck.get();
    GameObject* pt = pointer.get();
    float neckAngle = transform().eulerAngles().z;
    if (wornByHero) {
        length = MoveTowards(length, std::min(d, 0.5f), 5 * dt);
        Snap(0.05f);
    } else {
        if (out) {
            // The neck stops at the hero or one unit short of its range: with range 4 and a hero
            // 3.5 away it grows to 3. It comes out at 1 unit a second and goes back at 3.
            length = MoveTowards(length, std::min(d, range - 1), 1 * dt);
            Snap(0.05f);
            if (GameObject* b = beak.get() ? &beak->gameObject() : nullptr; b && hero) {
                const Vector3 bp = b->transform().position();
                const float toBeak = (Vector2(hp.x, hp.y) - Vector2(bp.x, bp.y)).magnitude();
                if (toBeak < hero->transform().localScale().x * 0.5f) DamagePlayer();
            }
        } else {
            length = MoveTowards(length, kRestLength, 3 * dt);
            Snap(0.2f);
        }
        // At rest the neck follows the barnacle's own rotation; once longer, it follows the aim.
        if (length > kRestLength && pt) neckAngle = pt->transform().eulerAngles().z;
    }
    if (!n) return;
    const float sy = transform().localScale().y;
    // Dividing takes the barnacle's scale out again: at scale 2, a length of 1 needs a local scale
    // of 0.5. A zero scale is not divided by.
    n->transform().SetLocalScale({1, sy != 0 ? length / sy : length, 1});
    n->transform().SetEulerAngles({0, 0, neckAngle});
    if (SpriteRenderer* b = beak.get()) {
        const Vector3 np = n->transform().position();
        const Vector3 up = n->transform().up();
        // The neck is turned first because its up direction places the beak, 0.1 short of the tip.
        b->transform().SetPosition(np + up * (length - 0.1f));
        b->transform().SetEulerAngles({0, 0, neckAngle});
    }
}

void EBarnacle::Snap(float period) {
    beakTime += Time::fixedDeltaTime();
    if (beakTime < period) return;
    beakTime = 0;
    const bool wasOpen = open;
    open = !open;
    const std::shared_ptr<Sprite>& look = wasOpen ? beakClosed : beakOpen;
    Show(beak.get(), look);
    Show(beakS.get(), look);
}

void EBarnacle::DamagePlayer() {
    if (delay > 0) return;
    PlayerController* hero = Hero();
    if (!hero) return;
    // A hit the hero did not take starts no cool-down, so the next step in contact tries again.
    if (!hero->TakeDamage(Position2())) return;
    delay = kBiteDelay;
    const Vector3 hp = hero->transform().position();
    Vector2 away = Vector2(hp.x, hp.y) - Position2();
    // With both at the same point there is no direction to normalise, and the throw becomes a zero
    // velocity.
    if (away.magnitude() > 0) away = away / away.magnitude();
    if (RigidBody* body = hero->Body()) body->SetVelocity(away * kKnockBack);
}

void EBarnacle::Freeze() {
    if (RigidBody* body = rb.get()) {
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
        body->SetBodyType(RigidBodyType::Kinematic);
    }
    Show(beak.get(), beakFro);
    Show(beakS.get(), beakFro);
    Show(tendon.get(), tendonFro);
    Show(chonk.get(), chonkFro);
    if (Collider* c = neckCol.get()) c->SetEnabled(true);
    frozen = true;
}
