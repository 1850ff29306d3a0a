#pragma once
// The item palette: a panel that slides out over the editing view with one button per
// catalogue item in two inventories (blocks and effects), each scrolled by dragging, and
// the quick-tool column of the items chosen last, most recent first. Its layout is chosen
// once from the screen's aspect ratio: a wide screen gets two quick-tool rows and one
// column per section, a narrower one a single row and rows of six.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class GameObject;
class RectTransform;
class Text;
} // namespace kvx

class Item;
class LevelEditor;
class ToolButton;

class Toolbar final : public kvx::Component {
    KVX_COMPONENT(Toolbar)
public:
    static constexpr float kWideAspect = 1.7277778f;
    static constexpr int kSections = 9;
    static constexpr float kRowStep = 155;  // a button row of the inventory, in scroll units

    // ---- scene wiring ----
    kvx::Handle<kvx::RectTransform> toolBack, menuBack, toolInventory, effectInventory, itemPanel, sectionSelect;
    kvx::Handle<kvx::RectTransform> infoBack, toolUpArrow, toolDownArrow;
    kvx::Handle<kvx::GameObject> black, rowButton, backButton, blockButton, effectButton, openButton, pauseButton;
    kvx::Handle<kvx::Text> rowButtonText, infoText;
    std::vector<kvx::Handle<kvx::GameObject>> toolText;
    std::vector<kvx::Handle<kvx::GameObject>> rows;
    std::vector<kvx::Handle<ToolButton>> toolButtons;
    kvx::Handle<ToolButton> toolButtonTemplate, effectButtonTemplate;
    kvx::Handle<LevelEditor> editor;

    // ---- state ----
    kvx::Handle<kvx::RectTransform> currentInventory;
    float arrowOffset = 0;
    int arrowDir = 1;
    float upY = 0, downY = 0;
    int maxWidth = 1200;
    int minWidth = 170;
    int toolRows = 1;
    int maxLength = 0, maxLengthB = 0, maxLengthE = 0;
    bool open = false;
    int speedMult = 4;
    float maxScroll = 0, maxScrollB = 0, maxScrollE = 0;
    // The slide: the panel's width moves toward targetWidth; one state, so a close that
    // comes during the opening simply turns it round.
    float targetWidth = 0;
    bool wide = false;
    bool firstTouchFrame = false, touching = false;
    kvx::Vector2 touchPos, touchLast, firstToolPos;
    float speed = 0;
    // The pointer test of the scroll area; a test may put its own.
    std::vector<kvx::Handle<ToolButton>> blockButtons, effectButtons;

    // The layout a screen of this aspect ratio gets.
    static bool WideLayout(float aspectRatio) { return aspectRatio >= kWideAspect; }
    // Button places: n-th button of a narrow inventory; row r of column c of a wide one.
    static kvx::Vector2 NarrowPos(int n) { return {static_cast<float>(n % 6) * 155 + 20, -static_cast<float>(n / 6) * 150 - 10}; }
    static kvx::Vector2 WidePos(int column, int row) { return {static_cast<float>(column) * 165 + 20, static_cast<float>(row) * -155 - 10}; }
    static float MaxScrollFor(int rowsOfButtons) { return static_cast<float>(rowsOfButtons) * kRowStep - 930; }

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // Builds the inventories for the screen's layout (once).
    void Build();
    void OpenToolbar();
    void CloseToolbar();
    void SetToBlock(bool fromButton);
    void SetToEffect(bool fromButton);
    void ToggleRowCount();
    void SetRowCount(int count);
    void AddItemButton(const Item& item);
    void AddItem(const Item& item);
    void UpdateInteractable();
    // The panel's width now.
    float Width() const;
    bool Built() const { return built_; }

private:
    void ShowControls(bool show);
    void Slide(float dt);
    void ScrollStep();
    void SetScroll(float y);
    float ScrollY() const;
    bool built_ = false;
};
