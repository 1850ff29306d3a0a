#pragma once
// A ground tile joining an assembly: the tile at a world point leaves the front map and
// the working area (its attacher records it to give back), and an object made from the
// item's standin template takes its place, carrying the tile's picture and turn.
#include "engine/core/Vector.h"

namespace kvx {
class GameObject;
}
class Attacher;

namespace assembly {

// None when the point holds no front tile, the item has no standin, or the standin does
// not stick toward the attacher's cell.
kvx::GameObject* GetBlockStandin(Attacher& att, kvx::Vector3 point);

} // namespace assembly
