/*
 * Numbers the bindable actions and pairs each with the name used for it in JSON. JsonEnumNames
 * ignores the value of its argument; the type alone selects this table.
 */
#pragma once
// The actions that keys are bound to. Key-binding tables are stored with the action's
// member name as the key.
#include <span>

#include "_Scripts/data/JsonBinding.h"

enum class Keybind {
    PlayLeft = 0,
    PlayRight = 1,
    PlayJump = 2,
    PlayAction = 3,
    PlayBomb = 4,
    PlaySwap = 5,
    PlayUp = 6,
    PlayDown = 7,
    // The numbering jumps from 7 to 20, so a value cannot serve as an index into kKeybindNames:
    // EditUp is 20 but sits at index 8.
    EditUp = 20,
    EditDown = 21,
    EditLeft = 22,
    EditRight = 23,
    EditItem = 24,
    EditCopy = 25,
    EditPaste = 26,
    EditStart = 27,
    EditHere = 28,
    EditUndo = 29,
};

// A new action needs a row here as well, and changing a string changes the key under which
// bindings are stored.
inline constexpr Json::EnumName<Keybind> kKeybindNames[] = {
    {Keybind::PlayLeft, "PlayLeft"},   {Keybind::PlayRight, "PlayRight"}, {Keybind::PlayJump, "PlayJump"},
    {Keybind::PlayAction, "PlayAction"}, {Keybind::PlayBomb, "PlayBomb"},   {Keybind::PlaySwap, "PlaySwap"},
    {Keybind::PlayUp, "PlayUp"},       {Keybind::PlayDown, "PlayDown"},   {Keybind::EditUp, "EditUp"},
    {Keybind::EditDown, "EditDown"},   {Keybind::EditLeft, "EditLeft"},   {Keybind::EditRight, "EditRight"},
    {Keybind::EditItem, "EditItem"},   {Keybind::EditCopy, "EditCopy"},   {Keybind::EditPaste, "EditPaste"},
    {Keybind::EditStart, "EditStart"}, {Keybind::EditHere, "EditHere"},   {Keybind::EditUndo, "EditUndo"},
};

constexpr std::span<const Json::EnumName<Keybind>> JsonEnumNames(Keybind) { return kKeybindNames; }
