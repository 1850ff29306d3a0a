/*
 * Assigns two static function pointers and loads nothing itself; the catalogue functions run
 * later, when called.
 */
#include "_Scripts/data/StartUp.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/TileSet.h"
#include "_Scripts/data/WorldItem.h"

void StartUp::InstallHooks() {
    WorldItem::catalogueLoader = &GameVar::LoadItems;
    TileSet::isPathItem = &WorldItem::IsPathItem;
}
