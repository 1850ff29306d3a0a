#pragma once
// The play templates of the pickups: power-ups and health, potions, keys and extra lives,
// checkpoints, speed pads and ladders, registered by item number.
#include <string>

class ObjectTemplates;

namespace scenes {

void RegisterPickupTemplates(ObjectTemplates& templates);
// The catalogue number of the power-up that gives `powerName` ("Fire", "Plus 3",
// "Health"...); -1 for a name no power-up gives.
int PowerItemNumber(const std::string& powerName);

} // namespace scenes
