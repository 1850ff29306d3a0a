/*
 * Pins the numbers and names of key codes and the translation of SDL keys into them. The first
 * test walks one table in which each row is checked three ways: code to number, code to name, and
 * number to "is this a key". It then feeds in numbers that belong to no key. The second test goes
 * from SDL keycodes to the same codes, with None as the answer for keys that have no counterpart.
 */
#include "engine/input/KeyCode.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace kvx {
namespace {

// Saved key bindings store these numbers, so they may never move.
TEST(KeyCode, NumberingAndNamesMatchWhatSavedBindingsHold) {
    struct Case {
        KeyCode code;
        // The literal number a saved binding holds, written out here so that a renumbered enum
        // cannot agree with itself.
        int value;
        const char* name;
    };
    // Runs of keys are mostly checked at their ends. Alpha0 is 48 and Alpha9 is 48 + 9 = 57; F1 is
    // 282 and F15 is 282 + 14 = 296. If a run counts up implicitly, an enumerator slipped into it
    // shifts the end and fails here.
    const Case cases[] = {
        {KeyCode::None, 0, "None"},          {KeyCode::Backspace, 8, "Backspace"}, {KeyCode::Tab, 9, "Tab"},
        {KeyCode::Return, 13, "Return"},     {KeyCode::Escape, 27, "Escape"},      {KeyCode::Space, 32, "Space"},
        {KeyCode::Exclaim, 33, "Exclaim"},   {KeyCode::Quote, 39, "Quote"},        {KeyCode::Plus, 43, "Plus"},
        {KeyCode::Comma, 44, "Comma"},       {KeyCode::Minus, 45, "Minus"},        {KeyCode::Period, 46, "Period"},
        {KeyCode::Slash, 47, "Slash"},       {KeyCode::Alpha0, 48, "Alpha0"},      {KeyCode::Alpha9, 57, "Alpha9"},
        {KeyCode::Semicolon, 59, "Semicolon"}, {KeyCode::Equals, 61, "Equals"},  {KeyCode::Question, 63, "Question"},
        {KeyCode::LeftBracket, 91, "LeftBracket"}, {KeyCode::Backslash, 92, "Backslash"},
        {KeyCode::RightBracket, 93, "RightBracket"}, {KeyCode::A, 97, "A"},      {KeyCode::C, 99, "C"},
        {KeyCode::D, 100, "D"},              {KeyCode::E, 101, "E"},               {KeyCode::M, 109, "M"},
        {KeyCode::N, 110, "N"},              {KeyCode::S, 115, "S"},               {KeyCode::V, 118, "V"},
        {KeyCode::W, 119, "W"},              {KeyCode::X, 120, "X"},               {KeyCode::Z, 122, "Z"},
        {KeyCode::Delete, 127, "Delete"},    {KeyCode::Keypad0, 256, "Keypad0"},   {KeyCode::Keypad9, 265, "Keypad9"},
        {KeyCode::KeypadPeriod, 266, "KeypadPeriod"}, {KeyCode::KeypadEnter, 271, "KeypadEnter"},
        {KeyCode::KeypadEquals, 272, "KeypadEquals"}, {KeyCode::Up, 273, "Up"},  {KeyCode::Down, 274, "Down"},
        {KeyCode::Right, 275, "Right"},      {KeyCode::Left, 276, "Left"},         {KeyCode::Insert, 277, "Insert"},
        {KeyCode::PageDown, 281, "PageDown"}, {KeyCode::F1, 282, "F1"},            {KeyCode::F15, 296, "F15"},
        {KeyCode::NumLock, 300, "NumLock"},  {KeyCode::CapsLock, 301, "CapsLock"}, {KeyCode::ScrollLock, 302, "ScrollLock"},
        {KeyCode::RightShift, 303, "RightShift"}, {KeyCode::LeftShift, 304, "LeftShift"},
        {KeyCode::RightControl, 305, "RightControl"}, {KeyCode::LeftControl, 306, "LeftControl"},
        {KeyCode::RightAlt, 307, "RightAlt"}, {KeyCode::LeftAlt, 308, "LeftAlt"}, {KeyCode::Mouse0, 323, "Mouse0"},
        {KeyCode::Mouse6, 329, "Mouse6"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(c.code), c.value) << c.name;
        EXPECT_EQ(KeyCodeName(c.code), c.name) << c.value;
        // Takes the plain int, so a number read from storage can be tested before it is cast to a
        // key.
        EXPECT_TRUE(IsKnownKeyCode(c.value)) << c.name;
    }
    // A stored number that is no key keeps its digits as a name.
    EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(200)), "200");
    // One number below zero and one far above the table: a lookup that used the number as an index
    // would have to check both bounds.
    EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(-5)), "-5");
    EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(100000)), "100000");
    // 200 lies between Delete (127) and Keypad0 (256), so a test against the lowest and highest
    // code would not be enough.
    EXPECT_FALSE(IsKnownKeyCode(200));
}

TEST(KeyCode, SdlKeysMapOntoTheClassicCodes) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode code;
    };
    // SDL gives printable keys their character value, so SDLK_a is already 97, but other keys are
    // a scancode with bit 30 set: SDLK_UP is 1073741906 and must become 273. SDL also places
    // keypad 0 after keypad 9, and F13 apart from F12, so rows sit on both sides of those breaks.
    const Case cases[] = {
        {SDLK_a, KeyCode::A},           {SDLK_z, KeyCode::Z},
        {SDLK_0, KeyCode::Alpha0},      {SDLK_SPACE, KeyCode::Space},
        {SDLK_RETURN, KeyCode::Return}, {SDLK_BACKSPACE, KeyCode::Backspace},
        {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_DELETE, KeyCode::Delete},
        {SDLK_QUOTE, KeyCode::Quote},   {SDLK_LEFTBRACKET, KeyCode::LeftBracket},
        {SDLK_KP_0, KeyCode::Keypad0},  {SDLK_KP_7, KeyCode::Keypad7},
        {SDLK_KP_ENTER, KeyCode::KeypadEnter}, {SDLK_KP_PERIOD, KeyCode::KeypadPeriod},
        {SDLK_UP, KeyCode::Up},         {SDLK_LEFT, KeyCode::Left},
        {SDLK_F1, KeyCode::F1},         {SDLK_F12, KeyCode::F12},
        {SDLK_F13, KeyCode::F13},       {SDLK_F15, KeyCode::F15},
        {SDLK_LSHIFT, KeyCode::LeftShift}, {SDLK_RSHIFT, KeyCode::RightShift},
        {SDLK_LCTRL, KeyCode::LeftControl}, {SDLK_RALT, KeyCode::RightAlt},
        {SDLK_CAPSLOCK, KeyCode::CapsLock}, {SDLK_PAGEDOWN, KeyCode::PageDown},
        {SDLK_AUDIOPLAY, KeyCode::None}, {SDLK_F16, KeyCode::None},
        {SDLK_UNKNOWN, KeyCode::None},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyCodeFromSdl(c.sdl), c.code) << SDL_GetKeyName(c.sdl);
}

} // namespace
} // namespace kvx
