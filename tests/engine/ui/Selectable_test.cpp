/*
 * Follows one button through pressed, selected and disabled, checking at each step that the tint
 * reaches the image's draw colour only.
 */
#include "engine/ui/Selectable.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace kvx {
namespace {

// The state tint goes on the target graphic's draw colour; the colour the game set stays.
using SelectableTest = test::UiTest;

TEST_F(SelectableTest, StateTintsTheTargetGraphic) {
    Canvas* canvas = PixelCanvas();
    Image* img = Panel("button", canvas, 0, 0, 100, 100);
    img->SetColor({1, 0, 0, 1});
    auto* button = img->gameObject().AddComponent<Button>();
    ColorBlock colors;
    colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    colors.disabledColor = {1, 1, 1, 0.25f};
    button->SetColors(colors);
    // Nobody sets the target: the button picks up the image on its own object.
    EXPECT_EQ(button->targetGraphic(), img);

    input.TouchDown(1, {50, 50});
    Frame();
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
    // The tint is multiplied in per channel: red 1 * 0.5, alpha 1 * 1.
    EXPECT_EQ(img->drawColor(), (Color{0.5f, 0, 0, 1}));
    EXPECT_EQ(img->color(), (Color{1, 0, 0, 1}));
    input.TouchUp(1, {50, 50});
    Frame();
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Selected);

    button->SetInteractable(false);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled);
    EXPECT_EQ(img->drawColor(), (Color{1, 0, 0, 0.25f}));
    // Disabling the button also drops the selection that the release gave it.
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);

    // Without a transition the tint goes at once, although the button is still disabled.
    button->SetTransition(Selectable::Transition::None);
    EXPECT_EQ(img->drawColor(), (Color{1, 0, 0, 1}));
}

} // namespace
} // namespace kvx
