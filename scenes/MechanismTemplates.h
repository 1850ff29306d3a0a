#pragma once
// Scene data of the mechanisms that move what touches them: the conveyor belt (a
// two-point object), the tilt platform, the spring and the bouncer, the booster and the
// fan, the cannon and its cannon ball, and their editor pictures.
//
// Layout, in cells: a spring stands in its cell with its box on top; a bouncer is a
// round bumper filling its cell; a fan's streams reach four cells beyond its face; a
// cannon's muzzle is the cell its barrel points into; a tilt platform's plank is three
// cells wide on a hinge at the platform's centre.
#include <unordered_map>

#include "engine/core/Handle.h"

namespace kvx {
class GameObject;
}
class Item;
class ObjectTemplates;

namespace scenes {

void RegisterMechanismTemplates(ObjectTemplates& templates);
// The editor proxies of these mechanisms show the item's own picture.
void DressMechanismProxies(std::unordered_map<int, kvx::Handle<kvx::GameObject>>& proxies);

// Variants the catalogue does not place (tests build them): a fan or a booster that
// needs power, and a fan with three inputs.
kvx::GameObject* FanTemplate(const Item& item, bool needPower, bool threeInputs);
kvx::GameObject* BoosterTemplate(const Item& item, bool needPower);

} // namespace scenes
