#include "_Scripts/editor/Keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "_Scripts/data/KVXText.h"
#include "engine/core/Log.h"
#include "engine/io/Utf8.h"
#include "engine/ui/Text.h"
#include "tests/_Scripts/editor/keyboard/KeyboardTestSupport.h"

namespace keyboardtest {
namespace {

using Keys = std::vector<std::string>;

class KeyboardTest : public KeyboardScreen {
protected:
    // An owner's text component, as the editor's hidden sign text is.
    KVXText* OwnerText(const std::string& text) {
        kvx::GameObject* o = kvx::GameObject::Create("Owner text");
        o->AddComponent<kvx::Text>();
        auto* t = o->AddComponent<KVXText>();
        t->initText = false;
        t->SetText(text);
        return t;
    }
};

// ---- typing by taps ---------------------------------------------------------------------

TEST_F(KeyboardTest, TapsTypeThroughTheEventSystemWithTheKeySound) {
    Keyboard* k = Open();
    Frame();
    TapAll(*k, {"H", "I", "Space", "5", "!"});
    EXPECT_EQ(k->currentString, "HI 5!");
    EXPECT_EQ(sounds->played, (std::vector<int>{6, 6, 6, 6, 6}));

    // A finger held on a key types it once; sliding onto the next key types that one.
    const kvx::Vector2 q = Centre(*FindKey(*k, "Q")), w = Centre(*FindKey(*k, "W"));
    input.TouchDown(1, q);
    Frame(5);
    input.TouchMove(1, w);
    Frame(5);
    input.TouchUp(1, w);
    Frame();
    EXPECT_EQ(k->currentString, "HI 5!QW");

    // A second finger on a key that is already held does not repeat it.
    input.TouchDown(1, q);
    Frame();
    input.TouchDown(2, q);
    Frame();
    input.TouchUp(2, q);
    input.TouchUp(1, q);
    Frame();
    EXPECT_EQ(k->currentString, "HI 5!QWQ");

    // A tap beside the panel types nothing, and the screen below does not get it.
    input.PressMouseButton(0, {800, 850});
    Frame();
    EXPECT_TRUE(events->IsPointerOverGameObject(0));
    input.ReleaseMouseButton(0, {800, 850});
    Frame();
    EXPECT_EQ(k->currentString, "HI 5!QWQ");
}

TEST_F(KeyboardTest, TitleKeysTypeWithTheOnlineMenuClickInsteadOfTheKeySound) {
    Keyboard* k = Open(22, scenes::KeyRouting::Title);
    Frame();
    TapAll(*k, {"N", "O"});
    EXPECT_EQ(k->currentString, "NO");
    EXPECT_TRUE(sounds->played.empty());
}

// ---- the kana modifiers -----------------------------------------------------------------

TEST_F(KeyboardTest, KanaModifiersChangeOnlyTheCharactersThatTakeThem) {
    Keyboard* k = Open();
    struct Case {
        const char* before;
        const char* key;
        const char* after;
    };
    const Case cases[] = {
        {"か", "Dashes", "が"}, {"が", "Dashes", "か"}, {"ぱ", "Dashes", "ば"}, {"ゴ", "Dashes", "コ"},
        {"ア", "Dashes", "ア"}, {"ん", "Dashes", "ん"}, {"A", "Dashes", "A"},
        {"ひ", "Circle", "ぴ"}, {"び", "Circle", "ぴ"}, {"ぴ", "Circle", "ひ"}, {"ホ", "Circle", "ポ"},
        {"か", "Circle", "か"}, {"ガ", "Circle", "カ"},  // the voicing goes, no circle fits
        {"つ", "Size", "っ"}, {"っ", "Size", "つ"}, {"ヨ", "Size", "ョ"}, {"ぉ", "Size", "お"},
        {"か", "Size", "か"}, {"ー", "Size", "ー"}, {"Ñ", "Size", "Ñ"},
        // Only the last character changes; what stands before it is kept.
        {"ABつか", "Dashes", "ABつが"}, {"ÁÉは", "Circle", "ÁÉぱ"}, {"かや", "Size", "かゃ"},
        {"", "Dashes", ""}, {"", "Circle", ""}, {"", "Size", ""},
    };
    for (const Case& c : cases) {
        k->currentString = c.before;
        k->KeyPress(c.key);
        EXPECT_EQ(k->currentString, c.after) << c.before << " " << c.key;
    }
}

TEST_F(KeyboardTest, EveryKanaTableEntryTogglesBackAndKeepsTheLength) {
    Keyboard* k = Open();
    EXPECT_EQ(k->hiraToKata.size(), 46u);
    EXPECT_EQ(k->addDashes.size(), 40u);
    EXPECT_EQ(k->addCircle.size(), 10u);
    EXPECT_EQ(k->shrink.size(), 18u);
    struct Modifier {
        const char* key;
        const Keyboard::Table& table;
    };
    for (const Modifier& m : {Modifier{"Dashes", k->addDashes}, Modifier{"Circle", k->addCircle},
                              Modifier{"Size", k->shrink}}) {
        for (const auto& [plain, changed] : m.table) {
            k->currentString = "X" + plain;
            k->KeyPress(m.key);
            ASSERT_EQ(k->currentString, "X" + changed) << m.key << " " << plain;
            k->KeyPress(m.key);
            ASSERT_EQ(k->currentString, "X" + plain) << m.key << " " << changed;
        }
    }
    for (const auto& [hira, kata] : k->hiraToKata) {
        EXPECT_EQ(kvx::Utf8::Decode(kata)[0], kvx::Utf8::Decode(hira)[0] + 96) << hira;
        EXPECT_EQ(k->kataToHira.at(kata), hira);
    }
}

TEST_F(KeyboardTest, KatakanaLayoutTypesKatakanaAndSwapsTheCaptions) {
    SetLanguage(::Language::kJapanese, std::string("ja"));
    Keyboard* k = Open();
    Frame();
    EXPECT_TRUE(Shown(*k, "あ"));  // the Japanese keyboard opens on kana
    EXPECT_FALSE(Shown(*k, "A"));
    KeyboardKey* a = FindKey(*k, "あ");
    Tap(*k, "Katakana");
    EXPECT_EQ(a->buttonText->text(), "ア");
    TapAll(*k, {"あ", "か", "Dashes", "つ", "Size"});
    EXPECT_EQ(k->currentString, "アガッ");
    Tap(*k, "ABC");
    EXPECT_FALSE(Shown(*k, "あ"));
    Tap(*k, "A");  // a Latin letter stays a Latin letter
    Tap(*k, "Hiragana");
    EXPECT_EQ(a->buttonText->text(), "あ");
    Tap(*k, "あ");
    EXPECT_EQ(k->currentString, "アガッAあ");
}

// ---- deleting and the length limit ------------------------------------------------------

TEST_F(KeyboardTest, BackRemovesOneWholeCharacter) {
    SetLanguage(::Language::kJapanese, std::string("ja"));
    Keyboard* k = Open();
    Frame();
    TapAll(*k, {"は", "Circle", "か", "Dashes", "Back"});
    EXPECT_EQ(k->currentString, "ぱ");  // the voiced kana goes at once, not its mark alone
    k->currentString = "AÑ日";
    Tap(*k, "Back");
    EXPECT_EQ(k->currentString, "AÑ");
    TapAll(*k, {"Back", "Back", "Back"});
    EXPECT_EQ(k->currentString, "");
    k->currentString = "A\xE3\x81";  // an owner's text cut inside a character
    TapAll(*k, {"Dashes", "Back"});
    EXPECT_EQ(k->currentString, "A");
}

TEST_F(KeyboardTest, TextStopsAtMaxLengthInCharacters) {
    Keyboard* k = Open(22);
    Frame();
    Tap(*k, "ACCENT");
    for (int i = 0; i < 11; ++i) TapAll(*k, {"Á", "É"});
    ASSERT_EQ(kvx::Utf8::CodePointCount(k->currentString), 22u);
    const std::string full = k->currentString;
    Tap(*k, "Ñ");
    EXPECT_EQ(k->currentString, full);
    Tap(*k, "Back");
    EXPECT_EQ(k->currentString, kvx::Utf8::Substring(full, 0, 21));

    // A key text of several characters is cut at the limit.
    k->maxLength = 4;
    k->currentString = "AB";
    k->KeyPress("CDE");
    EXPECT_EQ(k->currentString, "ABCD");
    k->maxLength = -3;  // nonsense from an owner takes nothing
    k->currentString = "";
    k->KeyPress("A");
    EXPECT_EQ(k->currentString, "");
}

// ---- handing the text over --------------------------------------------------------------

TEST_F(KeyboardTest, NormalModeLeavesTheFlagsAndTheKeyboardToTheOwner) {
    Keyboard* k = Open();
    kvx::Handle<Keyboard> alive(k);
    Frame();
    TapAll(*k, {"A", "Enter"});
    EXPECT_TRUE(k->entered);
    Frame(3);
    ASSERT_TRUE(alive);  // only the owner destroys it
    EXPECT_TRUE(k->entered);

    // An owner refusing the entry clears the flag; typing goes on.
    k->entered = false;
    TapAll(*k, {"B", "Cancel"});
    EXPECT_TRUE(k->canceled);
    EXPECT_FALSE(k->entered);
    // An owner that cannot be cancelled ignores the flag; the keyboard keeps working.
    PressKey(kvx::KeyCode::Escape);
    TapAll(*k, {"C", "Enter"});
    ASSERT_TRUE(alive);
    EXPECT_EQ(k->currentString, "ABC");
    EXPECT_TRUE(k->entered);
}

TEST_F(KeyboardTest, EscapeCancelsInNormalMode) {
    Keyboard* k = Open();
    Frame();
    PressKey(kvx::KeyCode::Escape);
    EXPECT_TRUE(k->canceled);
    EXPECT_FALSE(k->entered);
}

TEST_F(KeyboardTest, FreeModeEditsTheOwnersTextLiveAndClosesItself) {
    struct Case {
        const char* closeKey;  // "" closes by the escape key
        bool entered, canceled;
    };
    for (const Case& c : {Case{"Enter", true, false}, Case{"Cancel", false, true}, Case{"", false, true}}) {
        KVXText* owner = OwnerText("HI");
        Keyboard* k = Open(150);
        kvx::Handle<Keyboard> alive(k);
        EXPECT_FALSE(Shown(*k, ","));  // safe mode until free mode
        k->EnableFreeMode(owner);
        Frame();
        EXPECT_FALSE(k->safeMode);
        EXPECT_TRUE(k->freeBox->activeInHierarchy());
        EXPECT_EQ(k->previewText->text(), "HI");
        TapAll(*k, {",", "Space", "\"", "Y", "O", "'", "Back"});
        EXPECT_EQ(owner->text(), "HI, \"YO");  // every key reaches the owner at once
        EXPECT_EQ(k->previewText->text(), "HI, \"YO");
        if (*c.closeKey) {
            k->KeyPress(c.closeKey);
            ASSERT_TRUE(alive);  // gone at the end of the frame: still readable until then
            EXPECT_EQ(k->entered, c.entered) << c.closeKey;
            EXPECT_EQ(k->canceled, c.canceled) << c.closeKey;
            Frame();
        } else {
            PressKey(kvx::KeyCode::Escape);
        }
        EXPECT_FALSE(alive) << c.closeKey;
        EXPECT_EQ(owner->text(), "HI, \"YO");  // the text keeps what was typed
        kvx::Destroy(&owner->gameObject());
    }
}

TEST_F(KeyboardTest, FreeModeNeverCutsALongerTextItWasGiven) {
    // A sign text from another player's level may be longer than this editor allows.
    KVXText* owner = OwnerText("ABCDEFGH");
    Keyboard* k = Open(5);
    k->EnableFreeMode(owner);
    Frame();
    Tap(*k, "X");
    EXPECT_EQ(owner->text(), "ABCDEFGH");
    Type("yz");
    EXPECT_EQ(owner->text(), "ABCDEFGH");
    Tap(*k, "Back");
    EXPECT_EQ(owner->text(), "ABCDEFG");
}

TEST_F(KeyboardTest, FreeModeOnAMissingTextStartsEmpty) {
    Keyboard* k = Open();
    k->EnableFreeMode(nullptr);
    Frame();
    TapAll(*k, {"O", "K"});
    EXPECT_EQ(k->currentString, "OK");
    EXPECT_EQ(k->previewText->text(), "OK");
}

// ---- the physical keyboard --------------------------------------------------------------

TEST_F(KeyboardTest, PhysicalTypingIsFilteredAndUpperCased) {
    struct Case {
        bool freeMode;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {false, "a,b", "AB"},
        {true, "a,b", "A,B"},
        {false, "ñandú \"it's\"", "ÑANDÚ ITS"},
        {true, "ñandú \"it's\"", "ÑANDÚ \"IT'S\""},
        {false, "かな カナ ー", "かな カナ ー"},
        {false, "<b>x</b>\t\U0001F600@~\xC3", "BX/B"},  // tags, tabs, emoji, stray bytes
    };
    for (const Case& c : cases) {
        Keyboard* k = Open(40);
        if (c.freeMode) k->EnableFreeMode(nullptr);
        Frame();
        Type(c.typed);
        EXPECT_EQ(k->currentString, c.expected) << c.typed;
        kvx::Destroy(&k->gameObject());
        Frame();
    }
}

TEST_F(KeyboardTest, PhysicalAndOnScreenTypingShareOneText) {
    Keyboard* k = Open(6);
    Frame();
    Type("ab");
    Tap(*k, "C");  // the tap takes the focus away; the keyboard gives it back
    Type("d");
    EXPECT_EQ(k->currentString, "ABCD");
    PressKey(kvx::KeyCode::Backspace);
    Tap(*k, "Back");
    EXPECT_EQ(k->currentString, "AB");
    Type("cdefgh");
    EXPECT_EQ(k->currentString, "ABCDEF");
    input.PressKey(kvx::KeyCode::Return);
    Frame();
    EXPECT_TRUE(k->entered);
}

// ---- choosing and setting up the keyboard -----------------------------------------------

TEST_F(KeyboardTest, SpawnPicksTheKeyboardOfTheLanguage) {
    struct Case {
        int usedLang;
        std::string system;
        const char* keyboard;
    };
    const Case cases[] = {
        {10, std::string("en"), "Keyboard"},
        {22, std::string("ja"), "Keyboard Japanese"},
        {34, std::string("es"), "Keyboard Spanish"},
        {10, std::string("pt"), "Keyboard Spanish"},
        {22, std::string("es"), "Keyboard Spanish"},
    };
    templates = scenes::KeyboardTemplates::Build(scenes::KeyRouting::Editor);
    for (const Case& c : cases) {
        SetLanguage(c.usedLang, c.system);
        Keyboard* k = templates.Spawn();
        ASSERT_TRUE(k);
        EXPECT_EQ(k->gameObject().name(), c.keyboard) << c.usedLang;
        kvx::Destroy(&k->gameObject());
    }
    // A screen without the chosen template falls back on the standard one; without any,
    // nothing is made.
    SetLanguage(34, std::string("es"));
    EXPECT_EQ(Keyboard::Spawn(templates.standard.get(), nullptr, nullptr)->gameObject().name(), "Keyboard");
    kvx::Log::SetEcho(false);
    EXPECT_EQ(Keyboard::Spawn(nullptr, nullptr, nullptr), nullptr);
    kvx::Log::SetEcho(true);
}

TEST_F(KeyboardTest, SpanishKeyboardShowsPortugueseKeysOnAPortugueseSystem) {
    struct Case {
        std::string system;
        bool portuguese;
    };
    for (const Case& c : {Case{std::string("es"), false}, Case{std::string("pt"), true}}) {
        SetLanguage(10, c.system);
        templates = {};
        Keyboard* k = Open();
        Frame();
        EXPECT_EQ(Shown(*k, "Ç"), c.portuguese);
        EXPECT_EQ(Shown(*k, "Ñ"), !c.portuguese);
        EXPECT_EQ(Shown(*k, "¿"), !c.portuguese);
        Tap(*k, c.portuguese ? "Ç" : "Ñ");
        EXPECT_EQ(k->currentString, c.portuguese ? "Ç" : "Ñ");
        // The accent layout has every accented letter for both.
        Tap(*k, "ACCENT");
        EXPECT_FALSE(Shown(*k, "Q"));
        TapAll(*k, {"Ã", "Ñ", "ABC", "Q"});
        EXPECT_EQ(k->currentString, c.portuguese ? "ÇÃÑQ" : "ÑÃÑQ");
        kvx::Destroy(&k->gameObject());
        Frame();
    }
}

class KeyboardScreenRatioTest : public KeyboardScreen, public ::testing::WithParamInterface<std::pair<int, float>> {
protected:
    KeyboardScreenRatioTest() : KeyboardScreen({GetParam().first, 1000}) {}
};

TEST_P(KeyboardScreenRatioTest, WideScreensGetTheSmallerPanel) {
    Keyboard* k = Open();
    EXPECT_FLOAT_EQ(k->root->transform().localScale().x, GetParam().second);
    EXPECT_FLOAT_EQ(k->root->transform().localScale().y, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Ratios, KeyboardScreenRatioTest,
                         ::testing::Values(std::pair{2000, 0.8f}, std::pair{1880, 1.0f}, std::pair{1600, 1.0f}));

} // namespace
} // namespace keyboardtest
