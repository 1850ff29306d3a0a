/*
 * Checks item lookup by number, the lazy loading of the catalogue, and an item's name and menu
 * data. The catalogue is one shared pointer for the whole run, so the tests that swap it keep the
 * pointer InstallCatalogue returns and install it again at the end. The same holds for the loader
 * hook.
 */
#include "_Scripts/data/WorldItem.h"

#include <gtest/gtest.h>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/WorldData.h"
#include "tests/_Scripts/data/WorldTestItems.h"

namespace {

using namespace worldtest;

TEST(WorldItemTest, CatalogueLookupAndPathRecognition) {
    std::vector<WorldItem> items = MakeItems();
    const std::vector<WorldItem>* before = WorldItem::InstallCatalogue(&items);
    EXPECT_EQ(WorldItem::Get(kDirt), &items[kDirt]);
    EXPECT_EQ(WorldItem::Get(-1), nullptr);
    EXPECT_EQ(WorldItem::Get(kCatalogueSize), nullptr);
    EXPECT_TRUE(WorldItem::IsPathItem(kDirt));
    EXPECT_FALSE(WorldItem::IsPathItem(kGrass));
    EXPECT_FALSE(WorldItem::IsPathItem(500));

    WorldPlacement placement(kSign, 1);
    EXPECT_EQ(placement.GetItem(), &items[kSign]);
    placement.type = -1;
    EXPECT_EQ(placement.GetItem(), nullptr);

    // Installing null removes the catalogue and still returns the one that was there; lookups then
    // find nothing.
    EXPECT_EQ(WorldItem::InstallCatalogue(nullptr), &items);
    EXPECT_EQ(WorldItem::Get(0), nullptr);
    EXPECT_FALSE(WorldItem::IsPathItem(kDirt));
    WorldItem::InstallCatalogue(before);
}

TEST(WorldItemTest, LoaderRunsOnFirstUseOnly) {
    // Static, so that the loader below can use it without a capture.
    static std::vector<WorldItem> items = MakeItems();
    static int loads = 0;
    // Set again here so that repeated runs in one process each count from zero.
    loads = 0;
    const std::vector<WorldItem>* before = WorldItem::InstallCatalogue(nullptr);
    auto* const previousLoader = WorldItem::catalogueLoader;
    WorldItem::catalogueLoader = [] {
        ++loads;
        WorldItem::InstallCatalogue(&items);
    };
    EXPECT_EQ(WorldItem::Get(kWater), &items[kWater]);
    EXPECT_EQ(WorldItem::Catalogue().size(), items.size());
    EXPECT_EQ(loads, 1);
    WorldItem::catalogueLoader = previousLoader;
    WorldItem::InstallCatalogue(before);
}

TEST(WorldItemTest, NamesAndMenuData) {
    WorldItem item;
    item.itemName = "Castle";
    item.itemNameJ = "しろ";
    // The name follows the language of the run.
    struct Language : kvx::Trackable, AdManagerBase {} language;
    // Without an ad manager the name falls back to itemName, as the last name check shows.
    GameVar::adManager = &language;
    EXPECT_EQ(item.ItemName(), "Castle");
    language.japanese = true;
    EXPECT_EQ(item.ItemName(), "しろ");
    GameVar::adManager = nullptr;
    EXPECT_EQ(item.ItemName(), "Castle");
    EXPECT_TRUE(item.menuItem);
    EXPECT_FALSE(item.HasMenuData());
    item.lowerVariation = 0; // item 0 is a variant like any other
    EXPECT_TRUE(item.HasMenuData());
}

} // namespace
