/*
 * Walks an enemy about and spaces out its shots with a single countdown. Each playing step mirrors
 * the beam, moves the walker and lowers delay; then the acid variant fires on the timer alone,
 * while the others also need the hero to be the first thing the sight ray meets. Both ways end in
 * ShootFire, and the trigger callbacks deal the electric variant's touch damage.
 */
#include "_Scripts/_Enemies/EFlameBoy.h"

#include <algorithm>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace kvx;

namespace {
constexpr float kSightAhead = 0.5f, kGrownDrop = 0.25f;
constexpr float kMuzzleAhead = 0.75f;
constexpr float kMuzzleSeconds = 0.2f;
} // namespace

void EFlameBoy::EnemyStart() {
    // With the default shootDelay of 1.5, an acid shooter waits 0.75 s before its first shot; the
    // others may fire at first sight.
    delay = IsAcidBoy() ? shootDelay * 0.5f : 0;
    // The template's beam offset and scale are kept as the base for mirroring; flipping the
    // current values instead would turn the beam over at every step.
    if (const Transform* b = beam.get()) {
        beamX = b->localPosition().x;
        beamScale = b->localScale().x;
    }
}

Vector2 EFlameBoy::SightOrigin() const {
    const Vector2 right = Right();
    Vector2 o = Position2() + right * (static_cast<float>(direction) * kSightAhead * transform().localScale().x);
    if (grown) o.y -= kGrownDrop;
    return o;
}

void EFlameBoy::EnemyUpdate() {
    const Game* g = Hub();
    if (!g || !g->playing || minecart) return;
    if (electro)
        if (Transform* b = beam.get()) {
            const Vector3 p = b->localPosition(), s = b->localScale();
            // A stored offset of -2 becomes 2 at direction 1 and stays -2 at direction -1, so the
            // template is laid out facing left.
            b->SetLocalPosition({-beamX * static_cast<float>(direction), p.y, 0});
            b->SetLocalScale({-beamScale * static_cast<float>(direction), s.y, 1});
        }
    CheckStuck();
    CheckForLedges(0.4f, 1);
    FixWalkAngle();
    if (SpriteAnimation* anim = sa.get()) anim->Animate(direction == 1 ? "56789" : "01234", 0.1f, -1);
    if (grounded) Walk();
    else AirStep();
    delay = std::max(0.0f, delay - Time::fixedDeltaTime());
    if (IsAcidBoy()) {
        if (delay <= 0) {
            ShootFire();
            delay = shootDelay;
        }
        return;
    }
    // The ray stops at the nearest solid collider in the mask, so one standing in between hides
    // the hero.
    const RaycastHit hit = Physics::Raycast(SightOrigin(), Right() * static_cast<float>(direction), kSightRange,
                                            static_cast<std::uint32_t>(GameVar::uiMask), QueryTriggers::Ignore);
    if (hit.collider && hit.collider->GetComponent<PlayerController>() && delay <= 0) {
        ShootFire();
        delay = shootDelay;
    }
}

void EFlameBoy::ShootFire() {
    const GameObject* templ = projectileTemplate.get();
    if (!templ || electro) return;
    Game* g = Hub();
    if (g) g->Sound(kShotSound);
    const Vector2 ahead = Right() * (static_cast<float>(direction) * kMuzzleAhead * transform().localScale().x);
    const Vector3 p = transform().position();
    const Vector3 at{p.x + ahead.x, p.y + ahead.y, p.z};
    const Vector3 e = transform().eulerAngles();
    // On level ground this gives -90 facing right and 90 facing left, which turns the shot's up
    // axis ahead.
    const float z = e.z - 90 + (direction == -1 ? 180.0f : 0.0f);
    GameObject* shot = Instantiate(*templ, at, Quaternion::Euler(e.x, e.y, z));
    shot->transform().SetLocalScale(transform().localScale());
    shot->SetActive(true);
    ++shots;
    if (g) g->AddToObjects(shot);
    if (const GameObject* m = muzzleTemplate.get()) {
        GameObject* flash = Instantiate(*m, at, Quaternion::identity(), &transform());
        flash->SetActive(true);
        Destroy(flash, kMuzzleSeconds);
    }
}

void EFlameBoy::OnTriggerEnter(Collider& other) {
    if (!electro || health <= 0 || !other.gameObject().CompareTag("Player")) return;
    if (PlayerController* hero = other.GetComponent<PlayerController>()) DamagePlayer(*hero);
}

// A hero who stays inside the beam is tested again just as on entry.
void EFlameBoy::OnTriggerStay(Collider& other) { OnTriggerEnter(other); }
