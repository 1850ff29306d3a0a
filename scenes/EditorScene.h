#pragma once
// "Editor Scene" as readable scene data: the hub with its asset tables, the play session
// with its play-field layers, camera, parallax background, overlays, skies and fluid
// bodies, and the hero template. The level editor joins it when it exists; the play-only
// path stands on its own.
namespace kvx {
class Engine;
}
class Game;
class PlayMode;
class LevelEditor;

namespace scenes {

inline constexpr const char* kEditorScene = "Editor Scene";

struct EditorSceneObjects {
    Game* game = nullptr;
    PlayMode* playMode = nullptr;
    LevelEditor* editor = nullptr;  // none when the level is only played
};

// Builds the scene's objects into the current engine.
EditorSceneObjects BuildEditorScene();
// Registers the scene under its name.
void RegisterEditorScene(kvx::Engine& engine);

} // namespace scenes
