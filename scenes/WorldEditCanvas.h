#pragma once
// The canvas of "World Edit", built for a screen 1200 units high: the tool bar with its
// eraser, edit button and variation menu along the left edge, the pause, play and settings
// tab buttons along the top, the four tabs (music, maps, names, lives), the scroll arrows,
// the pause menu with saving, renaming and leaving, and the world-name box.
class WorldEditor;
class WorldToolbar;

namespace scenes {

WorldToolbar* BuildWorldEditCanvas(WorldEditor& editor);

} // namespace scenes
