#pragma once
// Scene data of fire: the play session's burning-cell and fuse-flame templates, and the
// play templates of the placed fire, the fire barrel and the fire sensor. Fires carry no
// body; objects that fire must notice without a dynamic body of their own (the fire
// sensor) watch static contacts through the engine's opt-in.
namespace kvx {
class GameObject;
}
class ObjectTemplates;
class PlayMode;

namespace scenes {

void BuildFireTemplates(PlayMode& pm);
void RegisterFireTemplates(ObjectTemplates& templates);
// A flame as barrels and rolling fires spit: it hurts the hero and lights the cell it
// flickers in, and fades after 0.4 s.
kvx::GameObject* FlameTemplate();

} // namespace scenes
