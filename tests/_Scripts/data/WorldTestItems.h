#pragma once
// A small world-map catalogue for the world tests: the numbers with fixed roles
// (fluid 1, ladders 4-6, level dots 7 and 19-25) and a few of each kind.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "_Scripts/data/WorldItem.h"

namespace worldtest {

// Numbers of the fixture catalogue.
inline constexpr int kGrass = 0;      // Ground, opaque green
inline constexpr int kWater = 1;      // Fluid, opaque blue
inline constexpr int kDirt = 2;       // Path, opaque brown
inline constexpr int kFlower = 3;     // Decoration
inline constexpr int kGhostFluid = 8; // Fluid, nearly transparent
inline constexpr int kStone = 9;      // Ground, grey
inline constexpr int kSign = 10;      // Object
inline constexpr int kCatalogueSize = 26;

inline std::vector<WorldItem> MakeItems() {
    std::vector<WorldItem> items(kCatalogueSize);
    for (int n = 0; n < kCatalogueSize; ++n) {
        items[n].number = n;
        items[n].itemType = WorldItemType::Object;
        items[n].thumbnailColor = {0.5f, 0.5f, 0.5f, 1};
    }
    auto set = [&](int n, WorldItemType type, kvx::Color color) {
        items[n].itemType = type;
        items[n].thumbnailColor = color;
    };
    set(kGrass, WorldItemType::Ground, {0, 1, 0, 1});
    set(kWater, WorldItemType::Fluid, {0, 0, 1, 1});
    set(kDirt, WorldItemType::Path, {1, 0.5f, 0, 1});
    set(kFlower, WorldItemType::Decoration, {1, 0, 1, 1});
    for (int n : {WorldItem::kLadderUp, WorldItem::kLadderLeft, WorldItem::kLadderRight})
        set(n, WorldItemType::Wall, {0.6f, 0.4f, 0.2f, 1});
    set(kGhostFluid, WorldItemType::Fluid, {1, 1, 1, 0.8f});
    set(kStone, WorldItemType::Ground, {1, 1, 1, 1});
    items[WorldItem::kLadderLeft].wallDirection = 2;
    items[WorldItem::kLadderRight].wallDirection = 3;
    items[WorldItem::kLadderUp].wallDirection = 1;
    return items;
}

// Installs the fixture catalogue for the duration of a test, then puts back the one
// installed before (the run's catalogue, when another test loaded it).
class WorldItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = WorldItem::InstallCatalogue(&items);
        previousPathHook = std::exchange(TileSet::isPathItem, &WorldItem::IsPathItem);
    }
    void TearDown() override {
        TileSet::isPathItem = previousPathHook;
        WorldItem::InstallCatalogue(previous);
    }

    std::vector<WorldItem> items = MakeItems();
    const std::vector<WorldItem>* previous = nullptr;
    bool (*previousPathHook)(int) = nullptr;
};

} // namespace worldtest
