#pragma once
// What the file operations need of the two editors. The level editor and the world
// editor implement these; tests use fakes. SaveLoad reaches the editor of the current
// scene through EditorLinks, which the scenes fill (none outside an editor).
#include <functional>
#include <string>

class LevelData;

// The saving phases an editor shows; it sets 0 itself when its menu opens.
enum SavingPhase : int { kSaving = 1, kSaved = 2, kSaveFailed = -1 };

class ILevelEditorSaves {
public:
    virtual ~ILevelEditorSaves() = default;
    // Opens the name keyboard; the entered name is saved later (SaveNewLevel or SaveLevel).
    virtual void NewLevelName() = 0;
    // kSaving while a save's file and previews are being written, kSaved when written,
    // kSaveFailed when the file could not be written (the slot keeps what it held).
    virtual void SetSavingPhase(int phase) = 0;
    // Position 0-3 of the next periodic autosave within the current section.
    virtual int NextAutoSlot() const = 0;
    virtual void SetNextAutoSlot(int slot) = 0;
    // The name and flags of the level file as the editor loaded it.
    virtual std::string LoadedName() const = 0;
    virtual bool LoadedUp() const = 0;
    virtual bool LoadedUp2() const = 0;
    virtual bool LoadedSaved() const = 0;
    // The two areas being edited.
    virtual const LevelData& MainData() const = 0;
    virtual const LevelData& SubData() const = 0;
};

class IWorldEditorSaves {
public:
    virtual ~IWorldEditorSaves() = default;
    // Opens the name keyboard; the entered name is saved later (SaveNewWorld or SaveWorld).
    virtual void NewWorldName() = 0;
    // As for the level editor.
    virtual void SetSavingPhase(int phase) = 0;
    // The lives set for the world being edited.
    virtual int Lives() const = 0;
};

struct EditorLinks {
    // The level editor of "Editor Scene" and the world editor of "World Edit", or none.
    static inline std::function<ILevelEditorSaves*()> levelEditor;
    static inline std::function<IWorldEditorSaves*()> worldEditor;

    static ILevelEditorSaves* LevelEditor() { return levelEditor ? levelEditor() : nullptr; }
    static IWorldEditorSaves* WorldEditor() { return worldEditor ? worldEditor() : nullptr; }
};
