#pragma once
// One square of the library grid: a level's name and thumbnail; a tap opens its info.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class KVXText;
class LevelMenu;
namespace kvx {
class RawImage;
}

class LevelSquare final : public kvx::Component {
    KVX_COMPONENT(LevelSquare)
public:
    kvx::Handle<LevelMenu> levelMenu;
    int levelNumber = -1;
    kvx::Handle<KVXText> nameText;
    kvx::Handle<kvx::RawImage> image;

    // The tap on the square (its button).
    void OpenLevelInfo();
};
