/*
 * Drives a map-editing session from code, frame by frame, and reports what came of it. The
 * constructor starts an engine and registers the edited scene plus two marker scenes that only set
 * a flag when loaded. One of the Open calls loads the scene; after that each touch or key call
 * queues its events on the script and runs the frames that use them up. The save folder, GameVar
 * and lastToolbar are shared by the whole process, so keep one scenario alive at a time.
 */
#include "scenes/WorldEditScenario.h"

#include "_Scripts/_World/WorldEditor.h"
#include "_Scripts/_World/WorldGame.h"
#include "_Scripts/_World/WorldToolbar.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/assembly/StandardEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Storage.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "scenes/WorldEditScene.h"

using namespace kvx;

namespace scenes {
namespace {

// Records the sound numbers the scene asks for, in place of its sound player.
class WorldSoundRecorder final : public Component, public ISoundPlayer {
    KVX_COMPONENT(WorldSoundRecorder)
public:
    std::shared_ptr<std::vector<int>> sounds;
    void Sound(int number) override {
        if (sounds) sounds->push_back(number);
    }
};

// A handle and not a plain pointer, because each load of the scene replaces the toolbar. The
// registered lambda fills it and toolbar() reads it.
Handle<WorldToolbar> lastToolbar;  // of the last build of the scene

} // namespace

WorldEditScenario::WorldEditScenario(const WorldEditOptions& options, const std::filesystem::path& storage)
    : storage_(std::make_unique<Storage>(storage)),
      script_(std::make_shared<ScriptedInput>()),
      sounds_(std::make_shared<std::vector<int>>()) {
    StandardEngineOptions standard = StandardEngineOptions::Headless();
    standard.width = options.width;
    standard.height = options.height;
    standard.render = options.render;
    engine_ = MakeStandardEngine(standard);
    SaveLoad::SetFolder(storage_.get());
    if (auto* input = engine_->GetSystem<InputSystem>()) input->SetScript(script_);
    render_ = engine_->GetSystem<RenderSystem>();
    if (render_ && !render_->isOpen()) render_ = nullptr;
    auto sounds = sounds_;
    const bool render = render_ != nullptr;
    const int width = options.width, height = options.height;
    engine_->RegisterScene(kWorldEditScene, [sounds, render, width, height] {
        const WorldEditObjects scene = BuildWorldEditScene();
        lastToolbar = scene.toolbar;
        // Without a render target the camera still has the screen's shape.
        if (!render)
            if (Camera* c = scene.editor ? scene.editor->cam.get() : nullptr) c->SetTargetSize(width, height);
        // Installed after the build, so it takes the place of a player set while building. Each
        // load makes a new recorder, yet all write to the same list.
        auto* recorder = GameObject::Create("Sound Recorder")->AddComponent<WorldSoundRecorder>();
        recorder->sounds = sounds;
        GameVar::soundPlayer = recorder;
    });
    engine_->RegisterScene("Title Screen", [this] { titleReached_ = true; });
    // The level scene stands in as a mark that a level was entered.
    engine_->RegisterScene("Editor Scene", [this] { levelReached_ = true; });
}

// The engine must go while its storage still exists. Left to the reverse order of the members,
// storage_ would be freed before engine_. Clearing the folder afterwards keeps SaveLoad from
// holding a dangling pointer.
WorldEditScenario::~WorldEditScenario() {
    engine_.reset();
    SaveLoad::SetFolder(nullptr);
    lastToolbar.reset();
}

bool WorldEditScenario::Open(int worldNumber) {
    GameVar::worldNumber = worldNumber;
    GameVar::worldOnline = false;
    GameVar::returnToWorld = false;
    GameVar::wOnlyPlay = false;
    GameVar::firstTime = true;  // no entry ad in a scripted session
    engine_->LoadScene(kWorldEditScene);
    RunFrames(3);
    const WorldEditor* e = editor();
    return e && e->started;
}

bool WorldEditScenario::OpenForPlay(int worldNumber) {
    GameVar::worldNumber = worldNumber;
    GameVar::worldOnline = false;
    GameVar::returnToWorld = false;
    GameVar::wOnlyPlay = true;
    GameVar::firstTime = true;
    engine_->LoadScene(kWorldEditScene);
    RunFrames(3);
    const WorldGame* h = hub();
    return h && h->playing;
}

bool WorldEditScenario::OpenOnlineForPlay(int onlineId) {
    GameVar::worldNumber = -1;
    GameVar::worldOnline = true;
    GameVar::worldOnlineId = onlineId;
    GameVar::returnToWorld = false;
    GameVar::wOnlyPlay = true;
    GameVar::firstTime = true;
    engine_->LoadScene(kWorldEditScene);
    RunFrames(3);
    const WorldGame* h = hub();
    return h && h->playing;
}

// Needs a level entered since the last return, so two wins in a row are refused. The flags and the
// key are set before the load, so they are in place while the map is rebuilt.
bool WorldEditScenario::WinLevel(bool secret, bool worldKey) {
    if (!levelReached_) return false;
    GameVar::clearLevel = true;
    GameVar::clearSecret = secret;
    if (worldKey && GameVar::worldProgress) GameVar::worldProgress->worldKeys += 1;
    return ReturnFromLevel();
}

// The mark is cleared before the frames run, so a level entered during them still shows.
// worldNumber and wOnlyPlay are left as the opening call set them.
bool WorldEditScenario::ReturnFromLevel() {
    levelReached_ = false;
    GameVar::returnToWorld = true;
    engine_->LoadScene(kWorldEditScene);
    RunFrames(3);
    const WorldEditor* e = editor();
    return e && e->started;
}

void WorldEditScenario::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine_->RunFrames(1, kFrame);
}

WorldEditor* WorldEditScenario::editor() const { return GameVar::worldEditor.get(); }
WorldGame* WorldEditScenario::hub() const { return GameVar::wg.get(); }
WorldToolbar* WorldEditScenario::toolbar() const { return lastToolbar.get(); }

// A cell is two units wide, so its centre is at 2c + 1, and layer z lifts it by z + 0.5. Cell (3,
// 2) on z = 1 gives the world point (7, 6.5).
Vector2 WorldEditScenario::CellToScreen(Vector2Int cell, int z) const {
    const WorldEditor* e = editor();
    const Camera* c = e ? e->cam.get() : nullptr;
    if (!c) return {};
    // The centre of the cell on the touch grid of layer index z.
    const Vector3 w{2.0f * static_cast<float>(cell.x) + 1, 2.0f * static_cast<float>(cell.y) + 1 + static_cast<float>(z) + 0.5f, 0};
    const Vector3 s = c->WorldToScreenPoint(w);
    return {s.x, s.y};
}

// The editor's count is one more than the layer index: 3 gives z = 2, while 1 and 0 both give z =
// 0.
Vector2 WorldEditScenario::CellTop(Vector2Int cell) const {
    const WorldEditor* e = editor();
    const int layer = e ? e->GetLayerAboveGround(cell.x, cell.y) : 0;
    return CellToScreen(cell, layer > 0 ? layer - 1 : 0);
}

void WorldEditScenario::Tap(Vector2Int cell) {
    const Vector2 p = CellTop(cell);
    const int f = script_->frame();
    script_->At(f).MouseMove(p).MouseDown(0, p).At(f + 1).MouseUp(0, p);
    RunFrames(3);
}

void WorldEditScenario::Drag(const std::vector<Vector2Int>& cells, int layer) {
    if (cells.empty()) return;
    // The first cell fixes the grid for the whole stroke, even where later cells lie higher.
    const int z = layer >= 0 ? layer : [&] {
        const WorldEditor* e = editor();
        const int l = e ? e->GetLayerAboveGround(cells[0].x, cells[0].y) : 0;
        return l > 0 ? l - 1 : 0;
    }();
    const int f = script_->frame();
    std::vector<Vector2> points;
    // All points are projected before any frame runs, so a camera that moves during the drag is
    // not followed.
    for (const Vector2Int c : cells) points.push_back(CellToScreen(c, z));
    script_->At(f).MouseMove(points[0]).MouseDown(0, points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) script_->At(f + static_cast<int>(i)).MouseMove(points[i]);
    // Three cells give a press at f, moves at f + 1 and f + 2, a release at f + 3 and five frames
    // in all. One cell gives the same events as Tap.
    script_->At(f + static_cast<int>(points.size())).MouseUp(0, points.back());
    RunFrames(static_cast<int>(points.size()) + 2);
}

// With frames = 30 the press is at f, the release at f + 30, and 32 frames run. At 0 both would
// share one frame.
void WorldEditScenario::Hold(Vector2Int cell, int frames) {
    const Vector2 p = CellTop(cell);
    const int f = script_->frame();
    script_->At(f).MouseMove(p).MouseDown(0, p).At(f + frames).MouseUp(0, p);
    RunFrames(frames + 2);
}

void WorldEditScenario::TouchAt(Vector2 screen, int frames) {
    const int f = script_->frame();
    script_->At(f).MouseMove(screen).MouseDown(0, screen).At(f + frames).MouseUp(0, screen);
    RunFrames(frames + 2);
}

void WorldEditScenario::Key(KeyCode key, int frames) {
    const int f = script_->frame();
    script_->At(f).Press(key).At(f + frames).Release(key);
    RunFrames(frames + 1);
}

std::vector<int> WorldEditScenario::TakeSounds() {
    std::vector<int> out;
    // The swap empties the list itself. Putting a new list in sounds_ would cut off the recorder,
    // which holds the old one.
    out.swap(*sounds_);
    return out;
}

bool WorldEditScenario::Screenshot(const std::string& path) {
    if (!render_) return false;
    render_->DrawFrame();
    if (auto* events = engine_->GetSystem<EventSystem>()) events->DrawCanvases(*render_);
    return render_->SaveScreenshot(path);
}

} // namespace scenes
