#pragma once
// Scene data of the trick blocks and moving hazards the catalogue places: the hidden
// block (a solid block that shows only near the hero), the phase marker's play object (no
// picture, no collider: the play field already leaves its cell's block without one), the
// saw blade and the swinging axe (its blade hangs 1.5 units below its cell's centre).
class ObjectTemplates;

namespace scenes {

void RegisterTrickBlockTemplates(ObjectTemplates& templates);

} // namespace scenes
