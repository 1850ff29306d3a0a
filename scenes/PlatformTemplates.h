#pragma once
// Scene data of the plain two-point objects: the platform (a plank that takes the
// editor's colour), the rope bridge (which burns from either end) and the mine track
// (which minecarts drive along). Each is a body stretched between two end pieces on the
// end cells; the hero stands on a capsule that reaches the outer edges of the end cells.
namespace kvx {
class GameObject;
}
class Item;
class ObjectTemplates;

namespace scenes {

void RegisterPlatformTemplates(ObjectTemplates& templates);

} // namespace scenes
