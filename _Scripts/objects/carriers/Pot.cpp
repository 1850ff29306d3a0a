/*
 * Carries the hero to the same cell of the level's other area. OnTriggerStay decides when a hero
 * may enter, StartWarp takes control of the hero, Update draws the hero to the pot's centre while
 * warpTime runs, and FinishWarp swaps the areas. StartWarp and FinishWarp belong together: the
 * scale, enterDoor and the crush setting are changed in the first and put back in the second.
 * startDelay and locked keep a hero who has just arrived from going straight back.
 */
#include "_Scripts/objects/carriers/Pot.h"

#include <cmath>

#include "_Scripts/data/Item.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/objects/carriers/CarrierSupport.h"
#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

namespace {
constexpr float kEnterDelay = 0.75f, kCrushDelay = 0.25f, kKinematicSeconds = 0.15f;
constexpr float kRenderDelay = 0.1f, kCameraDelay = 0.1f, kBlackCooldown = 0.1f;

// Does nothing for a hero who is not on a ride.
void UnMountRide(PlayHero& hero) {
    if (Transform* cart = hero.minecart.get())
        if (auto* ride = cart->gameObject().GetComponent<IRide>()) ride->UnMount();
}

void PlaceHero(PlayHero& hero, Vector3 at) {
    hero.transform().SetPosition(at);
    hero.transform().SetRotation(Quaternion::identity());
    // The body is set along with the transform, so that physics does not go on from the old place.
    if (RigidBody* body = hero.Body()) {
        body->SetPosition({at.x, at.y});
        body->SetRotation(0);
    }
}

// The music number the other area plays: its own setting, or its background's for -2.
int OtherMusic(const PlayMode& pm, const Game& g) {
    const EnvironmentStatus* status = pm.main ? pm.subStatus : pm.mainStatus;
    const LevelData* area = pm.main ? pm.subData.get() : pm.mainData.get();
    // A missing status counts as -2 too. A background index outside the list, or an empty slot in
    // it, gives -1.
    int music = status ? status->music : -2;
    if (music == -2) {
        const int bg = area ? area->background : 0;
        music = bg >= 0 && bg < static_cast<int>(g.backgrounds.size()) && g.backgrounds[static_cast<std::size_t>(bg)]
                    ? g.backgrounds[static_cast<std::size_t>(bg)]->musicNumber
                    : -1;
    }
    return music;
}
} // namespace

void Pot::Start() {
    playerLayer = Layers::NameToLayer("Player");
    startDelay = kStartDelay;
}

// A cell outside the grid counts as having no partner, and either of the two pot types is
// accepted.
bool Pot::PartnerExists(const PlayMode& pm, const PlayObject& po) {
    const LevelData* other = pm.main ? pm.subData.get() : pm.mainData.get();
    if (!other || !LevelData::OnGrid(po.xPos, po.yPos)) return false;
    const Placement* there = other->Placement(po.xPos, po.yPos);
    return there && (there->type == Item::kWarpPotMain || there->type == Item::kWarpPotSub);
}

void Pot::OnTriggerStay(Collider& other) {
    if (phase == PotPhase::Warping || locked) return;
    if (other.gameObject().layer() != playerLayer) return;
    PlayMode* pm = carriers::Session();
    PlayHero* hero = pm ? pm->player.get() : nullptr;
    if (!hero || hero->dead || hero->health <= 0) return;
    if (const auto* pc = dynamic_cast<const PlayerController*>(hero); pc && pc->crushVector.sqrMagnitude() >= 1e-10f) return;
    // A hero found here while the start delay runs, as after a warp, has to leave the trigger
    // before the pot will act; OnTriggerExit then clears the lock.
    if (startDelay > 0) {
        locked = true;
        return;
    }
    // Only the sideways distance counts, so the hero's height above the pot does not matter.
    if (std::fabs(hero->transform().position().x - transform().position().x) <= kCentreTolerance) StartWarp();
}

void Pot::OnTriggerExit(Collider& other) {
    if (other.gameObject().layer() == playerLayer) locked = false;
}

bool Pot::StartWarp() {
    PlayMode* pm = carriers::Session();
    PlayHero* hero = pm ? pm->player.get() : nullptr;
    const PlayObject* po = GetComponent<PlayObject>();
    if (!pm || !hero || !po) return false;
    if (!PartnerExists(*pm, *po)) {
        Log::Warning("Warp pot at " + std::to_string(po->xPos) + "," + std::to_string(po->yPos) +
                     ": the other area holds no pot on this cell; no warp");
        // The hero steps off before the pot asks again.
        locked = true;
        return false;
    }
    // Must come before the body is made kinematic, since leaving a minecart makes it dynamic, and
    // before the hero is placed, since a cart keeps setting its rider on itself.
    UnMountRide(*hero);
    phase = PotPhase::Warping;
    // Read before the scale is cut down below, because FinishWarp gives the hero this size back.
    playerScale = hero->transform().localScale().x;
    if (Collider* c = mainCol.get()) c->SetEnabled(false);
    pm->blackValue = 1;
    hero->SetCanBeCrushed(false);
    // A minecart refuses a hero with this flag, so none can take the hero during the warp.
    hero->enterDoor = true;
    PlaceHero(*hero, transform().position() + Vector3(0, 1, 0));
    if (playerScale > kWarpScale) hero->transform().SetLocalScale({kWarpScale, kWarpScale, 1});
    if (RigidBody* body = hero->Body()) {
        body->SetBodyType(RigidBodyType::Kinematic);
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
    if (Game* g = carriers::Hub()) {
        // The music is muted only when the other area plays a different number; the same tune runs
        // on.
        if (OtherMusic(*pm, *g) != g->musicNum) g->MuteAllMusic();
        g->Sound(kWarpSound);
    }
    warpTime = kWarpSeconds;
    return true;
}

void Pot::Update() {
    const float dt = Time::deltaTime();
    if (startDelay > 0) startDelay -= dt;
    if (warpTime <= 0) return;
    warpTime -= dt;
    PlayMode* pm = carriers::Session();
    if (PlayHero* hero = pm ? pm->player.get() : nullptr) {
        const Vector3 from = hero->transform().position(), to = transform().position();
        const Vector3 d = to - from;
        const float step = kSinkSpeed * dt, len = d.magnitude();
        // The last step lands exactly on the centre instead of beyond it, and the test for a tiny
        // length avoids a division by zero when the hero is already there.
        const Vector3 next = len <= step || len < 1e-6f ? to : from + d * (step / len);
        hero->transform().SetPosition(next);
        if (RigidBody* body = hero->Body()) body->SetPosition({next.x, next.y});
    }
    // Time alone ends the warp, whether or not the hero has reached the centre.
    if (warpTime <= 0) FinishWarp();
}

void Pot::FinishWarp() {
    warpTime = 0;
    PlayMode* pm = carriers::Session();
    PlayHero* hero = pm ? pm->player.get() : nullptr;
    // If the session or the hero is gone by now, the areas are not swapped.
    if (!pm || !hero) return;
    UnMountRide(*hero);
    pm->CancelCameraLock();
    hero->enterDoor = false;
    auto* pc = dynamic_cast<PlayerController*>(hero);
    if (pc) pc->enterDelay = kEnterDelay;
    hero->SetCanBeCrushed(true);
    if (pc) {
        pc->SetCrushDelay(kCrushDelay);
        pc->SetKinematic(kKinematicSeconds);
    }
    // A hero of scale 2 is set higher: over a pot at y 10 it is placed at 11.5, a hero of another
    // size at 11.
    const float rise = std::fabs(playerScale - 2) < 1e-3f ? 1.5f : 1.0f;
    PlaceHero(*hero, transform().position() + Vector3(0, rise, 0));
    hero->transform().SetLocalScale({playerScale, playerScale, 1});
    // Everything in view goes at the end of the frame, this pot too.
    pm->ClearScreen();
    pm->cameraDelay = kCameraDelay;
    const Vector3 p = hero->transform().position();
    pm->SetCameraPos({p.x, p.y + 1, 0});
    pm->FixCameraPos();
    // The order matters: the old area is cleared first, then main changes, and only then is
    // rendering asked for, so that it concerns the new area.
    pm->SetMain(!pm->main);
    pm->CleanRender(kRenderDelay);
    pm->ResetWater();
    pm->blackValue = 0;
    pm->blackCooldown = kBlackCooldown;
}
