/*
 * Checks that once the start-up hooks are installed, drawing a world picture loads the item
 * catalogues on demand. The hooks, the installed catalogue and the loaded flag are static state,
 * so the test empties them before InstallHooks and puts the hooks and catalogue back at the end.
 */
#include "_Scripts/data/StartUp.h"

#include <gtest/gtest.h>

#include <utility>

#include "_Scripts/data/AssetCatalogue.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/data/TileSet.h"
#include "_Scripts/data/WorldData.h"
#include "_Scripts/data/WorldItem.h"
#include "engine/render/Texture.h"

namespace {

TEST(StartUpTest, EveryHookIsWiredAndAWorldPictureDrawnFirstLoadsTheCatalogues) {
    // std::exchange saves and clears each hook in one step, so the checks below pass only if
    // InstallHooks sets it.
    auto* const loader = std::exchange(WorldItem::catalogueLoader, nullptr);
    auto* const pathHook = std::exchange(TileSet::isPathItem, nullptr);
    const std::vector<WorldItem>* const installed = WorldItem::InstallCatalogue(nullptr);
    GameVar::loadedItems = false;
    AssetCatalogue::SetRoots({});

    StartUp::InstallHooks();
    EXPECT_EQ(WorldItem::catalogueLoader, &GameVar::LoadItems);
    EXPECT_EQ(TileSet::isPathItem, &WorldItem::IsPathItem);

    // Nothing has loaded the catalogues yet: the picture loads them itself, so the map's
    // fluid is drawn instead of leaving the picture transparent.
    WorldData map;
    auto texture = kvx::Texture::Create(SaveLoad::kWorldThumbWidth, SaveLoad::kWorldThumbHeight);
    SaveLoad::GenerateThumbnailW(*texture, map, {0, 0});
    EXPECT_TRUE(GameVar::loadedItems);
    EXPECT_GT(texture->GetPixel32(5, 5).a, 0);

    WorldItem::InstallCatalogue(installed);
    WorldItem::catalogueLoader = loader;
    TileSet::isPathItem = pathHook;
}

} // namespace
