#pragma once
// The play template of the frog boss, with its tongue, its fire-weak sides and the bubble
// it spits.
class Item;

namespace kvx {
class GameObject;
}

namespace scenes {

kvx::GameObject* FrogBossTemplate(const Item& item);

} // namespace scenes
