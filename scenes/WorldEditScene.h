#pragma once
// "World Edit" as readable scene data: the camera, the hub with its map-object templates, world play,
// the grid of layered tile maps (ground, edges, shadows, grid and paths per layer, the
// fluid around the map), the start marker, the editor with its six tools, the sound
// player, the keyboards and the editor's canvas.
namespace kvx {
class Engine;
}
class WorldEditor;
class WorldGame;
class WorldToolbar;

namespace scenes {

inline constexpr const char* kWorldEditScene = "World Edit";

struct WorldEditObjects {
    WorldGame* hub = nullptr;
    WorldEditor* editor = nullptr;
    WorldToolbar* toolbar = nullptr;
};

WorldEditObjects BuildWorldEditScene();
void RegisterWorldEditScene(kvx::Engine& engine);

} // namespace scenes
