#include "_Scripts/objects/mechanisms/Door.h"

#include <algorithm>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/play/SpriteAnimator.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

namespace {

PlayMode* Session() {
    Game* g = GameVar::g.get();
    return g ? g->playMode.get() : nullptr;
}

std::string CellText(Vector2Int c) { return std::to_string(c.x) + "," + std::to_string(c.y); }

bool IsUnlocked(const PlayMode& pm, Vector2Int c) {
    const std::string key = CellText(c);
    return std::find(pm.unlocked.begin(), pm.unlocked.end(), key) != pm.unlocked.end();
}

void ShowLeaf(SpriteAnimation* sa, const char* frames, float seconds) {
    if (sa) sa->Animate(frames, seconds, 1);
}

// Puts the hero on `cell` of the grid, standing on its floor.
void PlaceHero(PlayMode& pm, PlayHero& hero, Vector2Int cell) {
    const Vector3 o = pm.GridOrigin();
    const Vector3 at(o.x + cell.x + 0.5f, o.y + cell.y + hero.transform().localScale().y * 0.5f, 0);
    hero.transform().SetPosition(at);
    if (RigidBody* body = hero.Body()) body->SetPosition({at.x, at.y});
}

} // namespace

bool Door::Locked() const {
    const PlayObject* p = po.get();
    return p && p->locked;
}

void Door::Start() {
    po = gameObject().GetComponent<PlayObject>();
    sa = gameObject().GetComponent<SpriteAnimation>();
    sar = gameObject().GetComponent<SpriteAnimator>();
    PlayMode* pm = Session();
    if (!pm) return;
    if (position.x < 0) {
        // A placed door stands a cell above its own cell (it is two cells high): the
        // runtime knows the cell it was placed on.
        if (const PlayObject* placed = po.get()) {
            position = placed->StreamCell();
        } else {
            const Vector3 p = transform().position();
            const Vector2 c = pm->GetGridedPos(Vector2(p.x, p.y));
            position = {static_cast<int>(c.x), static_cast<int>(c.y)};
        }
    }
    // Only a linked half has a partner: a copy that lost its link (or a partner cell off
    // the grid, from a damaged file) would send the hero to a cell with no door.
    if (pm->levelData && PlayMode::InGridBounds(position.x, position.y))
        if (const Placement* placed = pm->levelData->Placement(position.x, position.y); placed && placed->linked) {
            const Vector2Int other = placed->OtherPos();
            if (PlayMode::InGridBounds(other.x, other.y) && other != position) exitPos = other;
        }
    if (type == kExit) {
        if (SpriteAnimator* a = sar.get()) {
            a->AddAnimation("Flash", {0, 1, 2, 3});
            a->PlayAnimation("Flash", 0.15f, -1);
        }
        return;
    }
    if (IsUnlocked(*pm, position)) {
        if (PlayObject* p = po.get()) p->locked = false;
        ShowLeaf(sa.get(), "0", 0.1f);
    }
    // The door the hero has just come out of closes behind it.
    if (pm->GetPlayerGrid() == position) ShowLeaf(sa.get(), "43210", 0.1f);
}

Handle<Component>* Door::Slot(PlayMode& pm) const {
    if (!Locked()) return &pm.door;
    if (type == kSilverLock) return &pm.silverLock;
    if (type == kGoldLock) return &pm.goldLock;
    return nullptr;
}

void Door::Update() {
    if (GameVar::paused || done_) return;
    PlayMode* pm = Session();
    if (!pm) return;
    const bool at = PlayerAt(pm->GetPlayerGrid());
    if (type == kExit) {
        if (!at) return;
        done_ = true;
        pm->EndLevel();
        GameVar::clearSecret = secret;
        return;
    }
    Handle<Component>* slot = Slot(*pm);
    if (!slot) return;
    // A lock slot holds the door's play object, the door slot the door itself.
    Component* self = Locked() ? static_cast<Component*>(po.get()) : static_cast<Component*>(this);
    if (!self) return;
    if (at) {
        // A door without a partner leads nowhere: it never offers itself.
        if (exitPos.x >= 0 || Locked()) *slot = self;
    } else if (slot->get() == self) {
        slot->reset();
    }
}

void Door::LateUpdate() {
    if (GameVar::paused) return;
    PlayMode* pm = Session();
    if (!pm) return;
    if (IsLockDoor()) {
        // A key spent by the action button clears `locked`; the door records it here.
        if (!Locked() && !IsUnlocked(*pm, position)) Unlock();
        // The partner was unlocked or gone through.
        if (Locked() && IsUnlocked(*pm, position)) {
            po->locked = false;
            ShowLeaf(sa.get(), "0", 1);
        }
    }
    if (openTime <= 0) return;
    PlayHero* hero = pm->player.get();
    openTime -= Time::deltaTime();
    if (openTime > 0) {
        if (hero) PlaceHero(*pm, *hero, position);
        return;
    }
    openTime = 0;
    MoveThrough(*pm);
}

void Door::MoveThrough(PlayMode& pm) {
    PlayHero* hero = pm.player.get();
    if (!hero) return;
    pm.CancelCameraLock();
    pm.ClearScreen();
    pm.AllowEnemies();
    PlaceHero(pm, *hero, exitPos.x >= 0 ? exitPos : position);
    const Vector3 p = hero->transform().position();
    pm.cameraDelay = 0.1f;
    pm.SetCameraPos({p.x, p.y + 1, 0});
    pm.FixCameraPos();
    hero->grounded = false;
    auto* pc = dynamic_cast<PlayerController*>(hero);
    if (pc) pc->jumpDelay = kJumpDelayFrames;
    // Every object, this door too, goes at the end of the frame; the view is made again
    // around the hero, partner door included.
    pm.CleanRender();
    pm.ResetWater();
    pm.blackValue = 0;
    pm.blackCooldown = 0.1f;
    hero->enterDoor = false;
    hero->SetCanBeCrushed(true);
    if (pc) {
        pc->enterDelay = kEnterDelay;
        pc->SetCrushDelay(kCrushDelay);
        pc->SetKinematic(kKinematicSeconds);
    }
}

void Door::Unlock() {
    PlayMode* pm = Session();
    if (!pm) return;
    pm->AddUnlock(position.x, position.y);
    if (exitPos.x >= 0) pm->AddUnlock(exitPos.x, exitPos.y);
    pm->unlockPositionsT.push_back(position);
    if (exitPos.x >= 0) pm->unlockPositionsT.push_back(exitPos);
    ShowLeaf(sa.get(), "0", 1);
}

void Door::Open() {
    PlayMode* pm = Session();
    if (!pm) return;
    // Without a partner the hero comes back out of this door.
    if (exitPos.x < 0) Log::Warning("Door at " + CellText(position) + " has no partner door");
    else pm->AddUnlock(exitPos.x, exitPos.y);
    ShowLeaf(sa.get(), "01234", 0.1f);
    openTime = kOpenSeconds;
    if (PlayHero* hero = pm->player.get()) hero->enterDoor = true;
}
