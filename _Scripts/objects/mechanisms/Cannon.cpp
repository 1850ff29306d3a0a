/*
 * Spawns copies of the inner placement on a countdown and places, turns or launches each one. Each
 * frame Update first follows the carrier, then tests the muzzle, moves a sliding copy on, and last
 * runs the timer that may call SpawnObject. That order matters: the timer and SpawnObject both
 * read the canSpawn value that CheckCircle has just set. The live copies are held in a list of
 * weak handles, which is cleared of dead entries before it is counted against the limit.
 */
#include "_Scripts/objects/mechanisms/Cannon.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/MenuData.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/objects/power/ButtonTop.h"
#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {
Vector2 Flat(Vector3 v) { return {v.x, v.y}; }
Vector3 Deep(Vector2 v) { return {v.x, v.y, 0}; }

bool IsDynamic(const GameObject& obj) {
    const RigidBody* b = obj.GetComponent<RigidBody>();
    return b && b->bodyType() == RigidBodyType::Dynamic;
}
} // namespace

void Cannon::Despawn(GameObject& obj) {
    std::erase_if(objects, [&](const Handle<GameObject>& h) { return h.get() == &obj; });
}

Vector2 Cannon::UpVector(float distance) const { return Flat(transform().up()) * distance; }

Vector3 Cannon::Muzzle(float along) const {
    Vector3 p = transform().position() + transform().up() * along;
    p.z = 0;
    return p;
}

// SpawnObject already stops at the limit, so this second test matters for other callers: a copy
// that finds the list full is removed from play rather than left untracked.
void Cannon::AddToObjects(GameObject& newObject) {
    std::erase_if(objects, [](const Handle<GameObject>& h) { return !h.get(); });
    if (static_cast<int>(objects.size()) >= kMaxCopies) {
        if (auto* copy = newObject.GetComponent<PlayObject>()) copy->ForcedUnRender();
        else Destroy(&newObject);
        return;
    }
    objects.emplace_back(&newObject);
}

// The double modulo brings negative rotations into 0 to 3, so -1 becomes 3. On the two side cases
// `a` flips both the aim and the offset, which moves the cannon to the carrier's other side, still
// pointing outwards.
void Cannon::AttachedPose(int rot, Vector2 carrierPos, Vector2 u, Vector2 r, float a, float w, Vector2& up, Vector2& pos) {
    switch (((rot % 4) + 4) % 4) {
        case 0: up = u; pos = carrierPos + u * w; break;
        case 1: up = r * a; pos = carrierPos + r * (w * a); break;
        case 2: up = u * -1; pos = carrierPos - u * w; break;
        default: up = r * -a; pos = carrierPos - r * (w * a); break;
    }
}

void Cannon::Start() {
    po = GetComponent<PlayObject>();
    modif = GetComponent<PlayModifier>();
    objects.clear();
    canSpawn = true;
    PlayObject* own = po.get();
    PlayMode* pm = power::Session();
    const PlayModifier* m = modif.get();
    const bool asModifier = m && m->attached;
    // The interval and the mode are the placement's options where it has them.
    if (asModifier) {
        // Options that the modifier lacks leave the template's values in place. The mode is stored
        // as a number, and 0.5 or more means on.
        if (m->optionData.size() > 0) spawnInterval = m->Option(0);
        if (m->optionData.size() > 1) powerMode = m->Option(1) >= 0.5f;
    } else {
        spawnInterval = power::Option(*this, 0, spawnInterval);
        powerMode = power::Option(*this, 1, powerMode ? 1.0f : 0.0f) >= 0.5f;
    }
    // A replacement must be swapped in before the item and template are looked up below, since
    // both go by the inner type.
    if (own && own->inner && pm && pm->replaceBlocks)
        if (const Placement* r = pm->GetReplacement(own->inner->type, 0, 0)) own->inner = r;
    if (own && own->inner) {
        item = GameVar::GetItem(own->inner->type);
        PlayRenderer* pr = pm ? pm->pr.get() : nullptr;
        mainObject = pr && pr->templates ? pr->templates->PlayTemplate(own->inner->type) : nullptr;
    }
    // The first shot of a cannon on its timer comes after one full interval.
    spawnTime = spawnInterval;
    if (asModifier) {
        transform().SetLocalScale({0.6f, 0.6f, 1});  // z kept at 1: a flat z scale would make the object's matrix singular
        if (Collider* c = col.get()) c->SetEnabled(false);
        // Stays true after the carrier is gone, which is how Update tells a cannon that lost its
        // carrier from one that never had any.
        attachedTo = true;
        const PlayObject* carrier = m->attached.get();
        attachedEnemy = carrier->GetComponent<Enemy>();
        const Item* ci = GameVar::GetItem(carrier->itemType);
        const Vector2 size = ci ? ci->size : Vector2{1, 1};
        const Vector3 s = carrier->transform().localScale();
        // Even rotations sit above or below the carrier and use its height, odd ones sit beside it
        // and use its width. For a 1 by 1 carrier at scale 1 that gives 0.5 and 0.7.
        attachWidth = (m->rot % 2 == 0) ? size.y * 0.4f * s.y + 0.1f : size.x * 0.5f * s.x + 0.2f;
    }
    started_ = true;
}

void Cannon::AttachUpdate() {
    const PlayModifier* m = modif.get();
    const PlayObject* carrier = m ? m->attached.get() : nullptr;
    if (!carrier) return;
    const Enemy* e = attachedEnemy.get();
    const float a = e ? -static_cast<float>(e->direction) : 1.0f;
    const Transform& ct = carrier->transform();
    Vector2 up, pos;
    AttachedPose(m->rot, Flat(ct.position()), Flat(ct.up()), Flat(ct.right()), a, attachWidth, up, pos);
    transform().SetPosition(Deep(pos));
    transform().SetUp(Deep(up));
}

// Works out canSpawn afresh on each call. At scale 1 and spawnSize 2 the circle lies 2 units along
// the up direction with radius 0.8, or 0.4 when attached. Triggers and button tops do not block
// the muzzle.
void Cannon::CheckCircle() {
    const float scale = transform().localScale().x;
    const float k = attachedTo ? 1.0f : spawnSize;
    const Vector2 centre = Flat(Muzzle(scale * spawnSize));
    ContactFilter filter;
    filter.SetLayerMask(static_cast<std::uint32_t>(GameVar::uiMask)).SetTriggers(QueryTriggers::Collide);
    checks.fill(nullptr);
    const int n = Physics::OverlapCircle(centre, scale * 0.4f * k, filter, checks);
    canSpawn = true;
    for (int i = 0; i < n; ++i) {
        const Collider* c = checks[static_cast<std::size_t>(i)];
        if (c && !c->isTrigger() && !c->gameObject().GetComponent<ButtonTop>()) canSpawn = false;
    }
}

// One powered input is enough; with no inputs at all the cannon stays off.
void Cannon::PowerUpdate() {
    powered = std::any_of(powerInputs.begin(), powerInputs.end(), [](const Handle<PowerInput>& h) {
        const PowerInput* in = h.get();
        return in && in->powered;
    });
    if (SpriteRenderer* r = sr.get()) {
        const auto& want = powered ? spriteOn : spriteOff;
        if (want && r->sprite() != want) r->SetSprite(want);
    }
    // Holding the countdown at zero while off makes a clear cannon fire on the first powered frame
    // instead of waiting an interval.
    if (powered) Timer(Time::deltaTime());
    else spawnTime = 0;
}

// A blocked muzzle pauses the countdown: with 0.5 seconds left it fires 0.5 seconds after the way
// clears. The timer restarts whether or not SpawnObject produces a copy, so a refused shot is
// tried again one interval later.
void Cannon::Timer(float dt) {
    if (canSpawn) spawnTime -= dt;
    if (spawnTime <= 0) {
        spawnTime = spawnInterval;
        SpawnObject();
    }
}

void Cannon::Update() {
    if (GameVar::paused || !started_) return;
    const PlayModifier* m = modif.get();
    if (m && m->attached) {
        AttachUpdate();
    } else if (attachedTo) {
        if (PlayObject* own = po.get()) own->ForcedUnRender();
        else Destroy(&gameObject());
        return;
    }
    CheckCircle();
    const float dt = Time::deltaTime();
    if (GameObject* k = kinematicObject.get()) {
        // At spawnSize 1 the slide takes 0.1 seconds, at 2 half of that. Both end points are
        // worked out again each frame, so the copy follows a moving or turning cannon.
        kinematicProgress += dt * kSlideRate * spawnSize;
        const float t = std::clamp(kinematicProgress, 0.0f, 1.0f);
        const Vector3 from = Muzzle(0.5f * spawnSize), to = Muzzle(spawnSize);
        const Vector3 p = from + (to - from) * t;
        k->transform().SetPosition(p);
        if (RigidBody* b = k->GetComponent<RigidBody>()) b->SetPosition(Flat(p));
        if (kinematicProgress >= 1) kinematicObject.reset();
    } else if (kinematicObject) {
        // The copy vanished during its slide; the handle still tests true although it leads to
        // nothing.
        kinematicObject.reset();
    }
    // PowerUpdate calls Timer itself, so returning here keeps the countdown from running twice in
    // one frame.
    if (powerMode) {
        PowerUpdate();
        return;
    }
    Timer(dt);
}

void Cannon::SpawnObject() {
    if (!canSpawn || !mainObject) return;
    PlayObject* own = po.get();
    Game* g = power::Hub();
    PlayMode* pm = power::Session();
    const float scale = transform().localScale().x;
    if (g) {
        g->Sound(kShotSound);
        g->Effect(kSmokeEffect, Muzzle(0.8f * scale * spawnSize), {spawnSize, spawnSize, 1});
    }
    std::erase_if(objects, [](const Handle<GameObject>& h) { return !h.get(); });
    if (static_cast<int>(objects.size()) > kMaxCopies - 1) return;
    PlayRenderer* pr = pm ? pm->pr.get() : nullptr;
    if (!own || !own->inner || !pr) return;
    // The copy's size loses its fraction, so 2.5 is passed on as 2, while the muzzle distances
    // still use 2.5.
    PlayObject* copy = pr->SpawnObject(gameObject(), this, *own->inner, static_cast<float>(static_cast<int>(spawnSize)));
    if (!copy) return;
    GameObject& obj = copy->gameObject();
    const Vector3 base = Muzzle(0.5f * spawnSize), tip = Muzzle(spawnSize);
    // Sets the transform and the body together so that the two agree on where the copy is.
    auto put = [&](Vector3 p) {
        obj.transform().SetPosition(p);
        if (RigidBody* b = obj.GetComponent<RigidBody>()) b->SetPosition(Flat(p));
    };
    auto turn = [&] {
        const float z = transform().eulerAngles().z;
        obj.transform().SetEulerAngles({0, 0, z});
        if (RigidBody* b = obj.GetComponent<RigidBody>()) b->SetRotation(z);
    };
    put(base);
    RigidBody* body = obj.GetComponent<RigidBody>();
    const Vector2 launch = UpVector(spawnVelocity);
    if (!IsDynamic(obj)) {
        // No dynamic body (kinematic, static or none): it is laid out, never thrown.
        const MenuData* menu = obj.GetComponent<MenuData>();
        if ((item && item->canRotate) || (menu && menu->canRotate)) turn();
        if (!copy->cancelKinematic) {
            kinematicObject = &obj;
            kinematicProgress = 0;
        } else {
            put(tip);
        }
    } else if (Enemy* e = obj.GetComponent<Enemy>()) {
        // IsDynamic has already shown that there is a body, so `body` needs no null test in this
        // branch or the ones below.
        if (e->spawnWithVelocity) body->SetVelocity(launch);
        else put(tip);
        if (e->spawnRotate) turn();
    } else if (!copy->cancelKinematic) {
        // A load that steers by its own up direction, such as CannonBall, depends on this turn to
        // fly the way the cannon points.
        turn();
        body->SetVelocity(launch);
    } else {
        put(tip);
    }
    AddToObjects(obj);
}
