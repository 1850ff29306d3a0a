/*
 * Keeps what one block took into an assembly and edits the parent links that assemblies are made
 * of. StickObject records the attacher of a caught object, hands it the modifiers through
 * SetWeight and books the object's mass with the enemy that carries the assembly. AddBlock and
 * ReturnAllBlocks are the two ends of a tile's stay outside its cell. The free functions keep
 * assemblies flat, with each member pointing straight at the root.
 */
#include "_Scripts/objects/mechanisms/Attacher.h"

#include <algorithm>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/objects/mechanisms/Bolt.h"
#include "_Scripts/objects/mechanisms/Motor.h"
#include "_Scripts/objects/mechanisms/Weight.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

void Attacher::Awake() { TakeOwn(); }

// Does nothing once the object is known, so StickObject can call it too and need not rely on Awake
// having run.
void Attacher::TakeOwn() {
    if (po.get()) return;
    po = GetComponent<PlayObject>();
}

void Attacher::AddBlock(Vector3Int pos, int rot, int item) { attached.push_back({pos, rot, item}); }

void Attacher::ReturnAllBlocks() {
    Game* g = GameVar::g.get();
    PlayMode* pm = g ? g->playMode.get() : nullptr;
    PlayRenderer* r = pm ? pm->pr.get() : nullptr;
    if (pm && pm->levelData)
        for (const AttachedBlock& b : attached) {
            // A record outside the grid has no cell to go back to; it is skipped and dropped with
            // the rest of the list.
            if (!PlayMode::InGridBounds(b.pos.x, b.pos.y)) continue;
            int* cell = pm->levelData->Cell(b.pos.x, b.pos.y);
            cell[0] = b.item;
            cell[1] = b.rot;
            // The renderer draws the item's tile turned by its layer-1 quarter turns.
            if (r) r->RedrawCell(b.pos.x, b.pos.y);
        }
    attached.clear();
    attachers.clear();
}

void Attacher::StickObject(PlayObject& obj) {
    TakeOwn();
    if (auto* other = obj.GetComponent<Attacher>()) {
        attachers.emplace_back(other);
        other->SetWeight(weight.get(), motor.get(), bolt.get());
    }
    PlayObject* own = po.get();
    // An attacher with no play object of its own counts the mass itself if it has an enemy.
    // Otherwise the mass goes to the enemy at the assembly's root.
    if (!own) {
        if (en.get()) AddMass(obj);
        return;
    }
    PlayObject* root = own->topParent.get();
    if (!root) return;
    Enemy* enemy = root->GetComponent<Enemy>();
    if (!enemy || root->pogoStick.get()) return;
    // The root's own attacher comes first; the one on the enemy's sticky overlay is used only when
    // the root has none.
    if (auto* rootAttacher = root->GetComponent<Attacher>()) {
        rootAttacher->AddMass(obj);
        return;
    }
    if (Component* overlay = enemy->stickyOverlay.get())
        if (auto* overlayAttacher = overlay->GetComponent<Attacher>()) overlayAttacher->AddMass(obj);
}

void Attacher::SetWeight(Weight* newWeight, Motor* newMotor, Bolt* newBolt) {
    if (!weight.get()) weight = newWeight;
    if (!motor.get()) motor = newMotor;
    if (!bolt.get()) bolt = newBolt;
    if (Weight* w = weight.get()) w->delay = kWeightDelay;
    if (Motor* m = motor.get()) m->delay = kMotorDelay;
    if (Bolt* b = bolt.get()) b->delay = kBoltDelay;
    // Attachers form a tree (each caught once), so the walk ends.
    for (auto& h : attachers)
        if (Attacher* a = h.get(); a && a != this) a->SetWeight(newWeight, newMotor, newBolt);
}

// Sums offsets from this attacher, not world positions. minY starts at 0 and can only fall, so
// objects added higher up leave it unchanged.
void Attacher::AddMass(const PlayObject& obj) {
    const Vector3 o = obj.transform().position();
    const Vector3 self = transform().position();
    addedX += o.x - self.x;
    addedY += o.y - self.y;
    minY = std::min(minY, o.y - self.y);
    addedCount += 1;
    if (Enemy* e = en.get()) e->UpdateStickyMass();
}

// Offsets (1, -1) and (0, -2) give x = 1 / 2 = 0.5 and y = -2 - 0.5 = -2.5. With nothing added the
// result is zero, which also avoids a division by zero.
Vector2 Attacher::GetAverageCom() const {
    if (addedCount <= 0) return {0, 0};
    return {addedX / addedCount, minY - 0.5f};
}

namespace assembly {

bool Moving(const PlayObject& po) { return po.moveVelocity.sqrMagnitude() >= 1e-10f; }

bool MayCatch(const PlayObject& po) { return po.attached || Moving(po) || po.specialAttach; }

PlayObject& Root(PlayObject& po) {
    PlayObject* top = po.topParent.get();
    return top ? *top : po;
}

PlayObject* BouncePO(const PlayObject& po) {
    const PlayObject* root = po.topParent.get();
    if (!root) root = &po;
    const auto* m = dynamic_cast<const PlayModifier*>(root->modif.get());
    return m ? m->attached.get() : nullptr;
}

// Target's members move to the root along with it, so the tree stays one level deep: a target
// carrying A and B adds three entries to the root. A target that already is the root is left
// alone, or it would become its own parent.
void Merge(PlayObject& target, PlayObject& catcher) {
    PlayObject& root = Root(catcher);
    if (&root == &target) return;
    target.attached = true;
    target.topParent = &root;
    root.childObjects.emplace_back(&target);
    for (auto& h : target.childObjects)
        if (PlayObject* member = h.get(); member && member != &root) {
            member->topParent = &root;
            root.childObjects.push_back(h);
        }
    // Emptied so that the moved members are listed under the new root only.
    target.childObjects.clear();
}

// The handles are emptied before the body is looked up, so they end up empty even when the body is
// already gone or marked destroyed.
void RemoveBody(PlayObject& po) {
    po.rb.reset();
    if (Enemy* e = po.enemy.get()) e->rb.reset();
    auto* body = po.GetComponent<RigidBody>();
    if (!body || body->destroyed()) return;
    Destroy(body);
    // Switched off now, not at the end of the frame, so no step simulates it as a body
    // of its own inside the assembly.
    body->SetEnabled(false);
}

// Created on the first call; later calls share the same material.
const PhysicsMaterialRef& NormMaterial() {
    static const PhysicsMaterialRef norm = PhysicsMaterial::Create("Norm", 0.4f);
    return norm;
}

PlayObject* LiveCarrier(const Component& modifier) {
    const auto* m = modifier.GetComponent<PlayModifier>();
    PlayObject* c = m ? m->attached.get() : nullptr;
    return c && !c->despawned && !c->destroyed() ? c : nullptr;
}

} // namespace assembly
