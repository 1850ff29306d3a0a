/*
 * Takes play objects out of the running level, or freezes them in place. UnRender is the streaming
 * path: it leaves alone whatever is held, attached, protected or still in the load zone, and
 * passes the rest to UnRenderF. UnRenderF asks the remaining vetoes first and only then tears
 * down, so a refused despawn keeps the object's cell marks and its place in the game. A forced
 * call skips most vetoes. Suspend and UnSuspend work as a pair around the saved body state.
 */
#include <algorithm>
#include <cmath>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace kvx;

namespace {
PlayMode* Session() {
    Game* g = GameVar::g.get();
    return g ? g->playMode.get() : nullptr;
}

// Tags of assembly parts whose children move with them and never stream out on their own.
bool HeldByAssembly(const GameObject& o) {
    const Transform* parent = o.transform().parent();
    return parent && (parent->gameObject().CompareTag("Piston Head") || parent->gameObject().CompareTag("Sticker"));
}
} // namespace

void PlayObject::UnRender() {
    if (HeldByAssembly(gameObject()) || topParent.get() || attached || despawnProtect > 0) return;
    PlayMode* pm = Session();
    if (pm) {
        // Cells are counted from the grid origin. Floor matters below it: -0.5 belongs to cell -1,
        // while a plain cast would give 0.
        const Vector3 p = transform().position() - pm->GridOrigin();
        if (pm->InLoadZone(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)))) return;
    }
    if (auto* ride = gameObject().GetComponent<IRide>()) ride->UnMount();
    UnRenderF(false);
}

void PlayObject::UnRenderF(bool forced) {
    if (despawned) return;
    Game* g = GameVar::g.get();
    PlayMode* pm = Session();
    // This veto holds for forced calls too, as long as the hero is alive.
    if (heldByMagnet)
        if (PlayHero* hero = g ? g->player.get() : nullptr; hero && hero->health > 0) return;
    if (!forced)
        for (auto* guard : gameObject().GetComponents<IStreamGuard>())
            if (!guard->CanDespawn()) return;

    if (Enemy* e = enemy.get()) {
        if (e->IsChomper() && !e->loose && !e->frozen && !forced) return;
        const bool current = pm && pm->boss.get() == e;
        // The current boss is frozen instead of removed, so EndBoss doesn't run just because it
        // left the view.
        if (e->isBoss && current && !forced && !outOfBounds) {
            Suspend();
            return;
        }
        if (e->isBoss && pm && current) pm->EndBoss();
        // Each handle leaves the list before its object is handled, so the loop ends even when a
        // handle is dead or the nested call returns early.
        while (!e->objects.empty()) {
            Handle<GameObject> made = e->objects.front();
            e->objects.erase(e->objects.begin());
            GameObject* o = made.get();
            if (!o) continue;
            if (auto* other = o->GetComponent<PlayObject>()) other->UnRenderF(true);
            else if (!o->isTemplate()) {
                if (g) g->RemoveObject(o);
                Destroy(o);
            }
        }
    }

    if (IExtraUnRender* hook = ExtraUnRenderHook()) {
        if (!CheckChildRange() && !forced && checkForChildren) return;
        hook->UnRender();
    }
    RestoreStopper(true);
    if (auto* host = dynamic_cast<ISpawner*>(spawnHost.get())) host->Despawn(gameObject());
    const auto* asModifier = dynamic_cast<const PlayModifier*>(modif.get());
    if (!(asModifier && asModifier->attached.get()) && !spawned && pm && PlayMode::InGridBounds(xPos, yPos)) {
        // Free the cell, so the builder makes the object again when it streams back in.
        const std::size_t i = static_cast<std::size_t>(xPos) * PlayMode::kSize + static_cast<std::size_t>(yPos);
        pm->renderedO[i] = false;
        pm->rendered[i] = false;
    }
    for (auto& h : looseObjects)
        if (GameObject* o = h.get()) Destroy(o, finalDelay);
    if (auto* ride = gameObject().GetComponent<IRide>()) ride->UnMount();
    // Destroy may act only after finalDelay; until then this flag turns further calls away.
    despawned = true;
    if (g) g->RemoveObject(&gameObject());
    Destroy(&gameObject(), finalDelay);
}

void PlayObject::Suspend() {
    const Enemy* e = enemy.get();
    // A second Suspend would save the frozen state as the previous one, and UnSuspend could then
    // never free the body.
    if (suspended || (e && e->isEvilZelmo)) return;
    RigidBody* body = rb.get();
    if (!body) return;
    prevConstraint = body->constraints();
    prevType = body->bodyType();
    body->SetConstraints(RigidBodyConstraints::FreezeAll);
    body->SetBodyType(RigidBodyType::Kinematic);
    suspended = true;
}

void PlayObject::UnSuspend() {
    if (RigidBody* body = rb.get()) {
        body->SetConstraints(prevConstraint);
        body->SetBodyType(prevType);
    }
    suspended = false;
}

void PlayObject::UnClaw() {
    claw = nullptr;
    clawed = false;
    if (RigidBody* body = rb.get()) body->SetBodyType(clawType);
}

bool PlayObject::CheckChildRange() const {
    // Dead handles count as out of range, and an empty list gives true.
    return std::all_of(childObjects.begin(), childObjects.end(), [](const Handle<PlayObject>& c) {
        const PlayObject* o = c.get();
        return !o || o->outOfRange;
    });
}
