#include "_Scripts/frontend/LevelSquare.h"

#include "_Scripts/frontend/LevelMenu.h"

void LevelSquare::OpenLevelInfo() {
    if (LevelMenu* menu = levelMenu.get()) menu->OpenLevelInfo(levelNumber);
}
