/*
 * Carries out modifiers that mostly act on another object, which they find through the
 * PlayModifier beside them. Some only write to that target once in Start, such as a tag number or
 * hidden renderers. The pointer and the load attachment also follow it every frame, and take
 * themselves out of play when it is gone. The load zone uses no modifier: it keeps renewing a
 * despawn hold on itself and on what touches it.
 */
#include "_Scripts/play/Modifiers.h"

#include <cmath>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {
const Vector3 kReverse{0, 0, 180}, kFullLeft{0, 0, 90}, kFullRight{0, 0, -90};

PlayObject* AttachedOf(const Component& c) {
    const auto* m = c.GetComponent<PlayModifier>();
    return m ? m->attached.get() : nullptr;
}

Transform* Hero() {
    Game* g = GameVar::g.get();
    PlayHero* h = g ? g->player.get() : nullptr;
    return h ? &h->transform() : nullptr;
}

// fmod keeps the sign of its input, so a negative rest needs one more turn: -90 becomes 270, and
// 450 becomes 90.
float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}
} // namespace

// ---- Tag ---------------------------------------------------------------------------------

void Tag::Start() {
    const auto* m = GetComponent<PlayModifier>();
    // The target was reached through this same modifier, so m cannot be null once a target is
    // found.
    if (PlayObject* target = AttachedOf(*this)) target->tagNum = static_cast<int>(m->Option(0));
    if (auto* own = GetComponent<PlayObject>()) own->ForcedUnRender();
}

// ---- HideObject --------------------------------------------------------------------------

void HideObject::HideAllRends(GameObject* object) {
    if (!object) return;
    for (auto* r : object->GetComponentsInChildren<SpriteRenderer>(true)) {
        // Cleared as well as disabled, so a renderer that is merely enabled again still draws
        // nothing.
        r->SetColor({0, 0, 0, 0});
        r->SetEnabled(false);
    }
}

void HideObject::Start() {
    PlayObject* target = AttachedOf(*this);
    if (!target) return;
    target->invisible = true;
    for (auto* r : target->gameObject().GetComponentsInChildren<SpriteRenderer>(true)) rends.emplace_back(r);
    HideAllRends(&target->gameObject());
    if (auto* hook = target->gameObject().GetComponent<IMakeInvisible>()) hook->MakeInvisible();
}

// ---- Pointer -----------------------------------------------------------------------------

PlayObject* Pointer::Attached() const { return AttachedOf(*this); }

void Pointer::Start() {
    PlayObject* target = Attached();
    if (!target) return;
    target->pointer = this;
    objOffset = {0, 0, target->pointerOffset};
    transform().SetPosition(target->transform().position());
    attachedBody = target->gameObject().GetComponent<RigidBody>();
    attachedEnemy = target->gameObject().GetComponent<Enemy>();
    target->specialAttach = true;
    type = 0;
    delay = kStartDelay;
}

// An enemy with pointerBounce is excluded because TurnEnemy flips its direction instead of
// rotating it.
bool Pointer::Turns() const {
    const Enemy* e = attachedEnemy.get();
    return type == 0 && !attachedRope.get() && !(e && e->pointerBounce);
}

void Pointer::Update() {
    PlayObject* target = Attached();
    if (!target) {
        if (auto* own = GetComponent<PlayObject>()) own->UnRenderF(true);
        return;
    }
    const float dt = Time::deltaTime();
    // The frame that uses up the delay still returns, so turning starts on a later one.
    // FixedUpdate waits on the same counter.
    if (delay > 0) {
        delay -= dt;
        return;
    }
    transform().SetPosition(target->transform().position());
    // A target with a body is not rotated here but in FixedUpdate, through the body, so its angle
    // is set in one place only.
    if (Enemy* e = attachedEnemy.get(); e && e->pointerBounce) TurnEnemy(*e, dt);
    else if (!attachedBody.get() && Turns())
        // Only about z: the full angles would turn a flat sprite edge-on.
        target->transform().SetEulerAngles({0, 0, GetPointRotation().z});
}

void Pointer::FixedUpdate() {
    if (delay > 0 || !Attached()) return;
    if (RigidBody* body = attachedBody.get(); body && Turns()) body->SetRotation(GetPointRotation().z);
}

void Pointer::TurnEnemy(Enemy& e, float dt) {
    const Transform* hero = Hero();
    if (!hero) return;
    // A hero exactly level in x counts as right, matching GetNewDirection, which then returns 1.
    // If the two disagreed, the enemy would keep flipping.
    const bool heroRight = hero->position().x >= e.transform().position().x;
    const bool facingAway = (e.direction < 0 && heroRight) || (e.direction >= 0 && !heroRight);
    if (!facingAway) {
        flipDelay = 0;
        return;
    }
    // Only unbroken time facing away counts. At 0.1 seconds a frame the sum runs 0.1, 0.2, 0.3 and
    // the third frame turns the enemy; facing the hero again resets it to 0.
    flipDelay += dt;
    if (flipDelay >= kFlipAfter) e.direction = GetNewDirection();
}

int Pointer::GetNewDirection() const {
    const Transform* hero = Hero();
    const PlayObject* target = Attached();
    if (!hero || !target) return 1;
    return hero->position().x < target->transform().position().x ? -1 : 1;
}

Vector3 Pointer::PointAngles(Vector3 origin, Vector3 target) {
    const Vector3 d = target - origin;
    // Handled apart because the look direction below would be parallel to the up vector, or zero,
    // and define no single rotation. Equal positions take the right-hand angle.
    if (d.y == 0) return d.x < 0 ? kFullLeft : kFullRight;
    const Vector3 e = Quaternion::LookRotation({d.y, -d.x, 0}, Vector3::up()).eulerAngles();
    Vector3 a{Wrap360(e.x), Wrap360(e.y), Wrap360(e.z)};
    if (d.y < 0) a = a + kReverse;
    return a;
}

Vector3 Pointer::GetPointRotation() const {
    const Transform* hero = Hero();
    const PlayObject* target = Attached();
    // Without a hero or target only the object's own offset remains.
    if (!hero || !target) return objOffset;
    return PointAngles(target->transform().position(), hero->position()) + objOffset;
}

Quaternion Pointer::GetPointRotation(const GameObject& origin, const GameObject& target) {
    return Quaternion::Euler(PointAngles(origin.transform().position(), target.transform().position()));
}

// ---- LoadAttachment ----------------------------------------------------------------------

void LoadAttachment::Start() {
    PlayObject* target = AttachedOf(*this);
    if (!target) return;
    target->loadAttach = true;
    // The other modifiers are play objects of their own and need the flag too, or they could
    // stream out while the target stays. The list is read once, at start.
    for (auto& h : target->modifs)
        if (auto* m = dynamic_cast<PlayModifier*>(h.get()))
            if (PlayObject* own = m->Own()) own->loadAttach = true;
    transform().SetPosition(target->transform().position());
}

void LoadAttachment::Update() {
    PlayObject* target = AttachedOf(*this);
    if (!target) {
        if (auto* own = GetComponent<PlayObject>()) own->ForcedUnRender();
        return;
    }
    transform().SetPosition(target->transform().position());
}

// ---- LoadZone ----------------------------------------------------------------------------

void LoadZone::Start() { po = GetComponent<PlayObject>(); }

void LoadZone::Update() {
    if (PlayObject* own = po.get()) own->despawnProtect = kHold;
}

// The hold is set, not added, so overlapping zones or repeated contacts keep it at 0.5 and never
// build up a longer one.
void LoadZone::StayLoaded(Collider& other) {
    if (auto* target = other.gameObject().GetComponent<PlayObject>()) target->despawnProtect = kHold;
}
