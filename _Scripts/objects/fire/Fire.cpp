/*
 * Carries fire from object to cell and from cell to cell. Update samples the cells under
 * `firePoints` and hands them to SetFire, which melts, lights a fuse or places a burning copy
 * depending on the cell's item. A `spread` fire counts down in LateUpdate, then calls SetFire on
 * its neighbours, so the copies carry the fire on by themselves. The trigger callbacks deal with
 * touching objects apart from the grid.
 */
#include "_Scripts/objects/fire/Fire.h"

#include <cmath>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/objects/fire/FireInput.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"

using namespace kvx;

namespace {

Game* Hub() { return GameVar::g.get(); }

PlayMode* Session() {
    Game* g = Hub();
    return g ? g->playMode.get() : nullptr;
}

// Gives -1 without level data or outside the grid, the same value as an empty cell, so callers
// need just one test for "nothing here".
int FrontItem(const PlayMode& pm, int x, int y) {
    return pm.levelData && PlayMode::InGridBounds(x, y) ? pm.levelData->Cell(x, y)[0] : -1;
}

bool Flammable(int item) {
    const Item* it = item >= 0 ? GameVar::GetItem(item) : nullptr;
    return it && it->flammable;
}

bool HasTile(const Handle<ChunkMap>& map, int x, int y) {
    const ChunkMap* m = map.get();
    return m && m->PeekTile(x, y) != nullptr;
}

// A copy of a fire template at the centre of the cell, burning it.
Fire* CopyAt(const GameObject& templ, const PlayMode& pm, int x, int y, float duration) {
    const Vector3 at = pm.GetWorldPos({static_cast<float>(x), static_cast<float>(y)});
    GameObject* o = Instantiate(templ, at, Quaternion::identity());
    o->SetActive(true);
    Fire* f = o->GetComponent<Fire>();
    // The strength stays as the template has it; SetFire overwrites it afterwards, SetFuse does
    // not.
    if (f) {
        f->firePos = {x, y};
        f->duration = duration;
    }
    if (Game* g = Hub()) g->AddToObjects(o);
    return f;
}

} // namespace

void Fire::Start() {
    if (startSound)
        if (Game* g = Hub()) g->Sound(changeSound);
}

void Fire::Update() {
    if (GameVar::paused || firePoints.empty()) return;
    PlayMode* pm = Session();
    if (!pm || !pm->levelData) return;
    const Vector3 p = transform().position();
    const Vector3 s = transform().localScale();
    for (const Vector2 point : firePoints) {
        // Fire points are offsets in the object's own units: with scale 2, a point at (0.5, 0)
        // samples the cell one unit to the right of the centre.
        const Vector2 cell = pm->GetGridedPos(Vector2(p.x + point.x * s.x, p.y + point.y * s.y));
        const int x = static_cast<int>(cell.x), y = static_cast<int>(cell.y);
        if (!PlayMode::InGridBounds(x, y)) continue;
        const int item = pm->levelData->Cell(x, y)[0];
        // Cells lit from here get this fire's full strength; the loss of one per step happens in
        // Spread.
        if (item == Item::kIceBlock) MeltIce(x, y);
        else if (item >= 0 && Flammable(item)) SetFire(x, y, strength);
    }
}

void Fire::LateUpdate() {
    if (!spread || GameVar::paused) return;
    // Only `spread` fires age. Others, such as a flame that merely carries fire points, last until
    // something else ends them.
    duration -= Time::deltaTime();
    if (duration >= 0) return;
    // A fire that already ended (it lit a fuse) has done its life's work.
    if (gameObject().destroyed()) return;
    Spread();
    if (!noTile) BurnCell();
    Despawn();
}

void Fire::BurnCell() {
    PlayMode* pm = Session();
    if (!pm || !PlayMode::InGridBounds(firePos.x, firePos.y)) return;
    if (ChunkMap* front = pm->groundMap.get()) front->SetTile(firePos.x, firePos.y, nullptr);
    if (ChunkMap* ice = pm->iceMap.get()) ice->SetTile(firePos.x, firePos.y, nullptr);
    // With layer 0 at -1 SetFire refuses this cell, so the neighbours just lit cannot set it
    // alight again.
    if (pm->levelData) pm->levelData->Cell(firePos.x, firePos.y)[0] = -1;
}

void Fire::SetFire(int xPos, int yPos, int newStrength) {
    PlayMode* pm = Session();
    if (!pm || !PlayMode::InGridBounds(xPos, yPos)) return;
    const int item = FrontItem(*pm, xPos, yPos);
    // Ice and fuses are handled before the flammable test, so they react whatever their item's
    // `flammable` flag says.
    if (item == Item::kIceBlock) {
        MeltIce(xPos, yPos);
        return;
    }
    if (item == Item::kFuse) {
        SetFuse(xPos, yPos);
        return;
    }
    if (item < 0 || !Flammable(item)) return;
    if (!HasTile(pm->frontMap, xPos, yPos) && !HasTile(pm->iceMap, xPos, yPos)) return;
    const GameObject* templ = pm->fireObject.get();
    if (!templ) return;
    if (Game* g = Hub()) g->Sound(kIgniteSound);
    if (Fire* f = CopyAt(*templ, *pm, xPos, yPos, kCellLife)) f->strength = newStrength;
}

void Fire::Spread() {
    if (fuseFire) {
        FuseSpread();
        return;
    }
    // This bounds the reach: a fire of strength 3 lights neighbours at 2, those light theirs at 1,
    // and there it stops, two cells from the start.
    if (strength < 2) return;
    const int next = strength - 1;
    SetFire(firePos.x, firePos.y + 1, next);
    // The draws are independent, so a side may come up twice or not at all: 2, 2, 0 tries right
    // twice, down once and left never. With even odds a given side is missed in 8 of 27 cases.
    for (int i = 0; i < 3; ++i) {
        switch (Random::Range(0, 3)) {
        case 2: SetFire(firePos.x + 1, firePos.y, next); break;
        case 1: SetFire(firePos.x - 1, firePos.y, next); break;
        default: SetFire(firePos.x, firePos.y - 1, next); break;
        }
    }
}

// The strength is a constant and not one less than before, so a fuse does not fade with its
// length. All four sides are tried even after one of them has lit a fuse and called Despawn, which
// lets a flame branch at a junction.
void Fire::FuseSpread() {
    SetFire(firePos.x, firePos.y + 1, kFuseStrength);
    SetFire(firePos.x, firePos.y - 1, kFuseStrength);
    SetFire(firePos.x - 1, firePos.y, kFuseStrength);
    SetFire(firePos.x + 1, firePos.y, kFuseStrength);
}

void Fire::SetFuse(int xPos, int yPos) {
    PlayMode* pm = Session();
    if (!pm || !PlayMode::InGridBounds(xPos, yPos) || !HasTile(pm->groundMap, xPos, yPos)) return;
    if (const GameObject* templ = pm->fuseObject.get()) CopyAt(*templ, *pm, xPos, yPos, kFuseLife);
    Despawn();
}

void Fire::MeltIce(int xPos, int yPos) {
    PlayMode* pm = Session();
    if (!pm || !PlayMode::InGridBounds(xPos, yPos)) return;
    if (ChunkMap* ice = pm->iceMap.get()) ice->SetTile(xPos, yPos, nullptr);
    // Once the cell is emptied, Update no longer finds ice in it on the next frame, so the melt
    // effect is not repeated.
    if (pm->levelData) pm->levelData->Cell(xPos, yPos)[0] = -1;
    if (Game* g = Hub()) g->Effect(kMeltEffect, pm->GetWorldPos({static_cast<float>(xPos), static_cast<float>(yPos)}));
}

void Fire::Despawn() {
    Game* g = Hub();
    // Outside play the object is just destroyed, with no effect, sound or bookkeeping.
    if (!g || !g->playing) {
        Destroy(&gameObject());
        return;
    }
    g->Effect(kOutEffect, transform().position());
    g->Sound(kOutSound);
    despawning = true;
    if (auto* po = gameObject().GetComponent<PlayObject>()) {
        po->ForcedUnRender();
    } else {
        // Undoes the AddToObjects of CopyAt; fires with a PlayObject leave through ForcedUnRender
        // instead.
        g->RemoveObject(&gameObject());
        Destroy(&gameObject());
    }
}

void Fire::Despawn(float despawnDelay) {
    if (despawnDelay <= 0) {
        Despawn();
        return;
    }
    // Marks the fire at once, though it goes on burning during the delay: Update and LateUpdate do
    // not look at this flag.
    despawning = true;
    StartRoutine(DespawnCo(despawnDelay));
}

Routine Fire::DespawnCo(float despawnDelay) {
    co_await WaitSeconds(despawnDelay);
    Despawn();
}

void Fire::ApplyFireInput(Collider& other) {
    auto* fi = other.gameObject().GetComponent<FireInput>();
    if (!fi) return;
    // Contact is reported again and again through OnTriggerStay; without the `despawning` test
    // each report would start another delayed end. During the delay the object gets its flags like
    // any other.
    if (fi->extinguish && !despawning) {
        Despawn(kExtinguishDelay);
        return;
    }
    fi->flaming = true;
    if (fuseFire) fi->fuseLit = true;
}

void Fire::OnTriggerEnter(Collider& other) {
    if (GameVar::paused) return;
    // Damage is dealt once per entry. The early return skips only this call's flags, as
    // OnTriggerStay sets them while contact lasts.
    if (!other.isTrigger() && other.gameObject().CompareTag("Enemy") && hurtEnemies) {
        if (auto* enemy = other.gameObject().GetComponent<Enemy>()) enemy->TakeFireDamage(&other);
        return;
    }
    ApplyFireInput(other);
}

void Fire::OnTriggerStay(Collider& other) {
    if (GameVar::paused) return;
    if (!other.isTrigger() && !playerSafe)
        if (auto* hero = other.gameObject().GetComponent<PlayerController>()) {
            const Vector3 p = transform().position();
            hero->TakeDamage(Vector2(p.x, p.y));
        }
    ApplyFireInput(other);
}
