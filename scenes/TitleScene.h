#pragma once
// The scene "Title Screen": the run-long advertising and language component (once per
// run), the scrolling background, the title with its start prompt and main buttons, the
// create menu, the name menu with its keyboards, the local library, settings and key
// bindings, the hat wardrobe, the online screen and the loading overlay.
#include <string>
#include <vector>

#include "scenes/TitleWidgets.h"

namespace kvx {
class Engine;
class Transform;
} // namespace kvx
class Hat;
class HatMenu;
class TitleScreen;
class LevelMenu;
class SettingMenu;
class BugReport;
class WorldMenu;

namespace scenes {

struct TitleScene {
    static constexpr const char* kName = "Title Screen";
    // Registers the scene with the engine (the game starts by loading it).
    static void Register(kvx::Engine& engine);
    // Builds the scene into the current engine.
    static void Build();
};

namespace title {
// The library's screen under `canvas`; its loading overlay goes under `overlayCanvas`.
LevelMenu* BuildLibrary(kvx::Transform* canvas, kvx::Transform* overlayCanvas, TitleScreen& title);
// The library's world tab under `parent` (its root), sharing the library's overlay.
WorldMenu* BuildWorldTab(kvx::Transform* parent, LevelMenu& library, TitleScreen& title);
// The upload refusals of the library: entries 0-3 a level's, 4 and 5 a world's.
std::vector<Words> UploadRefusals();
// The settings and key-binding screens under `canvas`.
SettingMenu* BuildSettings(kvx::Transform* canvas, TitleScreen& title);
// The hat wardrobe under `canvas`, and the hat table it shows.
HatMenu* BuildHats(kvx::Transform* canvas, TitleScreen& title);
std::vector<Hat> HatTable();
// The notice screen, the chat and video menus and their title buttons, under `canvas`.
void BuildTitleLinks(kvx::Transform* canvas, TitleScreen& title);
// The library's bug report screen under `canvas`.
BugReport* BuildBugReport(kvx::Transform* canvas, TitleScreen& title);
}  // namespace title

}  // namespace scenes
