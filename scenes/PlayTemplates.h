#pragma once
// The play-object templates of "Editor Scene": one registry keyed by item number. Every
// catalogue item with a play object gets at least the plain template (its palette picture,
// a box collider of its size and the placed-object runtime; enemies also their body and
// the enemy base). An object kind with its own behaviour registers its builder in the
// kinds table of PlayTemplates.cpp.
#include <memory>

class ObjectTemplates;
class Item;

namespace kvx {
class GameObject;
}

namespace scenes {

std::shared_ptr<ObjectTemplates> BuildPlayTemplates();
// The plain template of an item; kind builders start from it.
kvx::GameObject* PlainPlayTemplate(const Item& item);

} // namespace scenes
