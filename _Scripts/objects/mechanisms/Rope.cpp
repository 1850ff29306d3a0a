/*
 * Catches one object below the arm's tip and carries it there while the arm turns or swings. Start
 * takes speed and limit from the placed record, Update searches while nothing is held, and
 * FixedUpdate turns the arm before it moves the load, so the load follows the tip of the same
 * step. A Pointer on the carrier decides the arm's direction first; without one, the base rotation
 * does, as long as ArmFree allows it.
 */
#include "_Scripts/objects/mechanisms/Rope.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/objects/mechanisms/CarriedLoad.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/Modifiers.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

void Rope::Start() {
    mask = carried::LoadMask();
    filter = ContactFilter{}.SetLayerMask(mask).SetTriggers(QueryTriggers::Collide);
    po = GetComponent<PlayObject>();
    speed = 0;
    maxAngle = 0;
    // A random first tick spreads the searches of ropes made together over different frames.
    tick = Random::Range(0, 4);
    int rotation = 0;
    if (const PlayObject* p = po.get()) {
        rotation = p->rotInt;
        const Game* g = GameVar::g.get();
        const PlayMode* pm = g ? g->playMode.get() : nullptr;
        const Placement* placed = pm && pm->levelData && PlayMode::InGridBounds(p->xPos, p->yPos)
                                      ? pm->levelData->Placement(p->xPos, p->yPos)
                                      : nullptr;
        // The placed record overrides the object's own rotation. Without a record or options the
        // speed stays 0 and the arm does not turn by itself.
        if (placed) {
            rotation = placed->rotation;
            const auto& options = placed->optionData;
            if (!options.empty()) speed = static_cast<float>(options[0]) * kSpeedStep;
            if (options.size() >= 2) maxAngle = static_cast<float>(options[1]);
        }
    }
    delay = kStartDelay;
    angle = 0;
    // One rotation step is a quarter turn clockwise, so 1 gives -90 degrees.
    baseRot = {0, 0, static_cast<float>(rotation) * -90.0f};
}

bool Rope::ArmFree() const {
    const PlayObject* p = po.get();
    return !locked || !(p && p->claw.get());
}

void Rope::Update() {
    // A pointer on the rope aims the arm, not the rope's own object.
    if (const PlayObject* p = po.get())
        if (auto* ptr = dynamic_cast<Pointer*>(p->pointer.get()); ptr && !ptr->attachedRope.get()) ptr->attachedRope = this;
    // The count keeps rising while a load is held, so after a long hold a lost load is searched
    // for again at once.
    ++tick;
    if (!attachedObject.get() && tick >= kSearchEvery) {
        tick = 0;
        CheckForAttach();
    }
}

void Rope::CheckForAttach() {
    GameObject* arm = rope.get();
    GameObject* end = point.get();
    if (!arm || !end) return;
    const PlayObject* p = po.get();
    // The arm is put back to its resting direction first, because the ray below follows the arm's
    // own down axis.
    if (!(p && p->pointer.get()) && ArmFree()) arm->transform().SetEulerAngles(baseRot);
    const Vector3 from = end->transform().position();
    const Vector3 down = arm->transform().up() * -1.0f;
    const int n = Physics::Raycast({from.x, from.y}, {down.x, down.y}, filter, results_, kReach);
    for (int i = 0; i < n; ++i) {
        Collider* c = results_[static_cast<std::size_t>(i)].collider;
        if (!c || (c->isTrigger() && c->gameObject().CompareTag("Ignore Trigger"))) continue;
        // A refused object does not block the ray; the next hit is offered instead.
        if (AttachObject(c->gameObject())) return;
    }
}

bool Rope::AttachObject(GameObject& attachObject) {
    PlayObject* carrier = po.get();
    if (!carrier) return false;
    PlayObject* load = carried::Candidate(attachObject, *carrier);
    if (!load) return false;
    attachedObject = load;
    attachedBody = load->GetComponent<RigidBody>();
    carried::Take(*load, *carrier);
    return true;
}

void Rope::FixedUpdate() {
    if (GameVar::paused || unrendering || !attachedObject.get()) return;
    const float dt = Time::fixedDeltaTime();
    // Reached only with a load attached, so the wait begins with the first catch. It is not
    // renewed for a later one.
    if (delay > 0) {
        delay -= dt;
        return;
    }
    if (!locked) angle += dt * speed * static_cast<float>(direction);
    if (swing) {
        // An overshoot is cut back to the limit before turning: with maxAngle 30, a step to 30.4
        // becomes 30 and the next step goes down.
        if (direction == 1 && angle > maxAngle) {
            angle = maxAngle;
            direction = -1;
        }
        if (direction == -1 && angle < -maxAngle) {
            angle = -maxAngle;
            direction = 1;
        }
    }
    GameObject* arm = rope.get();
    const PlayObject* p = po.get();
    if (arm) {
        if (const auto* ptr = p ? dynamic_cast<const Pointer*>(p->pointer.get()) : nullptr) {
            const Vector3 e = ptr->GetPointRotation();
            // The arm reaches out along its down axis, so half a turn is added to lay that side
            // along the pointer's direction.
            arm->transform().SetEulerAngles({e.x, e.y, e.z + angle + 180});
        } else if (ArmFree()) {
            arm->transform().SetEulerAngles(baseRot + Vector3(0, 0, angle));
        }
    }
    if (RigidBody* b = attachedBody.get())
        if (GameObject* end = point.get()) {
            const Vector3 at = end->transform().position();
            b->MovePosition({at.x, at.y});
        }
}

void Rope::UnRender() {
    if (unrendering) return;
    unrendering = true;
    if (PlayObject* load = attachedObject.get()) {
        // The link to the parent is cut before the load is made to leave, so it goes as an object
        // of its own.
        load->topParent = nullptr;
        load->ForcedUnRender();
    }
    attachedObject = nullptr;
    attachedBody = nullptr;
}
