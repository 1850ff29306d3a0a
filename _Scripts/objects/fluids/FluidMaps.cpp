/*
 * Gives the fluid objects null-tolerant access to the session and its tile maps, plus two tests
 * built on them: whether a world point lies on one of the given tiles, and whether an object can
 * be melted.
 */
#include "_Scripts/objects/fluids/FluidMaps.h"

#include <cmath>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/tilemap/Tilemap.h"

using namespace kvx;

namespace fluids {

PlayMode* Session() {
    Game* g = GameVar::g.get();
    return g ? g->playMode.get() : nullptr;
}

const Tilemap* FluidMap(int index) {
    PlayMode* pm = Session();
    if (!pm || index < 0 || index >= static_cast<int>(pm->fluidMaps.size())) return nullptr;
    return pm->fluidMaps[static_cast<std::size_t>(index)].get();
}

bool TileIn(const Tilemap& map, Vector3 world, std::span<const std::shared_ptr<TileBase>> tiles) {
    PlayMode* pm = Session();
    const Vector3 o = pm ? pm->GridOrigin() : Vector3();
    // floor keeps points just left of or below the origin out of cell 0: an offset of -0.4 becomes
    // -1, where a plain cast would give 0.
    const int x = static_cast<int>(std::floor(world.x - o.x)), y = static_cast<int>(std::floor(world.y - o.y));
    if (!PlayMode::InGridBounds(x, y)) return false;
    const TileBase* t = map.PeekTile({x, y, 0});
    if (!t) return false;
    for (const auto& candidate : tiles)
        if (candidate.get() == t) return true;
    return false;
}

bool MeltIfBody(GameObject& object) {
    auto* po = object.GetComponent<PlayObject>();
    // An object already despawned is refused, so it is not melted again.
    if (!po || po->despawned) return false;
    const RigidBody* body = object.GetComponent<RigidBody>();
    // An enemy qualifies whatever its body type, even with no body at all.
    if (!(body && body->bodyType() == RigidBodyType::Dynamic) && !object.GetComponent<Enemy>()) return false;
    po->Melt();
    return true;
}

} // namespace fluids
