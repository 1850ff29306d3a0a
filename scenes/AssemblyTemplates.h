#pragma once
// Scene data of the assemblies: the sticky block, the piston, the claw, the weight, bolt,
// pin and motor modifiers, and the standins that ground tiles become when an assembly
// takes them.
//
// Layout, in cells: a piston's base fills its cell; its head is a plate on the base's
// face that travels out along the piston's up axis, its arm reaching from the base's
// centre to the head. A claw hangs in its cell and grabs from its centre down into the
// cell below, holding what it took at its own centre, its fingers round the sides.
#include "_Scripts/objects/mechanisms/Motor.h"

class Item;
class ObjectTemplates;
namespace kvx {
class GameObject;
}

namespace scenes {

void RegisterAssemblyTemplates(ObjectTemplates& templates);

// Variants the catalogue does not place (tests build them): a motor of any type and
// starting direction, and a claw that holds without power.
kvx::GameObject* MotorTemplate(const Item& item, MotorType type, int direction);
kvx::GameObject* ClawTemplate(const Item& item, bool needPower);

} // namespace scenes
