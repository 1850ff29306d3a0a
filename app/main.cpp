// The game executable: opens the window and starts at the title screen. With no display
// it says so and exits with code 1.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/StartUp.h"
#include "engine/assembly/StandardEngine.h"
#include "engine/core/Engine.h"
#include "engine/io/Storage.h"
#include "engine/render/RenderSystem.h"
#include "scenes/EditorScene.h"
#include "scenes/TitleScene.h"
#include "scenes/WorldEditScene.h"

int main(int, char**) {
    StartUp::InstallHooks();
    kvx::Storage::SetMainFolderName(GameVar::kStorageFolderName);
    kvx::StandardEngineOptions options;
    options.title = "kvx";
    auto engine = kvx::MakeStandardEngine(options);
    auto* render = engine->GetSystem<kvx::RenderSystem>();
    // A failed window open does not stop the engine from being built, so it has to be asked for
    // here, before any scene is registered or loaded.
    if (!render->isOpen()) {
        std::fprintf(stderr, "kvx: no display to open a window on (%s)\n", render->error().c_str());
        return 1;
    }
    // An open window is not proof of a display: SDL's "offscreen" and "dummy" drivers succeed
    // without showing anything. The name is null when no video driver is initialised, so it is
    // tested before a std::string is built from it.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) {
        std::fprintf(stderr, "kvx: no display to open a window on (SDL video driver \"%s\")\n", driver);
        return 1;
    }
    // Scenes are registered before LoadScene, which picks the first one by name.
    scenes::TitleScene::Register(*engine);
    scenes::RegisterEditorScene(*engine);
    scenes::RegisterWorldEditScene(*engine);
    engine->LoadScene(scenes::TitleScene::kName);
    engine->Run();
    return 0;
}
