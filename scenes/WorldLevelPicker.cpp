/*
 * Builds the windows through which the editor gives a map dot its level, and leaves them hidden.
 * The picker window has a tab of local levels, a tab of online search and a preview that lies over
 * both; two more boxes show a dot's level and a refusal. The builders store the widgets in
 * LevelPicker, WSearchTab and WorldEditor, which own the behaviour, while the buttons only call
 * back into them. The window and its panels must exist before the tab builders run, since these
 * hang their widgets on the panels.
 */
#include "scenes/WorldLevelPicker.h"

#include <memory>
#include <string>

#include "_Scripts/_World/LevelPicker.h"
#include "_Scripts/_World/WSearchTab.h"
#include "_Scripts/_World/WorldEditor.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/editor/Keyboard.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/KeyboardTemplates.h"
#include "scenes/TitleWidgets.h"

using namespace kvx;
using namespace scenes::title;

namespace scenes {
namespace {

// Makes a click handler for a component. It keeps a handle instead of a reference, so a click that
// comes after the target is destroyed does nothing. The callable f is copied into the handler.
template <class T, class F>
std::function<void()> On(T& target, F f) {
    Handle<T> h(&target);
    return [h, f] {
        if (T* t = h.get()) f(*t);
    };
}

// Gives the Text under a label, for owners that hold a Text and not a KVXText. The result can be
// null, so check it before use.
Text* PlainText(KVXText* label) { return label ? label->gameObject().GetComponentInChildren<Text>(true) : nullptr; }

// A label for text that changes at run time. Callers keep the returned pointer, or its Text, in
// the component that owns the window.
KVXText* Field(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, int fontSize, Color c) {
    KVXText* t = Label(parent, name, Same(""), pos, size, fontSize, c);
    t->initText = false;
    return t;
}

// The box takes raycasts, so a touch on its bare area stops there and does not reach what lies
// behind. It is centred on its parent; a caller that wants another place moves it afterwards.
GameObject* Box(Transform* parent, const std::string& name, Vector2 size, Color color = {0.12f, 0.14f, 0.20f, 1}) {
    RectTransform* r = title::Rect(name, parent, {0, 0}, size);
    Panel(r->gameObject(), color)->SetRaycastTarget(true);
    return &r->gameObject();
}

void BuildLocalTab(Transform* panel, LevelPicker& picker) {
    for (int i = 0; i < LevelPicker::kSquaresPerPage; ++i) {
        // Four squares to a row: i = 5 is column 1, row 1, at x = -150, y = -130. The row needs
        // the integer division before the cast. There is room for two rows; a third, centred at y
        // = -380, would run into the page buttons at -330.
        const float x = -450 + 300 * static_cast<float>(i % 4), y = 120 - 250 * static_cast<float>(i / 4);
        Button* b = MakeButton(panel, "Square " + std::to_string(i), Same(""), {x, y}, {270, 220}, palette::kBox,
                               On(picker, [i](LevelPicker& p) { p.LocalSquare(i); }));
        KVXText* name = Field(&b->transform(), "Name", {0, -70}, {250, 60}, 30, palette::kDark);
        RectTransform* icon = title::Rect("Thumbnail", &b->transform(), {0, 25}, {195, 130});
        auto* img = icon->gameObject().AddComponent<RawImage>();
        // The picture lies on the button and must let touches through to it.
        img->SetRaycastTarget(false);
        picker.squares[static_cast<std::size_t>(i)] = {&b->gameObject(), name, img};
    }
    MakeButton(panel, "Page Back", Same("<"), {-200, -330}, {120, 90}, palette::kGrey,
               On(picker, [](LevelPicker& p) { p.LocalPage(-1); }), 44);
    MakeButton(panel, "Page Next", Same(">"), {200, -330}, {120, 90}, palette::kGrey,
               On(picker, [](LevelPicker& p) { p.LocalPage(1); }), 44);
    picker.pageText = Field(panel, "Page", {0, -330}, {240, 70}, 36, palette::kWhite);
}

// The search component sits on the panel itself and is linked with the picker both ways, so each
// can call the other. The keyboards come in as a shared pointer because the spawn functions below
// outlive this call.
void BuildOnlineTab(Transform* panel, LevelPicker& picker, const std::shared_ptr<KeyboardTemplates>& keyboards) {
    auto* tab = panel->gameObject().AddComponent<WSearchTab>();
    tab->picker = &picker;
    picker.searchTab = tab;
    tab->explanation = PlainText(Field(panel, "Explanation", {0, 300}, {1200, 60}, 34, palette::kWhite));
    Button* title = MakeButton(panel, "Title Term", Same(""), {-250, 200}, {640, 90}, palette::kDark,
                               On(*tab, [](WSearchTab& t) { t.SetLevelButton(); }));
    tab->levelText = PlainText(Field(&title->transform(), "Text", {0, 0}, {600, 70}, 34, palette::kWhite));
    Button* user = MakeButton(panel, "Creator Term", Same(""), {-250, 95}, {640, 90}, palette::kDark,
                              On(*tab, [](WSearchTab& t) { t.SetUserButton(); }));
    tab->userText = PlainText(Field(&user->transform(), "Text", {0, 0}, {600, 70}, 34, palette::kWhite));
    MakeButton(panel, "Search", {"SEARCH", "さがす", "BUSCAR"}, {330, 150}, {300, 190}, palette::kGreen,
               On(*tab, [](WSearchTab& t) { t.SearchButton(); }), 44);
    // Bars are 85 high at steps of 95, so 10 units stay free between them. The last is centred at
    // y = -305 and ends at -347.5, above the page buttons, whose top is at -380.
    for (int i = 0; i < 4; ++i) {
        Button* bar = MakeButton(panel, "Result " + std::to_string(i), Same(""), {0, -20 - 95 * static_cast<float>(i)}, {1100, 85},
                                 palette::kBox, On(*tab, [i](WSearchTab& t) { t.ResultButton(i); }));
        Text* level = PlainText(Field(&bar->transform(), "Title", {-200, 0}, {640, 70}, 34, palette::kDark));
        Text* creator = PlainText(Field(&bar->transform(), "Creator", {330, 0}, {380, 70}, 30, palette::kGrey));
        if (creator) creator->SetColor({0.35f, 0.35f, 0.4f, 1});
        tab->resultBars[static_cast<std::size_t>(i)] = {&bar->gameObject(), level, creator};
    }
    Button* back = MakeButton(panel, "Back", Same("<"), {-200, -420}, {120, 80}, palette::kGrey,
                              On(*tab, [](WSearchTab& t) { t.AddToOffset(-1); }), 44);
    Button* next = MakeButton(panel, "Next", Same(">"), {200, -420}, {120, 80}, palette::kGrey,
                              On(*tab, [](WSearchTab& t) { t.AddToOffset(1); }), 44);
    tab->backButton = &back->gameObject();
    tab->nextButton = &next->gameObject();
    tab->numberText = PlainText(Field(panel, "Number", {0, -420}, {200, 70}, 36, palette::kWhite));
    // What is being typed, over the tab while the keyboard is open.
    GameObject* entry = Box(panel, "Entry Bar", {1200, 110}, palette::kDark);
    // Box centres the bar, so it is moved up here. The panel lies 50 below the window's centre,
    // which puts the bar at 330 in the window; its top edge at 385 stays just under the tab
    // headers, which start at 395.
    entry->GetComponent<RectTransform>()->SetAnchoredPosition({0, 380});
    tab->entryText = PlainText(Field(&entry->transform(), "Text", {0, 0}, {1160, 80}, 40, palette::kWhite));
    entry->SetActive(false);
    tab->entryBar = entry;
    // Each spawn function holds its own share of the templates, which keeps them alive for as long
    // as the tab can open a keyboard.
    tab->spawnKeyboard = [keyboards]() { return Keyboard::Spawn(keyboards->standard.get(), nullptr, nullptr); };
    tab->spawnKeyboardJP = [keyboards]() {
        const GameObject* jp = keyboards->japanese.get();
        return Keyboard::Spawn(jp, jp, jp);
    };
}

// The preview has the full size of the window and is built after the tabs, so it covers them while
// a level is looked at. Back and Select act on the picker, not on the tab the level came from.
void BuildPreview(Transform* window, LevelPicker& picker) {
    GameObject* info = Box(window, "Level Info", {1400, 1000}, palette::kBox);
    Transform* t = &info->transform();
    picker.titleText = Field(t, "Title", {0, 400}, {1200, 90}, 56, palette::kDark);
    // The caption is a child of the box, not of the picture, so both use the box's coordinates:
    // the picture's top is at 20 + 250 = 270 and the caption starts at 280.
    auto preview = [&](const char* name, float x, const Words& caption) {
        RectTransform* r = title::Rect(name, t, {x, 20}, {500, 500});
        auto* img = r->gameObject().AddComponent<RawImage>();
        img->SetRaycastTarget(false);
        Label(t, std::string(name) + " Caption", caption, {x, 310}, {500, 60}, 32, palette::kDark);
        return img;
    };
    picker.bigImage = preview("Main Area", -290, {"MAIN AREA", "メイン", "ÁREA PRINCIPAL"});
    picker.bigImage2 = preview("Sub Area", 290, {"SUB AREA", "サブ", "ÁREA SECUNDARIA"});
    MakeButton(t, "Back", {"BACK", "もどる", "VOLVER"}, {-250, -380}, {360, 120}, palette::kGrey,
               On(picker, [](LevelPicker& p) { p.CloseLevelInfo(); }), 44);
    Button* select = MakeButton(t, "Select", {"SELECT", "えらぶ", "ELEGIR"}, {250, -380}, {360, 120}, palette::kGreen,
                                On(picker, [](LevelPicker& p) { p.SelectLevel(); }), 44);
    picker.selectButton = select;
    info->SetActive(false);
    picker.levelInfo = info;
}

} // namespace

// Call it before the editor object is activated, as the scene builder does, so that the editor
// finds these fields filled when it starts.
void BuildWorldLevelPicker(WorldEditor& editor) {
    GameObject* canvas = MakeCanvas("Level Picker Canvas", 20);
    canvas->GetComponent<Canvas>()->SetReferenceResolution({1600, WorldEditor::kReferenceHeight});
    Transform* root = &canvas->transform();

    // The picker: a dimmed screen, the window with its tab headers, close button and panels.
    RectTransform* cover = Fill("Level Picker", root);
    cover->gameObject().AddComponent<Image>()->SetColor({0, 0, 0, 0.55f});
    // The picker lives on the cover, so switching the cover off hides the window and the picker
    // together. The editor keeps both the component and the object.
    auto* picker = cover->gameObject().AddComponent<LevelPicker>();
    editor.picker = picker;
    editor.levelPicker = &cover->gameObject();
    GameObject* window = Box(&cover->transform(), "Window", {1400, 1000});
    Transform* w = &window->transform();
    const Words headers[] = {{"MY LEVELS", "じぶんのコース", "MIS NIVELES"}, {"ONLINE", "オンライン", "EN LÍNEA"}};
    // One index ties together the header, its lit copy, the panel and the argument of SetTab: 0 is
    // the local tab, 1 the online tab.
    for (int i = 0; i < 2; ++i) {
        const Vector2 at{-420 + 400 * static_cast<float>(i), 440};
        MakeButton(w, std::string("Tab ") + std::to_string(i), headers[i], at, {380, 90}, palette::kGrey,
                   On(*picker, [i](LevelPicker& p) { p.SetTab(i); }), 38);
        // The header of the tab shown is lit.
        RectTransform* lit = title::Rect(std::string("Tab Lit ") + std::to_string(i), w, at, {380, 90});
        // The lit header covers the grey button of the same size, so it must not take the touches
        // meant for that button.
        Panel(lit->gameObject(), palette::kButton)->SetRaycastTarget(false);
        Label(&lit->transform(), "Caption", headers[i], {0, 0}, {360, 80}, 38);
        picker->tabs[static_cast<std::size_t>(i)] = &lit->gameObject();
        // The panel is 100 shorter than the window and 50 lower, so their bottom edges meet at
        // -500 and the headers keep the strip above.
        RectTransform* panel = title::Rect(std::string("Panel ") + std::to_string(i), w, {0, -50}, {1400, 900});
        picker->panels[static_cast<std::size_t>(i)] = &panel->gameObject();
    }
    MakeButton(w, "Close", Same("X"), {620, 440}, {100, 90}, palette::kRed,
               On(*picker, [](LevelPicker& p) { p.Close(true); }), 44);
    auto keyboards = std::make_shared<KeyboardTemplates>(KeyboardTemplates::Build(KeyRouting::Editor));
    BuildLocalTab(&picker->panels[0]->transform(), *picker);
    BuildOnlineTab(&picker->panels[1]->transform(), *picker, keyboards);
    BuildPreview(w, *picker);
    GameObject* sounds = GameObject::Create("Picker Sounds", &cover->transform());
    picker->selectSound = MakeBlip(*sounds, 660, 990, 0.07f);
    picker->backSound = MakeBlip(*sounds, 520, 300, 0.08f);
    // Only the picker goes dark here. The two boxes below hang on the canvas root, so they can be
    // shown while the picker is closed.
    cover->gameObject().SetActive(false);

    // The info box of a dot that holds a level.
    GameObject* dotInfo = Box(root, "Level Dot Info", {900, 520});
    Transform* d = &dotInfo->transform();
    editor.levelDotName = Field(d, "Name", {0, 150}, {840, 80}, 50, palette::kWhite);
    editor.levelDotCreator = Field(d, "Creator", {0, 70}, {840, 60}, 34, palette::kGrey);
    Handle<WorldEditor> ed(&editor);
    // Does for the editor's methods without arguments what On does for lambdas, with the same
    // guard against an editor that is gone.
    auto act = [ed](void (WorldEditor::*f)()) {
        return [ed, f] {
            if (WorldEditor* e = ed.get()) (e->*f)();
        };
    };
    MakeButton(d, "Change", {"CHANGE", "かえる", "CAMBIAR"}, {-280, -120}, {250, 110}, palette::kBlue,
               act(static_cast<void (WorldEditor::*)()>(&WorldEditor::RequestLevel)), 36);
    MakeButton(d, "Remove", {"REMOVE", "けす", "QUITAR"}, {0, -120}, {250, 110}, palette::kRed, act(&WorldEditor::RemoveLevel), 36);
    MakeButton(d, "Close", {"CLOSE", "とじる", "CERRAR"}, {280, -120}, {250, 110}, palette::kGrey,
               act(&WorldEditor::CloseLevelDotInfo), 36);
    dotInfo->SetActive(false);
    editor.levelDotInfo = dotInfo;

    // The refusal of a level that may not be used in other players' worlds.
    GameObject* deny = Box(root, "Level Deny Box", {1000, 420});
    Label(&deny->transform(), "Text",
          {"THIS LEVEL CAN'T BE USED IN OTHER PLAYERS' WORLDS", "このコースは ほかの ひとの ワールドでは つかえません",
           "ESTE NIVEL NO SE PUEDE USAR EN MUNDOS DE OTROS"},
          {0, 60}, {920, 200}, 40, palette::kWhite);
    MakeButton(&deny->transform(), "OK", Same("OK"), {0, -120}, {260, 110}, palette::kGreen, act(&WorldEditor::CloseLevelDeny), 40);
    deny->SetActive(false);
    editor.levelDenyBox = deny;
}

} // namespace scenes
