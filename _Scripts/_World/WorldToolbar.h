#pragma once
// The world editor's tool bar: a column of item buttons, newest on top, and the edit
// button that opens the variation menu of the active item.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class WorldEditMenu;
class WorldItem;
class WorldToolButton;

class WorldToolbar final : public kvx::Component {
    KVX_COMPONENT(WorldToolbar)
public:
    // The items the bar starts with, added in this order (so item 0 ends on top).
    static constexpr int kStartItems[] = {41, 31, 11, 7, 4, 2, 0};

    std::vector<kvx::Handle<WorldToolButton>> toolButtons;  // top to bottom
    kvx::Handle<WorldToolButton> currentButton, lastButton;
    kvx::Handle<kvx::GameObject> toolEditButton;
    kvx::Handle<WorldEditMenu> editMenu;

    // After the editor, which it asks for its first tool.
    int ExecutionOrder() const override { return -40; }
    void Start() override;

    // The item enters on top (or moves there when already shown) and becomes active.
    void AddItem(const WorldItem& item);
    void SetEditButton(WorldToolButton* button, const WorldItem* item);
    void EditMenuButton();
};
