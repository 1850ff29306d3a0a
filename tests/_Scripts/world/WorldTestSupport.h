#pragma once
// A "World Edit" session in a scratch folder of its own, with the shared state the world
// editor reads reset before and after, and small map builders for the fixtures.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "_Scripts/_World/WorldEditor.h"
#include "_Scripts/_World/WorldGame.h"
#include "_Scripts/_World/WorldObject.h"
#include "_Scripts/_World/WorldTool.h"
#include "_Scripts/data/GameVar.h"
#include "engine/core/Log.h"
#include "engine/tilemap/Tilemap.h"
#include "scenes/WorldEditScenario.h"

namespace worldtest {

// World items the fixtures use (the shipped catalogue).
inline constexpr int kGrass = 0, kWater = 1, kDirtPath = 2, kFlowers = 3, kLadderUp = 4, kLadderLeft = 5,
                     kLadderRight = 6, kLevelDot = 7, kLava = 8, kStone = 9, kTree = 11, kBridge = 12,
                     kSupport = 13, kStonePath = 15, kGate = 17, kCastle = 19, kSign = 26, kFence = 31,
                     kWallLeft = 29, kWallRight = 30, kEnemy = 41, kRocket1 = 42;

inline void ResetWorldState() {
    GameVar::worldNumber = -1;
    GameVar::worldOnline = false;
    GameVar::returnToWorld = false;
    GameVar::wOnlyPlay = false;
    GameVar::playFromWorld = false;
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldState();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        folder = std::filesystem::temp_directory_path() / ("kvx-world-test-" + std::to_string(::getpid())) / name;
        std::filesystem::remove_all(folder);
        kvx::Log::Clear();
    }
    void TearDown() override {
        session.reset();
        ResetWorldState();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    WorldEditor& Open(int worldNumber = -1, bool render = false, int w = 1280, int h = 720) {
        session = std::make_unique<scenes::WorldEditScenario>(scenes::WorldEditOptions{w, h, render}, folder);
        EXPECT_TRUE(session->Open(worldNumber));
        return *session->editor();
    }
    WorldEditor& ed() { return *session->editor(); }
    WorldData& map() { return *ed().worldData; }
    int& G(int x, int y, int z) { return map().ground[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)][static_cast<std::size_t>(z)]; }
    // Ground of one item on layers 0..top of a rectangle of cells (the map data only).
    void Fill(int x0, int y0, int x1, int y1, int top, int item = kGrass) {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                for (int z = 0; z <= top; ++z) G(x, y, z) = item;
    }
    // Redraws the shown map from its data.
    void Redraw() { ed().SetWorld(ed().worldDataIndex); }
    const kvx::TileBase* TileAt(const kvx::Handle<kvx::Tilemap>& m, int x, int y, int slot = 0) {
        return m ? m->PeekTile({x, y, slot}) : nullptr;
    }
    // The tile the drawing uses for a piece of an item's tile set (or its second set).
    const kvx::TileBase* Piece(int item, int piece, bool second = false) {
        const WorldItem* it = WorldItem::Get(item);
        const TileSet& set = second ? it->tileSetT : it->tileSet;
        return ed().TileOf(set.tiles[static_cast<std::size_t>(piece)]).get();
    }

    std::filesystem::path folder;
    std::unique_ptr<scenes::WorldEditScenario> session;
};

} // namespace worldtest
