/*
 * Sends a tapped square's number to the world menu if its handle resolves, otherwise to the level
 * menu.
 */
#include "_Scripts/frontend/LevelSquare.h"

#include "_Scripts/frontend/LevelMenu.h"
#include "_Scripts/frontend/WorldMenu.h"

void LevelSquare::OpenLevelInfo() {
    if (WorldMenu* worlds = worldMenu.get()) {
        worlds->OpenWorldInfo(levelNumber);
        return;
    }
    if (LevelMenu* menu = levelMenu.get()) menu->OpenLevelInfo(levelNumber);
}
