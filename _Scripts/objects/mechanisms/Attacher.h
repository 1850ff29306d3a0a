#pragma once
// What one block of an assembly took: the tiles it lifted out of the ground (given back
// to their cells when the block leaves play), the attachers of the sticky objects it
// caught, the assembly's modifiers and a centre-of-mass estimate for carried enemies.
//
// Assemblies themselves live on the play objects: a root lists every member in
// `childObjects`, each member points at it through `topParent`. The free functions
// below are the rules sticky blocks and pistons share.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"
#include "engine/physics/PhysicsMaterial.h"

class Bolt;
class Enemy;
class Motor;
class PlayObject;
class Weight;

struct AttachedBlock {
    kvx::Vector3Int pos;  // the cell; z is the layer (0)
    int rot = 0;          // layer 1 of the cell: quarter turns for blocks, the shape for ground
    int item = -1;
};

class Attacher final : public kvx::Component {
    KVX_COMPONENT(Attacher)
public:
    static constexpr float kWeightDelay = 0.25f, kMotorDelay = 0.15f, kBoltDelay = 0.2f;

    std::vector<AttachedBlock> attached;
    std::vector<kvx::Handle<Attacher>> attachers;
    kvx::Handle<Weight> weight;
    kvx::Handle<Motor> motor;
    kvx::Handle<Bolt> bolt;
    kvx::Handle<Enemy> en;
    kvx::Handle<PlayObject> po;
    float addedX = 0, addedY = 0;
    float minY = 0;
    float addedCount = 0;

    void Awake() override;

    void AddBlock(kvx::Vector3Int pos, int rot, int item);
    // Every recorded tile back into its cell of the working area and the front map.
    void ReturnAllBlocks();
    void StickObject(PlayObject& obj);
    // The first modifier of each kind wins; every call restarts the delays, down the tree.
    void SetWeight(Weight* newWeight, Motor* newMotor, Bolt* newBolt);
    void AddMass(const PlayObject& obj);
    // Offset from this attacher: mean x of what was added, lowest y less half a cell.
    kvx::Vector2 GetAverageCom() const;
    bool PhysicsRotate() const { return weight.get() || motor.get() || bolt.get(); }

private:
    void TakeOwn();
};

namespace assembly {

// Driven (arrow) velocity at least 1e-10 squared.
bool Moving(const PlayObject& po);
// A block catches only while it moves, belongs to an assembly or sticks anyway.
bool MayCatch(const PlayObject& po);
// The root of po's assembly: its topParent, or po itself.
PlayObject& Root(PlayObject& po);
// The object the root's modifier is attached to (a weight's or bolt's carrier), or none.
PlayObject* BouncePO(const PlayObject& po);
// Joins target (and whatever it carried) into the assembly of `catcher`.
void Merge(PlayObject& target, PlayObject& catcher);
// Takes the object's own body away at once (its colliders join the assembly's body) and
// empties every handle the object keeps to it.
void RemoveBody(PlayObject& po);
// The plain material the modifiers give the bodies they take over.
const kvx::PhysicsMaterialRef& NormMaterial();
// The carrier of a modifier object while it is still in play, else none.
PlayObject* LiveCarrier(const kvx::Component& modifier);

} // namespace assembly
