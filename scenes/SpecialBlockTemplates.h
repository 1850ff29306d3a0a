#pragma once
// Scene data of the special blocks the catalogue places: the hidden block (a solid block
// that shows only near the hero) and the phase marker's play object (no picture, no
// collider: the play field already leaves its cell's block without one).
class ObjectTemplates;

namespace scenes {

void RegisterSpecialBlockTemplates(ObjectTemplates& templates);

} // namespace scenes
