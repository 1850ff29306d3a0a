/*
 * Builds the world editor's whole user interface in code: tool bar, variation menu, four tabs, top
 * buttons, scroll arrows, pause menu and name entry. BuildWorldEditCanvas makes the canvas and
 * calls one builder per area; the builders store what they make in the WorldEditor's fields, and
 * the tool bar also in a WorldToolbar. Control comes back through button callbacks that hold
 * handles and call the editor, toolbar or tool button if it still exists. Panels that open on
 * demand are left inactive here. Most of the layout hangs from screen edges, since the canvas
 * keeps its height in units while its width varies.
 */
#include "scenes/WorldEditCanvas.h"

#include <cmath>
#include <string>

#include "_Scripts/_World/WorldEditMenu.h"
#include "_Scripts/_World/WorldEditor.h"
#include "_Scripts/_World/WorldToolButton.h"
#include "_Scripts/_World/WorldToolbar.h"
#include "_Scripts/data/AssetCatalogue.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/frontend/StackedPanel.h"
#include "_Scripts/data/WorldItem.h"
#include "_Scripts/play/ButtonFunction.h"
#include "_Scripts/play/ButtonListener.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "scenes/ScenePictures.h"
#include "scenes/TitleWidgets.h"

using namespace kvx;
using namespace scenes::title;

namespace scenes {
namespace {

// Slots above the eraser. The eraser takes the next step down, at -95 - 7 * 138 = -1061 from the
// top of the bar, so a larger count or step also pushes it lower.
constexpr int kToolButtons = 7;
constexpr float kButtonStep = 138;
constexpr float kTabWidth = 760, kTabHeight = 380;
constexpr int kTabCaption = 34;
const Color kBar{0.12f, 0.14f, 0.20f, 0.94f};
const Color kMenu{0.12f, 0.14f, 0.20f, 1};  // the pause menu: no map through its text
const Color kSlot{0.26f, 0.30f, 0.40f, 1};

using Ed = Handle<WorldEditor>;

// Wraps a call on the editor as a button callback. The lambda keeps a handle and a copy of f, so
// it may outlive this call, and it does nothing once the editor is gone. Values such as a map
// index must be captured by value in f, because the click comes long after the building loop has
// ended.
template <class F>
std::function<void()> On(WorldEditor& editor, F f) {
    Ed h(&editor);
    return [h, f] {
        if (WorldEditor* e = h.get()) f(*e);
    };
}

// An outline square: the selection frame and the variation mark.
std::shared_ptr<Sprite> Outline(Color32 c) {
    auto tex = Paint(32, 32, [c](int x, int y) {
        // Three pixels on each side of the 32-pixel square: 0 to 2 and 29 to 31. The rest is
        // transparent, so the framed item stays visible.
        const bool edge = x < 3 || y < 3 || x > 28 || y > 28;
        return edge ? c : Color32{0, 0, 0, 0};
    });
    return Sprite::Create(tex);
}

// Draws a white triangle, which an Image can tint. The half-width grows by 0.6 per pixel along the
// 16-pixel axis: for the sideways one it is 9.6 at fx = -8 and 0 at fx = 8, so it points right.
// With `down` the same rule runs along y, with the wide end at high y. Subtracting 15.5 centres
// the shape between the middle pixels.
std::shared_ptr<Sprite> Triangle(bool down) {
    auto tex = Paint(32, 32, [down](int x, int y) {
        const float fx = static_cast<float>(x) - 15.5f, fy = static_cast<float>(y) - 15.5f;
        const bool in = down ? (fy <= 8 && fy >= -8 && std::abs(fx) <= (fy + 8) * 0.6f)
                             : (fx >= -8 && fx <= 8 && std::abs(fy) <= (8 - fx) * 0.6f);
        return in ? Color32{255, 255, 255, 255} : Color32{0, 0, 0, 0};
    });
    return Sprite::Create(tex);
}

// The eraser's icon: a pink block with a band.
std::shared_ptr<Sprite> EraserIcon() {
    auto tex = Paint(32, 32, [](int x, int y) {
        // x + y runs along one diagonal and x - y across it, so the limits cut out a slanted bar.
        // The part with a sum from 16 to 25 is the blue band, and 26 to 46 is the pink block.
        const int u = x + y;
        if (u < 16 || u > 46 || std::abs(x - y) > 12) return Color32{0, 0, 0, 0};
        return u < 26 ? Color32{70, 110, 200, 255} : Color32{240, 140, 160, 255};
    });
    return Sprite::Create(tex);
}

Image* Picture(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, std::shared_ptr<Sprite> s) {
    RectTransform* r = title::Rect(name, parent, pos, size);
    auto* img = r->gameObject().AddComponent<Image>();
    img->SetSprite(std::move(s));
    // Pictures lie on top of buttons; as raycast targets they would take the pointer in place of
    // the button below.
    img->SetRaycastTarget(false);
    return img;
}

// A label whose text the editor writes (it starts empty instead of showing entry 0).
KVXText* Field(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, int fontSize,
               Color color = palette::kWhite) {
    KVXText* t = Label(parent, name, Same(""), pos, size, fontSize, color);
    t->initText = false;
    return t;
}

// All four tabs are made here at the same place, anchored to the top right corner. Half the size
// is added to the margins: the centre at (-400, -330) leaves 20 units to the right and 140 above,
// which clears the row of top buttons. A tab starts hidden.
GameObject* TabPanel(Transform* parent, const std::string& name, const Words& title) {
    RectTransform* r = title::Rect(name, parent, {-20 - kTabWidth / 2, -140 - kTabHeight / 2}, {kTabWidth, kTabHeight}, {1, 1});
    Panel(r->gameObject(), kBar);
    // The tab's background takes the pointer itself, so a press between its buttons does not fall
    // through to what lies behind.
    r->gameObject().GetComponent<Image>()->SetRaycastTarget(true);
    Label(&r->transform(), "Title", title, {0, kTabHeight / 2 - 38}, {kTabWidth - 40, 56}, 36, palette::kButton);
    r->gameObject().SetActive(false);
    return &r->gameObject();
}

// Makes one slot of the bar, counted from the top: index 0 is centred 95 units below the top edge,
// index 6 at -95 - 6 * 138 = -923. The icon starts without a sprite.
WorldToolButton* ToolButton(Transform* bar, WorldToolbar& toolbar, int index) {
    RectTransform* r = title::Rect("Tool Button " + std::to_string(index), bar, {100, -95 - index * kButtonStep}, {124, 124}, {0, 1});
    Panel(r->gameObject(), kSlot);
    auto* b = r->gameObject().AddComponent<WorldToolButton>();
    b->toolbar = &toolbar;
    Image* icon = Picture(&r->transform(), "Icon", {0, 0}, {100, 100}, nullptr);
    // The slot has a single picture, so both image fields point to it.
    b->image1 = icon;
    b->image2 = icon;
    Handle<WorldToolButton> h(b);
    r->gameObject().AddComponent<Button>()->onClick().AddListener([h] {
        if (WorldToolButton* t = h.get()) t->Activate();
    });
    return b;
}

void BuildToolBar(Transform* tools, WorldEditor& editor, WorldToolbar*& toolbarOut) {
    RectTransform* bar = RectTransform::Create("Tool Bar", tools);
    // Anchored to the full height of the left edge; with a height delta of 0 the bar follows the
    // screen height and keeps its fixed width.
    bar->SetAnchors({0, 0}, {0, 1});
    bar->SetPivot({0, 0.5f});
    bar->SetSizeDelta({WorldEditor::kToolBarUnits, 0});
    bar->SetAnchoredPosition({0, 0});
    Panel(bar->gameObject(), kBar)->SetRaycastTarget(true);
    auto* toolbar = bar->gameObject().AddComponent<WorldToolbar>();
    // Handed out here because the caller needs the toolbar as its return value.
    toolbarOut = toolbar;
    for (int i = 0; i < kToolButtons; ++i) toolbar->toolButtons.emplace_back(ToolButton(&bar->transform(), *toolbar, i));

    // The eraser below the items.
    RectTransform* er = title::Rect("Eraser", &bar->transform(), {100, -95 - kToolButtons * kButtonStep}, {124, 124}, {0, 1});
    er->gameObject().SetTag("Eraser");
    Panel(er->gameObject(), Color(0.45f, 0.22f, 0.26f, 1));
    auto* eraser = er->gameObject().AddComponent<WorldToolButton>();
    eraser->toolbar = toolbar;
    eraser->image1 = Picture(&er->transform(), "Icon", {0, 0}, {100, 100}, EraserIcon());
    // The button and its icon both carry the tag, so a lookup by tag finds it on either object.
    eraser->image1->gameObject().SetTag("Eraser");
    Handle<WorldToolButton> eh(eraser);
    er->gameObject().AddComponent<Button>()->onClick().AddListener([eh] {
        if (WorldToolButton* t = eh.get()) t->ActivateEraser();
    });

    // The edit button beside the active item, and the selection frame.
    Handle<WorldToolbar> th(toolbar);
    Button* edit = MakeButton(&bar->transform(), "Edit Button", Same(""), {270, -95}, {110, 124}, palette::kButton,
                              [th] {
                                  if (WorldToolbar* t = th.get()) t->EditMenuButton();
                              });
    // This MakeButton call gives no anchor, so the button is tied to the bar's top left corner
    // afterwards and its position set again relative to that corner. The y of -95 matches the
    // first tool button.
    if (auto* r = edit->gameObject().GetComponent<RectTransform>()) {
        r->SetAnchors({0, 1}, {0, 1});
        r->SetAnchoredPosition({270, -95});
    }
    toolbar->toolEditButton = &edit->gameObject();
    Image* tab = Picture(&edit->transform(), "Tab", {0, 0}, {70, 70}, Triangle(false));
    tab->SetColor(palette::kDark);
    edit->gameObject().SetActive(false);

    RectTransform* frame = title::Rect("Selector", &bar->transform(), {0, 0}, {100, 100});
    auto* fi = frame->gameObject().AddComponent<Image>();
    fi->SetSprite(Outline({255, 214, 64, 255}));
    // The frame is laid over items that must stay clickable, so it lets the pointer through.
    fi->SetRaycastTarget(false);
    frame->gameObject().SetActive(false);
    editor.selector = &frame->gameObject();

    // The variation menu, right of the bar.
    // The variation menu, right of the bar, hanging from its top edge (it grows with its rows).
    RectTransform* menuRect = title::Rect("Variation Menu", tools, {WorldEditor::kToolBarUnits + 20 + 500, -140}, {1000, 400},
                                   {0, 1});
    menuRect->SetPivot({0.5f, 1});
    Panel(menuRect->gameObject(), kBar)->SetRaycastTarget(true);
    auto* menu = menuRect->gameObject().AddComponent<WorldEditMenu>();
    // The toolbar and the editor share this one menu.
    toolbar->editMenu = menu;
    editor.editMenu = menu;
    // The menu gets the arrow on the edit button together with its two pictures: index 0 points
    // right, as built above, and index 1 points down.
    menu->tabRenderer = tab;
    menu->tabSprites = {Triangle(false), Triangle(true)};
    // Ties a title to the middle of the menu's top edge. Anchored to the centre, it would drift
    // away from that edge whenever the menu changed its height.
    auto top = [](KVXText* t, Vector2 pos) {
        auto* r = t->gameObject().GetComponent<RectTransform>();
        r->SetAnchors({0.5f, 1}, {0.5f, 1});
        r->SetAnchoredPosition(pos);
        return t;
    };
    // The shadow is made before the title, which puts it earlier among the siblings and so behind
    // it, 3 units right and 3 down. Index 1 is the shadow and index 0 the title, as with liveText.
    menu->titleText[1] = top(Field(&menuRect->transform(), "Title Shadow", {0, 0}, {900, 60}, 40, palette::kDark), {3, -45});
    menu->titleText[0] = top(Field(&menuRect->transform(), "Title", {0, 0}, {900, 60}, 40, palette::kButton), {0, -42});
    RectTransform* panel = RectTransform::Create("Type Panel", &menuRect->transform());
    panel->SetAnchors({0, 1}, {0, 1});
    panel->SetPivot({0, 1});
    // Room for eight cells across with a 42-unit margin on both sides. The height is 0 here, and
    // the pivot in the top left corner makes the panel grow right and down.
    panel->SetSizeDelta({42 + 8 * WorldEditMenu::kCell + 42, 0});
    Panel(panel->gameObject(), Color(0.2f, 0.24f, 0.32f, 1));
    panel->gameObject().SetActive(false);
    menu->typePanel = panel;

    // A pattern for the variation buttons. It stays inactive and is handed to the menu as
    // typeButton, so whatever a copy needs, including its mark and click handler, has to be set up
    // on it here.
    RectTransform* tb = title::Rect("Variation Button", &menuRect->transform(), {0, 0}, {84, 84}, {0, 1});
    Panel(tb->gameObject(), kSlot);
    auto* vb = tb->gameObject().AddComponent<WorldToolButton>();
    Image* vIcon = Picture(&tb->transform(), "Icon", {0, 0}, {72, 72}, nullptr);
    vb->image1 = vIcon;
    vb->image2 = vIcon;
    RectTransform* mark = title::Rect("Mark", &tb->transform(), {0, 0}, {98, 98});
    auto* mi = mark->gameObject().AddComponent<Image>();
    mi->SetSprite(Outline({255, 214, 64, 255}));
    mi->SetRaycastTarget(false);
    mark->gameObject().SetActive(false);
    vb->pSelector = &mark->gameObject();
    Handle<WorldToolButton> vh(vb);  // remapped to each copy's own button
    tb->gameObject().AddComponent<Button>()->onClick().AddListener([vh] {
        if (WorldToolButton* t = vh.get()) t->Activate();
    });
    tb->gameObject().SetActive(false);
    menu->typeButton = &tb->gameObject();
    menuRect->gameObject().SetActive(false);
}

// Fills the four tabs and stores them in menuTabs. The order 0 music, 1 maps, 2 names, 3 lives
// must match the captions in BuildTopAndArrows, whose buttons pass the same index to OpenMenuTab.
void BuildTabs(Transform* tools, WorldEditor& e) {
    // Music.
    GameObject* music = TabPanel(tools, "Music Tab", {"MUSIC", "おんがく", "MÚSICA"});
    Transform* m = &music->transform();
    MakeButton(m, "Previous", Same("<"), {-260, -30}, {110, 110}, palette::kBlue, On(e, [](WorldEditor& w) { w.AddMusicNumber(-1); }), 50);
    MakeButton(m, "Next", Same(">"), {260, -30}, {110, 110}, palette::kBlue, On(e, [](WorldEditor& w) { w.AddMusicNumber(1); }), 50);
    e.musicText = Field(m, "Music Name", {0, -30}, {380, 90}, 44);
    e.menuTabs[0] = music;

    // Maps: eight map buttons, the used toggle and the fluid around the map.
    GameObject* maps = TabPanel(tools, "Maps Tab", {"MAPS", "マップ", "MAPAS"});
    Transform* mp = &maps->transform();
    RectTransform* sel = title::Rect("Map Selector", mp, {0, 0}, {92, 92});
    auto* si = sel->gameObject().AddComponent<Image>();
    si->SetSprite(Outline({255, 214, 64, 255}));
    si->SetRaycastTarget(false);
    e.worldSelector = &sel->gameObject();
    for (int i = 0; i < WorldEditor::kMaps; ++i) {
        // The caption counts from 1 while SetWorld gets the index from 0. The buttons are 90
        // apart, so index 0 sits at -315 and index 7 at 315, centred in the tab.
        Button* b = MakeButton(mp, "Map " + std::to_string(i + 1), Same(std::to_string(i + 1)), {-315 + i * 90.0f, 70},
                               {78, 78}, palette::kWhite, On(e, [i](WorldEditor& w) { w.SetWorld(i); }), 40);
        e.worldNumButtons[static_cast<std::size_t>(i)] = b->gameObject().GetComponent<Image>();
    }
    // The selector was made before the map buttons and would be drawn beneath them; moving it to
    // the end of the siblings brings it to the front.
    sel->transform().SetAsLastSibling();
    Label(mp, "Used Label", {"IN USE", "つかう", "EN USO"}, {-200, -40}, {260, 60}, 34, palette::kWhite);
    Toggle* used = MakeToggle(mp, "Used Toggle", {-40, -40});
    // The new value of the toggle is ignored: the editor is only told to switch the state it
    // holds.
    used->onValueChanged().AddListener([h = Ed(&e)](bool) {
        if (WorldEditor* w = h.get()) w->ToggleWorldUsed();
    });
    e.worldActiveToggle = used;
    Label(mp, "Fluid Label", {"SEA", "うみ", "MAR"}, {-250, -130}, {200, 60}, 34, palette::kWhite);
    float fx = -90;
    for (const WorldItem& item : WorldItem::Catalogue()) {
        // fx moves on only for fluids, so skipped items leave no gap in the row: -90, 15, 120 and
        // so on.
        if (item.itemType != WorldItemType::Fluid) continue;
        const int n = item.number;
        Button* b = MakeButton(mp, "Fluid " + std::to_string(n), Same(""), {fx, -130}, {90, 90}, kSlot,
                               On(e, [n](WorldEditor& w) { w.ChangeFluid(n); }));
        // An icon that does not load leaves the button as a plain slot that still works.
        if (auto tex = AssetCatalogue::LoadTexture(item.icon)) Picture(&b->transform(), "Icon", {0, 0}, {72, 72}, Sprite::Create(tex));
        fx += 105;
    }
    e.menuTabs[1] = maps;

    // Names and texts.
    GameObject* texts = TabPanel(tools, "Text Tab", {"NAMES", "なまえ", "NOMBRES"});
    Transform* t = &texts->transform();
    e.tmWorldText = Field(t, "Map Number", {0, 100}, {600, 44}, 26, palette::kGrey);
    MakeButton(t, "Previous", Same("<"), {-320, 25}, {90, 80}, palette::kBlue, On(e, [](WorldEditor& w) { w.TextMenuMove(-1); }), 44);
    MakeButton(t, "Next", Same(">"), {320, 25}, {90, 80}, palette::kBlue, On(e, [](WorldEditor& w) { w.TextMenuMove(1); }), 44);
    // The boxes are buttons without a caption; the text the editor writes is a separate field laid
    // inside. A click selects which of the three texts is being edited.
    Button* name = MakeButton(t, "Name Box", Same(""), {0, 25}, {520, 80}, palette::kBox,
                              On(e, [](WorldEditor& w) { w.TextSelectWorldName(); }));
    e.tmNameText = Field(&name->transform(), "Name", {0, 0}, {500, 72}, 34, palette::kDark);
    Button* desc = MakeButton(t, "Description Box", Same(""), {0, -65}, {700, 80}, palette::kBox,
                              On(e, [](WorldEditor& w) { w.TextSelectDescription(); }));
    Label(&desc->transform(), "Heading", {"DESCRIPTION", "せつめい", "DESCRIPCIÓN"}, {-240, 0}, {200, 70}, 18, palette::kDark);
    e.tmDescText = Field(&desc->transform(), "Description", {100, 0}, {480, 70}, 22, palette::kDark);
    Button* ending = MakeButton(t, "Ending Box", Same(""), {0, -155}, {700, 80}, palette::kBox,
                                On(e, [](WorldEditor& w) { w.TextSelectEnding(); }));
    Label(&ending->transform(), "Heading", {"ENDING", "エンディング", "FINAL"}, {-240, 0}, {200, 70}, 18, palette::kDark);
    e.tmEndingText = Field(&ending->transform(), "Ending", {100, 0}, {480, 70}, 22, palette::kDark);
    e.menuTabs[2] = texts;
    e.textMenu = texts;

    // Lives.
    GameObject* lives = TabPanel(tools, "Lives Tab", {"LIVES", "ライフ", "VIDAS"});
    Transform* l = &lives->transform();
    MakeButton(l, "Fewer", Same("-"), {-220, -30}, {120, 120}, palette::kRed, On(e, [](WorldEditor& w) { w.AddLives(-1); }), 60);
    MakeButton(l, "More", Same("+"), {220, -30}, {120, 120}, palette::kGreen, On(e, [](WorldEditor& w) { w.AddLives(1); }), 60);
    // The shadow comes first so that the number is drawn over it.
    e.liveText[1] = Field(l, "Lives Shadow", {4, -34}, {200, 120}, 90, palette::kDark);
    e.liveText[0] = Field(l, "Lives", {0, -30}, {200, 120}, 90, palette::kButton);
    e.menuTabs[3] = lives;
}

void BuildTopAndArrows(Transform* tools, WorldEditor& e, GraphicRaycaster* raycaster) {
    RectTransform* top = RectTransform::Create("Top Buttons", tools);
    // The holder covers all of the tools area, so its top right corner, to which the buttons are
    // tied below, is that of the screen.
    top->SetAnchors({0, 0}, {1, 1});
    top->SetSizeDelta({0, 0});
    Transform* tp = &top->transform();
    MakeButton(tp, "Pause", Same("II"), {-75, -65}, {110, 100}, palette::kGrey, On(e, [](WorldEditor& w) { w.PauseButton(); }), 44)
        ->transform();
    MakeButton(tp, "Play", {"PLAY", "あそぶ", "JUGAR"}, {-220, -65}, {160, 100}, palette::kGreen,
               On(e, [](WorldEditor& w) { w.SwitchToPlayMode(); }), 30);
    const Words tabs[] = {{"MUSIC", "おんがく", "MÚSICA"}, {"MAPS", "マップ", "MAPAS"}, {"NAMES", "なまえ", "NOMBRES"}, {"LIVES", "ライフ", "VIDAS"}};
    // Captions as large on screen as the other screens' tab captions, and room for the
    // longest of them beside the play and pause buttons.
    for (int i = 0; i < 4; ++i)
        MakeButton(tp, "Tab " + std::to_string(i), tabs[i], {-422 - (3 - i) * 230.0f, -65}, {224, 100}, palette::kBlue,
                   On(e, [i](WorldEditor& w) { w.OpenMenuTab(i); }), kTabCaption);
    // Ties every button made so far to the top right corner. The positions above are already meant
    // from there, so each is read first and written back after the anchor change. A button added
    // to this row must be created before the loop.
    for (Transform* c : tp->children())
        if (auto* r = c->gameObject().GetComponent<RectTransform>()) {
            const Vector2 p = r->anchoredPosition();
            r->SetAnchors({1, 1}, {1, 1});
            r->SetAnchoredPosition(p);
        }
    e.topButtons = &top->gameObject();

    // A holder of zero size in the bottom right corner: its children's positions are measured from
    // that one point, and hiding it hides all four arrows.
    RectTransform* arrows = RectTransform::Create("Arrow Buttons", tools);
    arrows->SetAnchors({1, 0}, {1, 0});
    arrows->SetSizeDelta({0, 0});
    struct Arrow {
        const char* type;
        const char* caption;
        Vector2 pos;
    };
    // This order is also the index order of e.arrows: up, down, left, right.
    const Arrow list[] = {{"Up", "^", {-160, 270}}, {"Down", "v", {-160, 80}}, {"Left", "<", {-255, 175}}, {"Right", ">", {-65, 175}}};
    for (int i = 0; i < 4; ++i) {
        // No click handler is given: the arrows work through the ButtonFunction added below,
        // identified by its type text.
        Button* b = MakeButton(&arrows->transform(), std::string("Arrow ") + list[i].type, Same(list[i].caption), list[i].pos,
                               {90, 90}, Color(1, 1, 1, 0.55f), nullptr, 44);
        if (auto* r = b->gameObject().GetComponent<RectTransform>()) {
            r->SetAnchors({1, 0}, {1, 0});
            r->SetAnchoredPosition(list[i].pos);
        }
        auto* f = b->gameObject().AddComponent<ButtonFunction>();
        f->type = list[i].type;
        f->addFrames = true;
        e.arrows[static_cast<std::size_t>(i)] = f;
    }
    e.arrowButtons = &arrows->gameObject();
    // The listener is looked up in the scene, so it must exist before this canvas is built to
    // receive the raycaster. Without one the step is skipped.
    if (auto* listener = GameObject::FindObjectOfType<ButtonListener>()) listener->mRaycaster = raycaster;
}

// Builds the pause menu, the name entry and the hidden text. They hang from the canvas root and
// not from the tools, so switching toolCanvas off does not hide them.
void BuildPauseMenu(Transform* root, WorldEditor& e) {
    RectTransform* menu = title::Rect("Pause Menu", root, {0, 0}, {720, 700});
    Panel(menu->gameObject(), kMenu)->SetRaycastTarget(true);
    Transform* m = &menu->transform();
    KVXText* heading = Label(m, "Title", {"PAUSED", "ポーズ", "PAUSA"}, {0, 280}, {600, 80}, 54, palette::kButton);
    Button* save = MakeButton(m, "Save", {"SAVE", "セーブ", "GUARDAR"}, {0, 160}, {420, 100}, palette::kGreen,
                              On(e, [](WorldEditor& w) { w.SaveWorld(); }), 40);
    Button* rename = MakeButton(m, "Rename", {"RENAME", "なまえを かえる", "RENOMBRAR"}, {0, 45}, {420, 100}, palette::kBlue,
                                On(e, [](WorldEditor& w) { w.RenameButton(); }), 36);
    Button* exit = MakeButton(m, "Exit", {"EXIT", "でる", "SALIR"}, {0, -70}, {420, 100}, palette::kRed,
                              On(e, [](WorldEditor& w) { w.OpenExitMenu(); }), 40);
    Button* back = MakeButton(m, "Back", {"BACK", "もどる", "VOLVER"}, {0, -185}, {420, 100}, palette::kGrey,
                              On(e, [](WorldEditor& w) { w.PauseButton(); }), 40);
    KVXText* saveText = Label(m, "Save Text", {"SAVING...", "セーブちゅう...", "GUARDANDO..."}, {0, -285}, {600, 60}, 34,
                              palette::kWhite);
    // Entries in order: 0 saving, 1 saved, 2 not saved. The label shows none by itself because
    // initText is turned off.
    AddEntry(*saveText, {"SAVED!", "セーブ した!", "¡GUARDADO!"});
    AddEntry(*saveText, {"NOT SAVED", "セーブ できなかった", "NO GUARDADO"});
    saveText->initText = false;
    e.saveText = saveText;
    // Back is left out of this list, so it is not affected by what the editor does to these three.
    e.saveButtons = {save, rename, exit};
    e.renameButton = &rename->gameObject();
    // The column closes up when the rename is hidden (a world without a file yet); the
    // save status keeps its line at the foot.
    auto* stack = menu->gameObject().AddComponent<StackedPanel>();
    stack->top = 30;
    // The same distance as between the buttons' own positions (160, 45, -70, -185), so the column
    // looks alike whether stacked or as first placed.
    stack->step = 115;
    stack->bottom = 30;
    // Listed from top to bottom, with the save status last.
    stack->column = {&heading->gameObject(), &save->gameObject(), &rename->gameObject(), &exit->gameObject(),
                     &back->gameObject(), &saveText->gameObject()};

    // A child of the pause menu, so it disappears along with it. It is made after the buttons,
    // which puts it in front of them.
    RectTransform* box = title::Rect("Exit Menu", m, {0, -20}, {640, 340});
    // Opaque: the menu's own buttons under it would show through the question.
    Panel(box->gameObject(), Color(0.3f, 0.1f, 0.12f, 1))->SetRaycastTarget(true);
    KVXText* question = Label(&box->transform(), "Question", {"LEAVE WITHOUT SAVING?", "セーブ しないで でる?", "¿SALIR SIN GUARDAR?"},
                              {0, 80}, {600, 80}, 36, palette::kWhite);
    // Entry 1, the question that does not mention saving; entry 0 warns about leaving without it.
    AddEntry(*question, {"LEAVE THE EDITOR?", "エディターを でる?", "¿SALIR DEL EDITOR?"});
    question->initText = false;  // the editor picks the entry each time the box opens
    e.exitQuestion = question;
    MakeButton(&box->transform(), "Yes", {"YES", "はい", "SÍ"}, {-140, -60}, {220, 100}, palette::kRed,
               On(e, [](WorldEditor& w) { w.ExitEditor(); }), 40);
    // No makes the same call as the Exit button that brings the box up, so OpenExitMenu serves for
    // opening and closing. Back and the top pause button share PauseButton in the same way.
    MakeButton(&box->transform(), "No", {"NO", "いいえ", "NO"}, {140, -60}, {220, 100}, palette::kGrey,
               On(e, [](WorldEditor& w) { w.OpenExitMenu(); }), 40);
    box->gameObject().SetActive(false);
    e.exitMenu = &box->gameObject();
    menu->gameObject().SetActive(false);
    e.pauseMenu = &menu->gameObject();

    // Tied to the middle of the top edge: a centre at -140 and a height of 200 put its upper edge
    // 40 units below the screen's.
    RectTransform* name = title::Rect("New Save Menu", root, {0, -140}, {900, 200}, {0.5f, 1});
    Panel(name->gameObject(), kBar)->SetRaycastTarget(true);
    Label(&name->transform(), "Heading", {"WORLD NAME", "ワールドの なまえ", "NOMBRE DEL MUNDO"}, {0, 50}, {800, 60}, 36,
          palette::kButton);
    Panel(title::Rect("Name Box", &name->transform(), {0, -35}, {800, 80})->gameObject(), palette::kBox);
    e.newSaveText = Field(&name->transform(), "Name", {0, -35}, {780, 70}, 40, palette::kDark);
    name->gameObject().SetActive(false);
    e.newSaveMenu = &name->gameObject();

    // The sign text is typed into a hidden text and copied into the sign every frame.
    RectTransform* hidden = title::Rect("Hidden Entry", root, {0, 0}, {10, 10});
    KVXText* h = Field(&hidden->transform(), "Text", {0, 0}, {10, 10}, 10);
    hidden->gameObject().SetActive(false);
    e.hiddenEntryText = h;
}

} // namespace

WorldToolbar* BuildWorldEditCanvas(WorldEditor& editor) {
    GameObject* root = GameObject::Create("World Edit Canvas");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetSortingOrder(10);
    canvas->SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    canvas->SetReferenceResolution({1600, WorldEditor::kReferenceHeight});
    // A match of 1 scales by height alone. The canvas is kReferenceHeight units tall on any
    // screen, and a wider screen only adds units across, which is why the parts are anchored to
    // edges.
    canvas->SetMatchWidthOrHeight(1);
    auto* raycaster = root->AddComponent<GraphicRaycaster>();

    // Everything used while editing lives under this stretched holder, so the editor can show or
    // hide it as one through toolCanvas.
    RectTransform* tools = RectTransform::Create("Tools", &root->transform());
    tools->SetAnchors({0, 0}, {1, 1});
    tools->SetSizeDelta({0, 0});
    editor.toolCanvas = &tools->gameObject();

    // Stays null until BuildToolBar fills it in. That call comes after the tabs and top buttons,
    // so the bar and its variation menu are later siblings and drawn over them; the pause menu
    // follows and covers all the tools.
    WorldToolbar* toolbar = nullptr;
    BuildTabs(&tools->transform(), editor);
    BuildTopAndArrows(&tools->transform(), editor, raycaster);
    BuildToolBar(&tools->transform(), editor, toolbar);
    BuildPauseMenu(&root->transform(), editor);
    return toolbar;
}

} // namespace scenes
