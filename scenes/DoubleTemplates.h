#pragma once
// The play template of the hero's evil double and of the body it leaves when beaten.
class Item;

namespace kvx {
class GameObject;
}

namespace scenes {

kvx::GameObject* EvilDoubleTemplate(const Item& item);
kvx::GameObject* DefeatedDoubleTemplate();

} // namespace scenes
