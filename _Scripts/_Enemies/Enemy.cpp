// Enemy: creation, the frame and physics-step drivers, options and owned objects.
#include "_Scripts/_Enemies/Enemy.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {
// Counting stops here; subclasses compare spawnTime with small limits such as 10 frames.
constexpr int kSpawnTimeCap = 100;
constexpr float kSquashHeight = 0.125f;
constexpr float kSquashSpeed = 10;
constexpr float kShakeAmplitude = 0.07f;
// Below this value of the shared sine the flash colour shows, otherwise the resting one, so the
// flash takes the larger part of each swing.
constexpr float kFlashSwitch = 2.0f / 3.0f;
const Color kFlash{1, 0, 0, 1};
const Color kCookieFlash{1, 0.5f, 1, 0.8f};
const Color kCookieRest{1, 0.7f, 1, 1};
} // namespace

// ---- links to the session -------------------------------------------------------------------

Game* Enemy::Hub() const { return GameVar::g.get(); }

PlayMode* Enemy::Session() const {
    Game* g = Hub();
    return g ? g->playMode.get() : nullptr;
}

PlayerController* Enemy::Hero() const {
    Game* g = Hub();
    // Null without a hub, without a player, or when the player is not a PlayerController, so
    // callers have to check.
    return g ? dynamic_cast<PlayerController*>(g->player.get()) : nullptr;
}

Vector2 Enemy::Position2() const {
    const Vector3 p = transform().position();
    return {p.x, p.y};
}

int Enemy::FacingTowardsHero() const {
    const PlayerController* hero = Hero();
    // Without a hero the current direction stays. A hero at exactly the same x gives 1.
    if (!hero) return direction;
    return hero->transform().position().x < transform().position().x ? -1 : 1;
}

Vector2 Enemy::Right() const {
    const Vector3 r = transform().right();
    return {r.x, r.y};
}

Vector2 Enemy::Up() const {
    const Vector3 u = transform().up();
    return {u.x, u.y};
}

bool Enemy::HangsOrPinned() const {
    const PlayObject* p = po.get();
    return p && (p->balloon.get() || p->pin.get());
}

bool Enemy::HasPropeller() const {
    const PlayObject* p = po.get();
    return p && p->propeller.get();
}

Component* Enemy::PogoStick() const {
    const PlayObject* p = po.get();
    return p ? p->pogoStick.get() : nullptr;
}

// ---- creation ---------------------------------------------------------------------------------

void Enemy::Awake() {
    if (!isBoss) return;
    PlayMode* pm = Session();
    if (!pm) return;
    // One boss per session: a second one leaves before its first frame.
    if (pm->boss.get() && pm->boss.get() != this) {
        // Only marked here; Start does the removal once it has fetched the PlayObject that must be
        // unrendered.
        duplicateBoss_ = true;
        return;
    }
    pm->boss = this;
}

void Enemy::Start() {
    po = GetComponent<PlayObject>();
    // Leaves before EnemyStart and StartBoss, so a duplicate never sets itself up or begins a
    // fight.
    if (duplicateBoss_) {
        if (PlayObject* p = po.get()) p->ForcedUnRender();
        else Destroy(&gameObject());
        return;
    }
    rb = GetComponent<RigidBody>();
    sa = GetComponent<SpriteAnimation>();
    if (!sr) sr = GetComponent<SpriteRenderer>();
    // A copy of a live enemy would otherwise list objects that belong to its source.
    objects.clear();
    heroContacts_.clear();  // a copy of a live enemy is not in its touches
    if (RigidBody* body = rb.get()) body->SetCenterOfMass(com);

    // Set before EnemyStart so that a subclass can override it.
    direction = FacingTowardsHero();
    const PlayObject* p = po.get();
    // An enemy spawned during play sits out its first kSpawnDelaySteps physics steps; a placed one
    // acts at once.
    activeDelay = p && p->spawned ? kSpawnDelaySteps : 0;
    enemyLayer = Layers::NameToLayer("Dynamic Enemy");
    // A missing layer gives a negative number, which must not be used as a shift; mask 0 then
    // matches nothing. Layer 9 would give 512.
    enemyMask = enemyLayer >= 0 ? 1u << enemyLayer : 0u;

    if (p && p->inner) pocketItem = p->inner->GetItem();
    if (p && p->placement) {
        const Placement& placed = *p->placement;
        // When both flags are set, grown wins. The mass centre has to be recomputed after the
        // scale, because the value set above ignores it.
        if (placed.grown) {
            transform().SetLocalScale({2, 2, 1});
            TryUpdateMass();
            grown = true;
        } else if (placed.shrunk) {
            transform().SetLocalScale({0.5f, 0.5f, 1});
            TryUpdateMass();
            shrunk = true;
        }
        // The editor bounds the total; a broken file must not leave a living enemy at 0.
        health = std::max(1, health + placed.enemyHP - 1);
    }

    // Runs after size, direction and health are settled, so subclasses can read or replace them.
    EnemyStart();

    // Last, so the fight begins with a boss that has finished its own setup, and only for the one
    // registered in Awake.
    if (isBoss)
        if (PlayMode* pm = Session(); pm && pm->boss.get() == this) pm->StartBoss(*this);
}

void Enemy::UpdateMass() {
    RigidBody* body = rb.get();
    if (!body) return;
    const Vector3 s = transform().localScale();
    // With com = (0, -0.3) a grown enemy at scale 2 gets (0, -0.6).
    body->SetCenterOfMass({com.x * s.x, com.y * s.y});
}

void Enemy::TryUpdateMass() {
    if (stickyOverlay.get()) UpdateStickyMass();
    else UpdateMass();
}

void Enemy::UpdateStickyMass() {
    const auto* assembly = dynamic_cast<const IStickyAssembly*>(stickyOverlay.get());
    RigidBody* body = rb.get();
    if (!assembly || !body) return;
    const Vector2 c = assembly->GetAverageCom();
    // The assembly's average is a world position, while the body expects one relative to this
    // object.
    const Vector3 local = transform().InverseTransformPoint({c.x, c.y, 0});
    body->SetCenterOfMass({local.x, local.y});
}

// ---- every frame ------------------------------------------------------------------------------

void Enemy::Update() {
    // Nothing below runs while paused, so every timer in this method stands still.
    if (GameVar::paused) {
        EnemyPauseUpdate();
        return;
    }
    const float dt = Time::deltaTime();
    if (HangsOrPinned()) TrySetDirection(FacingTowardsHero());

    if (poisoned && poisonDamage) UpdatePoison();
    else poisonTime = kPoisonInterval;

    flipTime2 -= dt;
    // Counts frames, not seconds.
    if (onConvey > 0) --onConvey;

    if (squishing) {
        const Vector3 s = transform().localScale();
        // Width is kept and only height shrinks: from 1 to 0.125 at 10 units per second takes
        // about 0.09 seconds.
        transform().SetLocalScale(Vector3::MoveTowards(s, {s.x, kSquashHeight, 1}, kSquashSpeed * dt));
    }

    const PlayMode* pm = Session();
    const float sine = pm ? pm->commonSin : 0;
    if (boneSmashTime > 0) {
        boneSmashTime -= dt;
        // Shakes only during the last second before recovery. The offset is added to the stored
        // boneX rather than to the current x, so the enemy does not drift.
        if (boneSmashTime > 0 && boneSmashTime <= 1) {
            Vector3 p = transform().position();
            p.x = boneX + sine * kShakeAmplitude;
            transform().SetPosition(p);
        }
        // Inside the check for a running timer, so it fires once as the timer runs out.
        if (boneSmashTime <= 0) BoneRecover();
    }

    if (damageDelay > 0) {
        damageDelay -= dt;
        const Color flash = hasCookie ? kCookieFlash : kFlash;
        const Color rest = hasCookie ? kCookieRest : solidColor;
        SetEnemyColor(sine < kFlashSwitch ? flash : rest);
        // The resting colour is restored here, or the enemy could be left in the flash colour of
        // its last frame.
        if (damageDelay <= 0) {
            hasCookie = false;
            SetEnemyColor(solidColor);
        }
    }
    if (damageDelay < 0) damageDelay = 0;

    if (spawnTime < kSpawnTimeCap) ++spawnTime;
}

void Enemy::SetEnemyColor(Color color) {
    if (!sr) sr = GetComponent<SpriteRenderer>();
    if (SpriteRenderer* r = sr.get()) r->SetColor(color);
}

// ---- every physics step -----------------------------------------------------------------------

void Enemy::FixedUpdate() {
    if (GameVar::paused || dead) return;
    if (activeDelay > 0) {
        --activeDelay;
        return;
    }
    // Counts down before the frozen and bone checks, so it keeps running while the enemy cannot
    // move.
    stuckDelay = std::max(0.0f, stuckDelay - Time::fixedDeltaTime());
    if (frozen || boneSmashTime > 0) return;
    PlayObject* p = po.get();
    // A boss out of view is held kinematic until it is back: moving it then would carry it
    // through the ground.
    if (p && p->suspended) return;

    // An enemy with sticky parts may rest on one of them, away from its own ground sensor, so the
    // sensor is switched off and the body's contacts decide instead.
    if (p && p->hasSticky && grounder && !HasPropeller()) {
        grounder->gameObject().SetActive(false);
        CheckConnectedGround();
    }
    EnemyUpdate();
    // EnemyUpdate can kill the enemy, and the body of a dead one must not be switched on again
    // below.
    if (dead) return;
    if (!(p && p->noMinecart) && !fixPistons)
        if (RigidBody* body = rb.get(); body && !body->enabled()) body->SetEnabled(true);
}

void Enemy::CheckConnectedGround() {
    RigidBody* body = rb.get();
    if (!body) return;
    const int n = body->GetContacts(groundContacts);
    bool found = false;
    for (int i = 0; i < n && i < static_cast<int>(groundContacts.size()); ++i) {
        const Vector2 normal = groundContacts[static_cast<std::size_t>(i)].normal;
        // A floor normal (0, 1) passes, a wall normal (1, 0) fails since 0 < 0.9. Slopes up to
        // about 49 degrees count as ground.
        if (normal.y >= std::abs(normal.x) - 0.1f) found = true;
    }
    grounded = found;
}

// ---- options and owned objects ----------------------------------------------------------------

float Enemy::Option(int index, float fallback, float lo, float hi) const {
    // The fallback stands when there is no placement, the index is out of range or the stored
    // number is not finite. It is clamped as well: with limits 0 and 20 a stored 35 becomes 20. lo
    // must not exceed hi, as std::clamp requires.
    float value = fallback;
    const PlayObject* p = po.get();
    if (p && p->placement && index >= 0 && static_cast<std::size_t>(index) < p->placement->optionData.size()) {
        const float stored = p->placement->optionData[static_cast<std::size_t>(index)];
        if (std::isfinite(stored)) value = stored;
    }
    return std::clamp(value, lo, hi);
}

void Enemy::RemoveObject(const GameObject* obj) {
    // Removes every entry for the object. Passing null removes the entries whose handles give
    // null.
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [obj](const Handle<GameObject>& h) { return h.get() == obj; }),
                  objects.end());
}

std::string Enemy::GetBossName() const {
    const int lang = GameVar::adManager ? GameVar::adManager->usedLang : 10;
    // Codes 34 and 22 choose the third and second name, all others the first. A list too short for
    // the chosen index falls back to its first name, an empty list to an empty string.
    const std::size_t index = lang == 34 ? 2 : lang == 22 ? 1 : 0;
    if (index < bossNames.size()) return bossNames[index];
    return bossNames.empty() ? std::string() : bossNames.front();
}
