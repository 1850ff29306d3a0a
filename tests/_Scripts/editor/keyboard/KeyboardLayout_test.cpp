// What the player sees: every layout of every keyboard keeps its keys on screen, apart,
// with captions that fit, and each is saved as a picture to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "_Scripts/data/KVXText.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"
#include "tests/_Scripts/editor/keyboard/KeyboardTestSupport.h"

namespace keyboardtest {
namespace {

const char* const kLongSign =
    "THE DOOR IS LOCKED. THE KEY IS IN THE CAVE BEHIND THE WATERFALL, BUT WATCH OUT FOR THE "
    "SPIKES ON THE WAY. BRING A LAMP: THE CAVE IS DARK AND THE BATS ARE HUNGRY,";

// One row of the table. The game's language number and the system's language code are set
// separately because both can matter: the Portuguese row uses number 10 like the English ones but
// has the system code pt.
struct Layout {
    const char* name;
    int usedLang;
    std::string system;
    const char* modeKey;  // pressed after opening; "" for the layout it opens on
    bool freeMode;
};

const Layout kLayouts[] = {
    {"standard-abc", 10, std::string("en"), "", false},
    {"standard-accents", 10, std::string("en"), "ACCENT", false},
    {"standard-free", 10, std::string("en"), "", true},
    {"japanese-hiragana", 22, std::string("ja"), "", false},
    {"japanese-katakana", 22, std::string("ja"), "Katakana", true},
    {"japanese-abc", 22, std::string("ja"), "ABC", false},
    {"spanish-abc", 34, std::string("es"), "", false},
    {"spanish-accents", 34, std::string("es"), "ACCENT", false},
    {"portuguese-abc", 10, std::string("pt"), "", false},
};

class KeyboardLayoutTest : public KeyboardScreen, public ::testing::WithParamInterface<kvx::Vector2Int> {
protected:
    // The event system and the renderer get the same size, so key positions, taps and pictures
    // agree. Opening is checked with EXPECT because a fatal assertion cannot be used in a
    // constructor.
    KeyboardLayoutTest() : KeyboardScreen(GetParam()) {
        kvx::RenderConfig cfg;
        cfg.offscreen = true;
        cfg.width = GetParam().x;
        cfg.height = GetParam().y;
        cfg.clearColor = kvx::Color{0.35f, 0.55f, 0.75f, 1};
        render = &engine.AddSystem<kvx::RenderSystem>(cfg);
        EXPECT_TRUE(render->Open()) << render->error();
    }

    // Shown keys inside the screen, none over another, captions within their keys.
    static void CheckKeys(Keyboard& k, const std::string& what, kvx::Vector2 screen) {
        // Holds the keys already visited. Each key is compared with those before it, so every pair
        // is tested once and no key against itself.
        std::vector<std::pair<std::string, kvx::Rect>> shown;
        for (KeyboardKey* key : k.gameObject().GetComponentsInChildren<KeyboardKey>()) {
            const kvx::Rect r = key->gameObject().GetComponent<kvx::RectTransform>()->worldRect();
            EXPECT_GE(r.xMin(), 0) << what << " " << key->key;
            EXPECT_GE(r.yMin(), 0) << what << " " << key->key;
            EXPECT_LE(r.xMax(), screen.x) << what << " " << key->key;
            EXPECT_LE(r.yMax(), screen.y) << what << " " << key->key;
            if (kvx::Text* caption = key->buttonText.get()) {
                // Captions are measured against the key's own rect, not the screen rect used
                // above, and must leave 8 units of its width free.
                const float width = key->gameObject().GetComponent<kvx::RectTransform>()->rect().width;
                EXPECT_LE(caption->preferredWidth(), width - 8) << what << " caption of " << key->key;
            }
            for (const auto& [other, o] : shown)
                EXPECT_FALSE(r.Overlaps(o)) << what << ": " << key->key << " over " << other;
            shown.emplace_back(key->key, r);
        }
    }

    kvx::RenderSystem* render = nullptr;
};

TEST_P(KeyboardLayoutTest, EveryLayoutFitsTheScreen) {
    const kvx::Vector2 screen(GetParam());
    const std::filesystem::path dir = std::filesystem::current_path() / "keyboard-shots";
    std::filesystem::create_directories(dir);
    for (const Layout& layout : kLayouts) {
        SetLanguage(layout.usedLang, layout.system);
        // Open builds templates only when none are held. Clearing them makes each layout build its
        // own under the language just set, instead of reusing those of the row before.
        templates = {};
        Keyboard* k = Open(150);
        ASSERT_TRUE(k);
        kvx::GameObject* owner = kvx::GameObject::Create("Owner text");
        owner->AddComponent<kvx::Text>();
        auto* ownerText = owner->AddComponent<KVXText>();
        ownerText->initText = false;
        if (layout.freeMode) {
            // A text of several lines: the end, where typing goes on, stays in view.
            ownerText->SetText(layout.usedLang == 22 ? "ゆうしゃの" : kLongSign);
            k->EnableFreeMode(ownerText);
        }
        Frame();
        // An empty mode key means the opening layout is the one to check, so nothing is tapped.
        if (*layout.modeKey) Tap(*k, layout.modeKey);
        // Types one more character, so that the picture shows the text after typing. Keys are
        // found by their key field, which is why the hiragana name is used even though the
        // Japanese free row is on the katakana layout.
        if (layout.freeMode) Tap(*k, layout.usedLang == 22 ? "い" : "\"");
        Frame();
        CheckKeys(*k, std::string(layout.name), screen);
        // The size is part of the name, as in standard-abc-1600x900.png, so runs for different
        // screens do not overwrite each other's pictures.
        const std::string file = std::string(layout.name) + "-" + std::to_string(GetParam().x) + "x" +
                                 std::to_string(GetParam().y) + ".png";
        EXPECT_TRUE(render->SaveScreenshot((dir / file).string()));
        // The old keyboard and its text are removed and a frame is run before the next row, which
        // shares the same engine.
        kvx::Destroy(&k->gameObject());
        kvx::Destroy(owner);
        Frame();
    }
}

// The sizes cover the shapes 16:9, 2:1 and 4:3, and each runs through the whole table.
INSTANTIATE_TEST_SUITE_P(Screens, KeyboardLayoutTest,
                         ::testing::Values(kvx::Vector2Int{1600, 900}, kvx::Vector2Int{2000, 1000},
                                           kvx::Vector2Int{1200, 900}));

} // namespace
} // namespace keyboardtest
