#pragma once
// A button of the world editor's tool bar, its eraser button, or a variation button of
// the variation menu (which has editMenu set): it shows one world item by its icon.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class Image;
}
class WorldEditMenu;
class WorldItem;
class WorldToolbar;

class WorldToolButton final : public kvx::Component {
    KVX_COMPONENT(WorldToolButton)
public:
    kvx::Handle<WorldToolbar> toolbar;
    kvx::Handle<WorldEditMenu> editMenu;  // set only on variation buttons
    kvx::Handle<kvx::GameObject> pSelector;
    kvx::Handle<kvx::Image> image1, image2;  // image2 is what the selection frame marks
    int itemIndex = -1;
    const WorldItem* item = nullptr;

    // Shows item `index`, or hides the button for -1 (or a number the catalogue lacks).
    void SetItem(int index);
    void Activate();
    void ActivateEraser();
};
