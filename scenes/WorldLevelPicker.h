#pragma once
// The world editor's level picker as scene data: the pop-up with its two tabs (the
// player's levels, a search of the server), the preview box, the level-dot info box and
// the refusal box.
class WorldEditor;

namespace scenes {

void BuildWorldLevelPicker(WorldEditor& editor);

} // namespace scenes
