// Enemy: the contact rule with the hero, damage and its guards, poison, fire, freezing, the
// bone smash, the ordinary death with its kill record and pocket item, and the boss death.
#include <algorithm>
#include <memory>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectHooks.h"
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
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {

constexpr float kBurShake = 0.8f;
constexpr float kBurInvulnerable = 3;

// Placements taken out of the working level data during play (a released pocket item, a
// defeated boss's cell). Spawned objects and the play objects of the field keep plain
// pointers to their placements, so these stay alive for as long as the scene does.
class ReleasedPlacements final : public Component {
    KVX_COMPONENT(ReleasedPlacements)
public:
    ReleasedPlacements() = default;
    // The list of unique pointers can't be copied, so a copy of this component takes over only the
    // base part and starts with an empty list. The placements stay with the component that first
    // received them.
    ReleasedPlacements(const ReleasedPlacements& other) : Component(other) {}
    // Each placement is a heap object of its own, so the plain pointers handed out stay good when
    // the vector grows and moves its elements. Removing an entry would leave those pointers
    // dangling.
    std::vector<std::unique_ptr<Placement>> kept;

    // Takes ownership and returns the plain pointer to go on using, or null for a null placement.
    // The store is created on the play mode's own object at the first call and reused afterwards.
    static Placement* Keep(PlayMode& pm, std::unique_ptr<Placement> placement) {
        if (!placement) return nullptr;
        auto* store = pm.GetComponent<ReleasedPlacements>();
        if (!store) store = pm.gameObject().AddComponent<ReleasedPlacements>();
        store->kept.push_back(std::move(placement));
        return store->kept.back().get();
    }
};

// The hero in a contact: its body ("Player") or its ground sensor ("Grounder").
PlayerController* HeroOf(const Collider& other) {
    if (other.CompareTag("Player")) return other.gameObject().GetComponentInParent<PlayerController>();
    if (other.CompareTag("Grounder")) {
        const Transform* parent = other.transform().parent();
        return parent ? parent->gameObject().GetComponentInParent<PlayerController>() : nullptr;
    }
    return nullptr;
}

// A null collider is never listed. Without that test it would compare equal to an expired handle,
// whose get() is null as well.
bool Listed(const std::vector<Handle<Collider>>& list, const Collider* c) {
    return c && std::any_of(list.begin(), list.end(), [c](const Handle<Collider>& h) { return h.get() == c; });
}

void ShowSprite(SpriteRenderer* r, const std::shared_ptr<Sprite>& sprite) {
    if (r && sprite) r->SetSprite(sprite);
}

} // namespace

// ---- contact with the hero ----------------------------------------------------------------------

void Enemy::OnCollisionEnter(const Collision& contact) {
    // `contact.collider` belongs to the other object and `contact.otherCollider` to this enemy.
    // The checks below run in order of priority, and each early return also skips the
    // ExtraCollisionEnter hook at the end.
    Collider* other = contact.collider;
    if (!other) return;
    // A sensor overlap is never a touch: the hero's ground sensor would stomp a second time.
    if (other->isTrigger() || (contact.otherCollider && contact.otherCollider->isTrigger())) return;

    if ((enemyBounce || PogoStick()) && other->gameObject().layer() == enemyLayer) {
        EnemyBounce(contact);
        return;
    }
    PlayerController* hero = HeroOf(*other);
    if (!hero) {
        ExtraCollisionEnter(contact, false);
        return;
    }
    // The hero's body and feet start contacts of their own: one touch gets one reaction.
    if (ContinuesHeroTouch(contact, *hero)) return;
    // The flag has to be set before the hit: with 5 hit points the hit leaves 4, and only
    // `cookieDeath` makes TakeDamage go on to the death.
    if (hero->cookieTime > 0) {
        cookieDeath = true;
        TakeDamage(1, 1, 0, true);
        return;
    }
    // The power is used up by the touch itself: even when a guard in TakeDamage drops the hit, the
    // effect plays and EndBurPower runs.
    if (hero->hasBur) {
        TakeDamage(1, 1, 0, true);
        if (Game* g = Hub()) {
            g->Effect(EnemyEffects::kBurst, hero->transform().position());
            g->Sound(EnemySounds::kBurst);
            g->ScreenShake(kBurShake);
        }
        hero->EndBurPower();
        hero->invinsible = kBurInvulnerable;
        return;
    }
    // Tested after the cookie and the bur, so those two still work through a collider listed here.
    if (Listed(noDamage, contact.otherCollider)) return;

    const Vector3 hp = hero->transform().position();
    // The direction from the enemy to the hero decides what counts as a stomp. A hero 1 right and
    // 1 up gives 45 degrees, inside 30..150, so "Top" takes a stomp; 2 right and 1 up gives about
    // 27, which is a side touch there but still counts as above for "Solid Top", whose range is
    // 25..155.
    const float angle = AngleBetweenVector2(Position2(), {hp.x, hp.y});
    if (damageType == "None") {
        if (!frozen) DamagePlayer(*hero);
    } else if (damageType == "Top") {
        if (angle > 30 && angle < 150) {
            if (!frozen && boneSmashTime <= 0) {
                // Only the vertical speed is replaced. The bounce comes before the size check, so
                // a shrunk hero bounces even off an enemy the stomp can't hurt.
                if (RigidBody* body = hero->rb.get()) body->SetVelocity({body->velocity().x, kStompBounce});
                hero->freeFall = 0.15f;
                hero->springing = true;
                hero->springTime = 0.1f;
                if (!hero->Shrunk() || shrunk) {
                    // The boss test comes first, so a boss with `boneMode` set loses a hit point
                    // instead of being smashed, and is then invulnerable for 2 seconds rather than
                    // 1.
                    if (isBoss) TakeDamage(1, 2, 0.25f, true);
                    else if (boneMode) BoneSmash();
                    else TakeDamage(1, 1, 0.25f, true);
                } else if (Game* g = Hub()) {
                    g->Sound(EnemySounds::kShrunkStomp);
                }
            }
        } else if (!frozen) {
            DamagePlayer(*hero);
        }
    } else if (damageType == "Solid Top") {
        // From above nothing happens here. "Solid" matches no branch at all, so such an enemy
        // leaves a plain hero touch to the hook below.
        if (!(angle > 25 && angle < 155) && !frozen) DamagePlayer(*hero);
    }
    ExtraCollisionEnter(contact, true);
}

bool Enemy::ContinuesHeroTouch(const Collision& contact, PlayerController& hero) {
    // A touch lasts while any of the hero's colliders still touches one of the enemy's. A
    // start of a pair already remembered means its end went unheard: it is a new touch.
    std::erase_if(heroContacts_, [&contact](const HeroContact& c) {
        return !c.own.get() || !c.heros.get() || !c.hero.get() ||
               (c.own.get() == contact.otherCollider && c.heros.get() == contact.collider);
    });
    // Must be worked out before the new pair is stored, or every touch would find itself. Body
    // lands: false, so the hit rule runs; feet follow while the body still touches: true, so it is
    // skipped.
    const bool under = std::any_of(heroContacts_.begin(), heroContacts_.end(),
                                   [&hero](const HeroContact& c) { return c.hero.get() == &hero; });
    heroContacts_.push_back({contact.otherCollider, contact.collider, &hero});
    return under;
}

void Enemy::OnCollisionExit(const Collision& contact) {
    std::erase_if(heroContacts_, [&contact](const HeroContact& c) {
        return c.own.get() == contact.otherCollider && c.heros.get() == contact.collider;
    });
}

// A switched-off enemy hears no contact end.
void Enemy::OnDisable() { heroContacts_.clear(); }

void Enemy::DamagePlayer(PlayerController& player) {
    // Stands ahead of the guards, so an enemy with a cookie kills the hero even while it is frozen
    // or flashing.
    if (hasCookie) {
        player.Die();
        return;
    }
    if (damageDelay > 0 || frozen || boneSmashTime > 0) return;
    player.TakeDamage(Position2());
}

// ---- damage -------------------------------------------------------------------------------------

void Enemy::TakeDamage(int amount, float dmgDelay, float delay, bool squish) {
    if (damageDelay > 0 || dead || boneSmashTime > 0 || hasCookie || blockDamage) return;
    // At exactly 1 hit point a propeller takes the hit in the enemy's place: it breaks, health
    // stays 1 and no invulnerability starts. The use of `po` without a check relies on
    // HasPropeller being true only while the play object is there.
    if (health == 1 && HasPropeller()) {
        if (Game* g = Hub()) g->Sound(EnemySounds::kHit);
        if (auto* carrier = dynamic_cast<ICarrier*>(po->propeller.get())) carrier->Break();
        return;
    }
    if (RefusesHit()) return;

    if (Game* g = Hub()) g->Sound(EnemySounds::kHit);
    damageDelay = dmgDelay;
    health = std::max(0, health - amount);
    PlayMode* pm = Session();
    if (isBoss && pm && pm->bc && pm->boss.get() == this) pm->bc->UpdateBossBar(health);
    // The hook sees the reduced health while `dead` is still false. Health is read again
    // afterwards, so a kind that changes it here decides whether the hit kills.
    OnTakeDamage(amount, delay, squish);
    if (health > 0 && !cookieDeath) return;

    // Set before EnemyDeath, so a hit that arrives from inside that hook is refused by the guard
    // at the top.
    dead = true;
    if (squish) squishing = true;
    DisableColliders();
    EnemyDeath();
    if (RigidBody* body = rb.get()) body->SetConstraints(RigidBodyConstraints::FreezeAll);
    if (isBoss) {
        if (Game* g = Hub()) g->Sound(EnemySounds::kBossDown);
        // Whatever EnemyDeath did to the object, it is active again before the routine starts on
        // it.
        gameObject().SetActive(true);
        StartRoutine(BossDeath());
        return;
    }
    Die(delay, true);
}

void Enemy::InstaKill() {
    if (dead) return;
    Game* g = Hub();
    if (g) g->Sound(EnemySounds::kHit);
    health = 0;
    PlayMode* pm = Session();
    if (isBoss && pm && pm->bc && pm->boss.get() == this) pm->bc->UpdateBossBar(0);
    OnTakeDamage(1, 0.25f, false);
    dead = true;
    squishing = false;
    DisableColliders();
    EnemyDeath();
    if (RigidBody* body = rb.get()) body->SetConstraints(RigidBodyConstraints::FreezeAll);
    if (isBoss) {
        if (g) g->Sound(EnemySounds::kBossDown);
        gameObject().SetActive(true);
        StartRoutine(BossDeath());
        return;
    }
    Die(0.25f, false);
}

void Enemy::Die(float delay, bool recordKill) {
    PlayObject* p = po.get();
    if (recordKill && p && !p->spawned)
        if (PlayMode* pm = Session()) pm->PreventEnemy(p->xPos, p->yPos);
    // The item has to come out before the removal, since SpawnPocketItem reads it from the play
    // object.
    if (pocketItem) SpawnPocketItem();
    if (p) {
        p->finalDelay = delay;
        p->ForcedUnRender();
    } else {
        Destroy(&gameObject(), delay);
    }
}

void Enemy::TakeFireDamage(const Collider* hitCol) {
    if ((weakToFire.empty() || Listed(weakToFire, hitCol)) && fireDamage > 0) TakeDamage(fireDamage, 1, 0.25f, false);
}

void Enemy::UpdatePoison() {
    // The timer stands still during invulnerability, so the two times add up: after a poison hit a
    // boss waits 2 + 2 = 4 seconds for the next one, others 1 + 2 = 3.
    if (damageDelay <= 0) poisonTime -= Time::deltaTime();
    if (poisonTime <= 0) {
        TakeDamage(1, isBoss ? 2.0f : 1.0f, 0.25f, false);
        poisonTime = kPoisonInterval;
    }
}

void Enemy::DisableColliders() {
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
}

// ---- freezing and the bone smash ----------------------------------------------------------------

void Enemy::Freeze() {
    if (noFreeze) return;
    if (RigidBody* body = rb.get()) {
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
        body->SetBodyType(RigidBodyType::Kinematic);
    }
    if (const PlayObject* p = po.get())
        if (auto* balloon = dynamic_cast<ICarrier*>(p->balloon.get())) balloon->CarryKinematic();
    // The animation stops first so that it can't draw over the frozen picture set next.
    if (SpriteAnimation* anim = sa.get()) anim->StopAnimation();
    const std::shared_ptr<Sprite>& look = frozenSprites[direction == -1 ? 0 : 1];
    ShowSprite(sr.get(), look);
    ShowSprite(ssr.get(), look);
    frozen = true;
}

void Enemy::BoneBreak() {
    if (Game* g = Hub()) {
        const Vector3 s = transform().localScale();
        g->Effect(EnemyEffects::kBoneBreak, transform().position(), {s.x + 0.25f, s.y + 0.25f, 1});
    }
}

void Enemy::SmashBones(float seconds) {
    BoneBreak();
    if (Game* g = Hub()) g->Sound(EnemySounds::kHit);
    if (SpriteAnimation* anim = sa.get()) anim->StopAnimation();
    ShowSprite(sr.get(), smashSprite);
    ShowSprite(ssr.get(), smashSprite);
    if (RigidBody* body = rb.get()) {
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
        // Remembered before the switch to Kinematic; read afterwards, BoneRecover would restore a
        // body that no longer falls.
        boneType = body->bodyType();
        body->SetBodyType(RigidBodyType::Kinematic);
        body->SetExcludeLayers(kBoneSmashExcluded);
    }
    // A value above 0 is what marks the smashed state: TakeDamage, DamagePlayer and the stomp all
    // test it. `boneX` keeps the resting x that BoneRecover puts back.
    boneSmashTime = seconds;
    boneX = transform().position().x;
}

void Enemy::BoneSmash() {
    // Saved before SmashBones replaces the picture. SmashBones called by itself saves nothing, and
    // BoneRecover then leaves the picture alone.
    if (SpriteRenderer* r = sr.get()) lastBoneSprite = r->sprite();
    SmashBones(kBoneSmashSeconds);
    if (Component* sticky = stickyOverlay.get()) sticky->SetEnabled(false);
}

void Enemy::BoneRecover() {
    boneSmashTime = 0;
    Vector3 p = transform().position();
    p.x = boneX;
    transform().SetPosition(p);
    if (RigidBody* body = rb.get()) {
        body->SetBodyType(boneType);
        body->SetExcludeLayers(0);
    }
    if (lastBoneSprite) {
        ShowSprite(sr.get(), lastBoneSprite);
        ShowSprite(ssr.get(), lastBoneSprite);
        lastBoneSprite.reset();
    }
    if (Component* sticky = stickyOverlay.get()) {
        if (PlayerController* hero = Hero()) hero->SetCrushDelay(0.5f);
        sticky->SetEnabled(true);
    }
}

// ---- pocket item and the boss death -------------------------------------------------------------

void Enemy::SpawnPocketItem() {
    PlayObject* p = po.get();
    PlayMode* pm = Session();
    if (!p || !p->inner || !pm) return;
    // The spawned object keeps a pointer to its placement: spawn from a copy that lives as
    // long as the scene, and keep the cell's own inner placement alive the same way.
    Placement* copy = ReleasedPlacements::Keep(*pm, std::make_unique<Placement>(*p->inner));
    // An enemy from the level field also has its cell's inner placement moved out, so the cell no
    // longer holds the item once it is released. Spawned enemies leave the level data untouched.
    if (!p->spawned && pm->levelData)
        if (Placement* cell = pm->levelData->Placement(p->xPos, p->yPos); cell && cell->inner)
            ReleasedPlacements::Keep(*pm, std::move(cell->inner));
    p->inner = nullptr;
    pocketItem = nullptr;
    if (PlayRenderer* pr = pm->pr.get()) pr->SpawnObject(gameObject(), nullptr, *copy, 1);
}

void Enemy::RetirePlacement(int x, int y) {
    Game* g = GameVar::g.get();
    PlayMode* pm = g ? g->playMode.get() : nullptr;
    if (!pm || !pm->levelData || !LevelData::OnGrid(x, y)) return;
    // Moving the pointer out empties the cell, so a second call for the same cell does nothing.
    auto& slot = pm->levelData->placements[LevelData::CellIndex(x, y)];
    if (slot) ReleasedPlacements::Keep(*pm, std::move(slot));
}

Routine Enemy::BossDeath() {
    float total = kBossDeathSeconds, effect = kBossBurstInterval;
    const Vector3 centre = transform().position();
    while (total > 0) {
        co_await NextFrame{};
        const float dt = Time::deltaTime();
        total -= dt;
        effect -= dt;
        // At most one burst per frame: the interval restarts in full, so a frame of 0.5 s gives
        // one burst, not five.
        if (effect <= 0) {
            if (Game* g = Hub()) {
                g->Effect(EnemyEffects::kBurst, {centre.x + Random::Range(-2.0f, 2.0f), centre.y + Random::Range(-2.0f, 2.0f), 0});
                g->Sound(EnemySounds::kBurst);
            }
            effect = kBossBurstInterval;
        }
    }
    // Runs before the cell is retired, because SpawnPocketItem still looks that cell up to take
    // its inner placement.
    if (isEvilZelmo || pocketItem) SpawnPocketItem();
    PlayObject* p = po.get();
    PlayMode* pm = Session();
    // The defeated boss does not come back in this session.
    if (p) RetirePlacement(p->xPos, p->yPos);
    if (p) {
        p->finalDelay = 0;
        p->ForcedUnRender();
    } else {
        if (pm && pm->boss.get() == this) pm->EndBoss();
        Destroy(&gameObject());
    }
}
