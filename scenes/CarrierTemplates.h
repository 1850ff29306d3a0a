#pragma once
// Scene data of the carriers: balloons (the ride and the giant one), propellers, pogo
// sticks and goop as modifiers or placed alone; bubbles with their inner picture; the warp
// pot pair with the trigger the hero stands in; the plain and the spiked helmet.
class ObjectTemplates;
namespace kvx {
class GameObject;
}

namespace scenes {

void RegisterCarrierTemplates(ObjectTemplates& templates);
// The plain bubble, for enemies that spit bubbles holding an item (made once per scene).
kvx::GameObject* SpatBubbleTemplate();

} // namespace scenes
