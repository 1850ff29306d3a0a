/*
 * Maps key codes to names and SDL key symbols to key codes. One table, filled from the
 * KVX_KEY_CODES list, decides both which numbers are keys and what they are called. KeyCodeFromSdl
 * consults it for character keys; other keys need a range or a case of their own there.
 */
#include "engine/input/KeyCode.h"

#include <SDL.h>

#include <array>
#include <string_view>

namespace kvx {
namespace {

// Names by code; empty where the number is no key.
const std::array<std::string_view, kKeyCodeCount>& Names() {
    static const auto table = [] {
        std::array<std::string_view, kKeyCodeCount> t{};
// Each entry views a string literal, which lives as long as the program, so the views stay valid.
// Every value in the list must be below kKeyCodeCount, as it is used as an index unchecked.
#define KVX_KEY_NAME(name, value) t[value] = #name;
        KVX_KEY_CODES(KVX_KEY_NAME)
#undef KVX_KEY_NAME
        return t;
    }();
    return table;
}

} // namespace

bool IsKnownKeyCode(int code) {
    return code >= 0 && code < kKeyCodeCount && !Names()[static_cast<std::size_t>(code)].empty();
}

std::string KeyCodeName(KeyCode code) {
    const int c = static_cast<int>(code);
    // A number without a name comes back as decimal digits, so -5 gives "-5" and the result is
    // never empty.
    if (!IsKnownKeyCode(c)) return std::to_string(c);
    return std::string(Names()[static_cast<std::size_t>(c)]);
}

KeyCode KeyCodeFromSdl(std::int32_t sdlKey) {
    // SDL's symbols for character keys are the characters themselves, as ours are.
    if (sdlKey > 0 && sdlKey < 128) return IsKnownKeyCode(sdlKey) ? static_cast<KeyCode>(sdlKey) : KeyCode::None;
    // The ranges rely on both sides numbering these keys in a row: SDLK_F5 is 4 past SDLK_F1 and
    // gives F1 + 4. F13 needs a range of its own because SDL's symbols jump after F12.
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sdlKey - SDLK_F1));
    if (sdlKey >= SDLK_F13 && sdlKey <= SDLK_F15)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F13) + (sdlKey - SDLK_F13));
    if (sdlKey >= SDLK_KP_1 && sdlKey <= SDLK_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (sdlKey - SDLK_KP_1));
    // Keypad 0 stands here because SDL numbers it after 9, not before 1. Symbols not listed, F16
    // onward included, become None.
    switch (sdlKey) {
    case SDLK_KP_0: return KeyCode::Keypad0;
    case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_KP_EQUALS: return KeyCode::KeypadEquals;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_NUMLOCKCLEAR: return KeyCode::NumLock;
    case SDLK_CAPSLOCK: return KeyCode::CapsLock;
    case SDLK_SCROLLLOCK: return KeyCode::ScrollLock;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RGUI: return KeyCode::RightWindows;
    case SDLK_LGUI: return KeyCode::LeftWindows;
    case SDLK_MODE: return KeyCode::AltGr;
    case SDLK_HELP: return KeyCode::Help;
    case SDLK_PRINTSCREEN: return KeyCode::Print;
    case SDLK_SYSREQ: return KeyCode::SysReq;
    case SDLK_PAUSE: return KeyCode::Pause;
    case SDLK_MENU:
    case SDLK_APPLICATION: return KeyCode::Menu;
    case SDLK_CLEAR: return KeyCode::Clear;
    default: return KeyCode::None;
    }
}

} // namespace kvx
