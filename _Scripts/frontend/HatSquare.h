#pragma once
// One square of the hat wardrobe: a hat's picture; a tap puts the hat on.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class HatMenu;
namespace kvx {
class Image;
}

class HatSquare final : public kvx::Component {
    KVX_COMPONENT(HatSquare)
public:
    kvx::Handle<HatMenu> hatMenu;
    kvx::Handle<kvx::Image> image;
    int number = -1;  // -1: the square that takes the hat off
    bool special = false;

    // The square's button.
    void SetHat();
};
