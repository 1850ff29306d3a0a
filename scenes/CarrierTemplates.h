#pragma once
// Scene data of the carriers: balloons (the ride and the giant one), propellers, pogo
// sticks and goop as modifiers or placed alone; bubbles with their inner picture; the warp
// pot pair with the trigger the hero stands in; the plain and the spiked helmet.
class ObjectTemplates;

namespace scenes {

void RegisterCarrierTemplates(ObjectTemplates& templates);

} // namespace scenes
