/*
 * Builds the editor's panels as object trees under a canvas and hands the pieces to the
 * LevelEditor, Toolbar and EditMenu, which keep references to them for later updates. Small
 * helpers make boxes, captions, buttons and palette squares, and the four Build functions place
 * them and wire taps back to their owners. Tap handlers hold a Handle instead of a reference, test
 * it at the moment of the tap and do nothing when it yields null. Captions are picked in the
 * language in use while a panel is being built. The palette ends with Toolbar::Build, so its
 * fields must be filled before that, while the property menu, settings menus and copy controls
 * start hidden.
 */
#include "scenes/EditorPanels.h"

#include <functional>
#include <string>
#include <vector>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/editor/EditMenu.h"
#include "_Scripts/editor/LevelEditor.h"
#include "_Scripts/editor/PowerButton.h"
#include "_Scripts/editor/Toolbar.h"
#include "_Scripts/editor/ToolButton.h"
#include "_Scripts/frontend/StackedPanel.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "scenes/ScenePictures.h"
#include "scenes/SceneText.h"

using namespace kvx;

namespace scenes {
namespace {

// One caption in three languages. The English text also serves as the object name for the main
// menu's column buttons and the fluid buttons, so changing it renames those objects too.
struct Words {
    const char* en;
    const char* ja;
    const char* es;
};

// English is the fallback for any language without a case here. The result is a plain string fixed
// at the time of the call, so a label built from it does not follow a later change of language.
std::string Say(const Words& w) {
    switch (GameVar::UsedLang()) {
    case Language::kJapanese: return w.ja;
    case Language::kSpanish: return w.es;
    default: return w.en;
    }
}

// kSelect is used for its red, green and blue; each highlight gives its own alpha between 0.35 and
// 0.5 so that the thing under it stays readable.
const Color kPanel{0.12f, 0.14f, 0.2f, 0.95f}, kButton{0.25f, 0.32f, 0.5f, 1}, kAccent{0.2f, 0.55f, 0.3f, 1},
    kWarn{0.55f, 0.2f, 0.2f, 1}, kSelect{1, 0.85f, 0.2f, 1};

// A box from the top-left corner of its parent, y downward as negative numbers.
RectTransform* Box(Transform& parent, const std::string& name, Vector2 pos, Vector2 size, Color color, bool top = true) {
    RectTransform* r = RectTransform::Create(name, &parent);
    // Both anchors and the pivot share one corner, so the size is absolute and the position is
    // that corner's offset from the parent's. With top left on, {20, -40} means 20 units right and
    // 40 down.
    const Vector2 a = top ? Vector2{0, 1} : Vector2{0, 0};
    r->SetAnchors(a, a);
    r->SetPivot(a);
    r->SetAnchoredPosition(pos);
    r->SetSizeDelta(size);
    auto* image = r->gameObject().AddComponent<Image>();
    image->SetSprite(RoundedSprite());
    // Sliced drawing keeps the rounded corners the same size whatever the box measures.
    image->SetType(Image::Type::Sliced);
    image->SetColor(color);
    // A box catches taps unless told otherwise. Anything laid over a button as decoration has to
    // switch this off again, or it would swallow the taps meant for the button.
    image->SetRaycastTarget(true);
    return r;
}

Text* Label(Transform& parent, const std::string& text, int size, TextAnchor align = TextAnchor::MiddleCenter) {
    return FillText(parent, text, size, align, 10);
}

// For boxes that exist just to hold text: taps are turned off on the box so they reach what lies
// under it. The box needs an Image, which Box provides. For a button or toggle use the Transform
// overload instead, since this one would stop its picture from taking taps.
Text* Label(RectTransform* box, const std::string& text, int size, TextAnchor align = TextAnchor::MiddleCenter) {
    box->gameObject().GetComponent<Image>()->SetRaycastTarget(false);
    return Label(box->transform(), text, size, align);
}

// The Image made by Box is both the button's tap area and its target graphic. The rect is returned
// so that callers can keep the object, hang a highlight on it or look up its text.
RectTransform* Press(Transform& parent, const std::string& name, Vector2 pos, Vector2 size, const std::string& text,
                     Color color, std::function<void()> onClick, int font = 28) {
    RectTransform* r = Box(parent, name, pos, size, color);
    auto* b = r->gameObject().AddComponent<Button>();
    b->SetTargetGraphic(r->gameObject().GetComponent<Image>());
    b->onClick().AddListener(std::move(onClick));
    Label(r->transform(), text, font);
    return r;
}

// Turns an action on the editor into a click handler without arguments. The action is copied into
// the handler, so a temporary lambda or a moved std::function may be passed; the editor itself is
// held through a Handle and looked up again at each click.
template <class F>
std::function<void()> On(LevelEditor& e, F f) {
    return [h = Handle<LevelEditor>(&e), f] {
        if (LevelEditor* ed = h.get()) f(*ed);
    };
}

// A palette square: dark frame, the item's colour, a short name, a highlight.
ToolButton* Square(Transform& parent, const std::string& name, Vector2 pos, float side) {
    RectTransform* r = Box(parent, name, pos, {side, side}, {0.2f, 0.2f, 0.25f, 1});
    auto* tb = r->gameObject().AddComponent<ToolButton>();
    tb->image1 = r->gameObject().GetComponent<Image>();
    // The picture is inset by 8 on each side, leaving the frame visible: a side of 140 gives a
    // picture of 124. It takes no taps, so they land on the frame, which carries the Button.
    RectTransform* inner = Box(r->transform(), "Picture", {8, -8}, {side - 16, side - 16}, Color::white());
    inner->gameObject().GetComponent<Image>()->SetRaycastTarget(false);
    tb->image2 = inner->gameObject().GetComponent<Image>();
    // The font follows the square's size, cut to a whole number: 140 gives 28 and 96 gives 19. The
    // text starts empty and is reached later through the label field.
    Text* t = Label(inner->transform(), "", static_cast<int>(side / 5));
    t->SetColor({0, 0, 0, 0.85f});
    // One line: a wide short name ("Roomba") runs into the padding instead of breaking.
    t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    tb->label = t;
    // The highlight reaches 4 units past the frame on each side, so a square of 140 gets one of
    // 148. It covers the whole button and therefore must not take taps; it stays off until
    // pSelector is switched on.
    RectTransform* sel = Box(r->transform(), "Selected", {-4, 4}, {side + 8, side + 8}, {kSelect.r, kSelect.g, kSelect.b, 0.45f});
    sel->gameObject().GetComponent<Image>()->SetRaycastTarget(false);
    sel->gameObject().SetActive(false);
    tb->pSelector = &sel->gameObject();
    auto* b = r->gameObject().AddComponent<Button>();
    b->SetTargetGraphic(tb->image1.get());
    b->onClick().AddListener([h = Handle<ToolButton>(tb)] {
        if (ToolButton* x = h.get()) x->Activate();
    });
    tb->button = b;
    return tb;
}

} // namespace

// ---- item palette --------------------------------------------------------------------------

void BuildItemPalette(LevelEditor& editor, Transform& canvas) {
    RectTransform* root = RectTransform::Create("Item Palette", &canvas);
    // Anchors at opposite corners with a zero size delta make the root fill the canvas at any
    // screen shape, so its children can hang on the real screen edges.
    root->SetAnchors({0, 0}, {1, 1});
    root->SetSizeDelta({0, 0});
    auto* bar = root->gameObject().AddComponent<Toolbar>();
    bar->editor = &editor;
    // The link goes both ways: the toolbar knows its editor and the editor finds the palette
    // through toolBarMenu.
    editor.toolBarMenu = bar;

    // The dimming shade, under the panel and over the view.
    RectTransform* black = RectTransform::Create("Shade", &root->transform());
    black->SetAnchors({0, 0}, {1, 1});
    black->SetSizeDelta({0, 0});
    auto* shade = black->gameObject().AddComponent<Image>();
    shade->SetColor({0, 0, 0, 0.55f});
    // As a tap target the shade also keeps taps from reaching the view while it is shown.
    shade->SetRaycastTarget(true);
    bar->black = &black->gameObject();

    // The quick-tool column: two rows of six, the second shown on wide screens.
    RectTransform* back = RectTransform::Create("Quick Tools", &root->transform());
    // Anchored to the left edge from bottom to top: the height follows the canvas and the width is
    // a fixed 170. The second row starts at x 170, just outside that width, so the back has to be
    // widened to reach behind it.
    back->SetAnchors({0, 0}, {0, 1});
    back->SetPivot({0, 0});
    back->SetSizeDelta({170, 0});
    back->gameObject().AddComponent<Image>()->SetColor(kPanel);
    bar->toolBack = back;
    for (int row = 0; row < 2; ++row) {
        RectTransform* r = RectTransform::Create("Row", &back->transform());
        r->SetAnchors({0, 1}, {0, 1});
        r->SetPivot({0, 1});
        r->SetAnchoredPosition({static_cast<float>(row) * 170, 0});
        r->SetSizeDelta({170, 1200});
        bar->rows.emplace_back(&r->gameObject());
        for (int i = 0; i < 6; ++i) {
            // The last of the six squares starts at 20 + 5 * 165 = 845 and ends at 985, which
            // leaves room for the open button at 1020 to 1170 in a height of 1200. With 15 units
            // on either side, 140 fills the 170 of a row.
            ToolButton* b = Square(r->transform(), "Quick Tool", {15, -20 - static_cast<float>(i) * 165}, 140);
            b->editor = &editor;
            b->toolbar = bar;
            // The flat list runs through row 0 and then row 1, so a button's index is row * 6 + i;
            // the first square of the second row is number 6.
            bar->toolButtons.emplace_back(b);
        }
    }
    // Quick buttons are filled top to bottom, first row first.
    bar->openButton = &Press(back->transform(), "Open Items", {15, -1020}, {140, 150}, Say({"ITEMS", "アイテム", "OBJETOS"}),
                             kAccent, [h = Handle<Toolbar>(bar)] { if (Toolbar* t = h.get()) t->OpenToolbar(); }, 30)->gameObject();

    // The sliding panel, clipped to its width.
    RectTransform* panel = RectTransform::Create("Palette Panel", &root->transform());
    panel->SetAnchors({0, 0}, {0, 1});
    panel->SetPivot({0, 0});
    // The width starts at 0 and the mask clips the contents to it, so the palette is closed
    // although its children are active. Widening this rect uncovers them from the left without
    // moving them.
    panel->SetSizeDelta({0, 0});
    panel->gameObject().AddComponent<Image>()->SetColor({0.1f, 0.11f, 0.16f, 0.98f});
    panel->gameObject().AddComponent<RectMask2D>();
    bar->menuBack = panel;
    Transform& p = panel->transform();
    RectTransform* items = RectTransform::Create("Item Panel", &p);
    items->SetAnchors({0, 1}, {0, 1});
    items->SetPivot({0, 1});
    items->gameObject().AddComponent<Image>()->SetColor({0, 0, 0, 0.25f});
    // The item area takes touches itself, so the gaps between the squares respond as well. It
    // carries the same Scroll tag as the pattern squares below.
    items->gameObject().GetComponent<Image>()->SetRaycastTarget(true);
    items->gameObject().SetTag("Scroll");
    items->gameObject().AddComponent<RectMask2D>();
    bar->itemPanel = items;
    // Blocks and effects each get an area of the same size and place inside the item panel, plus
    // one pattern square. The pattern is inactive so that it does not appear as an item of its
    // own.
    for (int inv = 0; inv < 2; ++inv) {
        RectTransform* c = RectTransform::Create(inv == 0 ? "Block Inventory" : "Effect Inventory", &items->transform());
        c->SetAnchors({0, 1}, {0, 1});
        c->SetPivot({0, 1});
        c->SetSizeDelta({1590, 3000});
        ToolButton* templ = Square(c->transform(), "Item", {0, 0}, 140);
        templ->inMenu = true;
        templ->gameObject().SetTag("Scroll");
        templ->gameObject().SetActive(false);
        (inv == 0 ? bar->toolInventory : bar->effectInventory) = c;
        (inv == 0 ? bar->toolButtonTemplate : bar->effectButtonTemplate) = templ;
    }
    // Makes a click handler from a Toolbar method that takes a bool. It exists because the section
    // buttons differ just in the method they call; the Handle is copied into each handler.
    auto barCall = [h = Handle<Toolbar>(bar)](void (Toolbar::*f)(bool), bool arg) {
        return [h, f, arg] { if (Toolbar* t = h.get()) (t->*f)(arg); };
    };
    bar->blockButton = &Press(p, "Blocks", {200, -40}, {240, 110}, Say({"BLOCKS", "ブロック", "BLOQUES"}), kButton,
                              barCall(&Toolbar::SetToBlock, true), 30)->gameObject();
    bar->effectButton = &Press(p, "Effects", {460, -40}, {240, 110}, Say({"EFFECTS", "エフェクト", "EFECTOS"}), kButton,
                               barCall(&Toolbar::SetToEffect, true), 30)->gameObject();
    // Starts exactly over the blocks button, with the same position and size. The effects button
    // is equally large at x 460, so moving this rect is enough to mark the other section. It lies
    // on top of a button, hence no taps.
    RectTransform* sel = Box(p, "Section", {200, -40}, {240, 110}, {kSelect.r, kSelect.g, kSelect.b, 0.35f});
    sel->gameObject().GetComponent<Image>()->SetRaycastTarget(false);
    bar->sectionSelect = sel;
    // The caption is left empty here. Press returns the rect and not its text, so the Text is
    // fetched from the children to let the toolbar change it later.
    RectTransform* rowB = Press(p, "Rows", {20, -40}, {160, 110}, "", kButton, [h = Handle<Toolbar>(bar)] {
        if (Toolbar* t = h.get()) t->ToggleRowCount();
    });
    bar->rowButton = &rowB->gameObject();
    bar->rowButtonText = rowB->gameObject().GetComponentInChildren<Text>();
    bar->backButton = &Press(p, "Close", {720, -40}, {200, 110}, Say({"CLOSE", "とじる", "CERRAR"}), kWarn,
                             [h = Handle<Toolbar>(bar)] { if (Toolbar* t = h.get()) t->CloseToolbar(); }, 30)->gameObject();
    RectTransform* info = Box(p, "Information", {940, -20}, {590, 220}, {0.2f, 0.22f, 0.3f, 1});
    bar->infoBack = info;
    bar->infoText = Label(info->transform(), Say({"Tap an item to build with it.", "つかう アイテムを タップ",
                                                  "Toca un objeto para construir con él."}),
                          26);
    // The arrows are plain boxes without a Button or a handler. They share x 560, one above the
    // item area and one at its foot, ending at 1190 of 1200 units.
    bar->toolUpArrow = Box(p, "Up", {560, -170}, {80, 50}, {1, 1, 1, 0.7f});
    bar->toolDownArrow = Box(p, "Down", {560, -1140}, {80, 50}, {1, 1, 1, 0.7f});
    Label(bar->toolUpArrow->transform(), "^", 36)->SetColor({0, 0, 0, 1});
    Label(bar->toolDownArrow->transform(), "v", 36)->SetColor({0, 0, 0, 1});
    // Must stay the last step: the rows, buttons, rects and patterns assigned to bar above are in
    // place by the time Build runs. A new toolbar field belongs before this call.
    bar->Build();
}

// ---- property menu -------------------------------------------------------------------------

void BuildPropertyMenu(LevelEditor& editor, Transform& canvas) {
    // The root is an invisible frame, and with taps turned off its empty parts let them through to
    // the view. Starting at x 265 keeps it clear of the 170 wide tool column.
    RectTransform* root = Box(canvas, "Property Menu", {265, -100}, {1100, 1080}, {0, 0, 0, 0});
    root->gameObject().GetComponent<Image>()->SetRaycastTarget(false);
    auto* m = root->gameObject().AddComponent<EditMenu>();
    m->editor = &editor;
    editor.editMenu = m;
    Transform& t = root->transform();
    // The counterpart of On for the property menu: the EditMenu is held by Handle and the action
    // is skipped when it yields null.
    auto call = [h = Handle<EditMenu>(m)](std::function<void(EditMenu&)> f) {
        return [h, f] { if (EditMenu* x = h.get()) f(*x); };
    };
    RectTransform* title = Box(t, "Title", {0, 0}, {1100, 80}, kPanel);
    m->titleText = Label(title->transform(), "", 36);
    // Sections are created hidden, at the same spot and with a nominal height of 200. The contents
    // can be taller: six option rows reach 20 + 5 * 120 + 105 = 725 units. Position and height
    // therefore have to be set again before several sections are shown together.
    auto panel = [&](const char* name) {
        RectTransform* r = Box(t, name, {0, 0}, {1100, 200}, kPanel);
        r->gameObject().SetActive(false);
        return r;
    };
    m->typePanel = panel("Variations");
    m->typeButton = Square(m->typePanel->transform(), "Variation", {0, 0}, 96);
    // An inactive pattern square of 96. The instrument section has its own, which differs by
    // having sampleMode switched on.
    m->typeButton->gameObject().SetActive(false);
    m->instrumentPanel = panel("Instruments");
    m->instrumentButton = Square(m->instrumentPanel->transform(), "Instrument", {0, 0}, 96);
    m->instrumentButton->sampleMode = true;
    m->instrumentButton->gameObject().SetActive(false);
    // The loop tells the two sections apart by comparing pointers to pick the caption, so a third
    // panel added to the list would be labelled as instruments.
    for (RectTransform* r : {m->typePanel.get(), m->instrumentPanel.get()})
        Label(Box(r->transform(), "Caption", {10, -5}, {400, 40}, {0, 0, 0, 0}), r == m->typePanel.get()
                  ? Say({"VARIATION", "しゅるい", "VARIANTE"}) : Say({"INSTRUMENT", "がっき", "INSTRUMENTO"}), 26, TextAnchor::MiddleLeft);

    m->colorPanel = panel("Colours");
    const std::vector<Color> colors = SaveLoad::GetTileColors();
    // At most 20 colours are shown, ten to a row; a shorter list simply gives fewer swatches.
    // Colour 13 falls in column 3 of row 1, at x 42 + 3 * 102 = 348 and y -60 - 102 = -162.
    for (std::size_t i = 0; i < colors.size() && i < 20; ++i) {
        const float x = 42 + static_cast<float>(i % 10) * 102, y = -60 - static_cast<float>(i / 10) * 102;
        RectTransform* c = Press(m->colorPanel->transform(), "Colour", {x, y}, {90, 90}, "", colors[i],
                                 call([i](EditMenu& e) { e.SetColor(static_cast<int>(i)); }));
        // A frame 5 units wider on each side, turned on to mark the current colour. Selectors are
        // appended in colour order, so the index in colorSelectors is the number passed to
        // SetColor.
        RectTransform* s = Box(c->transform(), "Selected", {-5, 5}, {100, 100}, {kSelect.r, kSelect.g, kSelect.b, 0.5f});
        s->gameObject().GetComponent<Image>()->SetRaycastTarget(false);
        s->gameObject().SetActive(false);
        m->colorSelectors.emplace_back(&s->gameObject());
    }
    Label(Box(m->colorPanel->transform(), "Caption", {10, -5}, {400, 40}, {0, 0, 0, 0}), Say({"COLOUR", "いろ", "COLOR"}), 26,
          TextAnchor::MiddleLeft);

    m->npcPanel = panel("NPC");
    Transform& npc = m->npcPanel->transform();
    m->headImg = Box(npc, "Head", {470, -40}, {120, 110}, Color::white())->gameObject().GetComponent<Image>();
    // The eyes are a child of the head, and the trim below a child of the body, so they keep their
    // place when the part moves. The head ends at 150, where the body begins, so the two join
    // without a gap.
    m->eyeImg = Box(m->headImg->transform(), "Eyes", {30, -40}, {60, 20}, m->goodCol)->gameObject().GetComponent<Image>();
    m->bodyImg = Box(npc, "Body", {470, -150}, {120, 110}, Color::white())->gameObject().GetComponent<Image>();
    m->bodyGImg = Box(m->bodyImg->transform(), "Trim", {20, -70}, {80, 20}, Color::white())->gameObject().GetComponent<Image>();
    Press(npc, "Head -", {330, -60}, {110, 80}, "<", kButton, call([](EditMenu& e) { e.AddHead(-1); }), 40);
    Press(npc, "Head +", {620, -60}, {110, 80}, ">", kButton, call([](EditMenu& e) { e.AddHead(1); }), 40);
    Press(npc, "Body -", {330, -170}, {110, 80}, "<", kButton, call([](EditMenu& e) { e.AddBody(-1); }), 40);
    Press(npc, "Body +", {620, -170}, {110, 80}, ">", kButton, call([](EditMenu& e) { e.AddBody(1); }), 40);
    RectTransform* tog = Box(npc, "Enemy", {790, -100}, {260, 90}, kButton);
    auto* toggle = tog->gameObject().AddComponent<Toggle>();
    RectTransform* mark = Box(tog->transform(), "Mark", {10, -15}, {60, 60}, kWarn);
    toggle->SetGraphic(mark->gameObject().GetComponent<Image>());
    // Sets the starting state without sending a change event.
    toggle->SetIsOnWithoutNotify(false);
    // The caption covers most of the toggle's box. This Label overload turns off its taps, so
    // pressing the word still works the toggle.
    Label(Box(tog->transform(), "Caption", {80, 0}, {180, 90}, {0, 0, 0, 0}), Say({"ENEMY", "てき", "ENEMIGO"}), 26);
    m->isEnemyToggle = toggle;
    m->npcHeadSets = 8;
    m->npcBodySets = 8;
    // Gives a preview tint for a part set, with k running from 0 to 0.875 and repeating after
    // eight sets. Set 4 gives k 0.5, so a head of (0.8, 0.8, 0.8) and a body of (0.7, 0.5, 0.7).
    // The set must not be negative, because the remainder would be negative too and push channels
    // out of range.
    m->npcPartColor = [](bool head, int set) {
        const float k = static_cast<float>(set % 8) / 8.0f;
        return head ? Color(1.0f - 0.4f * k, 0.8f, 0.6f + 0.4f * k, 1) : Color(0.4f + 0.6f * k, 0.5f, 1.0f - 0.6f * k, 1);
    };

    m->enemyPanel = panel("Enemy Health");
    Label(Box(m->enemyPanel->transform(), "Caption", {20, -30}, {360, 80}, {0, 0, 0, 0}), Say({"HEALTH", "たいりょく", "VIDA"}),
          30, TextAnchor::MiddleLeft);
    Press(m->enemyPanel->transform(), "HP -", {420, -30}, {110, 80}, "-", kButton, call([](EditMenu& e) { e.AddEnemyHP(-1); }), 40);
    m->enemyHPTexts[0] = Label(Box(m->enemyPanel->transform(), "HP", {550, -30}, {140, 80}, {0, 0, 0, 0.3f}), "1", 36);
    Press(m->enemyPanel->transform(), "HP +", {710, -30}, {110, 80}, "+", kButton, call([](EditMenu& e) { e.AddEnemyHP(1); }), 40);

    m->optionPanel = panel("Options");
    // Each row is built in two forms, a value between two arrows and a slider. The option lists
    // are filled once per pass, so the same index i addresses one row in each of them and is also
    // what OptionDown and OptionUp receive.
    for (int i = 0; i < 6; ++i) {
        RectTransform* row = Box(m->optionPanel->transform(), "Option", {20, -20 - static_cast<float>(i) * 120}, {1060, 105}, {0, 0, 0, 0.25f});
        m->options.emplace_back(&row->gameObject());
        m->optionTexts.emplace_back(Label(Box(row->transform(), "Value", {130, 0}, {800, 105}, {0, 0, 0, 0}), "", 28));
        Press(row->transform(), "Down", {10, -10}, {100, 85}, "<", kButton, call([i](EditMenu& e) { e.OptionDown(i); }), 40);
        Press(row->transform(), "Up", {950, -10}, {100, 85}, ">", kButton, call([i](EditMenu& e) { e.OptionUp(i); }), 40);
        // The slider part is as large as the row, opaque, and created after the arrows, so while
        // active it covers them and takes their taps. Switching optionSl[i] off brings the arrow
        // form back.
        RectTransform* sl = Box(row->transform(), "Slider Part", {0, 0}, {1060, 105}, {0.15f, 0.17f, 0.24f, 1});
        m->optionTextSl.emplace_back(Label(Box(sl->transform(), "Text", {10, 0}, {420, 105}, {0, 0, 0, 0}), "", 26));
        RectTransform* track = Box(sl->transform(), "Track", {450, -35}, {580, 35}, {0.35f, 0.35f, 0.4f, 1});
        // The handle is 55 high on a track of 35 and starts 10 above it, so it sticks out by 10 at
        // the top and at the bottom. No range is set for these sliders here, unlike the speaker's.
        RectTransform* handle = Box(track->transform(), "Handle", {0, 10}, {40, 55}, Color::white());
        auto* slider = track->gameObject().AddComponent<Slider>();
        slider->SetHandleRect(handle);
        m->optionSl.emplace_back(&sl->gameObject());
        m->optionSliders.emplace_back(slider);
    }

    m->speakerPanel = panel("Speaker");
    Transform& sp = m->speakerPanel->transform();
    // Makes a slider with whole steps from 0 to max, and its value box. The box is 75 high and
    // starts 20 above the track, which puts both centres at y - 17.5. Just the first of the two
    // texts is filled.
    auto slider = [&](const char* name, float y, float max, std::array<Handle<Text>, 2>& texts) {
        RectTransform* track = Box(sp, name, {300, y}, {560, 35}, {0.35f, 0.35f, 0.4f, 1});
        RectTransform* handle = Box(track->transform(), "Handle", {0, 10}, {40, 55}, Color::white());
        auto* s = track->gameObject().AddComponent<Slider>();
        s->SetHandleRect(handle);
        s->SetMinValue(0);
        s->SetMaxValue(max);
        s->SetWholeNumbers(true);
        texts[0] = Label(Box(sp, "Value", {880, y + 20}, {190, 75}, {0, 0, 0, 0.3f}), "", 30);
        return s;
    };
    m->noteSlider = slider("Note", -40, 24, m->noteTexts);
    m->durationSlider = slider("Duration", -120, 30, m->durationTexts);
    Label(Box(sp, "Note Caption", {20, -20}, {260, 75}, {0, 0, 0, 0}), Say({"NOTE", "おと", "NOTA"}), 28, TextAnchor::MiddleLeft);
    Label(Box(sp, "Length Caption", {20, -100}, {260, 75}, {0, 0, 0, 0}), Say({"LENGTH", "ながさ", "DURACIÓN"}), 28, TextAnchor::MiddleLeft);
    Press(sp, "Octave -", {20, -190}, {90, 75}, "-", kButton, call([](EditMenu& e) { e.AddOctave(-1); }), 36);
    m->octaveText = Label(Box(sp, "Octave", {120, -190}, {300, 75}, {0, 0, 0, 0.3f}), "", 28);
    Press(sp, "Octave +", {430, -190}, {90, 75}, "+", kButton, call([](EditMenu& e) { e.AddOctave(1); }), 36);
    Press(sp, "Type -", {560, -190}, {90, 75}, "<", kButton, call([](EditMenu& e) { e.AddSpeakerType(-1); }), 36);
    m->typeText = Label(Box(sp, "Type", {660, -190}, {320, 75}, {0, 0, 0, 0.3f}), "", 26);
    Press(sp, "Type +", {990, -190}, {90, 75}, ">", kButton, call([](EditMenu& e) { e.AddSpeakerType(1); }), 36);

    m->enemyTemplate = [ed = Handle<LevelEditor>(&editor)](int item) -> std::optional<EditMenu::EnemyInfo> {
        const Item* it = GameVar::GetItem(item);
        if (!it || it->itemType != ItemType::Enemy) return std::nullopt;
        // The kind's play template holds its base health and boss flag; templates are built
        // once per scene, so asking here costs a build only at an item's first opening.
        PlayMode* pm = ed ? ed->playMode() : nullptr;
        PlayRenderer* pr = pm ? pm->pr.get() : nullptr;
        GameObject* t = pr && pr->templates ? pr->templates->PlayTemplate(item) : nullptr;
        const Enemy* e = t ? t->GetComponent<Enemy>() : nullptr;
        if (!e) return EditMenu::EnemyInfo{1, false};
        return EditMenu::EnemyInfo{e->health, e->isBoss};
    };
    // The sections inside are hidden on their own as well, so activating the root alone shows no
    // more than the title bar.
    root->gameObject().SetActive(false);
}

// ---- settings menus ------------------------------------------------------------------------

void BuildSettingsMenus(LevelEditor& editor, Transform& canvas) {
    // A centred, hidden panel, used for the main menu and the exit question. It takes taps itself,
    // so pressing between its buttons does not reach the view behind.
    auto menu = [&](const char* name, Vector2 size) {
        RectTransform* r = RectTransform::Create(name, &canvas);
        r->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        r->SetPivot({0.5f, 0.5f});
        r->SetSizeDelta(size);
        auto* i = r->gameObject().AddComponent<Image>();
        i->SetSprite(RoundedSprite());
        i->SetType(Image::Type::Sliced);
        i->SetColor(kPanel);
        i->SetRaycastTarget(true);
        r->gameObject().SetActive(false);
        return r;
    };
    RectTransform* mainMenu = menu("Main Menu", {1240, 900});
    editor.mainMenu = &mainMenu->gameObject();
    Transform& mm = mainMenu->transform();
    Label(Box(mm, "Title", {0, -10}, {1240, 90}, {0, 0, 0, 0}), Say({"LEVEL SETTINGS", "レベル せってい", "AJUSTES DEL NIVEL"}), 44);
    // The order of the array is the order of the buttons from top to bottom. PLAYER goes through
    // OpenTimerMenu because the player sub-menu is the one stored as timerMenu.
    struct Entry {
        Words words;
        std::function<void(LevelEditor&)> f;
        Color color;
    } entries[] = {
        {{"SAVE", "セーブ", "GUARDAR"}, [](LevelEditor& e) { e.SaveLevel(); }, kAccent},
        {{"FLUID & WORLD", "みず と せかい", "FLUIDO Y MUNDO"}, [](LevelEditor& e) { e.WaterMenuButton(); }, kButton},
        {{"BACKGROUND", "はいけい", "FONDO"}, [](LevelEditor& e) { e.OpenBackgroundMenu(); }, kButton},
        {{"PLAYER", "プレイヤー", "JUGADOR"}, [](LevelEditor& e) { e.OpenTimerMenu(); }, kButton},
        {{"EXIT", "おわる", "SALIR"}, [](LevelEditor& e) { e.OpenExitMenu(); }, kWarn},
        {{"BACK", "もどる", "VOLVER"}, [](LevelEditor& e) { e.CloseMainMenu(); }, kButton},
    };
    // Six or seven buttons under the title (the rename only once the level has a slot).
    std::vector<Handle<GameObject>> column;
    // A button of 96 and a gap of 12 make the step of 108. After six entries y is -110 - 6 * 108 =
    // -758, where the rename button goes. It comes last, so the column has no hole when it is
    // hidden.
    float y = -110;
    for (const Entry& en : entries) {
        column.emplace_back(&Press(mm, en.words.en, {40, y}, {340, 96}, Say(en.words), en.color, On(editor, en.f), 30)->gameObject());
        y -= 108;
    }
    editor.renameButton = &Press(mm, "Rename", {40, y}, {340, 96}, Say({"RENAME", "なまえ", "RENOMBRAR"}), kButton,
                                 On(editor, [](LevelEditor& e) { e.RenameButton(); }), 30)->gameObject();
    column.emplace_back(editor.renameButton.get());

    // The sub-menus sit to the right of the main menu's column.
    auto sub = [&](const char* name) {
        RectTransform* r = Box(mm, name, {420, -120}, {790, 740}, {0.18f, 0.2f, 0.28f, 1});
        r->gameObject().SetActive(false);
        return r;
    };
    // A caption with a value between two arrows. The value text starts empty and is returned for
    // the editor to keep and fill. The size of a step lies in the actions passed in: 0.1 for
    // gravity, 10 for the timer, 1 for health.
    auto stepRow = [&](Transform& parent, float yy, const Words& caption, std::function<void(LevelEditor&)> minus,
                       std::function<void(LevelEditor&)> plus) {
        Label(Box(parent, "Caption", {20, yy}, {230, 90}, {0, 0, 0, 0}), Say(caption), 26, TextAnchor::MiddleLeft);
        Press(parent, "-", {260, yy}, {90, 90}, "<", kButton, On(editor, std::move(minus)), 40);
        Text* value = Label(Box(parent, "Value", {360, yy}, {320, 90}, {0, 0, 0, 0.3f}), "", 28);
        Press(parent, "+", {690, yy}, {90, 90}, ">", kButton, On(editor, std::move(plus)), 40);
        return value;
    };
    RectTransform* water = sub("Fluid Menu");
    editor.waterMenu = &water->gameObject();
    Transform& w = water->transform();
    // The order matters: a button passes its index minus one to SetWaterType, so NONE gives -1,
    // WATER 0 and SAND 4.
    const Words fluids[] = {{"NONE", "なし", "NADA"}, {"WATER", "みず", "AGUA"}, {"LAVA", "マグマ", "LAVA"},
                            {"ACID", "さん", "ÁCIDO"}, {"POISON", "どく", "VENENO"}, {"SAND", "すな", "ARENA"}};
    // Three buttons to a row. POISON, index 4, lands in column 1 of row 1, at x 275 and y -115,
    // and sets type 3.
    for (int i = 0; i < 6; ++i)
        Press(w, fluids[i].en, {20 + static_cast<float>(i % 3) * 255, -20 - static_cast<float>(i / 3) * 95}, {240, 85},
              Say(fluids[i]), kButton, On(editor, [i](LevelEditor& e) { e.SetWaterType(i - 1); }), 26);
    Press(w, "Level Down", {20, -215}, {240, 85}, Say({"LEVEL -", "すいい -", "NIVEL -"}), kButton,
          On(editor, [](LevelEditor& e) { e.MoveWaterLine(-1); }), 26);
    Press(w, "Level", {275, -215}, {240, 85}, Say({"ON / OFF", "オン / オフ", "SÍ / NO"}), kButton,
          On(editor, [](LevelEditor& e) { e.WaterButton(); }), 26);
    Press(w, "Level Up", {530, -215}, {240, 85}, Say({"LEVEL +", "すいい +", "NIVEL +"}), kButton,
          On(editor, [](LevelEditor& e) { e.MoveWaterLine(1); }), 26);
    editor.musicText = stepRow(w, -320, {"MUSIC", "おんがく", "MÚSICA"}, [](LevelEditor& e) { e.AddMusic(-1); },
                               [](LevelEditor& e) { e.AddMusic(1); });
    editor.gravityText = stepRow(w, -420, {"GRAVITY", "じゅうりょく", "GRAVEDAD"}, [](LevelEditor& e) { e.AddGravity(-0.1f); },
                                 [](LevelEditor& e) { e.AddGravity(0.1f); });
    editor.darknessText = stepRow(w, -520, {"DARK", "くらやみ", "OSCURO"}, [](LevelEditor& e) { e.SetDark(0); },
                                  [](LevelEditor& e) { e.SetDark(0); });
    editor.weatherText = stepRow(w, -620, {"WEATHER", "てんき", "CLIMA"}, [](LevelEditor& e) { e.AddWeather(-1); },
                                 [](LevelEditor& e) { e.AddWeather(1); });

    RectTransform* bg = sub("Background Menu");
    editor.backgroundMenu = &bg->gameObject();
    // Fifteen numbered tiles in rows of five, labelled from 1 while ChangeBackground counts from
    // 0. The tile marked 8 has i 7, sits at x 324 and y -172 and asks for background 7. The tint's
    // blue falls to 0.08 at the last tile, so it stays above zero.
    for (int i = 0; i < 15; ++i)
        Press(bg->transform(), "Background", {20 + static_cast<float>(i % 5) * 152, -20 - static_cast<float>(i / 5) * 152},
              {140, 140}, std::to_string(i + 1), Color(0.2f + 0.05f * static_cast<float>(i % 5), 0.3f, 0.5f - 0.03f * static_cast<float>(i), 1),
              On(editor, [i](LevelEditor& e) { e.ChangeBackground(i); }), 34);

    RectTransform* player = sub("Player Menu");
    editor.timerMenu = &player->gameObject();
    Transform& pl = player->transform();
    editor.timerText[0] = stepRow(pl, -20, {"TIMER", "タイマー", "TIEMPO"}, [](LevelEditor& e) { e.AddTime(-10); },
                                  [](LevelEditor& e) { e.AddTime(10); });
    editor.healthText[0] = stepRow(pl, -120, {"HEALTH", "たいりょく", "VIDA"}, [](LevelEditor& e) { e.AddHealth(-1); },
                                   [](LevelEditor& e) { e.AddHealth(1); });
    // These keys go into powerType and are not translated; slotNames holds the words shown for
    // them. The two arrays are matched by index, so they must be reordered together.
    const char* slots[] = {"Hand", "Bottom", "Armor", "Jump", "Wheel"};
    const Words slotNames[] = {{"HAND", "て", "MANO"}, {"FEET", "あし", "PIES"}, {"ARMOR", "よろい", "ARMADURA"},
                               {"JUMP", "ジャンプ", "SALTO"}, {"WHEEL", "タイヤ", "RUEDA"}};
    for (int s = 0; s < 5; ++s) {
        const float yy = -230 - static_cast<float>(s) * 95;
        Label(Box(pl, "Slot", {20, yy}, {200, 85}, {0, 0, 0, 0}), Say(slotNames[s]), 24, TextAnchor::MiddleLeft);
        for (int k = 0; k < 4; ++k) {
            // Four powers to a slot, numbered straight through from 0 to 19: the last button of
            // slot 2 is 2 * 4 + 3 = 11.
            const int power = s * 4 + k;
            RectTransform* b = Box(pl, "Power", {230 + static_cast<float>(k) * 135, yy}, {120, 85}, kButton);
            auto* pb = b->gameObject().AddComponent<PowerButton>();
            pb->powerNumber = power;
            pb->powerType = slots[s];
            // Created before the number label and with taps off, so the number is drawn over the
            // highlight and a press still reaches the button.
            RectTransform* hl = Box(b->transform(), "Chosen", {-4, 4}, {128, 93}, {kSelect.r, kSelect.g, kSelect.b, 0.5f});
            hl->gameObject().GetComponent<Image>()->SetRaycastTarget(false);
            hl->gameObject().SetActive(false);
            pb->selector = &hl->gameObject();
            Label(b->transform(), std::to_string(power), 28);
            auto* btn = b->gameObject().AddComponent<Button>();
            btn->SetTargetGraphic(b->gameObject().GetComponent<Image>());
            // The handler needs both the editor and the pressed button, so it holds a Handle to
            // each and acts when neither is null.
            btn->onClick().AddListener([h = Handle<LevelEditor>(&editor), p = Handle<PowerButton>(pb)] {
                if (LevelEditor* e = h.get())
                    if (PowerButton* x = p.get()) e->SetPower(*x);
            });
            editor.powerButtons.emplace_back(pb);
        }
    }
    RectTransform* multi = Box(pl, "Several Hands", {20, -710}, {420, 0}, {0, 0, 0, 0});
    multi->SetSizeDelta({420, 0});
    RectTransform* tog = Box(pl, "Several Hands Toggle", {230, -705}, {520, 30}, kButton);
    tog->SetSizeDelta({520, 30});
    auto* toggle = tog->gameObject().AddComponent<Toggle>();
    RectTransform* mark = Box(tog->transform(), "Mark", {5, -5}, {20, 20}, kAccent);
    toggle->SetGraphic(mark->gameObject().GetComponent<Image>());
    // The starting state is set silently and before the listener is added, so building the menu
    // does not call MultiChanged.
    toggle->SetIsOnWithoutNotify(false);
    // Uses the Transform overload of Label, because the one taking the box would turn off the taps
    // the toggle depends on.
    Label(tog->transform(), Say({"SEVERAL HAND POWERS", "て を ふくすう", "VARIOS PODERES DE MANO"}), 20);
    toggle->onValueChanged().AddListener([h = Handle<LevelEditor>(&editor)](bool on) {
        if (LevelEditor* e = h.get()) e->MultiChanged(on);
    });
    editor.multiToggle = toggle;

    // The panel ends below its last button, or below the open sub-menu when that reaches
    // further; its top edge stays put, so the title and the column never move.
    mainMenu->SetPivot({0.5f, 1});
    mainMenu->SetAnchoredPosition({0, 450});
    auto* fit = mainMenu->gameObject().AddComponent<StackedPanel>();
    // These repeat the layout of the button column, which starts at 110 and advances by 108.
    // Change them along with the values used to place the buttons.
    fit->top = 110;
    fit->step = 108;
    fit->bottom = 40;
    // The column is moved out here, so buttons have to be added to it before this point.
    fit->column = std::move(column);
    fit->beside = {&water->gameObject(), &bg->gameObject(), &player->gameObject()};

    // The question opens over the sub-menu side of the main menu, clear of its button
    // column, and hides what lies under it.
    RectTransform* exitMenu = menu("Exit Menu", {800, 360});
    // Measured from the canvas centre, the main menu begins at -620 and its column ends at -240.
    // The question, 800 wide and centred on 200, begins at -200, which is where the sub-menus
    // begin too.
    exitMenu->SetAnchoredPosition({200, 0});
    exitMenu->gameObject().GetComponent<Image>()->SetColor({0.18f, 0.2f, 0.28f, 1});
    editor.exitMenu = &exitMenu->gameObject();
    // Behind the question, a cover over the whole sub-menu side: an open sub-menu neither
    // peeks out under the question nor takes taps while it is asked.
    Box(exitMenu->transform(), "Cover", {0, 150}, {800, 740}, {0.18f, 0.2f, 0.28f, 1});
    Label(Box(exitMenu->transform(), "Question", {0, -30}, {800, 120}, {0, 0, 0, 0}),
          Say({"Leave the editor?", "エディターを おわる？", "¿Salir del editor?"}), 40);
    Press(exitMenu->transform(), "Yes", {80, -210}, {280, 110}, Say({"YES", "はい", "SÍ"}), kWarn,
          On(editor, [](LevelEditor& e) { e.ExitEditor(); }), 34);
    Press(exitMenu->transform(), "No", {440, -210}, {280, 110}, Say({"NO", "いいえ", "NO"}), kButton,
          On(editor, [](LevelEditor& e) { e.CloseExitMenu(); }), 34);
}

// ---- copy and paste controls ---------------------------------------------------------------

void BuildCopyControls(LevelEditor& editor, Transform& canvas) {
    // Both hints use the same strip at the top centre, so they are meant to be shown one at a
    // time.
    auto caption = [&](const char* name, const Words& w) {
        RectTransform* r = RectTransform::Create(name, &canvas);
        r->SetAnchors({0.5f, 1}, {0.5f, 1});
        r->SetPivot({0.5f, 1});
        r->SetAnchoredPosition({0, -20});
        r->SetSizeDelta({900, 90});
        auto* i = r->gameObject().AddComponent<Image>();
        i->SetSprite(RoundedSprite());
        i->SetType(Image::Type::Sliced);
        i->SetColor(kPanel);
        Label(r->transform(), Say(w), 34);
        r->gameObject().SetActive(false);
        return &r->gameObject();
    };
    editor.copyText = caption("Copy Caption", {"DRAG OVER THE CELLS TO COPY", "コピーする ところを なぞる", "ARRASTRA SOBRE LO QUE QUIERES COPIAR"});
    editor.pasteText = caption("Paste Caption", {"TAP WHERE TO PASTE", "はりつける ところを タップ", "TOCA DONDE PEGAR"});
    // Box can anchor to the left corners only, so these buttons are built by hand from the bottom
    // right corner, with x counted leftward as a negative number. Cancel covers -290 to -30 and
    // Paste -570 to -310, leaving 20 units between them.
    auto control = [&](const char* name, float x, const Words& w, Color c, std::function<void(LevelEditor&)> f) {
        RectTransform* r = RectTransform::Create(name, &canvas);
        r->SetAnchors({1, 0}, {1, 0});
        r->SetPivot({1, 0});
        r->SetAnchoredPosition({x, 30});
        r->SetSizeDelta({260, 110});
        auto* i = r->gameObject().AddComponent<Image>();
        i->SetSprite(RoundedSprite());
        i->SetType(Image::Type::Sliced);
        i->SetColor(c);
        i->SetRaycastTarget(true);
        auto* b = r->gameObject().AddComponent<Button>();
        b->SetTargetGraphic(i);
        b->onClick().AddListener(On(editor, std::move(f)));
        Label(r->transform(), Say(w), 32);
        r->gameObject().SetActive(false);
        return &r->gameObject();
    };
    // Both buttons start inactive; the editor keeps the objects so that it can show them during
    // copying and pasting.
    editor.copyCancelButton = control("Copy Cancel", -30, {"CANCEL", "やめる", "CANCELAR"}, kWarn, [](LevelEditor& e) { e.EndCopy(); });
    editor.pasteFinalButton = control("Paste Here", -310, {"PASTE", "はる", "PEGAR"}, kAccent, [](LevelEditor& e) { e.PasteData(); });
}

} // namespace scenes
