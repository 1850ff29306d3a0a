/*
 * Changes the size of whoever takes the potion, then takes the potion out of play. The hero comes
 * in through GrowPlayer, while enemies come in through collisions and triggers that lead to
 * Activate and on to ApplyToEnemy, which picks a routine by `type`. A target that already has the
 * size, or may not change, is turned away early and the potion stays for a later touch. A change
 * that goes through ends in Leave, whose `used_` flag blocks a second use.
 */
#include "_Scripts/player/Potion.h"

#include <cmath>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/Grounder.h"
#include "_Scripts/player/PickupSupport.h"
#include "engine/core/Collision.h"

using namespace kvx;

namespace {
// Halves go to the even neighbour: a shrunk hero (0.5) rounds to 0, not 1.
float Rounded(float v) { return std::nearbyint(v); }
} // namespace

void Potion::Start() {
    spawnDelay = 20;
    if (!po) po = GetComponent<PlayObject>();
}

// Both delays count updates, not seconds. `startDelay` holds back only the hero, and `spawnDelay`
// runs only while `bottomCol` is set, switching that collider off on the 20th update.
void Potion::Update() {
    if (startDelay > 0) --startDelay;
    if (spawnDelay > 0 && bottomCol) {
        if (--spawnDelay == 0) bottomCol->SetEnabled(false);
    }
}

// The flag goes up before the removal, so a contact reported afterwards finds the potion spent.
void Potion::Leave() {
    used_ = true;
    if (PlayObject* p = po.get()) p->UnRenderF(true);
    else Destroy(&gameObject());
}

void Potion::ClearCell() {
    if (const PlayObject* p = po.get()) pickup::ClearFront(p->xPos, p->yPos);
}

void Potion::GrowPlayer(PlayerController& player) {
    if (startDelay > 0 || used_) return;
    const float scale = player.transform().localScale().x;
    switch (type) {
    case PotionType::Restore:
        if (Rounded(scale) == 1) return;
        pickup::Sound(26);
        player.transform().SetLocalScale({1, 1, 1});
        // Growing back from small puts the body into the ground for a moment, as a grow
        // potion does; without the delay that overlap would count as a crush.
        if (scale < 1) player.SetCrushDelay(0.25f);
        break;
    case PotionType::Shrink:
        // Sizes 1 and 2 both pass and go straight to 0.5; a hero already at 0.5 stops here.
        if (scale < 0.8f) return;
        pickup::Sound(61);
        player.transform().SetLocalScale({0.5f, 0.5f, 1});
        break;
    case PotionType::Grow:
        if (Rounded(scale) == 2 || player.minecart) return;
        pickup::Sound(25);
        player.transform().SetLocalScale({2, 2, 1});
        player.SetCrushDelay(0.25f);
        break;
    }
    // A bigger body grows about its centre; lift it so the feet stay where they stood
    // instead of sinking into the ground (half a unit per unit of scale).
    const float gained = player.transform().localScale().x - scale;
    // From 1 to 2 the gain is 1 and the lift 0.5; from 0.5 to 1 the lift is 0.25. Shrinking gives
    // a negative gain and no lift. The rigid body gets the same point, so physics and transform
    // agree.
    if (gained > 0) {
        const Vector3 lifted = player.transform().position() + player.transform().up() * (gained * 0.5f);
        player.transform().SetPosition(lifted);
        if (RigidBody* body = player.Body()) body->SetPosition({lifted.x, lifted.y});
    }
    player.UpdateMass();
    Leave();
}

void Potion::SetEnemyScale(Enemy& enemy, float scale, bool grown, bool shrunk) {
    enemy.transform().SetLocalScale({scale, scale, 1});
    enemy.grown = grown;
    enemy.shrunk = shrunk;
    enemy.TryUpdateMass();
}

namespace {
// Looks up the level's record by the enemy's own cell, not the potion's. Without a session, level
// data or PlayObject there is no record, so callers test for null.
Placement* EnemyPlacement(const Enemy& enemy) {
    PlayMode* pm = pickup::Session();
    const PlayObject* p = enemy.po.get();
    if (!p) p = enemy.gameObject().GetComponent<PlayObject>();
    if (!pm || !pm->levelData || !p) return nullptr;
    return pm->levelData->Placement(p->xPos, p->yPos);
}
bool RidesCart(const Enemy& enemy) {
    const PlayObject* p = enemy.po.get();
    if (!p) p = enemy.gameObject().GetComponent<PlayObject>();
    return p && p->minecart;
}
} // namespace

void Potion::GrowEnemy(Enemy& enemy) {
    if (enemy.transform().localScale().x == 2 || enemy.IsChomper() || RidesCart(enemy)) return;
    pickup::Sound(25);
    SetEnemyScale(enemy, 2, true, false);
    ClearCell();
    if (Placement* placed = EnemyPlacement(enemy)) placed->grown = true;
    Leave();
}

void Potion::ShrinkEnemy(Enemy& enemy) {
    if (enemy.transform().localScale().x < 0.8f || enemy.IsChomper() || RidesCart(enemy)) return;
    pickup::Sound(61);
    SetEnemyScale(enemy, 0.5f, false, true);
    ClearCell();
    if (Placement* placed = EnemyPlacement(enemy)) placed->shrunk = true;
    Leave();
}

void Potion::RestoreEnemy(Enemy& enemy) {
    if (enemy.transform().localScale().x == 1 || enemy.IsChomper()) return;
    pickup::Sound(26);
    SetEnemyScale(enemy, 1, false, false);
    Leave();
}

void Potion::ApplyToEnemy(Enemy& enemy) {
    if (used_) return;
    switch (type) {
    case PotionType::Grow: GrowEnemy(enemy); break;
    case PotionType::Shrink: ShrinkEnemy(enemy); break;
    case PotionType::Restore: RestoreEnemy(enemy); break;
    }
}

// An enemy can be met through its own collider or through a Grounder that refers to it. If both
// touch, `used_` lets only the first successful change count.
void Potion::Activate(Collider& collider) {
    if (Enemy* e = collider.gameObject().GetComponent<Enemy>()) {
        ApplyToEnemy(*e);
        return;
    }
    if (const Grounder* g = collider.gameObject().GetComponent<Grounder>(); g && g->enemy)
        if (Enemy* e = g->enemy->gameObject().GetComponent<Enemy>()) ApplyToEnemy(*e);
}

void Potion::OnCollisionEnter(const Collision& c) {
    if (c.collider) Activate(*c.collider);
}
void Potion::OnCollisionStay(const Collision& c) { OnCollisionEnter(c); }
void Potion::OnTriggerEnter(Collider& other) { Activate(other); }
