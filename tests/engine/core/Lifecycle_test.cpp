// Call order of the frame loop, deferred start, deferred destruction and weak handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace kvx;

namespace {

// Components, the fake physics and the spawner all write here, so their order relative to each
// other can be compared. No fixture empties it: a test that reads it must clear it first.
std::vector<std::string> g_calls;

class Recorder : public Component {
    KVX_COMPONENT(Recorder)
public:
    // Read at the moment of each callback. Awake and OnEnable of a live object run inside
    // AddComponent, before the caller can set this, so they are logged under "r".
    std::string id = "r";
    // Lower values run earlier. It can be set after AddComponent, as long as that happens before
    // the frame whose order matters.
    int order = 0;
    int ExecutionOrder() const override { return order; }
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
    void Start() override { g_calls.push_back(id + ".Start"); }
    void FixedUpdate() override { g_calls.push_back(id + ".FixedUpdate"); }
    void Update() override { g_calls.push_back(id + ".Update"); }
    void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
    void OnCollisionEnter(const Collision&) override { g_calls.push_back(id + ".CollisionEnter"); }
    void OnCollisionStay(const Collision&) override { g_calls.push_back(id + ".CollisionStay"); }
};

// Stands in for the physics facility: queues contacts during the step, delivers after.
class FakePhysics : public EngineSystem {
public:
    // Not owned. It must be set before a step runs with touching on, since delivery goes through
    // it without a check.
    GameObject* target = nullptr;
    bool touching = false;
    // State of the previous step. Comparing it with touching makes the first step of a contact an
    // enter and the following ones a stay.
    bool wasTouching = false;
    // One entry for each contact waiting for delivery: true for enter, false for stay.
    std::vector<bool> queued;
    void PhysicsStep(float) override {
        g_calls.push_back("physics.Step");
        if (touching) queued.push_back(!wasTouching);
        wasTouching = touching;
    }
    void AfterPhysicsStep() override {
        Collision c;
        // Contacts go to every component on the target, the way the log expects them: after the
        // line for the step itself.
        for (bool enter : queued)
            for (auto* comp : target->GetComponents<Component>()) {
                if (enter) comp->OnCollisionEnter(c);
                else comp->OnCollisionStay(c);
            }
        // Without this, old contacts would be delivered again after the next step.
        queued.clear();
    }
};

class Spawner : public Component {
    KVX_COMPONENT(Spawner)
public:
    // Doubles as the flag that keeps later updates from creating a second child.
    Recorder* spawned = nullptr;
    void Update() override {
        if (spawned) return;
        GameObject* o = GameObject::Create("child");
        spawned = o->AddComponent<Recorder>();
        spawned->id = "late"; // filled in after Awake, before Start
        g_calls.push_back("spawned");
    }
};

} // namespace

TEST(Lifecycle, PhasesRunInOrderAndStartIsDeferredForObjectsCreatedMidFrame) {
    g_calls.clear();
    Engine engine;
    auto& physics = engine.AddSystem<FakePhysics>();
    GameObject* a = GameObject::Create("a");
    auto* r = a->AddComponent<Recorder>();
    physics.target = a;
    // Adding a component to an active object wakes and enables it at once, while Start waits for
    // the next frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));

    g_calls.clear();
    physics.touching = true;
    // 0.02 s makes exactly one fixed step. Start has to come before that step, not merely before
    // Update.
    engine.Frame(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "physics.Step", "r.CollisionEnter",
                                                 "r.Update", "r.LateUpdate"}));

    g_calls.clear();
    // The contact has lasted since the previous step, so it arrives as a stay, and Start does not
    // repeat.
    engine.Frame(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.FixedUpdate", "physics.Step", "r.CollisionStay", "r.Update",
                                                 "r.LateUpdate"}));

    // A component created during Update: Awake at once (with the default id), Start before
    // its first Update, after the creator filled its fields.
    g_calls.clear();
    a->AddComponent<Spawner>();
    // A frame of zero length runs no fixed step, which keeps physics lines out of the log.
    engine.Frame(0.0f);
    // The Awake and OnEnable in the middle belong to the new child, still under its default id. It
    // gets no LateUpdate in the frame that created it.
    const std::vector<std::string> expect{"r.Update", "r.Awake", "r.OnEnable", "spawned", "r.LateUpdate"};
    EXPECT_EQ(g_calls, expect);
    g_calls.clear();
    engine.Frame(0.0f);
    // The pending Start runs ahead of all updates, even that of the older component.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Start", "r.Update", "late.Update", "r.LateUpdate",
                                                 "late.LateUpdate"}));
    (void)r;
}

TEST(Lifecycle, ExecutionOrderBeatsCreationOrderAndTiesKeepCreationOrder) {
    g_calls.clear();
    Engine engine;
    GameObject* o = GameObject::Create("o");
    auto* late = o->AddComponent<Recorder>();
    late->id = "editor";
    auto* hub = o->AddComponent<Recorder>();
    hub->id = "hub";
    hub->order = -10;
    auto* third = o->AddComponent<Recorder>();
    third->id = "play";
    // Drops the Awake and OnEnable lines, so the log begins with the Start calls.
    g_calls.clear();
    engine.Frame(0.0f);
    // The hub was added second but its -10 beats the default 0. The two others tie at 0 and keep
    // the order in which they were added.
    EXPECT_EQ(std::vector<std::string>(g_calls.begin(), g_calls.begin() + 3),
              (std::vector<std::string>{"hub.Start", "editor.Start", "play.Start"}));
}

TEST(Lifecycle, TimeScaleZeroStopsFixedStepsAndCatchUpIsCapped) {
    Engine engine;
    engine.Frame(0.1f);
    // 0.1 s divided into steps of 0.02 s gives 5.
    EXPECT_EQ(engine.fixedStepCount(), 5);
    engine.SetTimeScale(0);
    engine.Frame(0.1f);
    EXPECT_EQ(engine.fixedStepCount(), 5);
    EXPECT_FLOAT_EQ(engine.deltaTime(), 0.0f);
    engine.SetTimeScale(1);
    engine.Frame(1.0f); // clamped and capped: a slow frame slows the game
    // A full second would hold 50 steps of 0.02 s, but only the configured maximum is run.
    EXPECT_EQ(engine.fixedStepCount(), 5 + engine.config().maxCatchUpSteps);
}

TEST(Lifecycle, DestroyIsDeferredToEndOfFrameAndHandlesReadMissingAfter) {
    g_calls.clear();
    Engine engine;
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    auto* rc = child->AddComponent<Recorder>();
    rc->id = "child";
    // Handles do not keep their object alive. They read as missing once it is gone.
    Handle<GameObject> hp(parent);
    Handle<Recorder> hc(rc);
    engine.Frame(0.0f);

    // Called between frames, so the object lasts until the end of the next one. Its child and the
    // child's component go with it.
    Destroy(parent);
    EXPECT_TRUE(hp);  // still there for the rest of the frame
    EXPECT_EQ(GameObject::Find("child"), nullptr) << "objects being destroyed are not found by scene queries";
    EXPECT_EQ(parent->transform().childCount(), 1);
    g_calls.clear();
    engine.Frame(0.0f);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_EQ(hc.get(), nullptr);
    // No Update line appears: a component marked for destruction is skipped in its last frame,
    // then disabled and destroyed in that order.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"child.OnDisable", "child.OnDestroy"}));

    // A new object at a possibly reused address never matches the old handle.
    GameObject* fresh = GameObject::Create("fresh");
    EXPECT_FALSE(hp == fresh);
}

TEST(Lifecycle, TimedDestroyUsesScaledTime) {
    Engine engine;
    GameObject* o = GameObject::Create("o");
    Handle<GameObject> h(o);
    Destroy(o, 0.5f);
    engine.RunFrames(20, 0.02f); // 0.4 s
    EXPECT_TRUE(h);
    engine.SetTimeScale(0);
    // One second of real frames adds nothing at scale 0, so the count stays at 0.4 s.
    engine.RunFrames(50, 0.02f);
    EXPECT_TRUE(h);
    engine.SetTimeScale(1);
    // 6 * 0.02 = 0.12 s brings the total to 0.52 s, past the 0.5 s delay.
    engine.RunFrames(6, 0.02f);
    EXPECT_FALSE(h);
}

TEST(Lifecycle, DeactivationDisablesSubtreeAndReactivationEnablesWithoutSecondAwake) {
    g_calls.clear();
    Engine engine;
    GameObject* root = GameObject::Create("root");
    GameObject* kid = GameObject::Create("kid", &root->transform());
    kid->AddComponent<Recorder>()->id = "kid";
    engine.Frame(0.0f);
    g_calls.clear();
    root->SetActive(false);
    EXPECT_FALSE(kid->activeInHierarchy());
    // The kid keeps its own flag while the parent is off, which is how it comes back when the
    // parent does.
    EXPECT_TRUE(kid->activeSelf());
    // Runs with the subtree off and must log nothing.
    engine.Frame(0.0f);
    root->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"kid.OnDisable", "kid.OnEnable"}));

    // An object created under an inactive parent wakes only when the parent activates.
    g_calls.clear();
    root->SetActive(false);
    GameObject* sleeper = GameObject::Create("sleeper", &root->transform());
    sleeper->AddComponent<Recorder>()->id = "sleeper";
    EXPECT_EQ(g_calls, (std::vector<std::string>{"kid.OnDisable"}));
    root->SetActive(true);
    // Both children are enabled by the one call, but only the sleeper wakes, since the kid has
    // already done so.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"kid.OnDisable", "kid.OnEnable", "sleeper.Awake", "sleeper.OnEnable"}));
}
