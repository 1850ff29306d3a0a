/*
 * Drives a text field with simulated taps, text and keys, and checks its focus, contents, hint
 * visibility and callbacks. The fixture wires one field to a label and a hint and records what
 * each callback passes. The helpers run a frame after each input change, so tests can assert
 * straight after them.
 */
#include "engine/ui/InputField.h"

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace kvx {
namespace {

class InputFieldTest : public test::UiTest {
protected:
    InputFieldTest() {
        Canvas* canvas = PixelCanvas();
        Image* box = Panel("field", canvas, 100, 100, 300, 40);
        field = box->gameObject().AddComponent<InputField>();
        label = Place("label", box, 0, 0, 300, 40)->gameObject().AddComponent<Text>();
        hint = Place("hint", box, 0, 0, 300, 40)->gameObject().AddComponent<Text>();
        hint->SetText("Enter a name");
        field->SetTextComponent(label);
        field->SetPlaceholder(hint);
        field->onEndEdit().AddListener([this](const std::string& s) { ended.push_back(s); });
        field->onSubmit().AddListener([this](const std::string& s) { submitted.push_back(s); });
    }
    void Type(const std::string& s) {
        input.TypeText(s);
        Frame();
    }
    // Press and release get separate frames, so the key is seen held for one frame.
    void Key(KeyCode k) {
        input.PressKey(k);
        Frame();
        input.ReleaseKey(k);
        Frame();
    }
    InputField* field = nullptr;
    Text* label = nullptr;
    Text* hint = nullptr;
    std::vector<std::string> ended, submitted;
};

TEST_F(InputFieldTest, TypingNeedsFocus) {
    Type("ignored");
    EXPECT_EQ(field->text(), "");
    Tap({150, 120});
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(events->currentSelectedGameObject(), &field->gameObject());
    Type("Zelmo");
    Type("ゼ");
    EXPECT_EQ(field->text(), "Zelmoゼ");
    EXPECT_EQ(label->text(), "Zelmoゼ");
    EXPECT_EQ(hint->canvasAlpha(), 0);
    Key(KeyCode::Backspace); // one character, not one byte
    EXPECT_EQ(field->text(), "Zelmo");
    // Return ends the edit through both callbacks, once each; a press elsewhere fires onEndEdit
    // alone.
    Key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(submitted, (std::vector<std::string>{"Zelmo"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"Zelmo"}));
    Type("more");
    EXPECT_EQ(field->text(), "Zelmo");
}

TEST_F(InputFieldTest, PressElsewhereEndsTheEdit) {
    Tap({150, 120});
    Type("abc");
    // Outside the field, which spans 100 to 400 across and 100 to 140 up.
    Tap({900, 800});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"abc"}));
    EXPECT_TRUE(submitted.empty());
}

TEST_F(InputFieldTest, CharacterLimitCountsCharacters) {
    field->SetCharacterLimit(3);
    field->ActivateInputField();
    // Five characters, 15 bytes in UTF-8: the three kept take 9 bytes, so a byte count would cut
    // sooner.
    Type("日本語です");
    EXPECT_EQ(field->text(), "日本語");
    // No frame runs before the check, so the hint must return at once.
    field->SetText("");
    EXPECT_EQ(hint->canvasAlpha(), 1);
}

} // namespace
} // namespace kvx
