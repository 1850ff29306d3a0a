#pragma once
// Scene data of the fluids: the play session's five flood bodies (surface waves over the
// fluid body, a trigger covering the fluid below the surface, buoyancy for floating logs
// in every fluid but quicksand), the bodies of the fluid tile maps, and the play
// templates of the faucet, the falling fluids, the steam cloud and the floating log.
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"

namespace kvx {
class Camera;
class GameObject;
class Tilemap;
class Transform;
} // namespace kvx
class ObjectTemplates;
class PlayMode;
class Water;

namespace scenes {

// The five flood bodies of the session, hidden until an area shows one.
void BuildFluidBodies(PlayMode& pm, kvx::Handle<kvx::Camera> camera, kvx::Transform& grid);
// A fluid body on each fluid tile map: "Water" on map 0 (its poison tiles listed), "Lava"
// on map 1, "Quicksand" on map 2.
void AddFluidMapBodies(const std::vector<kvx::Handle<kvx::Tilemap>>& maps, kvx::Transform& grid);
void RegisterFluidTemplates(ObjectTemplates& templates);
// The editor proxies of the fluid and fire objects show the item's own picture.
void DressFluidProxies(std::unordered_map<int, kvx::Handle<kvx::GameObject>>& proxies);

} // namespace scenes
