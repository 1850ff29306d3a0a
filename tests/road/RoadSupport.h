/*
 * Drives the whole game in one process: helpers queue mouse and key events in a script at the
 * current script frame, then run engine frames so that the game takes them in. What the game does
 * is read back through its own objects, its saved files and the server's store. SetUp starts the
 * server, StartRun builds a game and may be called again in the same test for another player, and
 * the other helpers need a run that has begun. Helpers with an ASSERT end only themselves when
 * they fail, so callers wrap them in ASSERT_NO_FATAL_FAILURE.
 */
#pragma once
// The player's side of the road: one run of the game (the title and the editor scene on
// a headless engine, a storage folder of its own, the protocol server on 127.0.0.1 set as
// the server for the run), with taps on named widgets and on-screen keys, drags over
// editor cells and held keys, all sent as scripted input through the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/editor/KeyboardKey.h"
#include "_Scripts/editor/LevelEditor.h"
#include "_Scripts/editor/ToolButton.h"
#include "_Scripts/editor/Toolbar.h"
#include "_Scripts/frontend/LevelMenu.h"
#include "_Scripts/frontend/LevelSquare.h"
#include "_Scripts/frontend/OnlineManager.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "_Scripts/frontend/SearchTab.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "_Scripts/frontend/WinMenu.h"
#include "_Scripts/_LevelSort/LevelSortNewest.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/assembly/StandardEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Storage.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/EditorCanvas.h"
#include "scenes/EditorScene.h"
#include "scenes/TitleScene.h"
#include "tools/server/ProtocolServer.h"
#include "tools/server/ServerStore.h"

namespace roadtest {

class RoadTest : public ::testing::Test {
protected:
    // Game time per engine step, whatever the real time taken: Frames(60) is one second of play.
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        kvx::Log::Clear();
        // The address is read from the server only after this has succeeded. On failure the test
        // body is skipped but TearDown still runs, so TearDown must cope with a half-done set-up.
        ASSERT_TRUE(server.Start(0)) << "protocol server did not start";
        // The server of this run, for every request and for the uploads.
        ServerProtocol::SetBaseAddressForRun(server.BaseAddress());
        OnlineManager::urlBase = server.BaseAddress();
        // Kept for TearDown, because the platform object is shared by the whole process. The tests
        // compare shown words such as "SAVED", so the language must not depend on the machine.
        savedLanguage = kvx::Platform::Main().LanguageCode();
        kvx::Platform::Main().SetLanguageCode(std::string("en"));
        // The process id keeps test processes that run at the same time out of each other's files.
        // Anything left under the same id is removed first, so profiles start empty.
        root = std::filesystem::temp_directory_path() / ("kvx-road-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        // Outside the temporary root, so the pictures outlive TearDown.
        shots = std::filesystem::current_path() / "artefacts" / "road";
        std::filesystem::create_directories(shots);
    }
    void TearDown() override {
        // Comes first, so that the engine and the storage are gone before their folder is deleted.
        FinishRun();
        ServerProtocol::SetBaseAddressForRun("");
        OnlineManager::urlBase = ServerProtocol::DefaultBaseAddress();
        kvx::Platform::Main().SetLanguageCode(savedLanguage);
        // With an error code, a folder that can't be removed doesn't throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // A fresh start of the game on its own storage folder, as a new install would be:
    // the run-long state starts over and the title scene loads.
    void StartRun(const std::string& profileName) {
        // Ends the run before, if there is one. The server and its store stay up, which is how a
        // second player finds the first one's upload.
        FinishRun();
        // Each profile name has its own subfolder. The root is cleared only in SetUp and TearDown,
        // so using a name again within a test would reopen the files already there.
        folder = std::make_unique<kvx::Storage>(root / profileName);
        SaveLoad::SetFolder(folder.get());
        // The device identifier sent with uploads is kept in this install's folder too.
        device = std::make_unique<kvx::Platform>(*folder);
        OnlineManager::SetPlatform(device.get());
        // These values are static and outlive the engine, so they must be reset before the title
        // scene loads, or a second run would begin with the first one's level and modes.
        GameVar::returnType = ReturnType::None;
        GameVar::returnSort = 1;
        // Slots count from 0, so -1 is no slot. The road test waits for 0 to know that its first
        // save is done, which needs another value to start from.
        GameVar::levelNumber = -1;
        GameVar::onlineId = 0;
        GameVar::level.reset();
        GameVar::onlyPlay = GameVar::online = GameVar::challengeMode = false;
        GameVar::worldPlay = GameVar::wOnlyPlay = GameVar::playFromWorld = false;
        GameVar::paused = false;
        GameVar::firstTime = false;
        GameVar::playCount = 3;
        GameVar::incLevels.clear();
        GameVar::savedLevels.clear();
        GameVar::om = kvx::Handle<OnlineMenu>();
        LevelSortNewest::storedCovers.clear();
        // A new script for each run, so no queued event carries over. The engine shares it through
        // the options, and the fixture keeps its own pointer to go on adding events.
        script = std::make_shared<kvx::ScriptedInput>();
        kvx::StandardEngineOptions options = kvx::StandardEngineOptions::Headless();
        options.width = 1280;
        options.height = 720;
        options.script = script;
        engine = kvx::MakeStandardEngine(options);
        // Both scenes are registered before the first load, since the game itself moves between
        // title and editor during a run.
        scenes::TitleScene::Register(*engine);
        scenes::RegisterEditorScene(*engine);
        engine->LoadScene(scenes::TitleScene::kName);
        Frames(3);
        ASSERT_NE(TitleScreen::Current(), nullptr);
    }
    void FinishRun() {
        // The order matters. The engine goes while the storage and platform are still set, in case
        // scene objects use them as they go. The static pointers are cleared next, before their
        // targets are freed, and the device goes before the folder it was built on. With no run
        // under way each step does nothing, so a second call is harmless.
        engine.reset();
        script.reset();
        SaveLoad::SetFolder(nullptr);
        OnlineManager::SetPlatform(nullptr);
        device.reset();
        folder.reset();
    }

    // ---- frames ----------------------------------------------------------------------------
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->RunFrames(1, kFrame);
    }
    // Frames until `done` holds; the server answers in real time, so each frame also
    // gives it a moment.
    bool RunUntil(const std::function<bool()>& done, float seconds = 20) {
        // The limit is real time, not game time: 20 becomes 20000 ms, in which far more or fewer
        // than 1200 frames may run. The condition is tested before the clock, so one that already
        // holds costs no frame, and one met by the last frame still counts.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine->RunFrames(1, kFrame);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }

    // ---- what is on screen -----------------------------------------------------------------
    static TitleScreen& Title() { return *TitleScreen::Current(); }
    // Null outside a game scene or when the game's editor is of another type, so it can be polled
    // while scenes load. Fetch it again after a scene change, because the old object goes with its
    // scene.
    static LevelEditor* Editor() {
        Game* g = GameVar::g.get();
        return g ? dynamic_cast<LevelEditor*>(g->editor) : nullptr;
    }
    static PlayMode* Play() {
        Game* g = GameVar::g.get();
        return g ? g->playMode.get() : nullptr;
    }
    static kvx::GameObject* Library() { return Title().levelMenuObject.get(); }
    static kvx::GameObject* Online() { return Title().onlineMenu.get(); }
    // Has no null check: call it only while the title scene with its online menu is loaded.
    static OnlineMenu& Menu() { return *Online()->GetComponent<OnlineMenu>(); }
    // Null until play mode has its end-of-level menu. A panel that is returned may still be
    // hidden, so callers test activeInHierarchy as well.
    static kvx::GameObject* WinPanel() {
        PlayMode* pm = Play();
        auto* win = pm ? dynamic_cast<WinMenu*>(pm->winMenu) : nullptr;
        return win ? &win->gameObject() : nullptr;
    }
    // False also for an empty handle, so it can be asked of an object that has gone.
    static bool Shown(const kvx::Handle<kvx::GameObject>& o) { return o && o->activeInHierarchy(); }

    // The first shown object of that name under `under` (the whole scene when null).
    static kvx::GameObject* FindShown(kvx::GameObject* under, const std::string& name) {
        // Searching by RectTransform limits the result to interface objects. Hidden ones are
        // passed over, and when several shown objects share a name the first in the list wins, so
        // give a parent for common names such as "Menu" or "Play".
        std::vector<kvx::RectTransform*> rects;
        if (under) {
            rects = under->GetComponentsInChildren<kvx::RectTransform>();
        } else {
            rects = kvx::GameObject::FindObjectsOfType<kvx::RectTransform>();
        }
        for (kvx::RectTransform* r : rects)
            if (r->gameObject().activeInHierarchy() && r->gameObject().name() == name) return &r->gameObject();
        return nullptr;
    }

    // ---- touches and keys --------------------------------------------------------------------
    void TapAt(kvx::Vector2 at) {
        // Nothing happens until frames run. Three of them give the press, the release and the
        // interface's answer time to pass.
        script->At(script->frame()).MouseMove(at).Tap(at);
        Frames(3);
    }
    void TapNamed(kvx::GameObject* under, const std::string& name) {
        // The tap goes to the middle of the widget's rectangle through normal input, so an overlay
        // above it would take the tap. Wait for loading screens to go first.
        kvx::GameObject* o = FindShown(under, name);
        ASSERT_NE(o, nullptr) << "no \"" << name << "\" on screen";
        TapAt(o->GetComponent<kvx::RectTransform>()->worldRect().center());
    }
    // The on-screen key that types `key` ("A", "Enter", "Back").
    void TapKey(const std::string& key) {
        for (KeyboardKey* k : kvx::GameObject::FindObjectsOfType<KeyboardKey>())
            if (k->key == key && k->gameObject().activeInHierarchy()) {
                TapAt(k->GetComponent<kvx::RectTransform>()->worldRect().center());
                return;
            }
        FAIL() << "no on-screen key \"" << key << "\"";
    }
    void TypeOnKeyboard(const std::string& text) {
        // Each character must equal a key's name exactly, so text is given in capitals. "ROSA"
        // makes four taps and twelve frames.
        for (const char c : text) TapKey(std::string(1, c));
    }
    // Holds the right key until `done` holds.
    bool WalkRightUntil(const std::function<bool()>& done, float seconds = 15) {
        script->At(script->frame()).Press(kvx::KeyCode::Right);
        const bool ok = RunUntil(done, seconds);
        // Sent after a timeout too, or the key would stay held through the steps that follow. The
        // two frames after it deliver the release.
        script->At(script->frame()).Release(kvx::KeyCode::Right);
        Frames(2);
        return ok;
    }

    // ---- the editor's grid ----------------------------------------------------------------------
    kvx::Vector2 CellToScreen(kvx::Vector2Int cell) {
        // Holds only for the camera's present position; work the point out again once the view has
        // moved.
        LevelEditor* e = Editor();
        const kvx::Vector3 s = e->camera->WorldToScreenPoint(e->GetWorldPos(cell));
        return {s.x, s.y};
    }
    // Chooses the tool of a catalogue number as a player does: from the quick-tool column
    // when it is there, else from the item palette, scrolling its inventory to the item.
    void TapTool(int number) {
        Toolbar* bar = Editor()->toolBarMenu.get();
        ASSERT_NE(bar, nullptr);
        // Quick-tool buttons may be hidden or hold no item, so both are checked before the number
        // is compared.
        for (const auto& h : bar->toolButtons)
            if (ToolButton* b = h.get(); b && b->gameObject().activeInHierarchy() && b->placement &&
                                         b->placement->type == number) {
                TapAt(kvx::RectTransform::Ensure(b->gameObject()).worldRect().center());
                ASSERT_EQ(Editor()->tool, std::to_string(number));
                return;
            }
        TapNamed(nullptr, "Open Items");
        Frames(30);
        ToolButton* entry = nullptr;
        bool effect = false;
        // Entries are matched even when hidden, because the effects sit behind a tab of their own.
        // The list in which the entry is found tells whether that tab must be opened before any
        // position is measured.
        for (const auto* list : {&bar->blockButtons, &bar->effectButtons})
            for (const auto& h : *list)
                if (ToolButton* b = h.get(); b && b->itemIndex == number) {
                    entry = b;
                    effect = list == &bar->effectButtons;
                }
        ASSERT_NE(entry, nullptr) << "item " << number << " is not in the palette";
        if (effect) TapNamed(nullptr, "Effects");
        const kvx::Rect view = bar->itemPanel->worldRect();
        // The entry's position is measured anew after each drag, and scrolling stops once its
        // centre is inside the panel. After 40 drags the tap is made regardless, and the check of
        // the chosen tool reports a miss.
        for (int drag = 0; drag < 40; ++drag) {
            const kvx::Vector2 at = kvx::RectTransform::Ensure(entry->gameObject()).worldRect().center();
            if (view.Contains(at)) break;
            // Drag the inventory up by a row and a half toward items further down.
            const kvx::Vector2 from{view.center().x, view.center().y - 100};
            // Press at frame f, eight moves of 30 pixels at f+1 to f+8, release at f+9, 240 pixels
            // above the start. Moving in steps makes it a drag and not a tap.
            const int f = script->frame();
            script->At(f).MouseMove(from).MouseDown(0, from);
            for (int i = 1; i <= 8; ++i)
                script->At(f + i).MouseMove({from.x, from.y + 30.0f * static_cast<float>(i)});
            script->At(f + 9).MouseUp(0, {from.x, from.y + 240});
            Frames(40);  // the scroll's glide settles
        }
        TapAt(kvx::RectTransform::Ensure(entry->gameObject()).worldRect().center());
        ASSERT_EQ(Editor()->tool, std::to_string(number));
        if (bar->open) TapNamed(nullptr, "Close");
        Frames(30);
    }
    void Click(kvx::Vector2Int cell) {
        const kvx::Vector2 p = CellToScreen(cell);
        const int f = script->frame();
        // Press and release fall in two successive frames, so the editor sees the button held for
        // one of them.
        script->At(f).MouseMove(p).MouseDown(0, p).At(f + 1).MouseUp(0, p);
        Frames(3);
    }
    void Drag(const std::vector<kvx::Vector2Int>& cells) {
        // Needs at least one cell. All points are worked out before the first event, so the view
        // must not scroll during the drag. With one cell per frame, a floor of 15 cells is pressed
        // at f, moved over f+1 to f+14 and released at f+15; the 17 frames run leave one to spare.
        const int f = script->frame();
        std::vector<kvx::Vector2> points;
        for (const kvx::Vector2Int c : cells) points.push_back(CellToScreen(c));
        script->At(f).MouseMove(points[0]).MouseDown(0, points[0]);
        for (std::size_t i = 1; i < points.size(); ++i) script->At(f + static_cast<int>(i)).MouseMove(points[i]);
        script->At(f + static_cast<int>(points.size())).MouseUp(0, points.back());
        Frames(static_cast<int>(points.size()) + 2);
    }

    // ---- steps of the road ----------------------------------------------------------------------
    // From the title menu: the library with the level of `slot` opened in its info box.
    void OpenLibraryLevel(int slot) {
        // Each step is taken only if needed, so this works from a fresh title screen and also when
        // the game comes back with the library already open.
        if (FindShown(nullptr, "Start Button")) TapNamed(nullptr, "Start Button");
        if (!Shown(Title().levelMenuObject)) TapNamed(nullptr, "My Creations");
        ASSERT_TRUE(RunUntil([] { return Shown(Title().levelMenuObject); }));
        Frames(3);
        LevelSquare* square = nullptr;
        for (LevelSquare* s : Library()->GetComponentsInChildren<LevelSquare>())
            if (s->levelNumber == slot) square = s;
        ASSERT_NE(square, nullptr) << "the library lists slot " << slot;
        TapAt(square->GetComponent<kvx::RectTransform>()->worldRect().center());
        Frames(3);
    }
    void BackToTitleMenu() {
        if (Shown(Title().levelMenuObject)) {
            // The level's info box, if open, is closed before the library's own Back button is
            // tapped.
            if (kvx::GameObject* close = FindShown(Library(), "Close")) TapAt(close->GetComponent<kvx::RectTransform>()->worldRect().center());
            TapNamed(Library(), "Back");
        }
        ASSERT_TRUE(RunUntil([] { return Shown(Title().titleButtons); }));
    }
    void OpenOnline() {
        if (FindShown(nullptr, "Start Button")) TapNamed(nullptr, "Start Button");
        TapNamed(nullptr, "Online");
        // The tab number is negative until the menu has opened one. The list may still be loading
        // then, so callers wait for the loading canvas to go before tapping.
        ASSERT_TRUE(RunUntil([] { return Menu().currentTab >= 0; })) << "the version check let the player in";
    }
    // Play-only until the end-of-level screen, holding the right key.
    void PlayToTheExit(const std::string& playShot, const std::string& winShot) {
        // The play scene loads over several frames, so each pointer is tested before it is used.
        ASSERT_TRUE(RunUntil([] { return Play() && Play()->reallyStarted && Play()->player; })) << "play started";
        Frames(15);
        Shot(playShot);
        ASSERT_TRUE(WalkRightUntil([] { return WinPanel() && WinPanel()->activeInHierarchy(); }))
            << "the exit door opens the end-of-level screen";
        Frames(10);
        Shot(winShot);
    }
    // The index is also the number in the card's object name: 0 means "Card 0". Returns -1 when no
    // shown card has the title, so a test can poll for a result of 0 or more.
    int CardTitled(const std::string& title) {
        OnlineMenu& m = Menu();
        for (int i = 0; i < OnlineMenu::kCards; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (Shown(m.levelCards[k]) && m.levelTexts[k] && m.levelTexts[k]->text() == title) return i;
        }
        return -1;
    }
    bool ResultTitled(const std::string& title) {
        SearchTab* s = Menu().search.get();
        // A missing search tab counts as not found, which lets RunUntil poll this.
        if (!s) return false;
        for (const auto& bar : s->resultBars)
            if (bar.obj && bar.obj->activeInHierarchy() && bar.levelText && bar.levelText->text() == title) return true;
        return false;
    }

    // The frame as the player sees it, canvases over the scene.
    void Shot(const std::string& name) {
        auto* render = engine->GetSystem<kvx::RenderSystem>();
        ASSERT_NE(render, nullptr);
        // Draws the present state without moving the game on. The canvases must follow the scene,
        // or it would cover them. A picture that can't be saved fails the test but lets the run
        // continue.
        render->DrawFrame();
        if (auto* events = engine->GetSystem<kvx::EventSystem>()) events->DrawCanvases(*render);
        EXPECT_TRUE(render->SaveScreenshot((shots / (name + ".png")).string())) << name;
    }

    // Declared before the server, which is built on it, so it is destroyed after it. Tests also
    // use it directly, to add levels or to read the counts behind the game's back.
    kvx::server::ServerStore store{":memory:"};
    kvx::server::ProtocolServer server{store};
    std::filesystem::path root, shots;
    std::unique_ptr<kvx::Storage> folder;
    std::unique_ptr<kvx::Platform> device;
    std::shared_ptr<kvx::ScriptedInput> script;
    std::unique_ptr<kvx::Engine> engine;
    // The starting value serves TearDown when SetUp stops before the language has been read.
    std::string savedLanguage = "en";
};

} // namespace roadtest
