#pragma once
// The play templates of the enemy kinds, keyed by catalogue number, and the parts every
// enemy template is made of. A kind's builder makes the object with EnemyObject, adds its
// own Enemy subclass and, for walking kinds, the ground sensor.
#include <memory>

class Enemy;
class Item;
class ObjectTemplates;

namespace kvx {
class GameObject;
class Sprite;
} // namespace kvx

namespace scenes {

// Registers the builder of every enemy kind that has its own behaviour.
void RegisterEnemyTemplates(ObjectTemplates& templates);

// The flame boy's acid and electric variants, which no catalogue item names yet; a registry
// entry can take either.
kvx::GameObject* AcidBoyTemplate(const Item& item);
kvx::GameObject* ElectricFlameBoyTemplate(const Item& item);
// The crawling robot's bone variant, likewise.
kvx::GameObject* BoneRoombaTemplate(const Item& item);

struct EnemyShape {
    float width = 0.9f, height = 0.9f;  // the body box, at scale 1
    std::shared_ptr<kvx::Sprite> picture;
    float gravityScale = 0;  // walkers fall through their air step, not before
    bool freezeRotation = false;
};

// An enemy's object without its Enemy component: tag "Enemy" on the "Dynamic Enemy" layer, a
// dynamic body, a frictionless box of the shape's size, its picture and the placed-object runtime.
kvx::GameObject* EnemyObject(const Item& item, const EnemyShape& shape);
// A ground sensor child at the enemy's feet: a thin trigger across 80 % of its width that
// sets `enemy.grounded`. Also fills the enemy's width and height from the shape.
void AttachGrounder(kvx::GameObject& templ, Enemy& enemy, const EnemyShape& shape);

} // namespace scenes
