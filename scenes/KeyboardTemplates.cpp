#include "scenes/KeyboardTemplates.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "_Scripts/data/KVXText.h"
#include "_Scripts/editor/Keyboard.h"
#include "_Scripts/editor/KeyboardKey.h"
#include "engine/core/GameObject.h"
#include "engine/io/Utf8.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Typeface.h"
#include "scenes/ScenePictures.h"

namespace scenes {
namespace {

using kvx::Color;
using kvx::GameObject;
using kvx::Vector2;

// ---- the grid --------------------------------------------------------------------------
// Keys sit on a grid: 12 columns of layout keys and a wider 13th column with the delete
// and enter keys; the layout's rows (4 for the Latin keyboards, 5 for the Japanese one,
// whose kana chart has five vowel rows) and below them the row of the space bar, the
// mode keys and the keys that only free text allows. A layout of fewer rows is centred.
constexpr float kPitchX = 112, kPitchY = 76;  // grid step
constexpr float kGap = 8;                     // between neighbouring keys
constexpr float kMargin = 22;
constexpr float kLastColumnWidth = 1.5f;
constexpr float kPanelWidth = (12 + kLastColumnWidth) * kPitchX - kGap + 2 * kMargin;
constexpr int kPreviewSize = 34;
constexpr int kPreviewLines = 2;
constexpr float kBottomGap = 8;  // between the panel and the screen's edge

const Color kPanelColor{0.15f, 0.17f, 0.21f, 0.97f};
const Color kKeyColor{0.93f, 0.94f, 0.96f, 1};
const Color kModeColor{0.70f, 0.76f, 0.84f, 1};
const Color kEnterColor{0.50f, 0.78f, 0.50f, 1};
const Color kCancelColor{0.88f, 0.56f, 0.50f, 1};
const Color kCaptionColor{0.10f, 0.11f, 0.14f, 1};

constexpr int kCaptionSize = 40;
constexpr int kKanaCaptionSize = 42;
constexpr int kWordCaptionSize = 24;

kvx::RectTransform* Place(const std::string& name, kvx::Transform* parent, float x, float y, float w, float h) {
    kvx::RectTransform* rt = kvx::RectTransform::Create(name, parent);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({w, h});
    rt->SetAnchoredPosition({x, y});
    return rt;
}

kvx::RectTransform* Stretch(const std::string& name, kvx::Transform* parent, float inset = 0) {
    kvx::RectTransform* rt = kvx::RectTransform::Create(name, parent);
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({-2 * inset, -2 * inset});
    return rt;
}

kvx::Image* Rounded(GameObject& on, Color color) {
    auto* image = on.AddComponent<kvx::Image>();
    image->SetSprite(RoundedSprite());
    image->SetType(kvx::Image::Type::Sliced);
    image->SetColor(color);
    return image;
}

kvx::Text* Caption(kvx::Transform* key, const std::string& text, int size, std::shared_ptr<kvx::Typeface> font) {
    kvx::Text* t = Stretch("Caption", key, 4)->gameObject().AddComponent<kvx::Text>();
    t->SetFont(std::move(font));
    t->SetFontSize(size);
    t->SetAlignment(kvx::TextAnchor::MiddleCenter);
    t->SetHorizontalOverflow(kvx::HorizontalWrapMode::Overflow);
    t->SetColor(kCaptionColor);
    t->SetSupportRichText(false);
    t->SetText(text);
    return t;
}

// One caption per language, as the language in use shows it.
struct Words {
    const char* english;
    const char* japanese;
    const char* spanish;
};

bool IsKana(const std::string& s) {
    for (std::size_t pos = 0; pos < s.size();) {
        const char32_t c = kvx::Utf8::Next(s, pos);
        if (c < 0x3040 || c > 0x30FF) return false;
    }
    return !s.empty();
}

// ---- building one template ----------------------------------------------------------

class Builder {
public:
    Builder(KeyboardKind kind, KeyRouting routing) : kind_(kind), routing_(routing) {}

    GameObject* Build();

private:
    // A key at grid column col and row row (row 0 at the top), w columns wide and h rows
    // high. Its object is returned so it can join a group.
    GameObject* Key(float col, float row, const std::string& key, const std::string& caption, float w = 1,
                    float h = 1, Color color = kKeyColor);
    GameObject* WordKey(float col, float row, const std::string& key, Words words, float w, float h, Color color);
    // A row of one-character keys, each sending its own character; a blank leaves a gap.
    void Row(float col, float row, std::string_view chars);
    // A container for a layout's keys; new keys go into it.
    GameObject* Group(const char* name);
    float PanelHeight() const { return (layoutRows_ + 1) * kPitchY - kGap + 2 * kMargin; }

    void LatinLayout();
    void AccentLayout();
    void KanaLayout();
    void ModeRow();
    void FreeBox(GameObject& panelObject);

    KeyboardKind kind_;
    KeyRouting routing_;
    Keyboard* keyboard_ = nullptr;
    kvx::Transform* panel_ = nullptr;
    kvx::Transform* groupParent_ = nullptr;  // where new keys go
    int layoutRows_ = 4;
};

GameObject* Builder::Key(float col, float row, const std::string& key, const std::string& caption, float w, float h,
                         Color color) {
    const float x = kMargin + col * kPitchX;
    const float top = PanelHeight() - kMargin - row * kPitchY;
    const float height = h * kPitchY - kGap;
    kvx::RectTransform* rt = Place("Key " + key, groupParent_, x, top - height, w * kPitchX - kGap, height);
    Rounded(rt->gameObject(), color);
    auto* k = rt->gameObject().AddComponent<KeyboardKey>();
    k->key = key;
    k->keyboard = keyboard_;
    k->title = routing_ == KeyRouting::Title;
    if (!caption.empty()) {
        const bool kana = IsKana(caption);
        k->buttonText = Caption(&rt->transform(), caption, kana ? kKanaCaptionSize : kCaptionSize,
                                kana ? kvx::Typeface::Japanese() : kvx::Typeface::Latin());
        // Kana letter keys swap their captions between hiragana and katakana.
        if (kana && caption == key) keyboard_->buttons.emplace_back(k);
    }
    return &rt->gameObject();
}

GameObject* Builder::WordKey(float col, float row, const std::string& key, Words words, float w, float h, Color color) {
    GameObject* o = Key(col, row, key, "", w, h, color);
    kvx::Text* t = Caption(&o->transform(), words.english, kWordCaptionSize, kvx::Typeface::Latin());
    t->SetFontStyle(kvx::FontStyle::Bold);
    auto* text = o->AddComponent<KVXText>();
    text->englishText = {words.english};
    text->japaneseText = {words.japanese};
    text->spanishText = {words.spanish};
    text->portuText = {words.spanish};
    o->GetComponent<KeyboardKey>()->buttonText = t;
    return o;
}

void Builder::Row(float col, float row, std::string_view chars) {
    const std::u32string cs = kvx::Utf8::Decode(chars);
    for (std::size_t i = 0; i < cs.size(); ++i) {
        const std::string c = kvx::Utf8::Encode(cs.substr(i, 1));
        if (c != " ") Key(col + static_cast<float>(i), row, c, c);
    }
}

GameObject* Builder::Group(const char* name) {
    GameObject* g = &Stretch(name, panel_)->gameObject();
    groupParent_ = &g->transform();
    return g;
}

// Capitals, digits and the common punctuation. The Spanish keyboard puts Ñ and ¿ where
// the others have & and %, and a Portuguese system gets Ç and Ã there instead.
void Builder::LatinLayout() {
    GameObject* group = Group("Latin keys");
    keyboard_->abc.emplace_back(group);
    Row(0, 0, "1234567890-_");
    Row(0, 1, "QWERTYUIOP!?");
    Row(0, 2, "ASDFGHJKL :;");
    Row(0, 3, "ZXCVBNM.()/ ");
    if (kind_ == KeyboardKind::Spanish) {
        keyboard_->spanishOnly.emplace_back(Key(9, 2, "Ñ", "Ñ"));
        keyboard_->spanishOnly.emplace_back(Key(11, 3, "¿", "¿"));
        keyboard_->portuOnly.emplace_back(Key(9, 2, "Ç", "Ç"));
        keyboard_->portuOnly.emplace_back(Key(11, 3, "Ã", "Ã"));
    } else {
        Key(9, 2, "&", "&");
        Key(11, 3, "%", "%");
    }
    // The Japanese keyboard has no accent layout: its fifth row holds the other symbols.
    if (kind_ == KeyboardKind::Japanese) {
        Row(3.5f, 4, "¡¿$#*");
        group->SetActive(false);  // it opens on kana
    }
}

void Builder::AccentLayout() {
    GameObject* group = Group("Accent keys");
    keyboard_->accents.emplace_back(group);
    Row(2.5f, 0.5f, "ÁÉÍÓÚÜÑ");
    Row(2.5f, 1.5f, "ÀÃÂÇÊÔÕ");
    Row(2, 2.5f, "¿¡/%&$#*");
    group->SetActive(false);
}

// The kana chart: one column per consonant line, one row per vowel, read left to right;
// beside it the long mark and the three modifier keys.
void Builder::KanaLayout() {
    GameObject* group = Group("Kana keys");
    keyboard_->hiragana.emplace_back(group);
    Row(0, 0, "あかさたなはまやらわ");
    Row(0, 1, "いきしちにひみ り ");
    Row(0, 2, "うくすつぬふむゆるを");
    Row(0, 3, "えけせてねへめ れ ");
    Row(0, 4, "おこそとのほもよろん");
    Key(10, 0, "ー", "ー", 2);
    Key(10, 1, "Dashes", "か⇔が", 2, 1, kModeColor);
    Key(10, 2, "Circle", "は⇔ぱ", 2, 1, kModeColor);
    Key(10, 3, "Size", "つ⇔っ", 2, 1, kModeColor);
}

void Builder::ModeRow() {
    groupParent_ = panel_;
    const float row = static_cast<float>(layoutRows_);
    WordKey(12, 0, "Back", {"DELETE", "けす", "BORRAR"}, kLastColumnWidth, 2, kModeColor);
    WordKey(12, 2, "Enter", {"ENTER", "けってい", "ACEPTAR"}, kLastColumnWidth, row - 2, kEnterColor);
    WordKey(0, row, "Cancel", {"CANCEL", "キャンセル", "CANCELAR"}, 2, 1, kCancelColor);
    Key(2, row, "ABC", "ABC", 2, 1, kModeColor);
    if (kind_ == KeyboardKind::Japanese) {
        Key(4, row, "Hiragana", "あ", 1, 1, kModeColor);
        Key(5, row, "Katakana", "ア", 1, 1, kModeColor);
    } else {
        Key(4, row, "ACCENT", "ÁÉÍ", 2, 1, kModeColor);
    }
    WordKey(6, row, "Space", {"SPACE", "スペース", "ESPACIO"}, 4, 1, kKeyColor);
    // Commas and quotes would break the texts they end up in unless the owner asked for
    // free text; the keyboard shows these keys only then.
    keyboard_->unsafeKeys.emplace_back(Key(10, row, ",", ","));
    keyboard_->unsafeKeys.emplace_back(Key(11, row, "\"", "\""));
    keyboard_->unsafeKeys.emplace_back(Key(12, row, "'", "'", kLastColumnWidth));
    for (const auto& k : keyboard_->unsafeKeys) k->SetActive(false);
}

// The frame above the keys that previews free text; the end of a long text stays in view.
void Builder::FreeBox(GameObject& panelObject) {
    // The clip holds whole lines, so no half line shows above the last ones; kana, drawn in
    // the Japanese font, are sized to the same line height.
    const float line = kvx::Typeface::Latin()->Face(kPreviewSize, false).lineHeight();
    const float kanaLine = kvx::Typeface::Japanese()->Face(kPreviewSize, true).lineHeight();
    constexpr float kFrame = 12, kInset = 8;
    const float height = std::ceil(kPreviewLines * line) + 2 * (kFrame + kInset);
    kvx::RectTransform* box = Place("Free box", &panelObject.transform(), 0, PanelHeight() + kGap, kPanelWidth, height);
    Rounded(box->gameObject(), kPanelColor);
    kvx::RectTransform* field = Stretch("Preview field", &box->transform(), kFrame);
    Rounded(field->gameObject(), kKeyColor);
    kvx::RectTransform* clip = Stretch("Preview clip", &field->transform(), kInset);
    clip->gameObject().AddComponent<kvx::RectMask2D>();
    kvx::Text* t = Stretch("Preview", &clip->transform())->gameObject().AddComponent<kvx::Text>();
    t->SetFontSize(kPreviewSize);
    t->SetColor(kCaptionColor);
    t->SetAlignment(kvx::TextAnchor::LowerLeft);
    t->SetVerticalOverflow(kvx::VerticalWrapMode::Overflow);
    t->SetSupportRichText(false);
    auto* preview = t->gameObject().AddComponent<KVXText>();
    preview->initText = false;
    preview->resize = kanaLine > 0 ? line / kanaLine : 1;
    keyboard_->previewText = preview;
    keyboard_->freeBox = &box->gameObject();
    box->gameObject().SetActive(false);
}

GameObject* Builder::Build() {
    static const char* const kNames[] = {"Keyboard", "Keyboard Japanese", "Keyboard Spanish"};
    GameObject* root = GameObject::CreateTemplate(kNames[static_cast<int>(kind_)]);
    kvx::RectTransform::Ensure(*root);
    auto* canvas = root->AddComponent<kvx::Canvas>();
    canvas->SetScaleMode(kvx::CanvasScaleMode::ScaleWithScreenSize);
    canvas->SetReferenceResolution({1600, 900});
    canvas->SetMatchWidthOrHeight(0);
    canvas->SetSortingOrder(100);  // over every screen that puts a keyboard up
    root->AddComponent<kvx::GraphicRaycaster>();
    keyboard_ = root->AddComponent<Keyboard>();
    keyboard_->spanish = kind_ == KeyboardKind::Spanish;
    layoutRows_ = kind_ == KeyboardKind::Japanese ? 5 : 4;

    // Keeps the touches from the screen below, which stays in full view: in normal mode
    // the owner shows the text there.
    Stretch("Touch blocker", &root->transform())->gameObject().AddComponent<kvx::Image>()->SetColor({0, 0, 0, 0});

    kvx::RectTransform* panel = kvx::RectTransform::Create("Panel", &root->transform());
    panel->SetAnchors({0.5f, 0}, {0.5f, 0});
    panel->SetPivot({0.5f, 0});
    panel->SetSizeDelta({kPanelWidth, PanelHeight()});
    panel->SetAnchoredPosition({0, kBottomGap});
    Rounded(panel->gameObject(), kPanelColor);
    // The physical keyboard types into the panel's input field; its text is never shown
    // there (the owner or the free box shows it).
    auto* field = panel->gameObject().AddComponent<kvx::InputField>();
    field->SetTransition(kvx::Selectable::Transition::None);
    keyboard_->inputField = field;
    keyboard_->root = &panel->gameObject();
    panel_ = &panel->transform();

    LatinLayout();
    if (kind_ == KeyboardKind::Japanese) KanaLayout();
    else AccentLayout();
    ModeRow();
    FreeBox(panel->gameObject());
    return root;
}

} // namespace

GameObject* BuildKeyboardTemplate(KeyboardKind kind, KeyRouting routing) { return Builder(kind, routing).Build(); }

KeyboardTemplates KeyboardTemplates::Build(KeyRouting routing) {
    KeyboardTemplates t;
    t.standard = BuildKeyboardTemplate(KeyboardKind::Standard, routing);
    t.japanese = BuildKeyboardTemplate(KeyboardKind::Japanese, routing);
    t.spanish = BuildKeyboardTemplate(KeyboardKind::Spanish, routing);
    return t;
}

Keyboard* KeyboardTemplates::Spawn() const { return Keyboard::Spawn(standard.get(), japanese.get(), spanish.get()); }

} // namespace scenes
