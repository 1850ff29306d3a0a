// One online list page: four cover replies stored into the cards, with their 15 x 10
// thumbnails painted and applied, on the title scene's online menu (headless).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "engine/assembly/StandardEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Storage.h"
#include "scenes/TitleScene.h"

namespace {

// A cover line as the server sends it: id, title, creator, background, 150 cell codes
// mixing empty cells, items and colour codes.
std::string Cover(int id) {
    std::string line = std::to_string(id) + ",LEVEL " + std::to_string(id) + ",ROSA,3";
    for (int i = 0; i < 150; ++i) line += "," + std::to_string(i % 5 == 0 ? -1 : i % 7 == 0 ? -3 : i % 40);
    return line;
}

void BM_OnlineListPage(benchmark::State& state) {
    kvx::Log::SetEcho(false);
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "kvx-online-bench";
    std::filesystem::create_directories(root);
    kvx::Storage folder(root);
    SaveLoad::SetFolder(&folder);
    kvx::StandardEngineOptions options = kvx::StandardEngineOptions::Headless();
    auto engine = kvx::MakeStandardEngine(options);
    scenes::TitleScene::Register(*engine);
    engine->LoadScene(scenes::TitleScene::kName);
    engine->RunFrames(2);
    OnlineMenu* menu = TitleScreen::Current()->onlineMenu->GetComponent<OnlineMenu>();
    const std::string covers[4] = {Cover(41), Cover(42), Cover(43), Cover(44)};
    for (auto _ : state) {
        menu->ClearLevelCards();
        for (int i = 0; i < OnlineMenu::kCards; ++i) menu->StoreCover(covers[i], i);
        benchmark::DoNotOptimize(menu->levelIds.data());
    }
    engine.reset();
    SaveLoad::SetFolder(nullptr);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_OnlineListPage)->Unit(benchmark::kMicrosecond);

}  // namespace
