#pragma once
// One button of the editor's palette: a palette entry, a quick-tool button, a special
// tool ("Erase", "Edit Objects"), or a variation or instrument button of the property
// menu. It shows an item (or a speaker sample) and stands for a placement of it.
#include <memory>
#include <string>

#include "_Scripts/data/Placement.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class Button;
class GameObject;
class Image;
class Text;
} // namespace kvx

class EditMenu;
class LevelEditor;
class Toolbar;

class ToolButton final : public kvx::Component {
    KVX_COMPONENT(ToolButton)
public:
    kvx::Handle<Toolbar> toolbar;
    kvx::Handle<EditMenu> editMenu;
    kvx::Handle<LevelEditor> editor;
    bool inMenu = false;      // a palette entry
    bool sampleMode = false;  // picks a speaker sample
    std::string specialTool;  // "Erase" or "Edit Objects" on the special buttons
    kvx::Handle<kvx::GameObject> pSelector;
    kvx::Handle<kvx::Button> button;
    kvx::Handle<kvx::Image> image1, image2;
    kvx::Handle<kvx::Text> label;
    int itemIndex = -1;
    // Shared with the editor while this button's item is the tool, so that property
    // changes made to the tool stay with the button.
    std::shared_ptr<Placement> placement;

    void Activate();
    void SetItem(int index);
    void SetPlacement(std::shared_ptr<Placement> newPlacement);
    // Shows a speaker sample (instrument buttons).
    void SetSample(int sample);
    void SetColor(kvx::Color color);
    void SetInteractable(bool interact);
    bool Interactable() const;

private:
    void ShowItem(int number);
};
