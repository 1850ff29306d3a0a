#pragma once
// Scene data of the power network: the play templates of the power devices (battery,
// floor button, player and enemy sensor, conductor, timer, delay, logic gates, light bulb, powered arrow), the wire and arrow tiles with
// their lit forms, the powered arrow's icon tiles, and the devices' editor pictures.
//
// Device layout (every device is one cell, never turned): inputs take power from the
// left (and the right, for two-input gates); a delay and a NOT gate power the cell to
// their right, the other gates the cell above, a timer and a battery all four cells
// around. An output sits in the cell it powers with a small reach, so it floods only
// that cell and touches only what stands there. Devices without a body touch each other
// through the static-contact opt-in of their inputs' trigger areas.
#include <unordered_map>

#include "engine/core/Handle.h"

namespace kvx {
class GameObject;
}
class Game;
class ObjectTemplates;

namespace scenes {

void RegisterPowerTemplates(ObjectTemplates& templates);
void FillPowerTiles(Game& g);
// The editor proxies of power devices show the device's own picture.
void DressPowerProxies(std::unordered_map<int, kvx::Handle<kvx::GameObject>>& proxies);

} // namespace scenes
