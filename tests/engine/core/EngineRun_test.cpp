// Application notices reach live components only; Quit sends its notice first and ends the
// run; RunUntil stops on its predicate or its frame cap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace kvx {
namespace {

// Outlives each test's engine, so the fixture has to empty it.
std::vector<std::string> g_log;

class NoticeRecorder final : public Component {
    KVX_COMPONENT(NoticeRecorder)
public:
    // Frame in which Update asks to quit. The default -1 matches no frame, so a recorder only
    // listens unless a test sets this.
    int quitAtFrame = -1;
    void Update() override {
        if (Engine::Current().frameCount() == quitAtFrame) Engine::Current().Quit();
    }
    void OnApplicationQuit() override {
        // The frame number shows when the notice went out, not just that it did.
        g_log.push_back(name() + " quit@" + std::to_string(Engine::Current().frameCount()));
    }
    void OnApplicationFocus(bool hasFocus) override { g_log.push_back(name() + (hasFocus ? " focus" : " blur")); }
    void OnApplicationPause(bool paused) override { g_log.push_back(name() + (paused ? " pause" : " resume")); }
};

class EngineRun : public ::testing::Test {
protected:
    EngineRun() { g_log.clear(); }
    Engine engine;
};

// Each object but "live" is ruled out in its own way: switched off itself, under an inactive
// parent, component disabled, a template, or already marked for destruction. The log may therefore
// hold lines from "live" alone.
TEST_F(EngineRun, NoticesSkipInactiveObjectsDisabledComponentsAndTemplates) {
    GameObject::Create("live")->AddComponent<NoticeRecorder>();
    GameObject::Create("hidden")->AddComponent<NoticeRecorder>()->gameObject().SetActive(false);
    GameObject* parent = GameObject::Create("parent");
    GameObject::Create("child", &parent->transform())->AddComponent<NoticeRecorder>();
    parent->SetActive(false);
    GameObject::Create("off")->AddComponent<NoticeRecorder>()->SetEnabled(false);
    GameObject::CreateTemplate("template")->AddComponent<NoticeRecorder>();
    GameObject* doomed = GameObject::Create("doomed");
    doomed->AddComponent<NoticeRecorder>();
    Destroy(doomed); // waits for the end of the frame but hears nothing more

    engine.NotifyApplicationFocus(false);
    engine.NotifyApplicationPause(true);
    engine.NotifyApplicationPause(false);
    engine.NotifyApplicationFocus(true);
    engine.Quit();
    engine.Quit(); // a second request sends nothing more
    EXPECT_EQ(g_log, (std::vector<std::string>{"live blur", "live pause", "live resume", "live focus", "live quit@0"}));
}

TEST_F(EngineRun, QuitFromAFrameNotifiesThenEndsTheRunAfterThatFrame) {
    auto* rec = GameObject::Create("rec")->AddComponent<NoticeRecorder>();
    rec->quitAtFrame = 3;
    // Quit comes from the Update of frame 3. That frame counts as run, and the other seven asked
    // for do not happen.
    engine.RunFrames(10);
    EXPECT_EQ(engine.frameCount(), 3);
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(g_log, std::vector<std::string>{"rec quit@3"});
    EXPECT_FALSE(engine.RunUntil([] { return false; }, 5)) << "no frames after a quit";
    EXPECT_EQ(engine.frameCount(), 3);
}

TEST_F(EngineRun, RunUntilStopsWhenThePredicateHoldsOrAtTheCap) {
    // The predicate is tested before the first frame, not only after one.
    EXPECT_TRUE(engine.RunUntil([] { return true; }, 10));
    EXPECT_EQ(engine.frameCount(), 0) << "already true: no frame";

    EXPECT_TRUE(engine.RunUntil([&] { return engine.frameCount() == 5; }, 10));
    EXPECT_EQ(engine.frameCount(), 5);

    // The cap counts frames of this call, not the engine's total: 5 already run plus 7 gives 12.
    EXPECT_FALSE(engine.RunUntil([] { return false; }, 7, 0.05f));
    EXPECT_EQ(engine.frameCount(), 12);
    // The first five frames used the default length of 1/60 s, the next seven 0.05 s, about 0.433
    // s together.
    EXPECT_NEAR(engine.time(), 5 / 60.0 + 7 * 0.05, 1e-6) << "frames of the given length";

    // An empty predicate is accepted and counts as not holding, so the call reports false.
    EXPECT_FALSE(engine.RunUntil(nullptr, 3));
}

} // namespace
} // namespace kvx
