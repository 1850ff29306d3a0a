/*
 * Keeps a fan's streams in line with its power and turn, and reports them to the hero. Start takes
 * the orientation from the level's placement; Update then measures it from the transform, except
 * in web mode, and sets the hero's stream strength from it. The trigger areas relay contacts to
 * StreamStay and StreamExit, which use that same orientation to choose the hero's flags.
 */
#include "_Scripts/objects/mechanisms/Fan.h"

#include <cmath>

#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/physics/AreaEffector.h"
#include "engine/physics/Collider.h"
#include "scenes/GameLayers.h"

using namespace kvx;

namespace {
// Null when there is no game hub or the current hero is not a PlayerController; the stream
// contacts are then ignored.
PlayerController* Hero() {
    const Game* g = power::Hub();
    return g ? dynamic_cast<PlayerController*>(g->player.get()) : nullptr;
}
} // namespace

float Fan::StrengthFor(int r) {
    if (r == 0) return kUpStrength;
    if (r == 2) return kDownStrength;
    return kSideStrength;
}

int Fan::OrientationOf(float ux, float uy) {
    if (uy > std::fabs(ux) + kMargin) return 0;
    if (uy < -kMargin - std::fabs(ux)) return 2;
    return 1;
}

void Fan::Start() {
    po = GetComponent<PlayObject>();
    sa = GetComponent<SpriteAnimation>();
    playerLayer = GameLayers::Player;
    // Stays 0 without a placement. In web mode the value found here lasts, since Update returns
    // before measuring.
    rotation = 0;
    const PlayMode* pm = power::Session();
    if (const PlayObject* own = po.get(); own && pm && pm->levelData)
        if (const Placement* placed = pm->levelData->Placement(own->xPos, own->yPos)) rotation = placed->rotation;
    // A placement turned a quarter either way blows sideways.
    if (rotation == 3) rotation = 1;
    if (!webMode)
        if (AreaEffector* e = playerEffect.get()) e->SetForceMagnitude(StrengthFor(rotation));
}

void Fan::CheckPower() {
    const PowerInput* c = centerIn.get();
    const PowerInput* l = leftIn.get();
    const PowerInput* r = rightIn.get();
    // One powered input is enough, but the right one is consulted only when a left one exists.
    powered = (c && c->powered) || (l && (l->powered || (r && r->powered)));
    // The colliders and the wind object are touched only when their state differs from the power.
    for (Collider* col : {mainCol.get(), playerCol.get()})
        if (col && col->enabled() != powered) col->SetEnabled(powered);
    if (GameObject* w = windSprite.get(); w && w->activeSelf() != powered) w->SetActive(powered);
    if (SpriteAnimation* a = sa.get()) {
        if (powered) a->Animate("012345", 0.035f, -1);
        else a->StopAnimation();
    }
}

void Fan::Update() {
    // Comes before the web mode return, so such fans still follow their power. A fan that needs
    // none keeps powered at true.
    if (needPower) CheckPower();
    if (webMode) return;
    const Vector3 u = transform().up();
    rotation = OrientationOf(u.x, u.y);
    if (AreaEffector* e = playerEffect.get()) e->SetForceMagnitude(StrengthFor(rotation));
}

void Fan::StreamStay(Collider& other) {
    // Only solid colliders on the player's layer count, not the hero's triggers.
    if (other.isTrigger() || other.gameObject().layer() != playerLayer) return;
    PlayerController* hero = Hero();
    if (!hero) return;
    // Each contact restarts the countdown. An upward fan sets inFan and inFanUp, a sideways one
    // inFan alone, a downward one inFanDown alone.
    hero->fanDelay = kStreamFrames;
    if (rotation == 2) hero->inFanDown = true;
    else hero->inFan = true;
    if (rotation == 0) hero->inFanUp = true;
}

void Fan::StreamExit(Collider& other) {
    if (other.isTrigger() || other.gameObject().layer() != playerLayer) return;
    PlayerController* hero = Hero();
    if (!hero) return;
    if (rotation == 2) hero->inFanDown = false;
    else hero->inFan = false;
    if (rotation == 0) hero->inFanUp = false;
}
