/*
 * Checks which key label a prompt shows and how large it is drawn. The play keys are written into
 * PlayMode, while two replaceable functions supply the editor's keys and the world start key. Each
 * case builds a prompt with a label and a shadow, and one engine frame fills both texts, so
 * everything must be set before that frame.
 */
#include "_Scripts/play/ButtonPrompt.h"

#include <gtest/gtest.h>

#include "_Scripts/play/PlayMode.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using namespace kvx;

constexpr int Code(KeyCode k) { return static_cast<int>(k); }

TEST(ButtonPromptTest, ShowsTheFirstBoundKeyLargeWhenItIsOneCharacter) {
    Engine engine;
    PlayMode::C_Action_1 = Code(KeyCode::X);
    PlayMode::C_Bomb_1 = Code(KeyCode::Return);
    PlayMode::C_Swap_1 = Code(KeyCode::Alpha1);
    // Answers Z for undo and Tab for any other bind, so asking for the wrong one would show in the
    // label.
    ButtonPrompt::editorKeyCode = [](Keybind b) { return b == Keybind::EditUndo ? Code(KeyCode::Z) : Code(KeyCode::Tab); };
    ButtonPrompt::worldStartKeyCode = [] { return Code(KeyCode::Return); };
    struct Case {
        Keybind bind;
        bool world;
        const char* label;
        int size;
    };
    // A label of one character, or none, takes size 70; the five letters of "ENTER" take 40.
    const Case cases[] = {
        {Keybind::PlayAction, false, "X", 70},
        {Keybind::PlayBomb, false, "ENTER", 40},
        {Keybind::PlaySwap, false, "1", 70},
        {Keybind::EditUndo, false, "Z", 70},
        {Keybind::PlayLeft, false, "", 70},       // no prompt shows the move keys
        {Keybind::PlayLeft, true, "ENTER", 40},   // a world prompt shows the start key
    };
    for (const Case& c : cases) {
        GameObject* o = GameObject::Create("Prompt");
        auto* prompt = o->AddComponent<ButtonPrompt>();
        prompt->bind = c.bind;
        prompt->world = c.world;
        prompt->text1 = RectTransform::Create("Label", &o->transform())->gameObject().AddComponent<Text>();
        prompt->text2 = RectTransform::Create("Shadow", &o->transform())->gameObject().AddComponent<Text>();
        engine.RunFrames(1);
        EXPECT_EQ(prompt->text1->text(), c.label) << static_cast<int>(c.bind);
        EXPECT_EQ(prompt->text2->text(), c.label);
        EXPECT_EQ(prompt->text1->fontSize(), c.size) << c.label;
        EXPECT_EQ(prompt->text2->fontSize(), c.size);
    }
    // Both functions are static and would outlive this test. Clearing them also sets up the last
    // check.
    ButtonPrompt::editorKeyCode = nullptr;
    ButtonPrompt::worldStartKeyCode = nullptr;
    EXPECT_EQ(ButtonPrompt::Label(Keybind::EditItem, false), "") << "no editor: an empty prompt";
}

} // namespace
