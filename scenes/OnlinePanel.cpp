/*
 * Builds the online menu with its four tabs, level cards, boxes and loading overlay, all hidden at
 * first. BuildOnline creates the OnlineMenu component and the tab panels, then passes the
 * component to one builder after another; each makes widgets and stores them in the component or
 * in a LevelPanel or SearchTab linked to it. Clicks return through handles to those components.
 * The panels have to exist before the tab builders run, as these find their parent by index: 0
 * search, 1 levels, 2 worlds, 3 challenges.
 */
#include "scenes/OnlinePanel.h"

#include <array>
#include <memory>
#include <string>

#include "_Scripts/data/KVXText.h"
#include "_Scripts/frontend/LevelPanel.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "_Scripts/frontend/SearchTab.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Typeface.h"
#include "scenes/ChallengeTab.h"
#include "scenes/OnlineListControls.h"
#include "scenes/TitleWidgets.h"

namespace scenes::title {
namespace {

using kvx::Vector2;

// Makes a plain dark texture to be drawn on later. Point filtering keeps enlarged pixels sharp,
// and clamping keeps one edge from bleeding into the opposite one.
std::shared_ptr<kvx::Texture> PointTexture(int w, int h) {
    auto tex = kvx::Texture::Create(w, h);
    tex->SetFilterMode(kvx::FilterMode::Point);
    tex->SetWrapMode(kvx::TextureWrapMode::Clamp);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) tex->SetPixel(x, y, palette::kDark);
    // The pixels set above reach the picture on screen only once they are applied, so later
    // drawing needs this call too.
    tex->Apply();
    return tex;
}

// The picture shares the texture with the caller, so the menu can redraw a thumbnail through its
// own pointer without touching this widget. It ignores taps, which lets a card under it be pressed
// anywhere.
kvx::RawImage* Picture(kvx::Transform* parent, const std::string& name, Vector2 pos, Vector2 size,
                       std::shared_ptr<kvx::Texture> tex) {
    kvx::RectTransform* rt = Rect(name, parent, pos, size);
    auto* image = rt->gameObject().AddComponent<kvx::RawImage>();
    image->SetTexture(std::move(tex));
    image->SetRaycastTarget(false);
    return image;
}

// Links the panel and the menu both ways, then lets BuildListControls fill the panel's fields; the
// "more" button goes to nextLevelsButton.
void BuildLevelPanel(kvx::Transform* panelRoot, OnlineMenu& om) {
    auto* lp = panelRoot->gameObject().AddComponent<LevelPanel>();
    lp->om = &om;
    om.lp = lp;
    BuildListControls(panelRoot, *lp, &LevelPanel::SetLevelSort, lp->nextLevelsButton);
    // Must follow BuildListControls, which stores the buttons in the panel.
    lp->DisableButtons();
}

// The chosen index goes straight to SetMode: 0 for levels, 1 for worlds, so the order of the
// options matters. The caption starts with the levels entry to agree with index 0. The three
// languages' drop-downs share one place, so one at a time should be visible.
kvx::Dropdown* ModeDropdown(kvx::Transform* parent, const std::string& name, const char* levels, const char* worlds,
                            SearchTab& tab) {
    kvx::RectTransform* rt = Rect(name, parent, {-600, 270}, {260, 70});
    Panel(rt->gameObject(), palette::kBox);
    KVXText* caption = Label(&rt->transform(), "Caption", Same(levels), {0, 0}, {240, 60}, 30);
    caption->initText = false;
    auto* d = rt->gameObject().AddComponent<kvx::Dropdown>();
    d->AddOptions({levels, worlds});
    d->SetCaptionText(caption->gameObject().GetComponent<kvx::Text>());
    d->SetListColor(palette::kBox);
    const kvx::Handle<SearchTab> h(&tab);
    d->onValueChanged().AddListener([h](int v) {
        if (h) h->SetMode(v);
    });
    return d;
}

// Uses a bare Text instead of a KVXText, so no language table is tied to it. It suits titles,
// creator names and typed digits, which read the same in each language.
kvx::Text* PlainText(kvx::Transform* parent, const std::string& name, Vector2 pos, Vector2 size, int fontSize,
                     kvx::Color color, kvx::TextAnchor anchor = kvx::TextAnchor::MiddleCenter) {
    kvx::RectTransform* rt = Rect(name, parent, pos, size);
    auto* t = rt->gameObject().AddComponent<kvx::Text>();
    t->SetFont(kvx::Typeface::Latin());
    t->SetFontSize(fontSize);
    t->SetFontStyle(kvx::FontStyle::Bold);
    t->SetAlignment(anchor);
    t->SetColor(color);
    // Tags inside a level title or a name are shown as typed and not taken as formatting.
    t->SetSupportRichText(false);
    return t;
}

// Takes two parents: the tab's own widgets go under `root`, while the id entry and the entry bar
// go under `menuRoot`, so they are not children of the tab panel and have their own switches.
void BuildSearch(kvx::Transform* root, kvx::Transform* menuRoot, OnlineMenu& om, TitleScreen& title) {
    auto* tab = root->gameObject().AddComponent<SearchTab>();
    tab->titleScreen = &title;
    tab->onlineMenu = &om;
    om.search = tab;
    const kvx::Handle<SearchTab> h(tab);
    tab->sortDropdownEN = ModeDropdown(root, "Mode EN", "LEVELS", "WORLDS", *tab);
    tab->sortDropdownJP = ModeDropdown(root, "Mode JP", "コース", "マップ", *tab);
    tab->sortDropdownES = ModeDropdown(root, "Mode ES", "NIVELES", "MUNDOS", *tab);
    tab->explanation = Blank(root, "Explanation", {160, 270}, {1100, 60}, 30);

    // Both search fields are buttons with a label inside. A tap asks the SearchTab to start the
    // entry, and the tab writes the text into levelText or userText.
    kvx::Button* levelField = MakeButton(root, "Title Field", Same(""), {-420, 180}, {540, 80}, palette::kDark,
                                         [h] { if (h) h->SetLevelButton(); });
    tab->levelText = Blank(&levelField->transform(), "Text", {0, 0}, {520, 70}, 32, palette::kGrey);
    kvx::Button* userField = MakeButton(root, "Creator Field", Same(""), {140, 180}, {540, 80}, palette::kDark,
                                        [h] { if (h) h->SetUserButton(); });
    tab->userText = Blank(&userField->transform(), "Text", {0, 0}, {520, 70}, 32, palette::kGrey);
    MakeButton(root, "Search", {"SEARCH", "さがす", "BUSCAR"}, {560, 180}, {240, 80}, palette::kGreen,
               [h] { if (h) h->SearchButton(); }, 34);

    // Row i sits at y = 85 - 90 * i, giving 85, -5, -95 and -185; with a height of 80 that leaves
    // gaps of 10. The index is captured by value, so each bar reports its own row.
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<std::size_t>(i);
        kvx::Button* bar = MakeButton(root, "Result " + std::to_string(i), Same(""), {0, 85 - 90 * static_cast<float>(i)},
                                      {1300, 80}, palette::kBox, [h, i] { if (h) h->ResultButton(i); });
        // The title covers x from -630 to 130 and the creator 180 to 620, so the two columns
        // cannot overlap within the 1300 wide bar.
        tab->resultBars[k].levelText = PlainText(&bar->transform(), "Title", {-250, 0}, {760, 70}, 32, palette::kDark,
                                                 kvx::TextAnchor::MiddleLeft);
        tab->resultBars[k].userText = PlainText(&bar->transform(), "Creator", {400, 0}, {440, 70}, 30,
                                                {0.35f, 0.38f, 0.45f, 1}, kvx::TextAnchor::MiddleRight);
        tab->resultBars[k].obj = &bar->gameObject();
    }
    // Both paging buttons use one method, with the step as its argument: -1 back, 1 forward.
    tab->backButton = &MakeButton(root, "Back Page", Same("<"), {-160, -300}, {120, 90}, palette::kButton,
                                  [h] { if (h) h->AddToOffset(-1); }, 50)->gameObject();
    tab->nextButton = &MakeButton(root, "Next Page", Same(">"), {160, -300}, {120, 90}, palette::kButton,
                                  [h] { if (h) h->AddToOffset(1); }, 50)->gameObject();
    tab->numberText = PlainText(root, "Screen", {0, -300}, {160, 80}, 44, palette::kWhite);
    MakeButton(root, "Play By Id", {"PLAY BY ID", "ばんごうで あそぶ", "JUGAR POR NÚMERO"}, {-560, -300}, {340, 90},
               palette::kBlue, [h] { if (h) h->OpenIdMenu(); }, 28);
    // The id entry with its number pad, over the whole screen.
    kvx::RectTransform* idMenu = Rect("Id Menu", menuRoot, {0, -20}, {760, 760});
    Panel(idMenu->gameObject(), kOpaquePanel);
    kvx::Transform* id = &idMenu->transform();
    tab->idExplain = Blank(id, "Explain", {0, 320}, {720, 60}, 32);
    kvx::RectTransform* shown = Rect("Typed", id, {0, 240}, {420, 80});
    Panel(shown->gameObject(), palette::kBox);
    tab->idInputText = PlainText(&shown->transform(), "Text", {0, 0}, {400, 70}, 44, palette::kDark);
    // The keys fill a grid of three columns. The last slot is empty and the loop stops at 11, so
    // no button is made for it.
    const char* keys[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "BACK", "0", ""};
    for (int k = 0; k < 11; ++k) {
        const std::string key = keys[k];
        // Column is k % 3 and row is k / 3. Key "5" has k = 4, so column 1 and row 1 put it at (0,
        // 30); "0" has k = 10 and lands at (0, -170), below "8".
        const Vector2 pos{-150 + 150 * static_cast<float>(k % 3), 130 - 100 * static_cast<float>(k / 3)};
        // The back key shows "<" but sends "BACK", so EnterNumber has to handle that word as well
        // as digits.
        MakeButton(id, "Key " + key, Same(key == "BACK" ? "<" : key), pos, {130, 85},
                   key == "BACK" ? palette::kGrey : palette::kButton, [h, key] { if (h) h->EnterNumber(key); }, 40);
    }
    // Cancel and Enter have blank captions that the SearchTab fills in, so their words can change
    // with what is being entered.
    kvx::Button* cancel = MakeButton(id, "Cancel", Same(""), {-170, -320}, {280, 80}, palette::kGrey,
                                     [h] { if (h) h->CancelIdButton(); });
    tab->cancelText = Blank(&cancel->transform(), "Caption", {0, 0}, {260, 70}, 32, palette::kDark);
    kvx::Button* enter = MakeButton(id, "Enter", Same(""), {170, -320}, {280, 80}, palette::kGreen,
                                    [h] { if (h) h->EnterIdButton(); });
    tab->enterText = Blank(&enter->transform(), "Caption", {0, 0}, {260, 70}, 32, palette::kDark);
    idMenu->gameObject().SetActive(false);
    tab->idMenu = &idMenu->gameObject();

    kvx::RectTransform* bar = Rect("Entry Bar", menuRoot, {0, 300}, {1100, 100});
    Panel(bar->gameObject(), kOpaquePanel);
    tab->entryText = Blank(&bar->transform(), "Text", {0, 0}, {1060, 90}, 44);
    bar->gameObject().SetActive(false);
    tab->entryBar = &bar->gameObject();
    // Comes last because it works on the tab's widgets, which have to be stored by then.
    tab->HideResults();
}

// The cards take their x from kCardX, which has four entries, so kCards must not exceed four. The
// centres are 370 apart and a card is 340 wide, which leaves 30 between them.
void BuildCards(kvx::Transform* root, OnlineMenu& om) {
    const kvx::Handle<OnlineMenu> h(&om);
    for (int i = 0; i < OnlineMenu::kCards; ++i) {
        const auto k = static_cast<std::size_t>(i);
        kvx::Button* card = MakeButton(root, "Card " + std::to_string(i), Same(""), {kCardX[k], -10}, {340, 340},
                                       palette::kBox, [h, i] { if (h) h->OpenLevelInfo(i); });
        // A 15 by 10 texture shown at 300 by 200 makes each pixel a square of 20; another texture
        // size should keep the 3 to 2 shape. The menu keeps the texture to draw the level in
        // later.
        om.levelThumbs[k] = PointTexture(15, 10);
        Picture(&card->transform(), "Thumb", {0, 40}, {300, 200}, om.levelThumbs[k]);
        om.levelTexts[k] = Blank(&card->transform(), "Title", {0, -115}, {320, 70}, 30, palette::kDark);
        // Each card has its own switch, so a page with fewer levels can leave some of them off.
        card->gameObject().SetActive(false);
        om.levelCards[k] = &card->gameObject();
    }
}

void BuildLevelInfo(kvx::Transform* canvas, OnlineMenu& om) {
    // The shade over the whole screen keeps taps off the cards behind.
    kvx::RectTransform* shade = Fill("Level Info", canvas);
    // The size delta of a stretched rectangle is added to its parent's size. BuildOnline passes
    // the menu, 1540 by 860, so the shade becomes 1600 by 900 and reaches beyond the menu's edges.
    shade->SetSizeDelta({60, 40});
    shade->gameObject().AddComponent<kvx::Image>()->SetColor({0, 0, 0, 0.55f});
    kvx::RectTransform* info = Rect("Box", &shade->transform(), {0, -20}, {1300, 720});
    Panel(info->gameObject(), kOpaquePanel);
    kvx::Transform* root = &info->transform();
    om.bigThumb = PointTexture(250, 250);
    kvx::RectTransform* frame = Rect("Preview Frame", root, {-390, 40}, {470, 470});
    Panel(frame->gameObject(), palette::kDark);
    Picture(&frame->transform(), "Preview", {0, 0}, {450, 450}, om.bigThumb);

    om.titleText = Blank(root, "Title", {250, 270}, {760, 80}, 50);
    om.creatorText = Blank(root, "Creator", {250, 195}, {760, 60}, 34);
    // Formatting tags work in the creator line, so the code that fills it can colour part of the
    // text.
    om.creatorText->gameObject().GetComponent<kvx::Text>()->SetSupportRichText(true);
    om.levelIdText = Blank(root, "Id", {140, 130}, {540, 50}, 30, palette::kGrey);
    om.versionText = Blank(root, "Version Mark", {520, 130}, {200, 50}, 30, palette::kButton);

    const std::array<Words, 3> statNames{Words{"PLAYS", "プレイ", "JUGADAS"}, Words{"LIKES", "いいね", "ME GUSTA"},
                                         Words{"CLEARS", "クリア", "SUPERADOS"}};
    // Pointers to the menu's handles let the loop fill three separate fields. Their order must
    // match statNames: downloadText stands under PLAYS, likeText under LIKES and clearText under
    // CLEARS.
    std::array<kvx::Handle<KVXText>*, 3> stats{&om.downloadText, &om.likeText, &om.clearText};
    for (std::size_t i = 0; i < 3; ++i) {
        // The columns are centred at -20, 145 and 310, with 5 between the 160 wide texts. The last
        // one ends at 390, before the like button begins at 440.
        const float x = -20 + 165 * static_cast<float>(i);
        Label(root, "Stat Name", statNames[i], {x, 60}, {160, 40}, 24, palette::kGrey);
        *stats[i] = Blank(root, "Stat", {x, 15}, {160, 50}, 40);
    }

    const kvx::Handle<OnlineMenu> h(&om);
    om.likeImage = LikeButton(root, {520, 35}, [h] { if (h) h->LikeLevel(); });
    KVXText* cleared = Label(root, "Cleared", {"CLEARED!", "クリア!", "¡SUPERADO!"}, {250, -60}, {400, 50}, 34,
                             palette::kGreen);
    om.winIcon = &cleared->gameObject();

    MakeButton(root, "Play", {"PLAY", "あそぶ", "JUGAR"}, {80, -170}, {320, 120}, palette::kGreen,
               [h] { if (h) h->OpenPlayMode(); }, 48);
    // The button is made without words because its caption needs two sets of them: SAVE first, and
    // SAVED added as a second entry. The menu keeps both the label and the button to change them
    // after a save.
    kvx::Button* save = MakeButton(root, "Save", Same(""), {440, -170}, {320, 120}, palette::kBlue,
                                   [h] { if (h) h->SaveOnlineLevel(); }, 40);
    KVXText* saveText = Label(&save->transform(), "Caption", {"SAVE", "ほぞん", "GUARDAR"}, {0, 0}, {300, 110}, 40);
    AddEntry(*saveText, {"SAVED", "ほぞんずみ", "GUARDADO"});
    om.saveButton = save;
    om.saveText = saveText;
    MakeButton(root, "Report", {"REPORT", "つうほう", "DENUNCIAR"}, {440, -295}, {240, 70}, palette::kRed,
               [h] { if (h) h->ReportDialogue(); }, 28);
    MakeButton(root, "Back", {"BACK", "もどる", "ATRÁS"}, {80, -295}, {240, 70}, palette::kGrey,
               [h] { if (h) h->CloseLevelInfo(); }, 30);

    // A child of the shade and not of the info box, with its own switch. Report opens this
    // question first, and Yes or No then goes to ReportConfirm or ReportDeny.
    kvx::RectTransform* report = Rect("Report Box", &shade->transform(), {0, 0}, {900, 360});
    Panel(report->gameObject(), kOpaquePanel);
    Label(&report->transform(), "Text",
          {"REPORT THIS LEVEL?", "このレベルを つうほうしますか?", "¿DENUNCIAR ESTE NIVEL?"}, {0, 80}, {860, 80}, 44,
          palette::kWhite);
    MakeButton(&report->transform(), "Yes", {"YES", "はい", "SÍ"}, {-170, -80}, {260, 100}, palette::kRed,
               [h] { if (h) h->ReportConfirm(); }, 40);
    MakeButton(&report->transform(), "No", {"NO", "いいえ", "NO"}, {170, -80}, {260, 100}, palette::kGrey,
               [h] { if (h) h->ReportDeny(); }, 40);
    report->gameObject().SetActive(false);
    om.reportBox = &report->gameObject();

    // levelInfo refers to the shade, so one switch shows or hides the box together with the layer
    // that blocks taps.
    shade->gameObject().SetActive(false);
    om.levelInfo = &shade->gameObject();
}

// This box brings no shade of its own. It is handed to the menu through updateBox and stays hidden
// until switched on there.
void BuildUpdateBox(kvx::Transform* canvas, OnlineMenu& om) {
    kvx::RectTransform* box = Rect("Update Box", canvas, {0, 0}, {1000, 400});
    Panel(box->gameObject(), kOpaquePanel);
    Label(&box->transform(), "Text",
          {"A NEW VERSION IS OUT! UPDATE TO PLAY ONLINE.", "あたらしいバージョンが あります!",
           "¡HAY UNA VERSIÓN NUEVA! ACTUALIZA PARA JUGAR EN LÍNEA."},
          {0, 80}, {960, 120}, 36, palette::kWhite);
    const kvx::Handle<OnlineMenu> h(&om);
    MakeButton(&box->transform(), "Later", {"LATER", "あとで", "MÁS TARDE"}, {-200, -100}, {320, 100}, palette::kGrey,
               [h] { if (h) h->UpdateLaterButton(); }, 36);
    MakeButton(&box->transform(), "Now", {"UPDATE", "アップデート", "ACTUALIZAR"}, {200, -100}, {320, 100},
               palette::kGreen, [h] { if (h) h->UpdateNowButton(); }, 36);
    box->gameObject().SetActive(false);
    om.updateBox = &box->gameObject();
}

// Hangs on a separate canvas, so hiding the menu does not hide it. The menu gets three handles,
// for the whole overlay, the darker background and the icon, and can switch them apart.
void BuildOverlay(kvx::Transform* overlayCanvas, OnlineMenu& om) {
    kvx::RectTransform* canvas = Fill("Online Loading", overlayCanvas);
    auto* dim = canvas->gameObject().AddComponent<kvx::Image>();
    dim->SetColor({0, 0, 0, 0.35f});  // catches taps while a request runs
    kvx::RectTransform* back = Fill("Background", &canvas->transform());
    // With both layers on, 0.65 * 0.4 = 0.26 of the scene's brightness still shows through; with
    // the outer one alone it is 0.65.
    back->gameObject().AddComponent<kvx::Image>()->SetColor({0, 0, 0, 0.6f});
    kvx::RectTransform* icon = Rect("Icon", &canvas->transform(), {0, 0}, {110, 110});
    Panel(icon->gameObject(), palette::kButton);
    // The notch is a child of the icon and off its centre, so it follows the icon and makes any
    // turning visible.
    Panel(Rect("Notch", &icon->transform(), {0, 38}, {24, 30})->gameObject(), palette::kDark);
    canvas->gameObject().SetActive(false);
    om.loadCanvas = &canvas->gameObject();
    om.loadingBackground = &back->gameObject();
    om.loadingIcon = &icon->gameObject();
}

}  // namespace

// The title's sounds must be set before this call, since they are handed to the menu here. The
// result is a hidden menu that the caller has to switch on.
OnlineMenu* BuildOnline(kvx::Transform* canvas, kvx::Transform* overlayCanvas, TitleScreen& title) {
    kvx::RectTransform* menu = Rect("Online Menu", canvas, {0, -10}, {1540, 860});
    Panel(menu->gameObject(), palette::kPanel);
    auto* om = menu->gameObject().AddComponent<OnlineMenu>();
    om->titleScreen = &title;
    om->selectSound = title.selectSound;
    om->backSound = title.backSound;
    om->keySound = title.selectSound;
    kvx::Transform* root = &menu->transform();
    const kvx::Handle<OnlineMenu> h(om);

    // The position in this list is the tab's number: it is passed to SetMenuTab and indexes
    // tabButtons, tabs and tabPanels, so reordering the names means changing the builder calls
    // below.
    const std::array<Words, 4> tabNames{Words{"SEARCH", "さがす", "BUSCAR"}, Words{"LEVELS", "レベル", "NIVELES"},
                                        Words{"WORLDS", "ワールド", "MUNDOS"},
                                        Words{"CHALLENGES", "チャレンジ", "DESAFÍOS"}};
    // The tabs stand at x = -330, -30, 270 and 570, 20 apart. The first begins at -470, clear of
    // the Back button that ends at -540.
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const Vector2 pos{-330 + 300 * static_cast<float>(i), 365};
        kvx::Button* tab = MakeButton(root, tabNames[k].english + " Tab", tabNames[k], pos, {280, 80},
                                      palette::kGrey, [h, i] { if (h) h->SetMenuTab(i); }, 30);
        om->tabButtons[k] = &tab->gameObject();
        // The lit face of the open tab covers the plain one.
        kvx::RectTransform* lit = Fill("Lit", &tab->transform());
        Panel(lit->gameObject(), palette::kButton);
        // The lit face lies over the button and must let taps through to it. It covers the plain
        // caption as well, so it needs a caption of its own.
        lit->gameObject().GetComponent<kvx::Image>()->SetRaycastTarget(false);
        Label(&lit->transform(), "Caption", tabNames[k], {0, 0}, {264, 72}, 30);
        lit->gameObject().SetActive(false);
        om->tabs[k] = &lit->gameObject();

        kvx::RectTransform* panel = Fill(tabNames[k].english + " Panel", root);
        panel->gameObject().SetActive(false);
        om->tabPanels[k] = &panel->gameObject();
    }
    // Back belongs to the title screen, so this callback captures a TitleScreen handle and not
    // `h`.
    MakeButton(root, "Back", {"BACK", "もどる", "ATRÁS"}, {-640, 365}, {200, 80}, palette::kRed,
               [t = kvx::Handle<TitleScreen>(&title)] { if (t) t->StartButton(false); }, 30);

    BuildLevelPanel(&om->tabPanels[1]->transform(), *om);
    // The lost-upload recovery: its button on the levels tab, its waiting text over the menu.
    MakeButton(&om->tabPanels[1]->transform(), "Recover Uploads",
               {"RESEND MY UPLOADS", "アップロードを おくりなおす", "REENVIAR MIS SUBIDAS"}, {500, 255}, {420, 70},
               palette::kGrey, [h] { if (h) h->StartLostCheck(); }, 26);
    KVXText* missing = Blank(root, "Missing Text", {0, 0}, {1200, 300}, 44);
    missing->gameObject().SetActive(false);
    om->missingText = missing;
    // The same panel as tabPanels[3], which BuildChallengeTab fills below.
    om->chp = om->tabPanels[3];

    kvx::RectTransform* blank = Fill("Blank Panel", root);
    om->blankPanel = &blank->gameObject();
    // The cards hang on the menu and not on the levels panel, so switching that panel off leaves
    // them as they are; they have to be hidden through levelCards.
    BuildCards(root, *om);
    om->nextButton = &MakeButton(root, "Next Level", Same(">>"), {640, -365}, {160, 70}, palette::kButton, {}, 36)
                          ->gameObject();
    om->nextButton->SetActive(false);
    BuildSearch(&om->tabPanels[0]->transform(), root, *om, title);
    BuildUpdateBox(root, *om);
    // Has to come after the cards, which share its parent: later children lie on top, and the
    // shade must cover the cards to catch their taps.
    BuildLevelInfo(root, *om);
    BuildWorldPanel(&om->tabPanels[2]->transform(), root, *om);
    BuildChallengeTab(&om->tabPanels[3]->transform(), root, *om);
    BuildOverlay(overlayCanvas, *om);
    // Hides all that was built under the menu at once; the parts keep their own on and off states
    // for when it opens.
    menu->gameObject().SetActive(false);
    return om;
}

}  // namespace scenes::title
