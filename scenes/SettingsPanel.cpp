// The settings screen with its touch-button preview, and the key-binding screen.
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/frontend/KeybindMenu.h"
#include "_Scripts/frontend/KeybindRow.h"
#include "_Scripts/frontend/SettingMenu.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "engine/core/GameObject.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "scenes/TitleScene.h"
#include "scenes/TitleWidgets.h"

namespace scenes::title {
namespace {

using kvx::GameObject;
using kvx::Vector2;

// Wraps a method without arguments as a button callback. Buttons that must pass a value, such as
// the scale buttons, write their own lambda instead.
template <class T>
std::function<void()> On(T& target, void (T::*call)()) {
    // The callback holds a handle, not the reference, and resolves it on each call, so a click
    // after the target has gone does nothing.
    return [h = kvx::Handle<T>(&target), call] {
        if (T* t = h.get()) (t->*call)();
    };
}

// A white, left-aligned label of fixed height and text size. Captions in a column share one x and
// one width, which is what lines up their left edges; change both together.
KVXText* Caption(kvx::Transform* parent, const std::string& name, const Words& words, Vector2 pos, float width = 300) {
    KVXText* t = Label(parent, name, words, pos, {width, 56}, 32, palette::kWhite);
    // Relies on Label putting the Text component on the same object as the KVXText it returns; the
    // result is not checked.
    t->gameObject().GetComponent<kvx::Text>()->SetAlignment(kvx::TextAnchor::MiddleLeft);
    return t;
}

// ---- the touch-button preview ----------------------------------------------------------------

void BuildPreview(kvx::Transform* parent, SettingMenu& s) {
    // Builds a full-screen mock-up of the touch controls and hands its parts to the SettingMenu:
    // the screen itself, the images to recolour and the objects to resize. The buttons in the
    // middle call back into the same menu.
    kvx::RectTransform* screen = Fill("Button Preview", parent);
    auto* dim = screen->gameObject().AddComponent<kvx::Image>();
    dim->SetColor({0.05f, 0.07f, 0.10f, 1});
    s.buttonScreen = &screen->gameObject();
    kvx::Transform* t = &screen->transform();
    Label(t, "Heading", {"TOUCH BUTTONS", "タッチボタン", "BOTONES TÁCTILES"}, {0, 370}, {900, 80}, 50,
          palette::kWhite);
    // The play screen's controls as they would stand: arrows bottom left, actions bottom right.
    const struct {
        const char* name;
        Words caption;
        Vector2 pos;
        Vector2 size;
        // Picks the list that the control joins below, and with it the way it may be resized. Any
        // value other than 0 or 1 counts as vertical.
        int scaleKind;  // 0 both axes, 1 horizontal, 2 vertical
    } kControls[] = {
        {"Left", {"<", "<", "<"}, {-640, -260}, {150, 150}, 0},
        {"Right", {">", ">", ">"}, {-460, -260}, {150, 150}, 0},
        {"Jump", {"JUMP", "ジャンプ", "SALTO"}, {640, -260}, {170, 170}, 0},
        {"Action", {"POWER", "パワー", "PODER"}, {450, -200}, {140, 140}, 0},
        {"Bomb", {"BOMB", "ばくだん", "BOMBA"}, {460, -360}, {110, 110}, 0},
        {"Bar", {"PAUSE", "ポーズ", "PAUSA"}, {0, -380}, {420, 60}, 1},
        {"Up", {"UP", "うえ", "ARRIBA"}, {-550, -70}, {120, 150}, 2},
    };
    for (const auto& c : kControls) {
        kvx::RectTransform* r = Rect(c.name, t, c.pos, c.size);
        kvx::Image* image = Panel(r->gameObject(), palette::kWhite);
        // The controls are only pictures here, so they must not take clicks meant for the real
        // buttons.
        image->SetRaycastTarget(false);
        // The caption is a child of the control and 10 units smaller each way, leaving a margin of
        // 5 on every side.
        Label(&r->transform(), "Caption", c.caption, {0, 0}, c.size - Vector2(10, 10), 26, palette::kDark);
        // Every image joins setColor, but each object joins exactly one scale list: five controls
        // go to fullScales, the pause bar to hScales and Up to vScales.
        s.setColor.emplace_back(image);
        (c.scaleKind == 0 ? s.fullScales : c.scaleKind == 1 ? s.hScales : s.vScales).emplace_back(&r->gameObject());
    }
    // The three size buttons share SettingMenu::Scale and differ in the argument alone: -1 for
    // smaller, 0 for reset, 1 for larger.
    MakeButton(t, "Smaller", Same("-"), {-300, 120}, {140, 110}, palette::kButton, [h = kvx::Handle<SettingMenu>(&s)] {
        if (h) h->Scale(-1);
    }, 60);
    MakeButton(t, "Reset", {"RESET", "リセット", "RESTABLECER"}, {0, 120}, {300, 110}, palette::kGrey,
               [h = kvx::Handle<SettingMenu>(&s)] { if (h) h->Scale(0); }, 36);
    MakeButton(t, "Larger", Same("+"), {300, 120}, {140, 110}, palette::kButton, [h = kvx::Handle<SettingMenu>(&s)] {
        if (h) h->Scale(1);
    }, 60);
    MakeButton(t, "Done", {"DONE", "OK", "LISTO"}, {0, -40}, {260, 90}, palette::kGreen, On(s, &SettingMenu::ExitScale),
               36);
    // Hidden from the start; the menu reaches it through buttonScreen.
    screen->gameObject().SetActive(false);
}

// ---- key bindings ----------------------------------------------------------------------------

struct Action {
    // The binding the row edits, copied into KeybindRow::bindIndex.
    Keybind bind;
    Words words;
    // Whether the row gets a second key button. Copy, Paste and the other one-key editor commands
    // have false and show Key 1 alone.
    bool second;
};

// Table order is the order of the rows on the page, top to bottom. The English words also name
// each row's object, so they should stay distinct within a table.
const Action kPlayActions[] = {
    {Keybind::PlayLeft, {"MOVE LEFT", "ひだりへ", "IZQUIERDA"}, true},
    {Keybind::PlayRight, {"MOVE RIGHT", "みぎへ", "DERECHA"}, true},
    {Keybind::PlayJump, {"JUMP", "ジャンプ", "SALTAR"}, true},
    {Keybind::PlayAction, {"USE POWER", "パワーをつかう", "USAR PODER"}, true},
    {Keybind::PlayBomb, {"BOMB", "ばくだん", "BOMBA"}, true},
    {Keybind::PlaySwap, {"SWAP", "いれかえ", "CAMBIAR"}, true},
    {Keybind::PlayUp, {"UP", "うえ", "ARRIBA"}, true},
    {Keybind::PlayDown, {"DOWN", "した", "ABAJO"}, true},
};
// Ten entries fill the page: the last row is centred at 262 - 9 * 60 = -278, and an eleventh at
// -338 would fall outside the page's height of 620.
const Action kEditActions[] = {
    {Keybind::EditUp, {"SCROLL UP", "うえへスクロール", "SUBIR VISTA"}, true},
    {Keybind::EditDown, {"SCROLL DOWN", "したへスクロール", "BAJAR VISTA"}, true},
    {Keybind::EditLeft, {"SCROLL LEFT", "ひだりへスクロール", "VISTA A LA IZQUIERDA"}, true},
    {Keybind::EditRight, {"SCROLL RIGHT", "みぎへスクロール", "VISTA A LA DERECHA"}, true},
    {Keybind::EditItem, {"ITEM PALETTE", "アイテム", "OBJETOS"}, false},
    {Keybind::EditCopy, {"COPY", "コピー", "COPIAR"}, false},
    {Keybind::EditPaste, {"PASTE", "はりつけ", "PEGAR"}, false},
    {Keybind::EditStart, {"TEST FROM START", "スタートからテスト", "PROBAR DESDE EL INICIO"}, false},
    {Keybind::EditHere, {"TEST FROM HERE", "ここからテスト", "PROBAR DESDE AQUÍ"}, false},
    {Keybind::EditUndo, {"UNDO", "もとにもどす", "DESHACER"}, false},
};

// Finds the text inside a key button and clears its initText flag, as is done for the creator name
// and the autosave label. The button must already have its KVXText child, since the result is used
// unchecked.
KVXText* KeyCaption(kvx::Button& button) {
    KVXText* t = button.gameObject().GetComponentInChildren<KVXText>(true);
    t->initText = false;
    return t;
}

// Makes one page of bindings, a row per table entry, and returns the page object so that the
// caller can store it as a tab's screen. Each row is also added to the menu's list.
GameObject* BuildPage(kvx::Transform* menu, const std::string& name, const Action* actions, std::size_t count,
                      KeybindMenu& k) {
    kvx::RectTransform* page = Rect(name, menu, {0, -20}, {1100, 620});
    for (std::size_t i = 0; i < count; ++i) {
        const Action& a = actions[i];
        // Rows are 58 high at a pitch of 60, which leaves a gap of 2 between them.
        const float y = 262 - static_cast<float>(i) * 60;
        kvx::RectTransform* rowRect = Rect("Row " + a.words.english, &page->transform(), {0, y}, {1080, 58});
        auto* row = rowRect->gameObject().AddComponent<KeybindRow>();
        row->bindIndex = a.bind;
        row->descText = Caption(&rowRect->transform(), "Action", a.words, {-260, 0}, 520);
        // Both key buttons copy this handle, so their clicks reach this row and are ignored once
        // it is gone.
        const kvx::Handle<KeybindRow> h(row);
        kvx::Button* b1 = MakeButton(&rowRect->transform(), "Key 1", Same("-"), {150, 0}, {250, 54}, palette::kBox,
                                     [h] { if (h) h->Set1(); }, 28);
        row->setButton1 = &b1->gameObject();
        row->setText1 = KeyCaption(*b1);
        // Without a second key, setButton2 and setText2 keep the values KeybindRow gives them, so
        // code that uses them must allow for such rows.
        if (a.second) {
            kvx::Button* b2 = MakeButton(&rowRect->transform(), "Key 2", Same("-"), {420, 0}, {250, 54}, palette::kBox,
                                         [h] { if (h) h->Set2(); }, 28);
            row->setButton2 = &b2->gameObject();
            row->setText2 = KeyCaption(*b2);
        }
        // Both pages add to this one list: the eight play rows come first, then the ten editor
        // rows, following the order of the BuildPage calls.
        k.rows.emplace_back(row);
    }
    return &page->gameObject();
}

// Builds the key-binding panel: two tabs, two pages of rows, a reset button for each page and a
// shared Back button. It returns the menu hidden, with its tabs, screens, rows and settings menu
// filled in.
KeybindMenu* BuildKeybinds(kvx::Transform* parent, SettingMenu& s) {
    kvx::RectTransform* panel = Rect("Key Bindings", parent, {0, 0}, {1240, 860});
    Panel(panel->gameObject(), {0.12f, 0.14f, 0.20f, 1});
    auto* k = panel->gameObject().AddComponent<KeybindMenu>();
    k->sm = &s;
    kvx::Transform* t = &panel->transform();
    Label(t, "Heading", {"KEY BINDINGS", "キーせってい", "TECLAS"}, {-330, 375}, {520, 80}, 46, palette::kWhite);
    // Makes a tab button and the thin bar beneath it, and returns the bar. playTab and editTab
    // therefore hold the markers, not the buttons. The button's lower edge is at 375 - 38 = 337
    // and the bar's top at 333, so they do not touch.
    const auto tab = [&](const char* name, const Words& words, float x, void (KeybindMenu::*call)()) {
        MakeButton(t, name, words, {x, 375}, {220, 76}, palette::kGrey, On(*k, call), 32);
        kvx::RectTransform* marker = Rect(std::string(name) + " Marker", t, {x, 328}, {220, 10});
        Panel(marker->gameObject(), palette::kButton);
        return &marker->gameObject();
    };
    k->playTab = tab("Play Tab", {"PLAY", "プレイ", "JUGAR"}, 230, &KeybindMenu::PlayTab);
    k->editTab = tab("Edit Tab", {"EDIT", "へんしゅう", "EDITAR"}, 470, &KeybindMenu::EditTab);
    // The headings use the same x, 150 and 420, as the key buttons in BuildPage; move them
    // together.
    Label(t, "Column 1", {"KEY 1", "キー1", "TECLA 1"}, {150, 292}, {250, 36}, 26, palette::kGrey);
    Label(t, "Column 2", {"KEY 2", "キー2", "TECLA 2"}, {420, 292}, {250, 36}, 26, palette::kGrey);
    k->playScreen = BuildPage(t, "Play Page", kPlayActions, std::size(kPlayActions), *k);
    k->editScreen = BuildPage(t, "Edit Page", kEditActions, std::size(kEditActions), *k);
    // Placed in panel coordinates, level with Back, then moved under its page so that hiding the
    // page hides its reset button too. The pages must exist by now because playScreen and
    // editScreen are dereferenced here.
    MakeButton(t, "Reset Play", {"RESET", "リセット", "RESTABLECER"}, {-200, -375}, {300, 80}, palette::kRed,
               On(*k, &KeybindMenu::ResetPlay), 32)->gameObject().transform().SetParent(&k->playScreen->transform(), true);
    MakeButton(t, "Reset Edit", {"RESET", "リセット", "RESTABLECER"}, {-200, -375}, {300, 80}, palette::kRed,
               On(*k, &KeybindMenu::ResetEdit), 32)->gameObject().transform().SetParent(&k->editScreen->transform(), true);
    MakeButton(t, "Back", {"BACK", "もどる", "ATRÁS"}, {200, -375}, {300, 80}, palette::kGrey, On(*k, &KeybindMenu::Close),
               32);
    panel->gameObject().SetActive(false);
    return k;
}

}  // namespace

// Builds the whole settings screen under the canvas and returns its menu. Each widget the menu
// works with is stored in one of its fields as it is made, and the buttons call back through
// handles to the menu or the title screen.
SettingMenu* BuildSettings(kvx::Transform* canvas, TitleScreen& title) {
    kvx::RectTransform* root = Fill("Settings", canvas);
    auto* dim = root->gameObject().AddComponent<kvx::Image>();
    dim->SetColor({0, 0, 0, 0.55f});
    kvx::RectTransform* panel = Rect("Panel", &root->transform(), {0, 0}, {1240, 860});
    Panel(panel->gameObject(), palette::kPanel);
    // The menu sits on the root, not on the panel, so the preview and the key-binding screen hang
    // beneath its object as well.
    auto* s = root->gameObject().AddComponent<SettingMenu>();
    s->titleScreen = &title;
    kvx::Transform* t = &panel->transform();
    Label(t, "Heading", {"SETTINGS", "せってい", "AJUSTES"}, {0, 375}, {900, 80}, 52, palette::kWhite);

    Caption(t, "Name Caption", {"CREATOR NAME", "クリエイター名", "NOMBRE DE CREADOR"}, {-330, 280}, 420);
    kvx::RectTransform* field = Rect("Name Field", t, {140, 280}, {420, 70});
    Panel(field->gameObject(), palette::kBox);
    KVXText* name = Label(&field->transform(), "Name", Same(""), {0, 0}, {400, 60}, 34);
    // The field starts empty with initText cleared; nameText gives the menu access to it.
    name->initText = false;
    s->nameText = name;
    // Changing the name is the title screen's job, so this button calls it directly and bypasses
    // the menu.
    MakeButton(t, "Change Name", {"CHANGE", "かえる", "CAMBIAR"}, {460, 280}, {200, 70}, palette::kButton,
               [h = kvx::Handle<TitleScreen>(&title)] { if (h) h->ActivateNameButton(); }, 30);

    s->musicVolText = Caption(t, "Music Caption", {"MUSIC", "おんがく", "MÚSICA"}, {-330, 185}, 420);
    s->musicSlider = MakeSlider(t, "Music Slider", {240, 185}, 620, 0, 10, true);
    s->soundVolText = Caption(t, "Sound Caption", {"SOUND", "こうかおん", "SONIDO"}, {-330, 105}, 420);
    s->soundSlider = MakeSlider(t, "Sound Slider", {240, 105}, 620, 0, 10, true);
    kvx::Button* mute = MakeButton(t, "Mute", {"SOUND: ON", "サウンド: ON", "SONIDO: SÍ"}, {-330, 20}, {420, 70},
                                   palette::kGrey, On(*s, &SettingMenu::MuteButton), 30);
    // The mute button's own label carries the state: it is made with the ON wording, and the next
    // line adds the MUTED wording as a further entry.
    s->muteText = mute->gameObject().GetComponentInChildren<KVXText>(true);
    AddEntry(*s->muteText, {"SOUND: MUTED", "サウンド: OFF", "SONIDO: SILENCIO"});

    KVXText* autoLabel = Caption(t, "Autosave Caption", Same("AUTOSAVE"), {-330, -75}, 420);
    autoLabel->initText = false;
    s->autoText = autoLabel;
    s->autoSlider = MakeSlider(t, "Autosave Slider", {240, -75}, 620, 0, 6, true);

    Caption(t, "Opacity Caption", {"BUTTON OPACITY", "ボタンのこさ", "OPACIDAD DE BOTONES"}, {-330, -160}, 420);
    // The range starts at 0.2, not 0, so even the lowest setting leaves the buttons some opacity.
    s->opacitySlider = MakeSlider(t, "Opacity Slider", {240, -160}, 620, 0.2f, 1, false);
    MakeButton(t, "Button Size", {"BUTTON SIZE", "ボタンのサイズ", "TAMAÑO DE BOTONES"}, {-330, -260}, {420, 80},
               palette::kButton, On(*s, &SettingMenu::ScaleButton), 30);
    MakeButton(t, "Key Bindings", {"KEY BINDINGS", "キーせってい", "TECLAS"}, {140, -260}, {420, 80}, palette::kBlue,
               On(*s, &SettingMenu::KeybindButton), 30);
    MakeButton(t, "Back", {"BACK", "もどる", "ATRÁS"}, {0, -370}, {280, 80}, palette::kGrey,
               [h = kvx::Handle<SettingMenu>(s), ht = kvx::Handle<TitleScreen>(&title)] {
                   // The sound needs both a live title screen and its backSound; the menu closes
                   // below whether or not it could be played.
                   if (ht && ht->backSound) GameVar::PlaySound(ht->backSound->source());
                   if (h) h->CloseMenu();
               }, 32);

    // Both sub-screens are children of the root beside the panel, not inside it, so they do not
    // depend on the panel being shown.
    BuildPreview(&root->transform(), *s);
    s->keybindScreen = BuildKeybinds(&root->transform(), *s);
    // Comes last, once everything is wired. The sub-screens were switched off separately, so
    // showing the root brings up the panel without them.
    root->gameObject().SetActive(false);
    return s;
}

}  // namespace scenes::title
