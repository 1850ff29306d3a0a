/*
 * Plays levels in a headless engine, a fixed time step per frame, and reports what happened as
 * text or a screenshot. The constructor sets up storage, clock, scripted input and scenes; Open or
 * OpenSlot then puts the choice of level into GameVar, and Load brings up the editor scene and
 * runs it until play should have started. After that the caller advances frames and reads Trace
 * between them. GameVar and the SaveLoad folder are global, so two scenarios alive at once would
 * disturb each other.
 */
#include "scenes/PlayScenario.h"

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/play/PlayObject.h"

#include "engine/assembly/StandardEngine.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayRenderer.h"
#include "_Scripts/player/PlayerAnimator.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/io/Storage.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "scenes/EditorScene.h"

using namespace kvx;

namespace scenes {
namespace {

// Records the sound numbers play asks for, in place of the scene's sound player.
class SoundRecorder final : public Component, public ISoundPlayer {
    KVX_COMPONENT(SoundRecorder)
public:
    // Shared with the scenario, so the log outlives the recorder, which is made anew with each
    // scene load. Without a log, sounds are dropped.
    std::shared_ptr<std::vector<int>> sounds;
    void Sound(int number) override {
        if (sounds) sounds->push_back(number);
    }
};

// The macro expands to one comparison per entry of the key list, so a key is known by the exact
// spelling of its enumerator, upper and lower case included. When nothing matches, out is left
// untouched.
bool KeyByName(const std::string& name, KeyCode& out) {
#define KVX_KEY_NAME(n, value) \
    if (name == #n) {          \
        out = KeyCode::n;      \
        return true;           \
    }
    KVX_KEY_CODES(KVX_KEY_NAME)
#undef KVX_KEY_NAME
    return false;
}

} // namespace

namespace {

// Headless sessions run fixed frames as fast as they can: the steady clock follows the
// frames, so devices that keep wall-clock deadlines (the power timer) behave the same on
// any machine and under the sanitizers. Dates stay the system's.
class FrameClock final : public Clock {
public:
    // Keeps a reference to the engine that owns this clock, so the engine is there for as long as
    // the clock is.
    explicit FrameClock(const Engine& engine) : engine_(engine) {}
    double Now() const override { return engine_.unscaledTime(); }
    LocalDateTime LocalNow() const override { return system_.LocalNow(); }

private:
    const Engine& engine_;
    SystemClock system_;
};

// Starts from the headless defaults and overrides only the size and whether to render.
std::unique_ptr<Engine> MakePlayEngine(const PlayEngineOptions& options) {
    StandardEngineOptions standard = StandardEngineOptions::Headless();
    standard.width = options.width;
    standard.height = options.height;
    standard.render = options.render;
    return MakeStandardEngine(standard);
}

} // namespace

PlayScenario::PlayScenario(const PlayEngineOptions& options, const std::filesystem::path& storage)
    : engine_(MakePlayEngine(options)),
      storage_(std::make_unique<Storage>(storage)),
      script_(std::make_shared<ScriptedInput>()),
      sounds_(std::make_shared<std::vector<int>>()) {
    // SaveLoad gets a plain pointer, while storage_ keeps the ownership; the destructor has to
    // take the pointer back.
    SaveLoad::SetFolder(storage_.get());
    // What the title screen copies from the profile before any play: the on-screen
    // buttons' size and opacity, here a new player's.
    const PlayerProfile settings;
    GameVar::buttonScale = settings.buttonScale;
    GameVar::buttonOp = settings.buttonOp;
    engine_->SetClock(std::make_unique<FrameClock>(*engine_));
    if (auto* input = engine_->GetSystem<InputSystem>()) input->SetScript(script_);
    render_ = engine_->GetSystem<RenderSystem>();
    // From here on a null render_ means that no picture can be drawn. Screenshot relies on this,
    // and so does the camera set-up in the scene below.
    if (render_ && !render_->isOpen()) render_ = nullptr;
    // The scene builder captures copies of the shared pointers instead of this. It looks into the
    // hook at each load, so a hook set after construction still runs, last, when the scene is
    // complete.
    auto sounds = sounds_;
    auto hook = hook_;
    const bool render = render_ != nullptr;
    const int width = options.width, height = options.height;
    engine_->RegisterScene(kEditorScene, [sounds, hook, render, width, height] {
        const EditorSceneObjects scene = BuildEditorScene();
        // Without a render target the camera still has the screen's shape.
        if (!render) scene.game->mCamera->SetTargetSize(width, height);
        auto* recorder = GameObject::Create("Sound Recorder")->AddComponent<SoundRecorder>();
        recorder->sounds = sounds;
        // Must come after BuildEditorScene, so that the recorder replaces whatever sound player
        // the scene has installed.
        GameVar::soundPlayer = recorder;
        if (*hook) (*hook)();
    });
    // The title scene builds nothing here. Loading it only notes that play has left the level,
    // which Load counts as a failure.
    engine_->RegisterScene("Title Screen", [this] { titleReached_ = true; });
}

// The engine goes first, while the save folder is still set, so objects torn down with it can
// still reach their storage. Only then is the global pointer cleared, before storage_ itself is
// destroyed.
PlayScenario::~PlayScenario() {
    engine_.reset();
    SaveLoad::SetFolder(nullptr);
}

// Plays a level handed over in memory; it is moved into GameVar, where the scene finds it.
bool PlayScenario::Open(LevelFile level) {
    GameVar::onlyPlay = true;
    GameVar::online = true;
    GameVar::level = std::move(level);
    return Load();
}

// Plays a level from a save slot. Clearing GameVar::level keeps a level from an earlier Open from
// staying behind.
bool PlayScenario::OpenSlot(int slot) {
    GameVar::onlyPlay = true;
    GameVar::online = false;
    GameVar::levelNumber = slot;
    GameVar::level.reset();
    return Load();
}

// Clears a pause left over from an earlier session, since GameVar outlives the scene. True means
// that play has really started and the title scene was not loaded.
bool PlayScenario::Load() {
    GameVar::paused = false;
    engine_->LoadScene(kEditorScene);
    // Time is counted from the load request, so the frames run below are already part of time().
    startFrame_ = engine_->frameCount();
    // The load happens at the end of the first frame; the session starts in the next
    // and the hero appears after its 0.1 s set-up.
    RunFrames(10);
    PlayMode* pm = playMode();
    return pm && pm->reallyStarted && !titleReached_;
}

// Steps the engine one frame per call so that the callback, if given, sees the state after every
// single frame.
void PlayScenario::RunFrames(int frames, const std::function<void()>& each) {
    for (int i = 0; i < frames; ++i) {
        engine_->RunFrames(1, kFrame);
        if (each) each();
    }
}

// Rounds to the nearest whole frame, so a span shorter than half a frame runs nothing.
void PlayScenario::RunSeconds(float seconds, const std::function<void()>& each) {
    RunFrames(static_cast<int>(std::lround(seconds / kFrame)), each);
}

float PlayScenario::time() const { return static_cast<float>(engine_->frameCount() - startFrame_) * kFrame; }

Game* PlayScenario::game() const { return GameVar::g.get(); }

PlayMode* PlayScenario::playMode() const {
    Game* g = game();
    return g ? g->playMode.get() : nullptr;
}

// Swaps the contents and not the shared pointer, because the recorder holds the same vector and
// must go on writing into it. Each call returns only the sounds since the last one.
std::vector<int> PlayScenario::TakeSounds() {
    std::vector<int> out;
    out.swap(*sounds_);
    return out;
}

// Describes the current moment in one line. It is not a pure query: it empties the sound log
// through TakeSounds, so a later TakeSounds no longer returns the sounds printed here.
std::string PlayScenario::Trace() {
    char buf[512];
    PlayMode* pm = playMode();
    Game* g = game();
    // A missing hero or camera prints as nan, which cannot be mistaken for a real position at 0,
    // 0.
    Vector3 hero{NAN, NAN, NAN}, cam{NAN, NAN, NAN};
    if (pm && pm->player) hero = pm->player->transform().position();
    if (g && g->mCamera) cam = g->mCamera->transform().position();
    const PlayRenderer* pr = pm ? pm->pr.get() : nullptr;
    std::snprintf(buf, sizeof buf,
                  "t=%.2f hero=(%.2f,%.2f) cam=(%.2f,%.2f,%.2f) view=(%d,%d)-(%d,%d) objects=%zu coins=%d music=%d "
                  "stream=L%d R%d U%d D%d",
                  static_cast<double>(time()), hero.x, hero.y, cam.x, cam.y, cam.z, pm ? pm->bottomLeft.x : 0,
                  pm ? pm->bottomLeft.y : 0, pm ? pm->topRight.x : 0, pm ? pm->topRight.y : 0,
                  g ? g->objects.size() : 0, pm ? pm->coins : 0, g ? g->musicNum : 0, pr ? pr->stream.left : 0,
                  pr ? pr->stream.right : 0, pr ? pr->stream.up : 0, pr ? pr->stream.down : 0);
    std::string line = buf;
    line += HeroTrace();
    line += ObjectStates();
    const std::vector<int> sounds = TakeSounds();
    if (!sounds.empty()) {
        line += " sounds=";
        for (std::size_t i = 0; i < sounds.size(); ++i) line += (i ? "," : "") + std::to_string(sounds[i]);
    }
    return line;
}

// Tallies the objects in play. Empty handles, objects without a PlayObject and despawned ones are
// skipped, so live can be lower than the objects figure in Trace, which is the size of the whole
// list.
std::string PlayScenario::ObjectStates() const {
    const Game* g = game();
    const PlayMode* pm = playMode();
    if (!g) return {};
    int live = 0, enemies = 0, suspended = 0, spawned = 0, held = 0, frozen = 0;
    for (const auto& h : g->objects) {
        const GameObject* o = h.get();
        const auto* po = o ? o->GetComponent<PlayObject>() : nullptr;
        if (!po || po->despawned) continue;
        ++live;
        // Frozen is counted only among enemies, so it never exceeds the enemies figure.
        if (const Enemy* e = po->enemy.get()) {
            ++enemies;
            frozen += e->frozen;
        }
        suspended += po->suspended;
        spawned += po->spawned;
        held += po->heldByMagnet;
    }
    char buf[160];
    std::snprintf(buf, sizeof buf, " live=%d enemies=%d frozen=%d suspended=%d spawned=%d held=%d made=%d", live, enemies,
                  frozen, suspended, spawned, held, pm && pm->pr ? pm->pr->stream.created : 0);
    return buf;
}

// Gives an empty string when there is no hero or the player is not a PlayerController, so Trace
// simply leaves this part out.
std::string PlayScenario::HeroTrace() const {
    PlayMode* pm = playMode();
    const auto* hero = pm ? dynamic_cast<const PlayerController*>(pm->player.get()) : nullptr;
    if (!hero) return {};
    const RigidBody* body = hero->Body();
    const Vector2 v = body ? body->velocity() : Vector2();
    // The first condition that holds wins: a dead hero lying on the ground reads "dead", and one
    // standing on the ground under water reads "water". "air" is what remains.
    const char* state = hero->dead                          ? "dead"
                        : hero->crushVector.sqrMagnitude() > 0 ? "crushed"
                        : hero->rotating                     ? "turning"
                        : hero->underWater                   ? "water"
                        : hero->grounded                     ? "ground"
                                                             : "air";
    const PlayerAnimator* pa = hero->pa.get();
    const std::string anim = pa && pa->animation ? pa->animation->animName : "-";
    char buf[256];
    std::snprintf(buf, sizeof buf, " v=(%.2f,%.2f) rot=%.0f state=%s anim=%s frame=%d face=%d health=%d",
                  static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(hero->transform().eulerAngles().z), state, anim.c_str(),
                  pa ? pa->currentFrameIndex : -1, hero->direction, hero->health);
    return buf;
}

// Draws a fresh frame first, then the canvases on top of it if wanted, and saves last. Returns
// false without drawing when there is no render target.
bool PlayScenario::Screenshot(const std::string& path, bool withCanvases) {
    if (!render_) return false;
    render_->DrawFrame();
    if (withCanvases)
        if (auto* events = engine_->GetSystem<EventSystem>()) events->DrawCanvases(*render_);
    return render_->SaveScreenshot(path);
}

// Turns one line of text into scripted input. Every failure returns before the script is touched,
// so a bad line adds nothing, and error may be null if the message is not wanted.
bool AddScriptLine(ScriptedInput& script, const std::string& line, std::string* error) {
    std::istringstream in(line);
    float at = 0;
    std::string verb;
    if (!(in >> at >> verb)) {
        if (error) *error = "a step is \"<seconds> <hold|press|release|touch> ...\"";
        return false;
    }
    const int frame = static_cast<int>(std::lround(at / PlayScenario::kFrame));
    // At least one frame, so a very short hold or touch does not begin and end in the same frame.
    auto frames = [](float s) { return std::max(1, static_cast<int>(std::lround(s / PlayScenario::kFrame))); };
    if (verb == "touch") {
        // The length is optional: if the line ends after x and y, reading it fails and 0.1 seconds
        // stays. The hold step below works the same way.
        float x = 0, y = 0, len = 0.1f;
        if (!(in >> x >> y)) {
            if (error) *error = "touch needs x y [seconds]";
            return false;
        }
        in >> len;
        script.At(frame).TouchDown(0, {x, y}).At(frame + frames(len)).TouchUp(0, {x, y});
        return true;
    }
    std::string name;
    KeyCode key = KeyCode::None;
    // The key is checked before the verb, so a line with both wrong reports the unknown key.
    if (!(in >> name) || !KeyByName(name, key)) {
        if (error) *error = "unknown key \"" + name + "\"";
        return false;
    }
    if (verb == "hold") {
        float len = 0.1f;
        in >> len;
        script.At(frame).Hold(key, frames(len));
    } else if (verb == "press") {
        script.At(frame).Press(key);
    } else if (verb == "release") {
        script.At(frame).Release(key);
    } else {
        if (error) *error = "unknown step \"" + verb + "\"";
        return false;
    }
    return true;
}

} // namespace scenes
