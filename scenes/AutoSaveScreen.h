#pragma once
// The library's autosave screen as scene data: a masked, scrolling grid of autosave
// squares (thumbnail, date and time), its return control and the confirmation box.
class AutoSavePanel;
class LevelMenu;
class TitleScreen;
namespace kvx {
class Transform;
}

namespace scenes::title {

AutoSavePanel* BuildAutoSavePanel(kvx::Transform* library, LevelMenu& menu, TitleScreen& title);

} // namespace scenes::title
