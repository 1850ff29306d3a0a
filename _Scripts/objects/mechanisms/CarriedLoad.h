#pragma once
// What pulleys, ropes and vines share when they take a load: which object an offered
// collider stands for, whether it may be taken, and how it joins the carrier's tree.
#include <cstdint>

#include "engine/physics/PhysicsMaterial.h"

namespace kvx {
class GameObject;
}
class PlayObject;

namespace carried {

// Every layer but "No Attach" and "UI": what the carriers search for loads.
std::uint32_t LoadMask();
// The hard material a taken load gets.
const kvx::PhysicsMaterialRef& HardMaterial();

// The play object an offered object stands for, or none when it may not be taken: the
// parent of a spring's or sensor's child collider; never a child, an object already in a
// tree or stuck, the carrier's own top object, nor one that pistons leave alone.
PlayObject* Candidate(kvx::GameObject& offered, const PlayObject& carrier);

// The load joins the carrier: the hard material, no own movement, and the carrier's top
// object as its top parent.
void Take(PlayObject& load, PlayObject& carrier);

// The carrier's top object: its root when it belongs to an assembly, else itself.
PlayObject& TopOf(PlayObject& carrier);

// The carrier leaves play: the load leaves its tree and play with it (a load zone does not
// hold it back), so both come back together from their placements.
void LeaveWith(PlayObject& load, PlayObject& carrier);

} // namespace carried
