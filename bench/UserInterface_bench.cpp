// User-interface costs per frame: event processing (layout, raycasts, pointer events) and
// drawing for a palette-sized screen, and laying out a paragraph of text.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/Typeface.h"

namespace {

using namespace kvx;

// Calls BeginFrame on the caller's Input whenever the engine polls for input. It holds only a
// reference, so the Input must be alive for each frame that is run.
class InputPump final : public EngineSystem {
public:
    explicit InputPump(Input& input) : input_(input) {}
    void PollInput() override { input_.BeginFrame(); }

private:
    Input& input_;
};

// An item palette: `count` buttons with a label each, in rows of ten.
void BuildPalette(int count) {
    GameObject* go = GameObject::Create("Canvas");
    auto* canvas = go->AddComponent<Canvas>();
    canvas->SetReferenceResolution({1600, 900});
    go->AddComponent<GraphicRaycaster>();
    for (int i = 0; i < count; ++i) {
        RectTransform* rt = RectTransform::Create("item", &go->transform());
        // Anchors and pivot both sit at the parent's top left corner, so the positions below count
        // from there, with y negative going down.
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetPivot({0, 1});
        rt->SetSizeDelta({150, 60});
        // Cells are 155 by 65 units, which leaves 5 units between buttons. Item 23 is in column 3
        // of row 2, at x = 10 + 465 = 475 and y = -10 - 130 = -140.
        rt->SetAnchoredPosition({10.0f + 155.0f * static_cast<float>(i % 10), -10.0f - 65.0f * static_cast<float>(i / 10)});
        rt->gameObject().AddComponent<Image>();
        rt->gameObject().AddComponent<Button>();
        RectTransform* label = RectTransform::Create("label", &rt->transform());
        // Anchors on opposite corners with a zero size delta stretch the label over its whole
        // button.
        label->SetAnchors({0, 0}, {1, 1});
        label->SetSizeDelta({0, 0});
        auto* t = label->gameObject().AddComponent<Text>();
        t->SetText("Item " + std::to_string(i));
        t->SetFontSize(24);
        t->SetColor(Color::black());
    }
}

void BM_UiEventsTouchHeld(benchmark::State& state) {
    Engine engine;
    Input input;
    engine.AddSystem<InputPump>(input);
    auto& events = engine.AddSystem<EventSystem>();
    events.SetScreenSize({1600, 900});
    BuildPalette(static_cast<int>(state.range(0)));
    // The press and its frame come before the loop, so the timed frames only see a touch that is
    // already down.
    input.TouchDown(1, {400, 600});
    engine.RunFrames(1);
    float x = 400;
    for (auto _ : state) {
        // The touch moves in each pass: from 400 in steps of 3 up to 1201, the first value above
        // 1200, then back to 400, a cycle of 268 frames.
        x = x > 1200 ? 400 : x + 3;
        input.TouchMove(1, {x, 600});
        engine.RunFrames(1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UiEventsTouchHeld)->Arg(150)->Arg(300);

void BM_UiDrawFrame(benchmark::State& state) {
    Engine engine;
    RenderConfig cfg;
    cfg.offscreen = true;
    cfg.width = 1600;
    cfg.height = 900;
    auto& rs = engine.AddSystem<RenderSystem>(cfg);
    auto& events = engine.AddSystem<EventSystem>();
    // SkipWithError only marks the run as failed and doesn't leave the function, so the return is
    // needed to keep the loop from running.
    if (!rs.Open()) {
        state.SkipWithError("no renderer");
        return;
    }
    BuildPalette(static_cast<int>(state.range(0)));
    engine.RunFrames(2);
    // DrawCanvases is called directly instead of through RunFrames, so the other systems' frame
    // work is not in the time.
    for (auto _ : state) events.DrawCanvases(rs);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UiDrawFrame)->Arg(150);

void BM_TextLayoutParagraph(benchmark::State& state) {
    GlyphFace& face = Typeface::Latin()->Face(28, false);
    const std::string text =
        "The quick brown fox jumps over the lazy dog, <color=#FF0000>twice</color> before breakfast. "
        "A speech bubble holds a few lines of this, measured again whenever its text changes.";
    for (auto _ : state) benchmark::DoNotOptimize(TextGenerator::Layout(text, face, 400, 1, true));
    // The byte count covers the whole string, colour tags included.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TextLayoutParagraph);

} // namespace
