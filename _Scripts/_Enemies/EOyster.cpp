/*
 * Two timers drive the oyster: shootDelay counts up to the next shot, and freezeDelay counts down
 * the recoil after one. While the recoil lasts the oyster does not turn, which also keeps its
 * recoil picture on show; otherwise it picks a facing on each step, and the shot goes that way.
 * Pearls are listed in objects to limit how many are out at once.
 */
#include "_Scripts/_Enemies/EOyster.h"

#include <algorithm>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/hazards/RollingObject.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

namespace {
constexpr float kFrame = 0.25f;
}

void EOyster::EnemyStart() {
    shootDelay = 0;
    freezeDelay = 0;
    transform().SetEulerAngles({0, 0, 0});
    if (RigidBody* body = rb.get()) body->SetRotation(0);
}

void EOyster::Face(int dir) {
    direction = dir;
    // Frames 0 to 2 look left and 3 to 5 right; the third of each set is the recoil picture used
    // by Recoil.
    if (SpriteAnimation* anim = sa.get()) anim->Animate(dir == -1 ? "01" : "34", kFrame, -1);
}

void EOyster::EnemyUpdate() {
    if (minecart) return;
    const float dt = Time::fixedDeltaTime();
    if (freezeDelay > 0) {
        freezeDelay -= dt;
        if (freezeDelay <= 0) {
            freezeDelay = 0;
            // Gives back the movement that Recoil froze while still keeping the body from turning.
            if (RigidBody* body = rb.get()) body->SetConstraints(RigidBodyConstraints::FreezeRotation);
        }
    } else {
        const PlayObject* p = po.get();
        const PlayerController* hero = Hero();
        if (p && p->heldByMagnet && hero) {
            // In the hero's magnet it points where the hero points, so the hero can aim it.
            Face(hero->direction == -1 ? -1 : 1);
        } else if (hero) {
            const Component* pogo = PogoStick();
            const auto* grounded = dynamic_cast<const GroundedOwner*>(pogo);
            // On a pogo stick it turns only while the stick is on the ground, so its facing holds
            // through a bounce.
            if (!pogo || (grounded && grounded->grounded)) Face(FacingTowardsHero());
        }
    }
    shootDelay += dt;
    if (shootDelay > kShootEvery) {
        ShootPearl();
        // Reset even when ShootPearl fires nothing, so a blocked shot costs a full interval.
        shootDelay = 0;
    }
}

int EOyster::LivePearls() {
    // A pearl removed without telling its spawner (destroyed by an explosion, the area
    // rebuilt) must not hold its place for ever.
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [](const Handle<GameObject>& h) { return !h.get() || h->destroyed(); }),
                  objects.end());
    return static_cast<int>(objects.size());
}

void EOyster::ShootPearl() {
    const Vector3 p = transform().position(), scale = transform().localScale();
    // Below scale 0.8 the muzzle distances are halved: the test circle shrinks from 0.4 to 0.2 and
    // the pearl starts 0.375 ahead instead of 0.75.
    const float s = scale.x < 0.8f ? 0.5f : 1.0f;
    const float d = static_cast<float>(direction);
    ContactFilter filter = GameVar::uiFilter;
    // Changes a local copy, so the shared filter keeps its own trigger setting.
    filter.SetTriggers(QueryTriggers::Ignore);
    const Vector2 muzzle{p.x + scale.x * d, p.y};
    colliders.fill(nullptr);
    // A solid object at the muzzle cancels the shot, as a pearl made there would start inside it.
    if (Physics::OverlapCircle(muzzle, s * 0.4f, filter, colliders) > 0) return;
    if (LivePearls() > kMaxPearls - 1) return;
    if (boneMode) {
        ShootBone();
        return;
    }
    const GameObject* templ = pearlTemplate.get();
    if (!templ) return;
    GameObject* pearl = Instantiate(*templ, {p.x + s * d * 0.75f, p.y, p.z}, Quaternion::identity());
    pearl->transform().SetLocalScale(scale);
    if (auto* rolling = pearl->GetComponent<RollingObject>()) {
        rolling->direction = direction;
        // The pearl is already moving when it is switched on, so it does not start as a roller at
        // rest.
        if (RigidBody* body = pearl->GetComponent<RigidBody>()) body->SetVelocity({rolling->moveSpeed * d, 0});
    }
    if (PlayObject* pp = pearl->GetComponent<PlayObject>()) {
        pp->spawnHost = this;
        pp->spawned = true;
    }
    pearl->SetActive(true);
    if (Game* g = Hub()) g->AddToObjects(pearl);
    objects.emplace_back(pearl);
    Recoil();
}

void EOyster::ShootBone() {
    const GameObject* templ = pearlTemplate.get();
    if (!templ) return;
    const Vector3 p = transform().position(), scale = transform().localScale();
    const float s = scale.x < 0.8f ? 0.5f : 1.0f;
    const float d = static_cast<float>(direction);
    GameObject* shot = Instantiate(*templ, {p.x + s * d * 0.75f, p.y, p.z}, Quaternion::identity());
    // Points the shot's up axis along its flight, right for direction 1 and left for -1. Unlike a
    // pearl it is not added to objects, so it takes no place in the limit.
    shot->transform().SetUp({d, 0, 0});
    shot->transform().SetLocalScale(scale);
    shot->SetActive(true);
    if (Game* g = Hub()) g->AddToObjects(shot);
    Recoil();
}

void EOyster::Recoil() {
    // A hanging, pinned or propeller-borne oyster is not locked in place, but it still gets the
    // delay and the picture.
    if (!HangsOrPinned() && !HasPropeller())
        if (RigidBody* body = rb.get()) body->SetConstraints(RigidBodyConstraints::FreezeAll);
    freezeDelay = kRecoil;
    if (SpriteAnimation* anim = sa.get()) anim->Animate(direction == -1 ? "2" : "5", kFrame, -1);
}
