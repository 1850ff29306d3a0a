/*
 * Edits a string from each frame's key events and typed characters while focused, and mirrors it
 * into the label and the placeholder. Text changes go through Set, which cuts, compares, stores,
 * refreshes the label and only then notifies, so listeners see the finished state. Focus ends in
 * DeactivateInputField, whether by submit, cancel, deselection, disabling or loss of
 * interactability.
 */
#include "engine/ui/InputField.h"

#include "engine/input/Input.h"
#include "engine/io/Utf8.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace kvx {

std::string InputField::Limited(std::string text) const {
    if (characterLimit_ > 0 && Utf8::CodePointCount(text) > static_cast<std::size_t>(characterLimit_))
        return Utf8::Substring(text, 0, static_cast<std::size_t>(characterLimit_));
    return text;
}

bool InputField::Set(std::string text, bool notify) {
    text = Limited(std::move(text));
    // Compared after the cut: with a limit of 3, typing "d" after "abc" changes nothing and sends
    // no event. It also stops a listener that sets the same text again from recursing.
    if (text == text_) return false;
    text_ = std::move(text);
    UpdateLabel();
    if (notify) onValueChanged_.Invoke(text_);
    return true;
}

void InputField::SetText(std::string text) { Set(std::move(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    Set(text_, true);
}

void InputField::SetTextComponent(Text* t) {
    textComponent_ = t;
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* g) {
    placeholder_ = g;
    UpdateLabel();
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent_.get()) t->SetText(text_);
    if (Graphic* p = placeholder_.get()) p->SetCanvasAlpha(text_.empty() ? 1.0f : 0.0f);
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    focused_ = true;
    if (auto* es = EventSystem::current()) es->SetSelectedGameObject(&gameObject());
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that ends the edit again does not cause a second
    // onEndEdit.
    focused_ = false;
    onEndEdit_.Invoke(text_);
}

void InputField::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    ActivateInputField();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Update() {
    if (!focused_) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    // Works on a copy so that the whole frame gives at most one onValueChanged. Backspaces come
    // first, then typed characters: "ab" with one Backspace and a typed "c" becomes "ac",
    // whichever came first.
    std::string next = text_;
    bool submit = false, cancel = false;
    for (const KeyEvent& k : Input::keyEvents()) {
        if (!k.down) continue;
        if (k.keyCode == KeyCode::Backspace) {
            const std::size_t n = Utf8::CodePointCount(next);
            if (n > 0) next = Utf8::Substring(next, 0, n - 1);
        } else if (k.keyCode == KeyCode::Return || k.keyCode == KeyCode::KeypadEnter) {
            submit = true;
        } else if (k.keyCode == KeyCode::Escape) {
            cancel = true;
        }
    }
    // Control characters never come in as typed text.
    for (std::size_t pos = 0; pos < Input::inputString().size();) {
        const char32_t c = Utf8::Next(Input::inputString(), pos);
        if (c >= 0x20 && c != 0x7F) Utf8::Append(next, c);
    }
    Set(std::move(next), true);
    // Runs after Set, so onSubmit includes characters typed in the same frame as Return. Submit
    // wins over cancel when both arrive, and cancel keeps the edited text.
    if (submit) {
        onSubmit_.Invoke(text_);
        DeactivateInputField();
    } else if (cancel) {
        DeactivateInputField();
    }
}

} // namespace kvx
