#pragma once
// The variation menu of the world editor: a grid of the active item's variations (its
// chain of lower and upper variations in the catalogue, lowest first), nine to a row.
// Choosing one puts it on the tool-bar button and makes it the editor's item.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class Image;
class RectTransform;
class Sprite;
} // namespace kvx
class KVXText;
class WorldItem;
class WorldToolButton;

class WorldEditMenu final : public kvx::Component {
    KVX_COMPONENT(WorldEditMenu)
public:
    static constexpr int kPerRow = 9;
    static constexpr float kCell = 110;

    kvx::Handle<WorldToolButton> button;
    const WorldItem* item = nullptr;
    std::array<kvx::Handle<KVXText>, 2> titleText;  // text and shadow
    std::array<std::shared_ptr<kvx::Sprite>, 2> tabSprites;  // closed, open
    kvx::Handle<kvx::Image> tabRenderer;
    kvx::Handle<kvx::RectTransform> typePanel;
    kvx::Handle<kvx::GameObject> typeButton;  // template of a variation button
    std::vector<const WorldItem*> variations;
    std::vector<kvx::Handle<kvx::GameObject>> destroyOnClose;
    kvx::Handle<kvx::GameObject> selector;
    float offsetY = -85;

    void OpenMenu(WorldToolButton* toolButton);
    void CloseMenu();
    void SwitchType(const WorldItem& newItem);
    void SetTypeSelector(kvx::GameObject* mark);

private:
    void BuildPanel();
    void ClearPanel();
};
