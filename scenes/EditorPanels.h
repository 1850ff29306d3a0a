#pragma once
// The level editor's panels as scene data, laid out for a user interface 1200 units high
// (1600 wide at 4:3, about 2133 at 16:9): the item palette with its quick-tool column, the
// object property menu, the level settings menus with the main and exit menus, and the
// copy and paste controls, in English, Japanese and Spanish.
class LevelEditor;

namespace kvx {
class Transform;
}

namespace scenes {

void BuildItemPalette(LevelEditor& editor, kvx::Transform& canvas);
void BuildPropertyMenu(LevelEditor& editor, kvx::Transform& canvas);
void BuildSettingsMenus(LevelEditor& editor, kvx::Transform& canvas);
void BuildCopyControls(LevelEditor& editor, kvx::Transform& canvas);

} // namespace scenes
