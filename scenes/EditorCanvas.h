#pragma once
// The level editor's screen as scene data: the command bar (save, test play, area, side,
// undo, menu) and the tool bar (eraser, edit tool, the tool's properties, copy, paste), the
// tool and save status, the move buttons, the level-name box, and the panels of
// EditorPanels (item palette, property menu, settings menus, copy and paste controls), in
// English, Japanese and Spanish.
class LevelEditor;

namespace scenes {

void BuildEditorCanvas(LevelEditor& editor);

} // namespace scenes
