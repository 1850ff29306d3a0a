#pragma once
// The level editor's part of "Editor Scene": its grid with the edit tile maps, the undo
// component, the proxy templates and the editor's canvas, wired to the hub and the play
// session the scene already holds.
class Game;
class LevelEditor;
class PlayMode;

namespace scenes {

LevelEditor* AddLevelEditor(Game& game, PlayMode& playMode);

} // namespace scenes
