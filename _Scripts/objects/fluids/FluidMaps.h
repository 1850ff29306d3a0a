#pragma once
// What the fluid objects share: the play session's fluid tile maps, the tile under a
// world point, and acid melting a body.
#include <memory>
#include <span>

#include "engine/core/Vector.h"

namespace kvx {
class GameObject;
class TileBase;
class Tilemap;
} // namespace kvx
class PlayMode;

namespace fluids {

PlayMode* Session();
// Fluid tile map `index` of the running session (0 water and poison, 1 lava and acid,
// 2 quicksand), or none.
const kvx::Tilemap* FluidMap(int index);
// The tile of the grid cell under `world` is one of `tiles`; cells off the grid have none.
bool TileIn(const kvx::Tilemap& map, kvx::Vector3 world, std::span<const std::shared_ptr<kvx::TileBase>> tiles);
// Acid takes a placed object whose body is dynamic, or an enemy; true when it melted.
bool MeltIfBody(kvx::GameObject& object);

} // namespace fluids
