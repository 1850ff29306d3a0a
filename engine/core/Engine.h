#pragma once
// The frame loop, the object store, the routine scheduler and the scene registry.
//
// Frame order: input poll; user-interface events; zero or more fixed steps (each:
// pending Start calls, FixedUpdate, physics step, that step's contact calls, routines
// waiting for the step); pending Start calls; Update; routines; LateUpdate; pre-render;
// render; end of frame (timed and pending destruction, scene load, systems' EndFrame).
//
// One engine exists at a time and is reachable through Engine::Current(), which the
// static facades (Time, SceneManager, GameObject::Create ...) use.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector.h"

namespace kvx {

class GameObject;
class Component;
class Transform;

struct EngineConfig {
    float fixedDeltaTime = 0.02f;
    int maxCatchUpSteps = 8;          // a slow machine slows the game instead of spiralling
    float maximumDeltaTime = 1.0f / 3.0f;
    int targetFrameRate = 60;
};

// Progress of a scene load that runs over a few frames.
struct SceneLoadOperation {
    std::string sceneName;
    float progress = 0;
    bool isDone = false;
};

struct RoutineState {
    std::uint64_t id = 0;
    Component* owner = nullptr;
    std::weak_ptr<LifeToken> ownerToken;
    std::coroutine_handle<Routine::promise_type> top;
    std::coroutine_handle<> leaf;
    RoutineWait wait;
    bool running = false;
    bool stop = false;
    bool dead = false;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {}, std::unique_ptr<Clock> clock = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    // ---- systems ----
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        systems_.push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // ---- running ----
    void Frame(float unscaledDeltaTime);
    // Headless: n frames of a fixed frame time (fewer when Quit() is called).
    void RunFrames(int n, float frameTime = 1.0f / 60.0f);
    // Headless: frames of a fixed frame time until the predicate holds (tested before the
    // first frame and after each one), at most maxFrames, stopping early on Quit().
    // True when the predicate came true.
    bool RunUntil(std::function<bool()> predicate, int maxFrames, float frameTime = 1.0f / 60.0f);
    // Real loop paced by the clock until Quit().
    void Run();
    // Sends OnApplicationQuit to the live components (once per run), then ends Run and
    // RunFrames after the current frame.
    void Quit();
    bool quitRequested() const { return quit_; }

    // ---- application notices, delivered at once to active and enabled components ----
    void NotifyApplicationFocus(bool hasFocus);
    void NotifyApplicationPause(bool paused);

    // ---- time ----
    const EngineConfig& config() const { return config_; }
    Clock& clock() { return *clock_; }
    void SetClock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float deltaTime() const { return inFixedStep_ ? config_.fixedDeltaTime * (timeScale_ > 0 ? 1.0f : 0.0f) : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    double fixedTime() const { return fixedTime_; }
    std::int64_t frameCount() const { return frameCount_; }
    std::int64_t fixedStepCount() const { return fixedStepCount_; }
    bool inFixedStep() const { return inFixedStep_; }
    void SetTargetFrameRate(int fps) { config_.targetFrameRate = fps; }

    // ---- objects ----
    // Active-scene objects (not templates, not being destroyed), in creation order.
    std::vector<GameObject*> SceneObjects() const;
    std::size_t objectCount() const { return objects_.size(); }

    // ---- scenes ----
    void RegisterScene(const std::string& name, std::function<void()> builder);
    bool HasScene(const std::string& name) const { return scenes_.count(name) != 0; }
    void LoadScene(const std::string& name);
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
    const std::string& activeScene() const { return activeScene_; }

    // ---- routines ----
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines(const Component& owner);
    std::size_t runningRoutineCount() const;

    // ---- used by GameObject / Component ----
    GameObject* NewObject(std::string name, bool isTemplate);
    void AwakeAndEnable(GameObject& root);      // after creation or activation
    void DisableTree(GameObject& root);         // after deactivation
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void RegisterComponent(Component& c);
    void ScheduleDestroy(GameObject* object, float delay);
    void ScheduleDestroy(Component* component, float delay);
    std::uint64_t NextSerial() { return ++serial_; }
    // pose: world position and rotation to give the copy before its components wake.
    GameObject* InstantiateTree(const GameObject& original, Transform* parent, bool worldPositionStays,
                                const std::pair<Vector3, Quaternion>* pose = nullptr);

private:
    void RunPendingStarts();
    template <class F>
    void ForEachLive(F&& call);
    template <class F>
    void ForEachEnabled(F&& call);
    void ResumeRoutine(RoutineState& s);
    void ResumeReady(bool fixedStep);
    void KillRoutine(RoutineState& s);
    void EndOfFrame();
    void DestroyNow(std::vector<GameObject*> roots, std::vector<Component*> components);
    void PerformSceneLoad(const std::string& name);

    EngineConfig config_;
    std::unique_ptr<Clock> clock_;
    Engine* previous_ = nullptr;
    std::vector<std::unique_ptr<EngineSystem>> systems_;

    double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0, accumulator_ = 0;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
    std::int64_t frameCount_ = 0, fixedStepCount_ = 0;
    bool inFixedStep_ = false;
    bool quit_ = false;

    std::uint64_t serial_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::map<int, std::vector<Component*>> phases_; // by execution order
    std::vector<Handle<Component>> pendingStart_;

    struct TimedDestroy {
        double at;
        Handle<GameObject> object;
        Handle<Component> component;
    };
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<Handle<GameObject>> destroyObjects_;
    std::vector<Handle<Component>> destroyComponents_;

    std::vector<std::unique_ptr<RoutineState>> routines_;
    std::uint64_t routineSerial_ = 0;

    std::unordered_map<std::string, std::function<void()>> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    std::shared_ptr<SceneLoadOperation> pendingOperation_;
};

// Static view of the current engine's clock.
struct Time {
    static float deltaTime() { return Engine::Current().deltaTime(); }
    static float unscaledDeltaTime() { return Engine::Current().unscaledDeltaTime(); }
    static float fixedDeltaTime() { return Engine::Current().config().fixedDeltaTime; }
    static float time() { return static_cast<float>(Engine::Current().time()); }
    static float unscaledTime() { return static_cast<float>(Engine::Current().unscaledTime()); }
    static float fixedTime() { return static_cast<float>(Engine::Current().fixedTime()); }
    static float timeScale() { return Engine::Current().timeScale(); }
    static void SetTimeScale(float s) { Engine::Current().SetTimeScale(s); }
    static std::int64_t frameCount() { return Engine::Current().frameCount(); }
    static double realtimeSinceStartup() { return Engine::Current().clock().Now(); }
    static LocalDateTime Now() { return Engine::Current().clock().LocalNow(); }
};

struct SceneManager {
    static void LoadScene(const std::string& name) { Engine::Current().LoadScene(name); }
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name) {
        return Engine::Current().LoadSceneAsync(name);
    }
    static const std::string& activeScene() { return Engine::Current().activeScene(); }
};

} // namespace kvx
