#pragma once
// A one-line text entry. A press focuses it (and selects it); while focused it takes the
// text typed each frame from kvx::Input, Backspace removes the last character, Return
// submits and ends the edit, Escape ends it. Deselecting or hiding it ends the edit too.
//
// The text is shown in textComponent; the placeholder shows while the text is empty.
// characterLimit (0: none) counts characters, not bytes.
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace kvx {

class Text;

class InputField final : public Selectable, public IPointerClickHandler {
    KVX_COMPONENT(InputField)
public:
    const std::string& text() const { return text_; }
    // Cut to the character limit; onValueChanged runs when the text changes.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);

    Text* textComponent() const { return textComponent_.get(); }
    void SetTextComponent(Text* t);
    Graphic* placeholder() const { return placeholder_.get(); }
    void SetPlaceholder(Graphic* g);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    UiEvent<const std::string&>& onValueChanged() { return onValueChanged_; }
    UiEvent<const std::string&>& onEndEdit() { return onEndEdit_; }
    UiEvent<const std::string&>& onSubmit() { return onSubmit_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerClick(PointerEventData&) override {}
    void OnDeselect() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::string Limited(std::string text) const;
    bool Set(std::string text, bool notify);
    void UpdateLabel();

    std::string text_;
    int characterLimit_ = 0;
    Handle<Text> textComponent_;
    Handle<Graphic> placeholder_;
    bool focused_ = false;
    UiEvent<const std::string&> onValueChanged_;
    UiEvent<const std::string&> onEndEdit_;
    UiEvent<const std::string&> onSubmit_;
};

} // namespace kvx
