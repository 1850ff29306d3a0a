/*
 * Drives the game frame by frame: Frame runs fixed steps, updates, routines and rendering, then
 * EndOfFrame destroys what was scheduled and loads a requested scene. Creation and activation go
 * through AwakeAndEnable, which wakes components and enters them in phases_ and pendingStart_, the
 * lists the frame passes read. ScheduleDestroy just sets destroyPending_ and queues handles,
 * because the passes walk lists of raw pointers that must not shrink under them. Routines follow
 * the same pattern: KillRoutine marks them dead and EndOfFrame removes them.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <thread>
#include <typeinfo>
#include <unordered_set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace kvx {

namespace {
Engine* g_current = nullptr;
} // namespace

// ---- routine plumbing used by the awaiters ----------------------------------------

namespace detail {
RoutineState*& CurrentRoutine() {
    static RoutineState* current = nullptr;
    return current;
}
// leaf is the coroutine to resume next time, which may be one nested inside the routine that was
// started; ResumeRoutine continues there and not at the top.
void SetWait(std::coroutine_handle<> leaf, RoutineWait wait) {
    if (RoutineState* s = CurrentRoutine()) {
        s->leaf = leaf;
        s->wait = std::move(wait);
    } else {
        Log::Error("routine awaited outside the engine's scheduler");
    }
}
double ScaledNow() { return Engine::Current().time(); }
double UnscaledNow() { return Engine::Current().unscaledTime(); }
std::int64_t FrameNow() { return Engine::Current().frameCount(); }
std::int64_t FixedStepNow() { return Engine::Current().fixedStepCount(); }
} // namespace detail

// Rethrows the exception in flight to tell its type, logs it and lets it go no further, so a
// failing routine ends while the frame carries on.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}

// ---- construction -------------------------------------------------------------------

Engine::Engine(EngineConfig config, std::unique_ptr<Clock> clock)
    : config_(config), clock_(clock ? std::move(clock) : std::make_unique<SystemClock>()) {
    // Engines nest like a stack: the destructor puts previous_ back, so they have to be destroyed
    // in the reverse order of their construction.
    previous_ = g_current;
    g_current = this;
}

Engine::~Engine() {
    // Tear down in a defined order: routines first (they reference components), then
    // objects with their OnDestroy calls, then the systems.
    for (auto& r : routines_)
        if (!r->dead) KillRoutine(*r);
    routines_.clear();
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->transform_->parent()) roots.push_back(o.get());
    DestroyNow(roots, {});
    objects_.clear();
    systems_.clear();
    g_current = previous_;
}

Engine& Engine::Current() {
    if (!g_current) {
        Log::Error("no engine is running");
        std::abort();
    }
    return *g_current;
}

Engine* Engine::TryCurrent() { return g_current; }

// ---- frame loop ---------------------------------------------------------------------

template <class F>
void Engine::ForEachLive(F&& call) {
    // Access is by index up to a saved size, because a call may register components and make the
    // vector grow. Such newcomers are skipped, as they have not had their Start.
    for (auto& [order, list] : phases_) {
        const std::size_t n = list.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = list[i];
            if (c && c->live_ && c->started_ && !c->destroyPending_ && !c->gameObject_->destroyPending_) call(*c);
        }
    }
}

// Active and enabled, started or not: the receivers of application notices.
template <class F>
void Engine::ForEachEnabled(F&& call) {
    // Notices can arrive outside Frame, when an engine created later may be the current one; the
    // callbacks must reach this engine through Engine::Current().
    Engine* saved = g_current;
    g_current = this;
    for (auto& [order, list] : phases_) {
        const std::size_t n = list.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = list[i];
            if (c && c->live_ && !c->destroyPending_ && !c->gameObject_->destroyPending_) call(*c);
        }
    }
    g_current = saved;
}

void Engine::Quit() {
    if (quit_) return;
    quit_ = true;
    ForEachEnabled([](Component& c) { c.OnApplicationQuit(); });
}

void Engine::NotifyApplicationFocus(bool hasFocus) {
    ForEachEnabled([hasFocus](Component& c) { c.OnApplicationFocus(hasFocus); });
}

void Engine::NotifyApplicationPause(bool paused) {
    ForEachEnabled([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::RunPendingStarts() {
    // Start may enable further components, which land in pendingStart_ again; the loop goes on
    // until none are left, so they get their Start in the same call.
    while (!pendingStart_.empty()) {
        std::vector<Handle<Component>> batch;
        batch.swap(pendingStart_);
        std::stable_sort(batch.begin(), batch.end(), [](const Handle<Component>& a, const Handle<Component>& b) {
            const Component* x = a.get();
            const Component* y = b.get();
            if (!x || !y) return x != nullptr && y == nullptr;
            if (x->ExecutionOrder() != y->ExecutionOrder()) return x->ExecutionOrder() < y->ExecutionOrder();
            return x->serial_ < y->serial_;
        });
        for (auto& h : batch) {
            Component* c = h.get();
            // A component switched off and on again before its Start is queued twice, and started_
            // drops the second entry. One that is off at this point is skipped and queued again by
            // its next EnableComponent.
            if (!c || c->started_ || !c->live_ || c->destroyPending_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

void Engine::Frame(float unscaledDeltaTime) {
    Engine* saved = g_current;
    g_current = this;

    ++frameCount_;
    // Long gaps are cut: with the default limit of 1/3 s, a pause of 2 s counts as 1/3 s, in
    // unscaled time as well.
    unscaledDeltaTime_ = std::clamp(unscaledDeltaTime, 0.0f, config_.maximumDeltaTime);
    deltaTime_ = unscaledDeltaTime_ * timeScale_;

    for (auto& s : systems_) s->PollInput();
    for (auto& s : systems_) s->UiEvents();

    // Fixed steps; time scale 0 stops them.
    accumulator_ += deltaTime_;
    int steps = 0;
    // The 1e-7 lets a step run when rounding leaves the accumulator a hair short. That can leave
    // it slightly negative, hence the reset to 0 after the loop.
    while (timeScale_ > 0 && accumulator_ >= config_.fixedDeltaTime - 1e-7) {
        // With the defaults, a frame of 1/3 s holds 16 steps of 0.02 s; after 8 of them (0.16 s)
        // the remaining 0.173 s or so is dropped, not carried into the next frame.
        if (steps == config_.maxCatchUpSteps) {
            accumulator_ = 0;
            break;
        }
        inFixedStep_ = true;
        RunPendingStarts();
        ForEachLive([](Component& c) { c.FixedUpdate(); });
        for (auto& s : systems_) s->PhysicsStep(config_.fixedDeltaTime);
        ++fixedStepCount_;
        fixedTime_ += config_.fixedDeltaTime;
        for (auto& s : systems_) s->AfterPhysicsStep();
        ResumeReady(true);
        inFixedStep_ = false;
        accumulator_ -= config_.fixedDeltaTime;
        ++steps;
    }
    if (accumulator_ < 0) accumulator_ = 0;

    // Advanced after the fixed steps, so FixedUpdate still sees the previous frame's time(); timed
    // waits are tested later, against the new value.
    time_ += deltaTime_;
    unscaledTime_ += unscaledDeltaTime_;

    RunPendingStarts();
    ForEachLive([](Component& c) { c.Update(); });
    ResumeReady(false);
    ForEachLive([](Component& c) { c.LateUpdate(); });

    // Share of a fixed step that is still to be simulated: 0.005 s left over with a step of 0.02 s
    // gives 0.25.
    const float alpha = static_cast<float>(accumulator_ / config_.fixedDeltaTime);
    for (auto& s : systems_) s->PreRender(alpha);
    for (auto& s : systems_) s->Render();

    EndOfFrame();
    for (auto& s : systems_) s->EndFrame();

    g_current = saved;
}

void Engine::RunFrames(int n, float frameTime) {
    for (int i = 0; i < n && !quit_; ++i) Frame(frameTime);
}

bool Engine::RunUntil(std::function<bool()> predicate, int maxFrames, float frameTime) {
    if (!predicate) return false;
    if (predicate()) return true;
    for (int i = 0; i < maxFrames && !quit_; ++i) {
        Frame(frameTime);
        if (predicate()) return true;
    }
    return false;
}

void Engine::Run() {
    double last = clock_->Now();
    float dt = 1.0f / static_cast<float>(std::max(1, config_.targetFrameRate));
    while (!quit_) {
        Frame(dt);
        const double target = config_.targetFrameRate > 0 ? 1.0 / config_.targetFrameRate : 0.0;
        double now = clock_->Now();
        // At 60 frames per second the target is about 16.7 ms, so a frame that took 10 ms sleeps
        // about 6.7 ms. The clock is read again afterwards so that dt includes the sleep.
        if (now - last < target) {
            std::this_thread::sleep_for(std::chrono::duration<double>(target - (now - last)));
            now = clock_->Now();
        }
        dt = static_cast<float>(now - last);
        last = now;
    }
}

// ---- objects ------------------------------------------------------------------------

GameObject* Engine::NewObject(std::string name, bool isTemplate) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), isTemplate));
    GameObject* raw = obj.get();
    objects_.push_back(std::move(obj));
    return raw;
}

std::vector<GameObject*> Engine::SceneObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_)
        if (!o->template_ && !o->destroyPending_) out.push_back(o.get());
    return out;
}

void Engine::RegisterComponent(Component& c) {
    // Transforms take no part in the phases. The list is chosen here once, so a later change in
    // what ExecutionOrder returns does not move the component to another one.
    if (c.registered_ || dynamic_cast<Transform*>(&c)) return;
    c.registered_ = true;
    phases_[c.ExecutionOrder()].push_back(&c);
}

void Engine::EnableComponent(Component& c) {
    if (c.live_ || !c.enabled_ || !c.awoken_ || c.destroyPending_) return;
    if (!c.gameObject_->activeInHierarchy_) return;
    c.live_ = true;
    c.OnEnable();
    if (!c.started_) pendingStart_.emplace_back(&c);
}

void Engine::DisableComponent(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    c.OnDisable();
}

// Pre-order walk; the visitor may not change the hierarchy's shape for the nodes ahead,
// so the children list is copied at each level.
template <class F>
static void WalkTree(GameObject& root, F&& visit) {
    visit(root);
    std::vector<Transform*> kids = root.transform().children();
    for (Transform* t : kids) WalkTree(t->gameObject(), visit);
}

void Engine::AwakeAndEnable(GameObject& root) {
    if (root.template_) return;
    // Flags first, callbacks second: the walk visits parents before children, so each child reads
    // its parent's new value, and the first Awake already finds the flags of the whole tree up to
    // date.
    WalkTree(root, [&](GameObject& o) {
        const Transform* p = o.transform_->parent();
        o.activeInHierarchy_ = o.activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    });
    WalkTree(root, [&](GameObject& o) {
        if (!o.activeInHierarchy_ || o.destroyPending_) return;
        // Index loop: Awake may add components to this object.
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component* c = o.components_[i].get();
            if (c == o.transform_ || c->destroyPending_) continue;
            if (!o.activeInHierarchy_) return; // deactivated by an earlier Awake
            if (!c->awoken_) {
                // Set before Awake, so that a nested walk caused by Awake, such as activating the
                // object again, does not wake the component twice.
                c->awoken_ = true;
                RegisterComponent(*c);
                c->Awake();
            }
            EnableComponent(*c);
        }
    });
}

void Engine::DisableTree(GameObject& root) {
    WalkTree(root, [&](GameObject& o) {
        const Transform* p = o.transform_->parent();
        const bool active = o.activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
        if (active) return;
        const bool was = o.activeInHierarchy_;
        o.activeInHierarchy_ = false;
        if (!was) return;
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component* c = o.components_[i].get();
            if (c->live_) DisableComponent(*c);
            // Routines end when the object goes inactive. Switching off a single component through
            // SetEnabled leaves them running, and StartRoutine likewise asks for an active object,
            // not an enabled component.
            StopAllRoutines(*c);
        }
    });
}

void Engine::ScheduleDestroy(GameObject* object, float delay) {
    if (!object) return;
    // Counted in scaled time: at time 10 with a delay of 2.5, the object goes at the end of the
    // first frame whose time_ reaches 12.5. A time scale of 0 holds it back.
    if (delay > 0) {
        timedDestroys_.push_back({time_ + delay, Handle<GameObject>(object), {}});
        return;
    }
    if (object->destroyPending_) return;
    // The whole tree is marked at once, which stops its phase calls and hides it from
    // SceneObjects, but just the root is queued; DestroyNow walks the tree again.
    WalkTree(*object, [](GameObject& o) { o.destroyPending_ = true; });
    destroyObjects_.emplace_back(object);
}

void Engine::ScheduleDestroy(Component* component, float delay) {
    if (!component) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Warning("a transform cannot be destroyed on its own; destroy its object");
        return;
    }
    if (delay > 0) {
        timedDestroys_.push_back({time_ + delay, {}, Handle<Component>(component)});
        return;
    }
    if (component->destroyPending_) return;
    component->destroyPending_ = true;
    destroyComponents_.emplace_back(component);
}

void Engine::DestroyNow(std::vector<GameObject*> roots, std::vector<Component*> components) {
    // Addresses of components that are going away, kept for comparison so that phases_ can be
    // purged at the end. Some are freed before that, so they must not be dereferenced.
    std::unordered_set<const Component*> freed;
    // Lone components first.
    for (Component* c : components) {
        if (c->live_) DisableComponent(*c);
        StopAllRoutines(*c);
        if (c->awoken_) c->OnDestroy();
        auto& list = c->gameObject_->components_;
        freed.insert(c);
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == c) {
                list.erase(it);
                break;
            }
    }
    // Whole trees: callbacks over every node, then unlink and free.
    std::unordered_set<const GameObject*> dying;
    for (GameObject* root : roots) {
        if (dying.count(root)) continue;
        std::vector<GameObject*> nodes;
        WalkTree(*root, [&](GameObject& o) { nodes.push_back(&o); });
        // The tree's OnDisable calls come before its first OnDestroy, so an OnDestroy finds the
        // other nodes switched off but still allocated.
        for (GameObject* o : nodes) {
            o->destroyPending_ = true;
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (c->live_) DisableComponent(*c);
                StopAllRoutines(*c);
            }
        }
        for (GameObject* o : nodes)
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (c->awoken_ && !c->destroyPending_) {
                    c->destroyPending_ = true;
                    c->OnDestroy();
                }
            }
        // The parent may outlive this tree, so its pointer to the root's transform has to go
        // before the memory does.
        if (Transform* p = root->transform_->parent()) {
            auto& sib = p->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), root->transform_), sib.end());
            root->transform_->parent_ = nullptr;
        }
        for (GameObject* o : nodes) {
            dying.insert(o);
            for (auto& c : o->components_) freed.insert(c.get());
        }
    }
    if (!freed.empty())
        for (auto& [order, list] : phases_)
            list.erase(std::remove_if(list.begin(), list.end(), [&](Component* c) { return freed.count(c) != 0; }),
                       list.end());
    if (!dying.empty())
        objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                      [&](const std::unique_ptr<GameObject>& o) { return dying.count(o.get()) != 0; }),
                       objects_.end());
}

void Engine::EndOfFrame() {
    // Timed destruction that fell due.
    for (std::size_t i = 0; i < timedDestroys_.size();) {
        auto& t = timedDestroys_[i];
        if (t.at <= time_) {
            if (auto* o = t.object.get()) ScheduleDestroy(o, 0);
            if (auto* c = t.component.get()) ScheduleDestroy(c, 0);
            timedDestroys_.erase(timedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // OnDestroy may destroy more; loop until quiet.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // Targets move to local lists and the queues are cleared before callbacks run, so that
        // what OnDestroy schedules starts a new round instead of changing a list in use.
        std::vector<GameObject*> roots;
        std::vector<Component*> comps;
        for (auto& h : destroyObjects_)
            if (auto* o = h.get()) roots.push_back(o);
        for (auto& h : destroyComponents_)
            if (auto* c = h.get()) comps.push_back(c);
        destroyObjects_.clear();
        destroyComponents_.clear();
        // A component whose object also dies goes with the tree.
        comps.erase(std::remove_if(comps.begin(), comps.end(),
                                   [](Component* c) { return c->gameObject_->destroyPending_; }),
                    comps.end());
        DestroyNow(std::move(roots), std::move(comps));
    }
    // Dead states are kept until here because ResumeReady walks routines_ by index and
    // ResumeRoutine holds references to its entries.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::unique_ptr<RoutineState>& r) { return r->dead; }),
                    routines_.end());

    // A load requested in Update of frame 10 shows progress 0.5 at the end of that frame and is
    // carried out at the end of frame 11. A plain LoadScene waits while such an operation is open.
    if (pendingOperation_ && !pendingOperation_->isDone) {
        // A load runs over two frames so a loading screen can show its progress.
        if (pendingOperation_->progress < 0.5f) {
            pendingOperation_->progress = 0.5f;
        } else {
            // The local copy keeps this operation alive if the scene builder requests another
            // load, which replaces pendingOperation_; the test below then leaves the new one in
            // place.
            auto op = pendingOperation_;
            PerformSceneLoad(op->sceneName);
            op->progress = 1.0f;
            op->isDone = true;
            if (pendingOperation_ == op) pendingOperation_.reset();
        }
    } else if (!pendingScene_.empty()) {
        std::string name;
        name.swap(pendingScene_);
        PerformSceneLoad(name);
    }
}

// ---- scenes -------------------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, std::function<void()> builder) { scenes_[name] = std::move(builder); }

void Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("scene not found: " + name);
        return;
    }
    pendingScene_ = name;
}

std::shared_ptr<SceneLoadOperation> Engine::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->sceneName = name;
    if (!HasScene(name)) {
        Log::Error("scene not found: " + name);
        // Marked done at once, so that code waiting for isDone does not wait for a load that will
        // not happen; progress stays 0.
        op->isDone = true;
        return op;
    }
    pendingOperation_ = op;
    return op;
}

void Engine::PerformSceneLoad(const std::string& name) {
    for (auto& s : systems_) s->SceneUnloading();
    // The flag is tested on roots alone: a persistent child still goes when its root is not
    // persistent.
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->transform_->parent() && !o->persistent_) roots.push_back(o.get());
    DestroyNow(roots, {});
    timedDestroys_.erase(std::remove_if(timedDestroys_.begin(), timedDestroys_.end(),
                                        [](const TimedDestroy& t) { return !t.object && !t.component; }),
                         timedDestroys_.end());
    activeScene_ = name;
    auto it = scenes_.find(name);
    if (it != scenes_.end() && it->second) it->second();
}

// ---- routines -----------------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
    if (!routine.valid()) return {};
    if (!owner.gameObject_ || !owner.gameObject_->activeInHierarchy_ || owner.destroyPending_) {
        Log::Warning(std::string("routine not started: its component is inactive (") + owner.TypeName() + ")");
        return {};
    }
    auto s = std::make_unique<RoutineState>();
    s->id = ++routineSerial_;
    s->owner = &owner;
    s->ownerToken = owner.lifeToken();
    s->top = routine.release();
    s->leaf = s->top;
    // Stays valid when the first run starts further routines and routines_ reallocates, since the
    // state itself sits on the heap.
    RoutineState& ref = *s;
    routines_.push_back(std::move(s));
    const RoutineHandle handle{ref.id};
    ResumeRoutine(ref); // runs until its first wait, as a call would
    return handle;
}

void Engine::KillRoutine(RoutineState& s) {
    if (s.dead) return;
    // A coroutine cannot be destroyed while it is executing, so a routine that stops itself is
    // marked, and ResumeRoutine ends it after the suspend.
    if (s.running) {
        s.stop = true; // ends when it next suspends
        return;
    }
    s.dead = true;
    if (s.top) s.top.destroy();
    s.top = {};
    s.leaf = {};
    s.wait = {};
}

void Engine::StopRoutine(RoutineHandle handle) {
    for (auto& r : routines_)
        if (r->id == handle.id && !r->dead) KillRoutine(*r);
}

void Engine::StopAllRoutines(const Component& owner) {
    for (auto& r : routines_)
        if (r->owner == &owner && !r->dead) KillRoutine(*r);
}

std::size_t Engine::runningRoutineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r->dead; }));
}

void Engine::ResumeRoutine(RoutineState& s) {
    if (s.dead) return;
    if (s.ownerToken.expired()) {
        KillRoutine(s);
        return;
    }
    RoutineState*& cur = detail::CurrentRoutine();
    // A routine that starts another one leads back here before it has suspended, so the outer one
    // must be restored for its own SetWait.
    RoutineState* saved = cur;
    cur = &s;
    // Cleared so that Kind::None after the resume shows that no SetWait took place.
    s.wait = {};
    s.running = true;
    s.leaf.resume();
    s.running = false;
    cur = saved;
    if (s.stop || s.top.done()) {
        s.stop = false;
        KillRoutine(s);
    } else if (s.wait.kind == RoutineWait::Kind::None) {
        // Suspended on a foreign awaiter: poll again next frame.
        s.wait.kind = RoutineWait::Kind::NextFrame;
        // Suspending in frame 10 stores 10, so ResumeReady passes it over until frameCount_ is 11.
        s.wait.counter = frameCount_;
    }
}

void Engine::ResumeReady(bool fixedStep) {
    // Routines started during this pass have already run to their first wait, so they are left for
    // the next pass.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineState& s = *routines_[i];
        if (s.dead || s.running) continue;
        bool ready = false;
        switch (s.wait.kind) {
        // Step waits are answered inside the fixed loop; the other kinds wait for the pass between
        // Update and LateUpdate.
        case RoutineWait::Kind::NextFixedStep: ready = fixedStep && fixedStepCount_ > s.wait.counter; break;
        case RoutineWait::Kind::ScaledTime: ready = !fixedStep && time_ >= s.wait.until; break;
        case RoutineWait::Kind::UnscaledTime: ready = !fixedStep && unscaledTime_ >= s.wait.until; break;
        case RoutineWait::Kind::NextFrame: ready = !fixedStep && frameCount_ > s.wait.counter; break;
        case RoutineWait::Kind::Condition: ready = !fixedStep && (!s.wait.condition || s.wait.condition()); break;
        case RoutineWait::Kind::None: ready = !fixedStep; break;
        }
        if (ready) ResumeRoutine(s);
    }
}

} // namespace kvx
