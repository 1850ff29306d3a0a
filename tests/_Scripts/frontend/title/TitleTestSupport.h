#pragma once
// The title scene on a headless engine with an offscreen picture, a fresh data folder per
// test, and the run-long state the title reads reset; taps go through the event system.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/editor/Keyboard.h"
#include "_Scripts/frontend/LevelMenu.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "_Scripts/frontend/SettingMenu.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "engine/assembly/StandardEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/io/Storage.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "scenes/TitleScene.h"
#include "tests/support/TestHttpServer.h"

namespace titletest {

class TitleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        kvx::Log::SetEcho(false);
        kvx::Log::Clear();
        std::string pattern = (std::filesystem::temp_directory_path() / "kvx-title-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        folder = std::make_unique<kvx::Storage>(root);
        SaveLoad::SetFolder(folder.get());
        savedLanguage = kvx::Platform::Main().LanguageCode();
        kvx::Platform::Main().SetLanguageCode(std::string("en"));
        GameVar::returnType = ReturnType::None;
        GameVar::levelNumber = -1;
        GameVar::onlyPlay = GameVar::online = GameVar::playFromWorld = GameVar::worldPlay = false;
        GameVar::firstTime = false;
        GameVar::playCount = 0;
        // The title resets the server address to the build's default, where a developer's
        // own server may be listening: for this run it is a port where nothing answers, and
        // a test with a server of its own sets that after the title started.
        ServerProtocol::SetBaseAddressForRun("http://127.0.0.1:" + std::to_string(kvx::test::TestHttpServer::UnusedPort()));
    }
    void TearDown() override {
        engine.reset();
        ServerProtocol::SetBaseAddressForRun("");
        SaveLoad::SetFolder(nullptr);
        folder.reset();
        kvx::Platform::Main().SetLanguageCode(savedLanguage);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        kvx::Log::SetEcho(true);
    }

    // The engine with the title scene loaded and started.
    void StartTitle(const std::string& language = "en", int width = 1600, int height = 900) {
        kvx::Platform::Main().SetLanguageCode(language);
        kvx::StandardEngineOptions options = kvx::StandardEngineOptions::Headless();
        options.width = width;
        options.height = height;
        engine = kvx::MakeStandardEngine(options);
        scenes::TitleScene::Register(*engine);
        engine->LoadScene(scenes::TitleScene::kName);
        Frames(2);
        title = TitleScreen::Current();
        ASSERT_NE(title, nullptr);
    }

    void Frames(int n = 1) { engine->RunFrames(n); }
    kvx::Input& input() { return engine->GetSystem<kvx::InputSystem>()->input(); }

    void PressKey(kvx::KeyCode key) {
        input().PressKey(key);
        Frames();
        input().ReleaseKey(key);
        Frames();
    }
    void Tap(kvx::Vector2 at) {
        input().PressMouseButton(0, at);
        Frames();
        input().ReleaseMouseButton(0, at);
        Frames();
    }
    // Taps the centre of a shown object's rectangle.
    void Tap(const kvx::GameObject& o) {
        ASSERT_TRUE(o.activeInHierarchy()) << o.name();
        Tap(o.GetComponent<kvx::RectTransform>()->worldRect().center());
    }

    bool Saved(const std::string& file) {
        std::filesystem::create_directories(std::filesystem::current_path() / "title-shots");
        return engine->GetSystem<kvx::RenderSystem>()->SaveScreenshot(
            (std::filesystem::current_path() / "title-shots" / file).string());
    }

    void SaveName(const std::string& name) {
        PlayerProfile profile = SaveLoad::LoadProfile();
        profile.creatorName = name;
        ASSERT_TRUE(SaveLoad::SaveProfile(profile));
    }

    bool Exists(const std::string& path) const { return std::filesystem::exists(root / path.substr(1)); }

    std::filesystem::path root;
    std::unique_ptr<kvx::Storage> folder;
    std::unique_ptr<kvx::Engine> engine;
    TitleScreen* title = nullptr;
    std::string savedLanguage = "en";
};

}  // namespace titletest
