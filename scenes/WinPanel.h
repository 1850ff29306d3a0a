#pragma once
// The end-of-level screen of "Editor Scene" as readable scene data: a dimmed cover over
// the play canvas with a panel holding the title, the hero picture with its hat, the like
// star, the new-hat line and the buttons, in the three languages, wired into a WinMenu
// that the play session opens.
class PlayMode;
class WinMenu;
namespace kvx {
class Canvas;
}

namespace scenes {

// Built inactive on `canvas`; sets playMode.winMenu.
WinMenu* BuildWinPanel(PlayMode& playMode, kvx::Canvas& canvas);

} // namespace scenes
