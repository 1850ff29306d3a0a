#pragma once
// World play as scene data: its controller, the walking figure's template and the play
// screen (arrows, pause button and menu, the level, gate, rocket and sign panels, the
// map banner and the full-screen fade).
namespace kvx {
class Camera;
}
class WorldEditor;
class WorldGame;
class WorldPlay;

namespace scenes {

WorldPlay* BuildWorldPlay(WorldEditor& editor, WorldGame& hub, kvx::Camera& cam);

} // namespace scenes
