// One online list page: four cover replies stored into the cards, with their 15 x 10
// thumbnails painted and applied, on the title scene's online menu (headless); and the
// same page through to the drawn screen, the cards and their thumbnails on the canvas.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "engine/assembly/StandardEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Storage.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "scenes/TitleScene.h"

namespace {

// A cover line as the server sends it: id, title, creator, background, 150 cell codes
// mixing empty cells, items and colour codes.
std::string Cover(int id) {
    std::string line = std::to_string(id) + ",LEVEL " + std::to_string(id) + ",ROSA,3";
    for (int i = 0; i < 150; ++i) line += "," + std::to_string(i % 5 == 0 ? -1 : i % 7 == 0 ? -3 : i % 40);
    return line;
}

// The title scene on a headless engine in a scratch folder, its online menu at hand.
class TitleBench {
public:
    TitleBench() : root_(std::filesystem::temp_directory_path() / "kvx-online-bench") {
        kvx::Log::SetEcho(false);
        std::filesystem::create_directories(root_);
        folder_ = std::make_unique<kvx::Storage>(root_);
        SaveLoad::SetFolder(folder_.get());
        kvx::StandardEngineOptions options = kvx::StandardEngineOptions::Headless();
        options.width = 1600;
        options.height = 900;
        engine = kvx::MakeStandardEngine(options);
        scenes::TitleScene::Register(*engine);
        engine->LoadScene(scenes::TitleScene::kName);
        engine->RunFrames(2);
        menu = TitleScreen::Current()->onlineMenu->GetComponent<OnlineMenu>();
    }
    ~TitleBench() {
        engine.reset();
        SaveLoad::SetFolder(nullptr);
        folder_.reset();
        std::filesystem::remove_all(root_);
    }
    std::unique_ptr<kvx::Engine> engine;
    OnlineMenu* menu = nullptr;

private:
    std::filesystem::path root_;
    std::unique_ptr<kvx::Storage> folder_;
};

void StorePage(OnlineMenu& menu, const std::string (&covers)[4]) {
    menu.ClearLevelCards();
    for (int i = 0; i < OnlineMenu::kCards; ++i) menu.StoreCover(covers[i], i);
}

void BM_OnlineListPage(benchmark::State& state) {
    TitleBench bench;
    const std::string covers[4] = {Cover(41), Cover(42), Cover(43), Cover(44)};
    for (auto _ : state) {
        StorePage(*bench.menu, covers);
        benchmark::DoNotOptimize(bench.menu->levelIds.data());
    }
}
BENCHMARK(BM_OnlineListPage)->Unit(benchmark::kMicrosecond);

// From the four replies to the screen drawn with the level tab's cards: the thumbnails
// are uploaded and drawn with the rest of the online screen (1600 x 900, offscreen).
// Argument 0 draws the same screen with the page already stored, so the difference is
// what the page itself costs; the rest is the software renderer filling the screen.
void BM_OnlineListPageDrawn(benchmark::State& state) {
    TitleBench bench;
    OnlineMenu& menu = *bench.menu;
    // The menu as the level tab shows it, without the version check's request.
    TitleScreen::Current()->gameObject().SetActive(false);
    menu.gameObject().SetActive(true);
    menu.StopLoading();
    if (kvx::GameObject* blank = menu.blankPanel.get()) blank->SetActive(false);
    for (std::size_t i = 0; i < menu.tabPanels.size(); ++i)
        if (kvx::GameObject* panel = menu.tabPanels[i].get()) panel->SetActive(i == 1);
    auto* render = bench.engine->GetSystem<kvx::RenderSystem>();
    auto* events = bench.engine->GetSystem<kvx::EventSystem>();
    if (!render || !events) {
        state.SkipWithError("no render target");
        return;
    }
    const std::string covers[4] = {Cover(41), Cover(42), Cover(43), Cover(44)};
    const bool storeEachTime = state.range(0) != 0;
    StorePage(menu, covers);
    for (auto _ : state) {
        if (storeEachTime) StorePage(menu, covers);
        render->DrawFrame();
        events->DrawCanvases(*render);
    }
}
BENCHMARK(BM_OnlineListPageDrawn)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
