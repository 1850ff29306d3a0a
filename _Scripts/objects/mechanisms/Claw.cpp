/*
 * Holds one body at a time by making it kinematic and placing it at the claw every frame.
 * OnTriggerStay, or Start for a modifier, offers a body to Grab, which only records it and marks
 * both sides; Update does the holding. StopGrab gives the body its old type back and then calls
 * ClearGrab, which just forgets the handles. The power input is detached in Start, so Update must
 * move it and the claw must destroy it.
 */
#include "_Scripts/objects/mechanisms/Claw.h"

#include <algorithm>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/fluids/Water.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

std::vector<int> Claw::blockedLayers;

namespace {
void Sound(int n) {
    if (Game* g = GameVar::g.get()) g->Sound(n);
}
} // namespace

void Claw::Awake() {
    if (!modif.get()) modif = GetComponent<PlayModifier>();
    if (!po.get()) po = GetComponent<PlayObject>();
    // The list is shared, so later claws skip this once it has entries. Names that the project
    // does not define give a negative number and are left out.
    if (blockedLayers.empty())
        for (const char* name : {"TransparentFX", "Ignore Raycast", "Vine", "Map", "Conveyor", "Smoosher", "Darkness", "No Attach"})
            if (const int layer = Layers::NameToLayer(name); layer >= 0) blockedLayers.push_back(layer);
}

void Claw::Start() {
    // The input goes free, following the claw by its own means (detached here, not while
    // the copy is made, when its handle may still name the template's input).
    if (PowerInput* in = input.get()) in->transform().SetParent(nullptr, true);
    const PlayModifier* m = modif.get();
    PlayObject* target = m ? m->attached.get() : nullptr;
    if (!target) return;
    // Moving to the target first keeps the target in place, because Update will put it wherever
    // the claw is.
    transform().SetPosition(target->transform().position());
    RigidBody* body = target->rb.get();
    // This path skips the delay, power and layer tests of OnTriggerStay. If the claw needs power
    // and has none, the next Update lets the target go again.
    if (!body || !Grab(*body))
        if (PlayObject* own = po.get()) own->ForcedUnRender();
}

// Without an input this is false, so a claw that needs power cannot hold anything.
bool Claw::Powered() const {
    const PowerInput* in = input.get();
    return in && in->powered;
}

bool Claw::HoldsPlayer() const { return grabbedObj.get() && grabbedObj->GetComponent<PlayerController>(); }

// All refusals come before the first change, so a false result leaves the claw and the body as
// they were. An object held by another claw or riding in a minecart is refused.
bool Claw::Grab(RigidBody& newRB) {
    GameObject& obj = newRB.gameObject();
    if (grabbing || obj.GetComponent<Water>()) return false;
    if (obj.CompareTag("Vine Chunk")) return false;
    PlayObject* target = obj.GetComponent<PlayObject>();
    if (!target && obj.GetComponent<PowerInput>()) return false;
    if (target && (target->noGrab || target->claw.get() || target->minecart)) return false;
    auto* player = obj.GetComponent<PlayerController>();
    if (player) {
        if (player->claw.get() || player->mounted || player->minecart.get()) return false;
        player->claw = this;
        player->clawed = true;
        player->EndMagnet();
    }
    Sound(kSound);
    grabbedObj = &obj;
    grabbedRB = &newRB;
    grabbedPO = target;
    // Recorded before Update makes the body kinematic, since StopGrab restores this type. The hero
    // gets Dynamic whatever the body's type is at this moment.
    grabbedType = player ? RigidBodyType::Dynamic : newRB.bodyType();
    // Keeps the angle between the two: a body at 90 degrees grabbed by a claw at 30 stores 60, and
    // stands at 110 once the claw has turned to 50.
    rotDiff = obj.transform().eulerAngles() - transform().eulerAngles();
    if (target) {
        target->claw = this;
        target->clawed = true;
        target->clawType = newRB.bodyType();
    }
    grabbing = true;
    if (SpriteRenderer* r = sr.get()) r->SetSprite(closedSprite);
    return true;
}

void Claw::Update() {
    const float dt = Time::deltaTime();
    if (grabDelay > 0) grabDelay -= dt;
    if (needPower) {
        if (PowerInput* in = input.get()) {
            in->transform().SetPosition(transform().position());
            in->transform().SetRotation(transform().rotation());
        }
        if (Powered()) {
            if (SpriteRenderer* r = sr.get()) r->SetColor(lightColor);
        } else {
            if (SpriteRenderer* r = sr.get()) r->SetColor(darkColor);
            if (grabbing) {
                StopGrab();
                // Power coming back may grab again at once.
                grabDelay = 0;
            }
        }
    }
    if (!grabbing) return;
    GameObject* held = grabbedObj.get();
    RigidBody* body = grabbedRB.get();
    // Nothing is left to restore, so the claw just opens, with no sound and no delay.
    if (!held || held->destroyed() || !body || body->destroyed()) {
        ClearGrab();
        return;
    }
    // The hero let go itself (a jump): the claw opens as when it releases.
    if (auto* player = held->GetComponent<PlayerController>(); player && player->claw.get() != this) {
        StopGrab();
        return;
    }
    // Repeated every frame, so a velocity or body type set elsewhere in the meantime does not
    // carry the body off.
    body->SetVelocity({0, 0});
    body->SetAngularVelocity(0);
    body->SetBodyType(RigidBodyType::Kinematic);
    held->transform().SetPosition(transform().position());
    held->transform().SetEulerAngles(transform().eulerAngles() + rotDiff);
}

// Using Stay rather than Enter lets the claw take a body that was already inside when the delay
// ran out or the power came on.
void Claw::OnTriggerStay(Collider& other) {
    if (grabbing || grabDelay > 0 || (needPower && !Powered())) return;
    GameObject& o = other.gameObject();
    if (o.CompareTag("Ground")) return;
    if (std::find(blockedLayers.begin(), blockedLayers.end(), o.layer()) != blockedLayers.end()) return;
    RigidBody* body = o.GetComponent<RigidBody>();
    if (!body || body->destroyed()) return;
    Grab(*body);
}

void Claw::StopGrab() {
    Sound(kSound);
    RigidBody* body = grabbedRB.get();
    if (!body) {
        ClearGrab();
        return;
    }
    // The hero's link is cleared only if it still names this claw; after a jump it may be empty or
    // belong to another.
    if (GameObject* held = grabbedObj.get())
        if (auto* player = held->GetComponent<PlayerController>(); player && player->claw.get() == this) player->claw.reset();
    if (PlayObject* target = grabbedPO.get()) {
        target->claw.reset();
        target->clawed = false;
    }
    // Must come before ClearGrab, or a body that was dynamic would stay kinematic.
    body->SetBodyType(grabbedType);
    ClearGrab();
    grabDelay = kRegrabDelay;
}

void Claw::ClearGrab() {
    grabbedObj.reset();
    grabbedRB.reset();
    grabbedPO.reset();
    grabbing = false;
    if (SpriteRenderer* r = sr.get()) r->SetSprite(openSprite);
}

// Releasing here keeps the held object from staying frozen after the claw has left play.
void Claw::UnRender() {
    if (PowerInput* in = input.get()) Destroy(&in->gameObject());
    if (grabbing) StopGrab();
}

// The input has no parent since Start, so it would outlive the claw if it were not destroyed here.
void Claw::OnDestroy() {
    if (PowerInput* in = input.get()) Destroy(&in->gameObject());
}
