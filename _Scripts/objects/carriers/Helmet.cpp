/*
 * Keeps a helmet on the head of its wearer: a carrier it starts on, or the hero who collects it.
 * Start sets up the carrier case and AttachToPlayer the hero case. Update follows the hero first,
 * otherwise the carrier, and takes the helmet out of play once a former wearer is gone.
 * CollisionEvent then lets a helmet worn by the hero hurt enemies.
 */
#include "_Scripts/objects/carriers/Helmet.h"

#include <cmath>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/objects/hazards/KeptPlacements.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

namespace {
// Tells whether any axis is off zero by more than about 0.01 degrees. Whole turns count as zero,
// and so does an angle just short of one, such as 359.995.
bool Turned(const Transform& t) {
    const Vector3 e = t.eulerAngles();
    auto zero = [](float a) {
        const float m = std::fmod(std::fabs(a), 360.0f);
        return m < 0.01f || m > 359.99f;
    };
    return !(zero(e.x) && zero(e.y) && zero(e.z));
}

// Writes the transform and the body together, so the two agree on the new place; the body takes
// only x, y and the z angle.
void PutAt(Transform& t, RigidBody* body, Vector3 at, Quaternion rotation) {
    t.SetPosition(at);
    t.SetRotation(rotation);
    if (body) {
        body->SetPosition({at.x, at.y});
        body->SetRotation(rotation.eulerAngles().z);
    }
}
} // namespace

PlayObject* Helmet::Carrier() const {
    const PlayModifier* m = modif.get();
    return m ? m->attached.get() : nullptr;
}

void Helmet::Start() {
    po = GetComponent<PlayObject>();
    rb = GetComponent<RigidBody>();
    modif = GetComponent<PlayModifier>();
    PlayObject* carrier = Carrier();
    if (!carrier) return;
    const Vector3 s = carrier->transform().localScale();
    transform().SetLocalScale({s.x, s.y, 0});
    if (Collider* c = col.get()) c->SetEnabled(false);
    // It rides on its carrier's head; the body only follows.
    if (RigidBody* body = rb.get()) body->SetBodyType(RigidBodyType::Kinematic);
    // Remembers the carrier after its handle goes empty: Update then knows it was lost, and
    // AttachToPlayer refuses the helmet.
    attachedTo = true;
    if (Enemy* e = carrier->GetComponent<Enemy>()) {
        attachedEnemy = e;
        e->damageType = enemyType;
        e->fireDamage = 0;
        e->helmet = &gameObject();
    }
    const Item* item = GameVar::GetItem(carrier->itemType);
    const float height = item && item->size.y > 0 ? static_cast<float>(item->size.y) : 1.0f;
    // Distance from the carrier's centre along its up direction. A height of 2 at scale 1 gives
    // 0.9; an item without a size counts as 1 high and gives 0.5.
    attachWidth = height * 0.4f * s.y + 0.1f;
}

void Helmet::Update() {
    // The worn flag outlives the player handle, which tells a lost hero from a helmet nobody has
    // taken yet.
    if (worn && !player.get()) {
        // The hero who wore it is gone.
        if (PlayObject* own = po.get()) own->ForcedUnRender();
        return;
    }
    if (PlayerController* hero = player.get()) {
        const Transform& h = hero->transform();
        const Vector3 up = h.up();
        const float sy = h.localScale().y;
        // The offset follows the hero's own up direction and scale, so at half size the helmet
        // sits half as high.
        PutAt(transform(), rb.get(), h.position() + up * (kHeadHeight * sy), h.rotation());
        transform().SetLocalScale(h.localScale());
        return;
    }
    PlayObject* carrier = Carrier();
    if (carrier) {
        const Transform& c = carrier->transform();
        PutAt(transform(), rb.get(), c.position() + c.up() * attachWidth, c.rotation());
    } else if (attachedTo) {
        if (PlayObject* own = po.get()) own->ForcedUnRender();
        return;
    }
    if (Enemy* e = attachedEnemy.get()) {
        // Written again each frame, so a change made to the enemy's values elsewhere does not last
        // while it wears the helmet.
        e->damageType = enemyType;
        e->fireDamage = 0;
    }
}

void Helmet::CollectBy(PlayerController& hero) {
    if (!hero.helmet.get()) AttachToPlayer(hero);
}

void Helmet::AttachToPlayer(PlayerController& playerNew) {
    if (Carrier() || attachedTo || player.get()) return;
    if (isBarnacle) {
        // A barnacle helmet attaches only when it is unturned and at least kBarnacleReach above
        // the hero.
        if (transform().position().y < playerNew.transform().position().y + kBarnacleReach || Turned(transform())) return;
    }
    player = &playerNew;
    playerNew.helmet = this;
    worn = true;
    // Worn for good: it goes through doors and warps with the hero, which clear the view's
    // objects, and its cell no longer makes it again.
    if (Game* g = GameVar::g.get()) {
        g->RemoveObject(&gameObject());
        // The cell is cleared only for a helmet that was not spawned, and only while the cell
        // still holds this very placement.
        if (PlayMode* pm = g->playMode.get(); pm && po.get() && !po->spawned && pm->levelData && po->placement &&
                                             pm->levelData->Placement(po->xPos, po->yPos) == po->placement)
            KeptPlacements::Remove(*pm, po->xPos, po->yPos);
    }
    const int heroLayer = Layers::NameToLayer("Player");
    // Adds the hero's layer to what each collider already ignores, so the helmet does not push
    // against its wearer. Layer 3, for example, would add the bit 8; an unknown layer is negative
    // and must not be shifted.
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true))
        if (heroLayer >= 0) c->SetExcludeLayers(c->excludeLayers() | (1u << heroLayer));
    if (RigidBody* body = rb.get()) {
        body->SetBodyType(RigidBodyType::Kinematic);
        body->SetVelocity({0, 0});
        body->SetUseFullKinematicContacts(true);
    }
    const Transform& h = playerNew.transform();
    // This first placing ignores the hero's scale; the next Update brings it in.
    PutAt(transform(), rb.get(), h.position() + h.up() * kHeadHeight, h.rotation());
}

void Helmet::CollisionEvent(Collider* other) {
    if (!other || !player.get() || enemyType != "None") return;
    // The search goes up through the parents, so touching a child collider of an enemy hurts the
    // enemy itself.
    Enemy* e = other->gameObject().GetComponentInParent<Enemy>();
    if (!e) return;
    e->TakeDamage(1, kWornDamageDelay, false);
}
