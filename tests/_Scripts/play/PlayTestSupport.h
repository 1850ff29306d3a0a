#pragma once
// A play session on a fixture level, in a scratch folder of its own, with the shared
// state play reads reset before and after.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "scenes/LevelFixture.h"
#include "scenes/EditorScene.h"
#include "scenes/PlayScenario.h"

namespace playtest {

// A small flat field with the hero on the ground: for tests of what play shows around it.
inline constexpr const char* kFlatField =
    "map 0 0\n"
    "..........\n"
    "....@.....\n"
    "##########\n"
    "end\n";

inline void ResetPlayState() {
    GameVar::onlyPlay = false;
    GameVar::online = false;
    GameVar::challengeMode = false;
    GameVar::challenge.reset();
    GameVar::worldPlay = false;
    GameVar::fromOneMore = false;
    GameVar::paused = false;
    GameVar::playCount = 3;
    GameVar::level.reset();
    GameVar::levelNumber = -1;
}

inline std::filesystem::path ScratchFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return std::filesystem::temp_directory_path() / ("kvx-play-test-" + std::to_string(::getpid())) / name;
}

inline scenes::FixtureAreas Areas(const std::string& text) {
    std::string error;
    auto areas = scenes::ParseFixture(text, &error);
    EXPECT_TRUE(areas) << error;
    return areas ? std::move(*areas) : scenes::FixtureAreas{scenes::EmptyArea(true), scenes::EmptyArea(false)};
}

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPlayState();
        folder = ScratchFolder();
        std::filesystem::remove_all(folder);
        kvx::Log::Clear();
    }
    void TearDown() override {
        play.reset();
        ResetPlayState();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::remove(folder.parent_path(), ec);  // the run's folder, once empty
    }
    // A session on a screen of that size; render: an offscreen target to take pictures of.
    scenes::PlayScenario& Session(int width = 1280, int height = 720, bool render = false) {
        play.reset();  // the old engine goes first, so the new one stays current
        play = std::make_unique<scenes::PlayScenario>(scenes::PlayEngineOptions{width, height, render}, folder);
        return *play;
    }
    bool Open(const std::string& fixture) {
        if (!play) Session();
        return play->Open(scenes::ToLevelFile(Areas(fixture), "test"));
    }
    PlayMode& pm() { return *play->playMode(); }
    // Puts the hero at `p` and holds it there: its own control and gravity are switched
    // off, so it neither falls nor walks while the field streams around it.
    void ParkHero(kvx::Vector3 p) {
        PlayHero* hero = pm().player.get();
        ASSERT_NE(hero, nullptr);
        hero->SetEnabled(false);
        if (auto* body = hero->gameObject().GetComponent<kvx::RigidBody>()) {
            body->SetVelocity({0, 0});
            body->SetPosition({p.x, p.y});
        }
        hero->transform().SetPosition(p);
    }
    Game& game() { return *play->game(); }
    PlayRenderer& pr() { return *pm().pr; }

    std::filesystem::path folder;
    std::unique_ptr<scenes::PlayScenario> play;
};

} // namespace playtest
