/*
 * Turns a binding into a key code, the code into a key name, and writes that name to the label and
 * its shadow at start. Editor and world prompts get their code from installed functions, which
 * must be in place before a prompt starts.
 */
#include "_Scripts/play/ButtonPrompt.h"

#include <optional>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/ui/Text.h"

std::function<int(Keybind)> ButtonPrompt::editorKeyCode;
std::function<int()> ButtonPrompt::worldStartKeyCode;

namespace {

std::optional<int> KeyCodeFor(Keybind bind, bool world) {
    // The world flag wins over the binding, which is then not looked at.
    if (world) {
        if (ButtonPrompt::worldStartKeyCode) return ButtonPrompt::worldStartKeyCode();
        return std::nullopt;
    }
    switch (bind) {
    case Keybind::PlayAction: return PlayMode::C_Action_1;
    case Keybind::PlayBomb: return PlayMode::C_Bomb_1;
    case Keybind::PlaySwap: return PlayMode::C_Swap_1;
    case Keybind::EditItem:
    case Keybind::EditCopy:
    case Keybind::EditPaste:
    case Keybind::EditStart:
    case Keybind::EditHere:
    case Keybind::EditUndo:
        if (ButtonPrompt::editorKeyCode) return ButtonPrompt::editorKeyCode(bind);
        return std::nullopt;
    default: return std::nullopt;
    }
}

// Counts UTF-8 characters by skipping continuation bytes, so a two-byte letter gives 1 where
// size() gives 2.
std::size_t Characters(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

} // namespace

std::string ButtonPrompt::Label(Keybind bind, bool world) {
    const std::optional<int> code = KeyCodeFor(bind, world);
    return code ? GameVar::GetKeyName(*code) : std::string();
}

void ButtonPrompt::Start() {
    const std::string label = Label(bind, world);
    // An empty label counts as 0 and takes the large size too.
    const int size = Characters(label) < 2 ? kLargeSize : kSmallSize;
    for (kvx::Text* t : {text1.get(), text2.get()})
        if (t) {
            t->SetText(label);
            t->SetFontSize(size);
        }
}
