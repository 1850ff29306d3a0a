#pragma once
// The play template of the frog boss, with its tongue, its fire-weak sides and the bubble
// it spits.
class Item;

namespace kvx {
class GameObject;
}

namespace scenes {

kvx::GameObject* FrogBossTemplate(const Item& item);
// The bubble the frog boss spits: a floating play object that carries the item it is given.
kvx::GameObject* FrogBossBubbleTemplate();

} // namespace scenes
