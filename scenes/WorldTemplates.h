#pragma once
// The map-object templates of "World Edit", one per world item that has a map object,
// keyed by world-item number (the kind comes from the item's "worldObject" name), and the
// cleared-level marker. Built once per scene.
namespace kvx {
class GameObject;
}

namespace scenes {

void BuildWorldTemplates();
// The template of a world item's map object; none for an item without one.
const kvx::GameObject* WorldObjectTemplate(int item);
const kvx::GameObject* ClearedLevelTemplate();

} // namespace scenes
