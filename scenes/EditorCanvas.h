#pragma once
// The level editor's screen as scene data: the palette strip with a plain list of tools,
// the command bar (save, test play, area, side, undo, menu), the tool and save status,
// the move buttons and the level-name box, in English, Japanese and Spanish.
class LevelEditor;

namespace scenes {

// The tools of the plain list, top to bottom: catalogue numbers, -1 the eraser.
inline constexpr int kEditorToolList[] = {0, 1, 2, 4, 48, 108, 125, 110, 112, 121, -1};

void BuildEditorCanvas(LevelEditor& editor);

} // namespace scenes
