// The standard assembly runs every system in one frame loop, headless: web requests awaited
// by routines finish, platform notices reach components, and a scene using all systems at
// once runs under the sanitizers.
#include "engine/assembly/StandardEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestHttpServer.h"

namespace kvx {
namespace {

// Fetches one path when it starts and keeps the reply.
class Fetcher final : public Component {
    // The test sets client and path after AddComponent returns, so this works only because Start
    // runs later, once the engine runs frames. Both must be set before the first frame.
    KVX_COMPONENT(Fetcher)
public:
    HttpClient* client = nullptr;
    std::string path;
    // Kept after the routine ends so a test can still ask whether the request succeeded.
    std::shared_ptr<HttpRequest> request;
    std::string reply;
    bool done = false;

    void Start() override { StartRoutine(Fetch()); }
    // Get starts the request and hands back a shared handle. The co_await suspends this routine,
    // not the thread, so frames go on while the reply is under way. The reply is stored before
    // done is set, so whoever waits for done can read it at once.
    Routine Fetch() {
        request = client->Get(path);
        co_await WaitDone(request);
        reply = request->Text();
        done = true;
    }
};

// Waits a little per frame so a reply on the server thread can arrive within the cap.
bool RunUntilWithPause(Engine& engine, const std::function<bool()>& done, int maxFrames = 3000) {
    // The pause sits inside the condition that RunUntil polls, after the check, so a finished wait
    // returns without sleeping. Headless frames can pass far faster than a socket replies, and
    // without the pause the frame cap could run out first.
    return engine.RunUntil(
        [&] {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return false;
        },
        maxFrames);
}

// The options hold plain pointers to the client and the platform. The tests therefore declare both
// before the engine, so that the engine is destroyed first. The 320 by 240 screen is what the
// scripted tap position below is measured in.
StandardEngineOptions Headless(HttpClient* http, Platform* platform = nullptr) {
    StandardEngineOptions options = StandardEngineOptions::Headless();
    options.width = 320;
    options.height = 240;
    options.http = http;
    options.platform = platform;
    return options;
}

// Runs the whole path once: server thread, client, waiting routine, frame loop. The server comes
// first because the client needs its address.
TEST(StandardEngine, ARoutineAwaitingARealRequestFinishesWithTheReply) {
    test::TestHttpServer server;
    server.Get("/notice.txt", 200, "hello from the server");
    HttpClient client(server.BaseAddress());
    auto engine = MakeStandardEngine(Headless(&client));
    auto* fetcher = GameObject::Create("Fetcher")->AddComponent<Fetcher>();
    fetcher->client = &client;
    fetcher->path = "/notice.txt";

    // An ASSERT, because the request and reply checked below mean nothing if the routine never
    // finished.
    ASSERT_TRUE(RunUntilWithPause(*engine, [&] { return fetcher->done; }));
    EXPECT_TRUE(fetcher->request->Succeeded());
    EXPECT_EQ(fetcher->reply, "hello from the server");
    // A finished request must leave the client's count, even though the fetcher still holds its
    // handle.
    EXPECT_EQ(client.InFlight(), 0u);
}

// Global, so every recorder writes to one list in order of arrival. The test that uses it has to
// clear it first.
std::vector<std::string> g_notices;

class NoticeRecorder final : public Component {
    KVX_COMPONENT(NoticeRecorder)
public:
    void OnApplicationQuit() override { g_notices.push_back("quit"); }
    void OnApplicationFocus(bool hasFocus) override { g_notices.push_back(hasFocus ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { g_notices.push_back(paused ? "pause" : "resume"); }
};

// Checks both directions: frame rates asked of the platform reach the engine's config, and notices
// given to the platform reach components and the engine.
TEST(StandardEngine, PlatformNoticesAndFrameRateRequestsReachTheEngine) {
    g_notices.clear();
    Platform platform;
    platform.SetTargetFrameRate(30); // asked for before the engine exists
    HttpClient client;
    auto engine = MakeStandardEngine(Headless(&client, &platform));
    EXPECT_EQ(engine->config().targetFrameRate, 30);
    // A later request changes the running engine's config at once, with no frame in between.
    platform.SetTargetFrameRate(90);
    EXPECT_EQ(engine->config().targetFrameRate, 90);

    GameObject::Create("Listener")->AddComponent<NoticeRecorder>();
    // One frame runs before the notices so that the new component is already part of the running
    // loop.
    engine->RunFrames(1);
    // Eight notices leave five entries. The first Resumed and the second Paused are dropped, and
    // ScreenSizeChanged has no handler in the recorder. No frame runs between Notify and the
    // check, so delivery has to happen inside Notify itself.
    for (PlatformNotice n : {PlatformNotice::Resumed, PlatformNotice::FocusLost, PlatformNotice::Paused,
                             PlatformNotice::Paused, PlatformNotice::Resumed, PlatformNotice::FocusGained,
                             PlatformNotice::ScreenSizeChanged, PlatformNotice::Quit})
        platform.Notify(n);
    // A restore without a pause (after a maximise) and a second pause are no notices.
    EXPECT_EQ(g_notices, (std::vector<std::string>{"blur", "pause", "resume", "focus", "quit"}));
    // Quit does two things: components are told, and the engine keeps a flag that its owner can
    // poll.
    EXPECT_TRUE(engine->quitRequested());
}

// Counts frames in which the scripted controller's "a" button is held.
class PadWatcher final : public Component {
    KVX_COMPONENT(PadWatcher)
public:
    int heldFrames = 0;
    void Update() override { heldFrames += Input::GetControllerButton("a") ? 1 : 0; }
};

// Eight pixels at 8 pixels per unit make a sprite one world unit wide and high, with its pivot at
// the centre. The positions and bounds in the scene below count on that size.
std::shared_ptr<Sprite> SolidSprite(Color32 color, float pixelsPerUnit) {
    auto tex = Texture::Create(8, 8);
    tex->Fill(color);
    tex->Apply();
    return Sprite::Create(tex, {0.5f, 0.5f}, pixelsPerUnit);
}

// Builds a scene that gives each system something to do, runs exactly 100 frames, then checks one
// visible result per system. The scripted frame numbers, the frame count and the expected values
// belong together, so a change to one usually means changing the others.
TEST(StandardEngine, EverySystemRunsTogetherForAHundredFrames) {
    test::TestHttpServer server;
    // The reply stays back until the gate opens, so a request is in flight during all 100 frames.
    auto gate = server.GetHeld("/slow.txt", 200, "at last");
    HttpClient client(server.BaseAddress());
    StandardEngineOptions options = Headless(&client);
    options.script = std::make_shared<ScriptedInput>();
    // The button's centre, in screen pixels from the lower left.
    options.script->At(20).Tap({240, 180});
    // Pressed at frame 30 and released at frame 40, so the button is held for frames 30 to 39, the
    // ten frames the watcher must count.
    options.script->At(30).ControllerButton("a", true).At(40).ControllerButton("a", false);
    auto engine = MakeStandardEngine(options);
    auto* render = engine->GetSystem<RenderSystem>();
    ASSERT_TRUE(render && render->isOpen()) << (render ? render->error() : "no render system");

    GameObject* camObj = GameObject::Create("Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({0, 0, -10});
    auto* camera = camObj->AddComponent<Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(6);
    camera->SetBackgroundColor({0.2f, 0.3f, 0.5f, 1});

    GameObject* crate = GameObject::Create("Crate");
    crate->transform().SetPosition({-3, 4, 0});
    crate->AddComponent<SpriteRenderer>()->SetSprite(SolidSprite({230, 160, 40, 255}, 8));
    crate->AddComponent<BoxCollider>();
    auto* body = crate->AddComponent<RigidBody>();

    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetPosition({0, -4, 0});
    auto* groundSprite = ground->AddComponent<SpriteRenderer>();
    groundSprite->SetSprite(SolidSprite({60, 160, 60, 255}, 8));
    // The one-unit sprite becomes 12 units wide, from x -6 to 6, and so lies under the crate at x
    // -3.
    ground->transform().SetLocalScale({12, 1, 1});
    ground->AddComponent<BoxCollider>();
    // Static, so the ground stays in place while the crate falls onto it.
    ground->AddComponent<RigidBody>()->SetBodyType(RigidBodyType::Static);

    GameObject* canvasObj = GameObject::Create("Canvas");
    auto* canvas = canvasObj->AddComponent<Canvas>();
    // Keeps the numbers of the rectangle below in screen pixels, the unit of the scripted tap.
    canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    canvasObj->AddComponent<GraphicRaycaster>();
    RectTransform* rect = RectTransform::Create("Button", &canvasObj->transform());
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot({0, 0});
    rect->SetSizeDelta({80, 40});
    // Anchors and pivot are both at the lower left, so the button spans x 200 to 280 and y 160 to
    // 200. Its centre is (240, 180), where the script taps.
    rect->SetAnchoredPosition({200, 160});
    rect->gameObject().AddComponent<Image>()->SetColor({0.9f, 0.9f, 0.9f, 1});
    int clicks = 0;
    rect->gameObject().AddComponent<Button>()->onClick().AddListener([&] { ++clicks; });

    auto* mixer = &engine->GetSystem<AudioSystem>()->mixer();
    auto* speaker = GameObject::Create("Speaker")->AddComponent<AudioSourceComponent>();
    // One second of a constant mono signal. The 100 frames last about 1.67 seconds, so the source
    // is still playing at the end only because it loops.
    std::vector<float> tone(static_cast<std::size_t>(mixer->sampleRate()), 0.1f);
    speaker->SetClip(AudioClip::Create("tone", std::move(tone), 1, mixer->sampleRate()));
    speaker->SetLoop(true);
    speaker->Play();

    auto* fetcher = GameObject::Create("Fetcher")->AddComponent<Fetcher>();
    fetcher->client = &client;
    fetcher->path = "/slow.txt";
    auto* pad = GameObject::Create("Pad")->AddComponent<PadWatcher>();

    const float startY = crate->transform().position().y;
    engine->RunFrames(100);

    EXPECT_EQ(engine->frameCount(), 100);
    EXPECT_LT(crate->transform().position().y, startY - 1) << "the crate fell";
    // The ground's top edge is at -3.5, so a one-unit crate at rest has its centre near -3. A
    // crate that fell through would be below -3.6.
    EXPECT_GT(crate->transform().position().y, -3.6f) << "and landed on the ground";
    // Next to no vertical speed shows that the crate has come to rest and is not just passing
    // through this height.
    EXPECT_NEAR(body->velocity().y, 0, 0.5f);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(pad->heldFrames, 10);
    EXPECT_TRUE(speaker->isPlaying());
    // 100 frames of 1/60 second are about 1.667 seconds. The tolerance of 0.05 is three frames.
    EXPECT_NEAR(mixer->dspTime(), 100 / 60.0, 0.05) << "the audio clock follows frame time headless";
    // At least the crate and the ground have to be drawn.
    EXPECT_GE(render->stats().renderersDrawn, 2);
    EXPECT_FALSE(fetcher->done) << "the reply is still held";
    EXPECT_EQ(client.InFlight(), 1u);
    EXPECT_TRUE(render->SaveScreenshot("standard_engine_scene.png"));

    // Opened only after the checks above, which need the request to be pending. The same engine
    // then goes on running frames until the routine wakes.
    gate->Open();
    ASSERT_TRUE(RunUntilWithPause(*engine, [&] { return fetcher->done; }));
    EXPECT_EQ(fetcher->reply, "at last");
}

} // namespace
} // namespace kvx
