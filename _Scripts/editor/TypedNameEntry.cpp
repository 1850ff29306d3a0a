/*
 * Update hands each frame's text and edit keys to Type, which edits the UTF-8 text until Return or
 * Escape ends the entry; after that, input is ignored.
 */
#include "_Scripts/editor/TypedNameEntry.h"

#include "engine/input/Input.h"
#include "engine/io/Utf8.h"

using namespace kvx;

void TypedNameEntry::Update() {
    Type(Input::inputString(), Input::GetKeyDown(KeyCode::Backspace),
         Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter), Input::GetKeyDown(KeyCode::Escape));
}

void TypedNameEntry::Type(const std::string& typed, bool backspace, bool enter, bool escape) {
    if (entered_ || canceled_) return;
    // Backspace goes first, so at a full limit it frees room for a character typed in the same
    // frame.
    if (backspace && !text_.empty()) {
        std::u32string cps = Utf8::Decode(text_);
        cps.pop_back();
        text_ = Utf8::Encode(cps);
    }
    std::size_t count = Utf8::CodePointCount(text_);
    std::size_t pos = 0;
    while (pos < typed.size() && count < static_cast<std::size_t>(maxLength_)) {
        const char32_t c = Utf8::Next(typed, pos);
        if (c < 0x20 || c == 0x7F || c == Utf8::kReplacement) continue;  // control keys and broken bytes
        Utf8::Append(text_, c);
        ++count;
    }
    // Escape wins when both keys arrive together.
    if (escape) canceled_ = true;
    else if (enter) entered_ = true;
}
