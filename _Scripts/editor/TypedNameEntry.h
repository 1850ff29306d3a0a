#pragma once
// A level name typed on a physical keyboard: printable text is added up to the length
// limit, Backspace takes back one character, Return enters and Escape cancels. Limits
// and Backspace count characters (code points), never bytes.
#include <string>

#include "_Scripts/editor/LevelEditor.h"

class TypedNameEntry final : public INameEntry {
public:
    explicit TypedNameEntry(int maxLength) : maxLength_(maxLength) {}

    void Update() override;
    std::string CurrentString() const override { return text_; }
    bool Entered() const override { return entered_; }
    bool Canceled() const override { return canceled_; }
    void Close() override {}

    // One frame of typing: the text typed this frame and the edit keys pressed.
    void Type(const std::string& typed, bool backspace, bool enter, bool escape);

private:
    int maxLength_;
    std::string text_;
    bool entered_ = false, canceled_ = false;
};
