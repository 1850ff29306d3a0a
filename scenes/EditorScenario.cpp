/*
 * Drives the level editor from code: sets the GameVar switches, loads the editor scene and turns
 * grid cells into scripted mouse and key events. Open comes first, because the cell helpers need
 * the editor and its camera to find a screen point. Each input step is written relative to the
 * script's current frame and then runs past its last event, so steps can follow one another.
 */
#include "scenes/EditorScenario.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/editor/LevelEditor.h"
#include "_Scripts/play/Game.h"
#include "engine/core/Engine.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "scenes/EditorScene.h"

using namespace kvx;

namespace scenes {

EditorScenario::EditorScenario(const PlayEngineOptions& options, const std::filesystem::path& storage)
    : play_(options, storage) {}

EditorScenario::~EditorScenario() = default;

bool EditorScenario::Open(int levelNumber) {
    // Must be set before the scene loads: BuildEditorScene adds a level editor just when onlyPlay
    // is false, and the started test below would fail without one.
    GameVar::onlyPlay = false;
    GameVar::online = false;
    GameVar::level.reset();
    GameVar::levelNumber = levelNumber;
    GameVar::challengeMode = false;
    GameVar::worldPlay = false;
    GameVar::paused = false;
    engine().LoadScene(kEditorScene);
    RunFrames(3);
    const LevelEditor* e = editor();
    return e && e->started;
}

void EditorScenario::RunFrames(int frames) { play_.RunFrames(frames); }

LevelEditor* EditorScenario::editor() const {
    Game* g = game();
    return g ? dynamic_cast<LevelEditor*>(g->editor) : nullptr;
}

Vector2 EditorScenario::CellToScreen(Vector2Int cell) const {
    const LevelEditor* e = editor();
    if (!e || !e->camera) return {};
    const Vector3 w = e->GetWorldPos(cell);
    const Vector3 s = e->camera->WorldToScreenPoint(w);
    return {s.x, s.y};
}

void EditorScenario::Click(Vector2Int cell, int button) {
    const Vector2 p = CellToScreen(cell);
    const int f = script().frame();
    script().At(f).MouseMove(p).MouseDown(button, p).At(f + 1).MouseUp(button, p);
    RunFrames(3);
}

void EditorScenario::Drag(const std::vector<Vector2Int>& cells, int button) {
    if (cells.empty()) return;
    const int f = script().frame();
    std::vector<Vector2> points;
    for (const Vector2Int c : cells) points.push_back(CellToScreen(c));
    // Three cells from frame f: press at f, moves at f + 1 and f + 2, release at f + 3, then five
    // frames run.
    script().At(f).MouseMove(points[0]).MouseDown(button, points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) script().At(f + static_cast<int>(i)).MouseMove(points[i]);
    script().At(f + static_cast<int>(points.size())).MouseUp(button, points.back());
    RunFrames(static_cast<int>(points.size()) + 2);
}

bool EditorScenario::Screenshot(const std::string& path) {
    RenderSystem* rs = play_.render();
    if (!rs) return false;
    // Scene first, canvases after it, so the interface lands on top.
    rs->DrawFrame();
    if (EventSystem* es = engine().GetSystem<EventSystem>()) es->DrawCanvases(*rs);
    return rs->SaveScreenshot(path);
}

void EditorScenario::Key(KeyCode key) {
    const int f = script().frame();
    script().At(f).Press(key).At(f + 1).Release(key);
    RunFrames(2);
}

} // namespace scenes
