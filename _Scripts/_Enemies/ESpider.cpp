/*
 * Crawls over surfaces, spins webs at corners and lowers itself from ceilings. EnemyUpdate
 * switches between two modes through the hanging flag: StartHanging sets it, HangUpdate then owns
 * every step, and Land clears it on the first contact or once grounded. While crawling, webs are
 * paid for from a small stock that refills over time, and CheckForWeb spends one only when the
 * cell past the edge is empty. A spider that loses its surface presses back onto it or falls with
 * Drop.
 */
#include "_Scripts/_Enemies/ESpider.h"

#include <array>
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/fire/Web.h"
#include "_Scripts/objects/power/ButtonTop.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/PlayRenderer.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace kvx;

namespace {
constexpr int kAirWaitFrames = 10;
constexpr float kAirRay = 0.8f;
constexpr float kPressBack = 5;

bool HasTileAt(const Handle<ChunkMap>& map, Vector2 cell) {
    // floor keeps negative positions in the right cell: -0.3 gives -1, where a plain cast would
    // give 0. A map that does not exist counts as having no tile.
    const ChunkMap* m = map.get();
    return m && m->PeekTile(static_cast<int>(std::floor(cell.x)), static_cast<int>(std::floor(cell.y))) != nullptr;
}
} // namespace

void ESpider::EnemyStart() {
    direction = -1;
    webCount = kMaxWebs;
    // The random wait means spiders placed together need not let go together.
    hangDelay = Random::Range(kHangDelayMin, kHangDelayMax);
}

void ESpider::Walk() { CrawlWalk(CrawlTuning{0.1f, 0.3f, 0.3f, false}); }

bool ESpider::UpsideDown() const {
    const Vector2 up = Up();
    // The margin rejects slopes: up = (0, -1) passes, while (0.7, -0.7) fails because -0.7 is not
    // below -0.8.
    return up.y < 0 && up.y < -0.1f - std::abs(up.x);
}

void ESpider::EnemyUpdate() {
    const Game* g = Hub();
    if (!g || !g->playing || minecart) return;
    const float dt = Time::fixedDeltaTime();
    // Hanging replaces the whole step, so no crawling, web refill or stuck check happens during
    // the descent.
    if (hanging) {
        HangUpdate();
        return;
    }
    // Only height is compared, so the hero may be far to the side. The wait is not reset when the
    // condition lapses; it resumes from where it stopped.
    if (const PlayerController* hero = Hero(); hero && UpsideDown() && hero->transform().position().y < transform().position().y) {
        hangDelay -= dt;
        if (hangDelay <= 0) {
            StartHanging();
            return;
        }
    }
    // This clock also runs with a full stock, so a web spent just before it reaches 2 seconds is
    // replaced almost at once.
    webDelay += dt;
    if (webDelay >= kWebRegainSeconds) {
        webDelay = 0;
        webCount = std::min(webCount + 1, kMaxWebs);
    }
    CheckStuck();
    if (SpriteAnimation* anim = sa.get()) anim->Animate(direction == 1 ? "1203" : "4302", 0.05f, -1);
    if (grounded) {
        Walk();
        CheckForWeb();
    } else if (spawnTime > kAirWaitFrames) {
        const Vector3 scale = transform().localScale();
        const Vector2 up = Up();
        // The same surface test as after losing a floor, wall or ceiling: a hit within 0.8 of the
        // feet pulls the spider back, no hit lets it fall. Other enemies are masked out so that
        // they do not pass for a surface.
        const Vector2 feet = Position2() - up * (height * 0.48f * scale.y);
        const std::uint32_t mask = static_cast<std::uint32_t>(GameVar::uiMask) & ~enemyMask;
        const RaycastHit hit = Physics::Raycast(feet, -up, kAirRay, mask, QueryTriggers::Ignore);
        if (!hit) Drop(0);
        else if (RigidBody* body = rb.get()) body->SetVelocity(up * -kPressBack);
    }
}

void ESpider::CheckForWeb() {
    if (webCount <= 0) return;
    const Vector2 up = Up();
    // A slanted up axis such as (0.7, 0.7) has both parts above the tolerance and ends here; (0,
    // 1) or (-1, 0) goes on.
    if (std::abs(up.x) > kLevelTolerance && std::abs(up.y) > kLevelTolerance) return;  // only on level surfaces
    PlayMode* pm = Session();
    const GameObject* templ = webTemplate.get();
    if (!pm || !templ) return;
    // On a floor with direction 1 the probe lies 0.7 to the right and 0.7 below the centre. That
    // cell holds a tile while the floor continues and is empty once the edge is reached; on walls
    // and ceilings the same sum turns with the spider.
    const Vector2 probe = Position2() - up * kProbeReach + Right() * (static_cast<float>(direction) * kProbeReach);
    const Vector2 cellF = pm->GetGridedPos(probe);
    if (HasTileAt(pm->frontMap, cellF) || HasTileAt(pm->iceMap, cellF)) return;
    // Whole cell numbers are needed both for the centre of the cell and for the web's own xPos and
    // yPos.
    const Vector2 cell{std::floor(cellF.x), std::floor(cellF.y)};
    const Vector3 centre = pm->GetWorldPos(cell);
    if (CheckCircle({centre.x, centre.y})) return;

    // Paid before the spawn, so an attempt that yields no object still costs a web.
    --webCount;
    PlayRenderer* renderer = pm->pr.get();
    PlayObject* web = renderer ? renderer->SpawnObject(gameObject(), *templ, kWebStartScale) : nullptr;
    if (!web) return;
    // Its own cell, so its fire burns where it hangs.
    web->xPos = static_cast<int>(cell.x);
    web->yPos = static_cast<int>(cell.y);
    web->transform().SetPosition({centre.x, centre.y, 0});
    web->transform().SetLocalScale({kWebStartScale, kWebStartScale, 1});
    if (Web* w = web->GetComponent<Web>()) {
        // The web is spawned at 0.2 and told to scale in to full size.
        w->scaleIn = true;
        w->targetScale = {1, 1, 1};
    }
}

bool ESpider::CheckCircle(Vector2 centre) const {
    std::array<Collider*, 10> checks{};
    ContactFilter filter;
    filter.SetLayerMask(static_cast<std::uint32_t>(GameVar::uiMask));
    // Triggers have to be collected because the loop below looks for webs among them; other
    // triggers are then skipped.
    filter.SetTriggers(QueryTriggers::Collide);
    const int n = Physics::OverlapCircle(centre, kFreeRadius, filter, checks);
    for (int i = 0; i < n; ++i) {
        const Collider* c = checks[static_cast<std::size_t>(i)];
        if (!c) continue;
        GameObject& o = c->gameObject();
        // A web already spun there fills the cell, or a spider circling a block would stack them.
        if (c->isTrigger()) {
            if (o.GetComponent<Web>()) return true;
            continue;
        }
        // A button's top may share the cell with a web, and the spider's own collider, close to
        // the corner, must not block it.
        if (o.GetComponent<ButtonTop>() || &o == &gameObject()) continue;
        return true;
    }
    return false;
}

void ESpider::StartHanging() {
    transform().SetEulerAngles({0, 0, 0});
    if (RigidBody* body = rb.get()) body->SetRotation(0);
    hanging = true;
    // Without this the contact with the ceiling would still count, and HangUpdate would land the
    // spider in its first step.
    grounded = false;
    const GameObject* templ = threadTemplate.get();
    if (!templ) return;
    const Vector3 at = transform().position() + Vector3(0, kThreadAbove, 0);
    GameObject* thread = Instantiate(*templ, at, Quaternion::identity());
    thread->SetActive(true);
    // hangWeb is only the thread being stretched and is overwritten by the next descent, while
    // objects keeps the earlier ones too.
    hangWeb = thread;
    // It stays where the spider left it and leaves play with the spider.
    objects.emplace_back(thread);
    if (Game* g = Hub()) g->AddToObjects(thread);
}

void ESpider::HangUpdate() {
    if (RigidBody* body = rb.get()) {
        // Set anew each step, so gravity cannot build up and the descent stays at 2 units per
        // second.
        body->SetVelocity({0, -kDescentSpeed});
        body->SetAngularVelocity(0);
        body->SetRotation(0);
    }
    transform().SetEulerAngles({0, 0, 0});
    if (SpriteAnimation* anim = sa.get()) anim->Animate("67", 0.1f, -1);
    // The thread's top stays put 0.5 above the starting point, so after a fall of 2 units its
    // length scale is 2.5.
    if (GameObject* thread = hangWeb.get())
        thread->transform().SetLocalScale({1, thread->transform().position().y - transform().position().y, 1});
    if (grounded) Land();
}

void ESpider::ExtraCollisionEnter(const Collision& /*contact*/, bool /*wasPlayer*/) {
    if (hanging) Land();
}

void ESpider::Land() {
    // Cleared first, which hands the next step back to crawling and keeps later contacts from
    // landing it again.
    hanging = false;
    hangDelay = Random::Range(kHangDelayMin, kHangDelayMax);
    if (GameObject* thread = hangWeb.get()) {
        const Vector3 s = thread->transform().localScale();
        // A final length of 2.5 ends up between 2.3 and 2.9, so threads left behind differ.
        thread->transform().SetLocalScale({s.x, s.y + Random::Range(-0.2f, 0.4f), s.z});
    }
    direction = FacingTowardsHero();
}

void ESpider::Drop(float extraVel) {
    if (RigidBody* body = rb.get()) {
        // Falls upright from its current vertical speed with no sideways motion. Unlike
        // StartHanging it makes no thread and leaves hanging alone.
        body->SetVelocity({0, body->velocity().y - extraVel});
        body->SetAngularVelocity(0);
        body->SetGravityScale(kDropGravity);
        body->SetRotation(0);
    }
    transform().SetEulerAngles({0, 0, 0});
}
