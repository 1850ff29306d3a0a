#pragma once
// One square of the library grids: a level's or a world's name and thumbnail; a tap opens
// its info in the level tab, or in the world tab when `worldMenu` is set.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class KVXText;
class LevelMenu;
class WorldMenu;
namespace kvx {
class RawImage;
}

class LevelSquare final : public kvx::Component {
    KVX_COMPONENT(LevelSquare)
public:
    kvx::Handle<LevelMenu> levelMenu;
    kvx::Handle<WorldMenu> worldMenu;
    int levelNumber = -1;
    kvx::Handle<KVXText> nameText;
    kvx::Handle<kvx::RawImage> image;

    // The tap on the square (its button).
    void OpenLevelInfo();
};
