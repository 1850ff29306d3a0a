/*
 * Checks how text widgets change between a Latin and a Japanese font as their characters change,
 * and how a KVXText component passes text, font and colour to the Text widgets beneath it. The
 * fixture installs a language component in GameVar::adManager, and the tests read the expected
 * fonts from it and switch the language through its usedLang field. Going to Japanese multiplies
 * the font size by 1.4 and going back has to undo that exactly. Some tests call GameVar directly,
 * while others go through KVXText and, where Start matters, run one engine frame.
 */
#include "_Scripts/data/KVXText.h"

#include <gtest/gtest.h>

#include <string>

#include "_Scripts/data/GameVar.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Typeface.h"

namespace {

const std::string kKana = "\u3053\u3093\u306b\u3061\u306f";

// The language and fonts that the advertising component shows the rest of the system.
class TestLanguage final : public kvx::Component, public AdManagerBase {
    KVX_COMPONENT(TestLanguage)
};

// The engine is a member, so it exists before SetUp creates objects and is destroyed only after
// TearDown has run.
struct TextScene : ::testing::Test {
    kvx::Engine engine;
    TestLanguage* language = nullptr;

    void SetUp() override {
        language = kvx::GameObject::Create("language")->AddComponent<TestLanguage>();
        language->eFont = kvx::Typeface::Latin();
        language->jFont = kvx::Typeface::Japanese();
        GameVar::adManager = language;
    }
    // GameVar::adManager is global and would otherwise still point at this test's component when
    // the next test begins.
    void TearDown() override { GameVar::adManager = nullptr; }

    static kvx::Text* Widget(const char* name, kvx::Transform* parent, int size) {
        kvx::Text* t = kvx::RectTransform::Create(name, parent)->gameObject().AddComponent<kvx::Text>();
        t->SetFontSize(size);
        return t;
    }
};

// Four rounds per size would expose a size that drifts a little with each switch.
TEST_F(TextScene, FontFollowsTheCharactersAndSizesSurviveEveryRoundTrip) {
    for (int size = 8; size <= 60; ++size) {
        kvx::GameObject* label = kvx::GameObject::Create("label");
        kvx::Text* widget = Widget("text", &label->transform(), size);
        KVXText* k = label->AddComponent<KVXText>();
        k->initText = false;
        for (int round = 0; round < 4; ++round) {
            k->SetText(kKana);
            ASSERT_EQ(widget->font(), language->jFont) << size;
            ASSERT_EQ(widget->fontStyle(), kvx::FontStyle::Bold);
            // The cast drops the fraction: size 9 gives 12.6 and so 12. Dividing 12 by 1.4 gives
            // about 8.57, so truncating that would not bring 9 back.
            ASSERT_EQ(widget->fontSize(), static_cast<int>(static_cast<float>(size) * 1.4f)) << size;
            k->SetText(kKana + "!");  // same kind again: no further growth
            ASSERT_EQ(widget->fontSize(), static_cast<int>(static_cast<float>(size) * 1.4f)) << size;
            k->SetText("Player One");
            ASSERT_EQ(widget->font(), language->eFont) << size;
            ASSERT_EQ(widget->fontStyle(), kvx::FontStyle::Normal);
            ASSERT_EQ(widget->fontSize(), size) << "round " << round;
        }
        EXPECT_EQ(widget->text(), "Player One");
        kvx::Destroy(label);
    }
}

TEST_F(TextScene, DirectSwitchingOfAWidget) {
    kvx::GameObject* label = kvx::GameObject::Create("label");
    kvx::Text* widget = Widget("text", &label->transform(), 20);
    GameVar::ConvertText(widget);
    EXPECT_EQ(widget->fontSize(), 28);
    GameVar::ConvertText(widget);  // already Japanese: unchanged
    EXPECT_EQ(widget->fontSize(), 28);
    GameVar::RevertText(widget);
    EXPECT_EQ(widget->fontSize(), 20);
    GameVar::RevertText(widget);
    EXPECT_EQ(widget->fontSize(), 20);

    // Resized while Japanese: the size it had is no longer known, so it is divided.
    GameVar::ConvertText(widget, 1.4f);
    widget->SetFontSize(42);
    GameVar::RevertText(widget, 1.4f);
    EXPECT_EQ(widget->fontSize(), 30);
    // The widget becomes Japanese through its font alone, with no ConvertText before it, so 29 has
    // to be divided: 29 / 1.4 is about 20.7.
    widget->SetFont(language->jFont);
    widget->SetFontSize(29);
    GameVar::RevertText(widget);  // one-argument form rounds up
    EXPECT_EQ(widget->fontSize(), 21);

    // There is nothing to assert here; the test passes if both calls return on a null widget.
    GameVar::ConvertText(nullptr);
    GameVar::RevertText(nullptr, 1.4f);
}

TEST_F(TextScene, DrivesEveryWidgetBeneathItAndPicksTheLanguageList) {
    kvx::GameObject* button = kvx::GameObject::Create("button");
    kvx::Text* first = Widget("caption", &button->transform(), 20);
    kvx::Text* shadow = Widget("shadow", &first->transform(), 30);
    // The shadow is a grandchild of the button and inactive, so a search limited to direct
    // children or active objects would miss it.
    shadow->gameObject().SetActive(false);
    KVXText* k = button->AddComponent<KVXText>();
    k->englishText = {"Play", "Edit"};
    k->japaneseText = {"\u3042\u305d\u3076", "\u3078\u3093\u3057\u3085\u3046"};
    k->spanishText = {"Jugar", "Editar"};
    k->portuText = {"Jogar", "Editar"};
    engine.RunFrames(1);  // Start shows entry 0
    EXPECT_EQ(first->text(), "Play");
    EXPECT_EQ(shadow->text(), "Play");

    struct Case {
        int lang;
        const char* expected;
    };
    // 22 selects the Japanese list, 28 the Spanish and 34 the Portuguese; 10 and 7 have no list
    // here and fall back to English.
    for (Case c : {Case{22, "\u3078\u3093\u3057\u3085\u3046"}, Case{28, "Editar"}, Case{34, "Editar"}, Case{10, "Edit"},
                   Case{7, "Edit"}}) {
        language->usedLang = c.lang;
        k->SetText(1);
        EXPECT_EQ(k->text(), c.expected) << c.lang;
        EXPECT_EQ(shadow->text(), c.expected) << c.lang;
    }
    language->usedLang = 22;
    k->SetText(1);
    // The loop ended in English, so the shadow was back at 30 and grows once more: 30 * 1.4 = 42.
    EXPECT_EQ(shadow->fontSize(), 42);
    EXPECT_EQ(first->font(), language->jFont);

    k->SetText(5);  // no such entry: logged, nothing changes
    EXPECT_EQ(k->text(), "\u3078\u3093\u3057\u3085\u3046");

    k->SetColor(kvx::Color(1, 0, 0, 1));
    EXPECT_EQ(shadow->color().r, 1);
    EXPECT_EQ(k->color().g, 0);
}

TEST_F(TextScene, WithoutInitTextTheSceneTextStays) {
    kvx::GameObject* label = kvx::GameObject::Create("label");
    kvx::Text* widget = Widget("text", &label->transform(), 20);
    widget->SetText("from the scene");
    KVXText* k = label->AddComponent<KVXText>();
    k->initText = false;
    k->englishText = {"entry 0"};
    // The frame gives Start its chance to run, so the unchanged text is due to initText being
    // false.
    engine.RunFrames(1);
    EXPECT_EQ(widget->text(), "from the scene");
}

} // namespace
