// The level name typed on the on-screen keyboard: taps on its keys, Enter and Cancel.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "EditorTestSupport.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/editor/Keyboard.h"
#include "_Scripts/editor/KeyboardKey.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace kvx;

namespace {

// Finds the on-screen keyboard in the scene and taps its keys through scripted mouse input, so the
// editor's tools get the chance to react to a tap as well.
class EditorNameKeyboardTest : public editortest::EditorTest {
protected:
    // Searches anew on each call and gives null once the keyboard is gone, so no pointer is kept
    // past Enter or Cancel, which destroy its object.
    static Keyboard* OpenKeyboard() {
        for (GameObject* o : Engine::Current().SceneObjects())
            if (auto* k = o->GetComponentInChildren<Keyboard>()) return k;
        return nullptr;
    }
    // A tap of the mouse on the shown key sending `text`: down one frame, up the next.
    void Tap(const std::string& text) {
        Keyboard* k = OpenKeyboard();
        ASSERT_NE(k, nullptr);
        for (KeyboardKey* key : k->gameObject().GetComponentsInChildren<KeyboardKey>()) {
            // Hidden or disabled keys are passed over, so the tap lands on one the player could
            // press.
            if (key->key != text || !key->isActiveAndEnabled()) continue;
            const Vector2 at = key->gameObject().GetComponent<RectTransform>()->worldRect().center();
            const int f = session->script().frame();
            // Both events are placed relative to the current frame, and the two frames run next
            // play them out, so the button is up again before another tap.
            session->script().At(f).MouseMove(at).MouseDown(0, at).At(f + 1).MouseUp(0, at);
            session->RunFrames(2);
            return;
        }
        ADD_FAILURE() << "no shown key " << text;
    }
};

TEST_F(EditorNameKeyboardTest, ANewLevelIsSavedUnderTheTappedName) {
    struct Case {
        const char* what;
        std::vector<std::string> taps;
        std::optional<std::string> saved;  // the listed name of slot 0; none: not saved
    };
    // In the first case Back removes the first E and the second one replaces it, giving CAV E;
    // Enter on an empty text saves as NO NAME.
    const Case cases[] = {
        {"typed name", {"C", "A", "V", "Space", "E", "Back", "E", "Enter"}, "CAV E"},
        {"empty name", {"Enter"}, "NO NAME"},
        {"cancelled", {"C", "Cancel"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelEditor& e = Open();
        const int before = Layer({5, 1}, 0);
        // With no slot yet, saving opens the keyboard instead of writing the level at once.
        e.SaveLevel();
        session->RunFrames(1);
        ASSERT_NE(OpenKeyboard(), nullptr);
        EXPECT_TRUE(e.newSaveMenu->activeSelf());
        EXPECT_FALSE(e.toolCanvas->activeSelf());
        for (const std::string& key : c.taps) Tap(key);
        session->RunFrames(2);
        EXPECT_FALSE(e.keyboard);
        EXPECT_EQ(OpenKeyboard(), nullptr) << "the keyboard's object is destroyed";
        EXPECT_FALSE(e.newSaveMenu->activeSelf());
        EXPECT_TRUE(e.toolCanvas->activeSelf());
        EXPECT_EQ(e.autoChanges, 0) << "the taps on the keys drew nothing";
        EXPECT_EQ(Layer({5, 1}, 0), before);
        // Loaded from storage again, so the check covers what was written and not the editor's own
        // state.
        const PlayerProfile profile = SaveLoad::LoadProfile();
        const std::string* listed = profile.LevelList().Find(0);
        if (c.saved) {
            EXPECT_EQ(GameVar::levelNumber, 0);
            ASSERT_NE(listed, nullptr);
            EXPECT_EQ(*listed, *c.saved);
        } else {
            EXPECT_EQ(GameVar::levelNumber, -1);
            EXPECT_EQ(listed, nullptr);
        }
        // The next case needs slot 0 free again: with the old folder left, the cancelled case
        // would still find a name listed there. The session goes first, before its files are
        // removed.
        session.reset();
        editortest::ResetEditorState();
        std::filesystem::remove_all(folder);
    }
}

// A rename from the level menu: the menu stays in charge of the tools, hidden until it
// closes, and the slot takes the new name.
TEST_F(EditorNameKeyboardTest, ARenameFromTheLevelMenuKeepsTheToolsHidden) {
    LevelEditor& e = Open();
    // A first save gives the level slot 0 and the name A, which the rename then replaces.
    e.SaveLevel();
    session->RunFrames(1);
    Tap("A");
    Tap("Enter");
    ASSERT_EQ(GameVar::levelNumber, 0);
    e.OpenMainMenu();
    ASSERT_TRUE(e.renameButton->activeSelf());
    e.RenameButton();
    session->RunFrames(1);
    Tap("B");
    Tap("Enter");
    session->RunFrames(1);
    EXPECT_TRUE(e.mainMenu->activeSelf());
    EXPECT_FALSE(e.toolCanvas->activeSelf()) << "no tools over the open menu";
    const PlayerProfile profile = SaveLoad::LoadProfile();
    const std::string* listed = profile.LevelList().Find(0);
    ASSERT_NE(listed, nullptr);
    // B and not AB: the keyboard did not start from the old name.
    EXPECT_EQ(*listed, "B");
    e.CloseMainMenu();
    EXPECT_TRUE(e.toolCanvas->activeSelf());
}

// The keyboard over the editor, to look at.
TEST_F(EditorNameKeyboardTest, Screenshot) {
    LevelEditor& e = Open(-1, true);
    e.SaveLevel();
    session->RunFrames(1);
    Tap("K");
    Tap("V");
    session->RunFrames(1);
    EXPECT_TRUE(session->Screenshot((folder / "editor_name_keyboard.png").string()));
    std::filesystem::copy_file(folder / "editor_name_keyboard.png", "/tmp/wire_editor_name_keyboard.png",
                               std::filesystem::copy_options::overwrite_existing);
    // Enter is not tapped, so this reads the text while the keyboard is still open.
    EXPECT_EQ(e.newSaveText->text(), "KV");
}

} // namespace
