// The local library's screen: tabs, the level grid with its square template, the info
// box with its dialogues, the world tab, the refresh box and the loading overlay.
#include "_Scripts/data/KVXText.h"
#include "_Scripts/editor/AutoSavePanel.h"
#include "_Scripts/frontend/LevelMenu.h"
#include "_Scripts/frontend/LevelSquare.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "_Scripts/frontend/WorldMenu.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "scenes/AutoSaveScreen.h"
#include "scenes/TitleScene.h"
#include "scenes/TitleWidgets.h"

namespace scenes::title {
namespace {

using kvx::GameObject;
using kvx::Vector2;

using Call = void (LevelMenu::*)();
// Wraps a member call for a button. The closure keeps a handle instead of the bare pointer and
// asks it for the menu at each press, so a press after the menu is gone does nothing instead of
// calling through a dead pointer.
std::function<void()> On(LevelMenu& m, Call call) {
    return [h = kvx::Handle<LevelMenu>(&m), call] {
        if (LevelMenu* menu = h.get()) (menu->*call)();
    };
}

// Makes one text with several selectable entries. The first goes in through Label and the rest are
// appended in list order, so an entry's number is its place in the list. The list must hold at
// least one entry, because the first is read before any check for the end.
KVXText* Entries(kvx::Transform* parent, const std::string& name, std::initializer_list<Words> entries, Vector2 pos,
                 Vector2 size, int fontSize) {
    auto it = entries.begin();
    KVXText* t = Label(parent, name, *it, pos, size, fontSize, palette::kWhite);
    for (++it; it != entries.end(); ++it) AddEntry(*t, *it);
    return t;
}

// Builds the square that the menu holds as its pattern for a level. The frame and the thumbnail
// give up their raycasts so that a press on them counts for the button on the square's root. The
// name spans y 58 to 118 and the frame -105 to 45, so the two don't overlap.
void BuildSquareTemplate(kvx::Transform* parent, LevelMenu& m) {
    kvx::RectTransform* square = Rect("Level Square", parent, {0, 0}, {240, 255});
    Panel(square->gameObject(), palette::kBox);
    square->gameObject().AddComponent<kvx::Button>();
    square->gameObject().AddComponent<LevelSquare>();
    kvx::RectTransform* frame = Rect("Frame", &square->transform(), {0, -30}, {216, 150});
    Panel(frame->gameObject(), palette::kDark)->SetRaycastTarget(false);
    auto* thumb = Rect("Thumbnail", &frame->transform(), {0, 0}, {204, 136})->gameObject().AddComponent<kvx::RawImage>();
    thumb->SetRaycastTarget(false);
    KVXText* name = Label(&square->transform(), "Name", Same(""), {0, 88}, {224, 60}, 26);
    // The only entry is empty, so writing it at the first frame would wipe a name that had already
    // been set.
    name->initText = false;
    square->gameObject().SetActive(false);
    m.levelSquare = &square->gameObject();
}

// Builds the box for one level and stores each part the menu changes later in the menu's fields.
// The three question boxes are children of this box, so hiding it hides them as well, and they are
// made after the controls they have to cover.
void BuildInfo(kvx::Transform* parent, LevelMenu& m) {
    GameObject* info = LibraryBox(parent, "Level Info", {1180, 700}, false);
    m.levelInfo = info;
    kvx::Transform* t = &info->transform();
    kvx::RectTransform* plate = Rect("Name Plate", t, {0, 290}, {1120, 90});
    Panel(plate->gameObject(), palette::kBox);
    KVXText* title = Label(&plate->transform(), "Level Name", Same(""), {0, 0}, {1100, 80}, 50, palette::kDark);
    // Title, cleared line and uploaded line all start from an empty entry and are filled through
    // the menu's fields. With initText left on, that empty entry could replace the text.
    title->initText = false;
    m.levelText = title;
    kvx::RectTransform* frame = Rect("Preview Frame", t, {-300, -20}, {440, 440});
    Panel(frame->gameObject(), palette::kDark);
    // At 420 in a frame of 440 the picture leaves a dark border of 10 on each side.
    auto* big = Rect("Preview", &frame->transform(), {0, 0}, {420, 420})->gameObject().AddComponent<kvx::RawImage>();
    big->SetRaycastTarget(false);
    m.levelImage = big;
    KVXText* beaten = Label(t, "Cleared", Same(""), {260, 160}, {560, 60}, 38, palette::kWhite);
    beaten->initText = false;
    m.beatenText = beaten;
    KVXText* uploaded = Label(t, "Uploaded", Same(""), {260, 90}, {560, 60}, 38, palette::kWhite);
    uploaded->initText = false;
    m.uploadedText = uploaded;
    // The buttons form two columns, centred at x 135 and 395. With a width of 250 they cover 10 to
    // 260 and 270 to 520, clear of the preview frame, which ends at -80.
    kvx::Button* play = MakeButton(t, "Play", {"PLAY", "あそぶ", "JUGAR"}, {135, -50}, {250, 100}, palette::kGreen,
                                   On(m, &LevelMenu::OpenPlayMode), 40);
    kvx::Button* edit = MakeButton(t, "Edit", {"EDIT", "へんしゅう", "EDITAR"}, {395, -50}, {250, 100}, palette::kButton,
                                   On(m, &LevelMenu::OpenEditor), 40);
    kvx::Button* upload = MakeButton(t, "Upload", {"UPLOAD", "アップロード", "PUBLICAR"}, {135, -170}, {250, 100},
                                     palette::kBlue, On(m, &LevelMenu::UploadDialogue), 34);
    MakeButton(t, "Delete", {"DELETE", "けす", "BORRAR"}, {395, -170}, {250, 100}, palette::kRed,
               On(m, &LevelMenu::DeleteDialogue), 36);
    kvx::Button* bug = MakeButton(t, "Bug Report", {"REPORT BUG", "バグほうこく", "INFORMAR ERROR"}, {135, -290},
                                  {250, 80}, palette::kGrey, On(m, &LevelMenu::BugReport), 26);
    MakeButton(t, "Close", {"CLOSE", "とじる", "CERRAR"}, {395, -290}, {250, 80}, palette::kGrey,
               On(m, &LevelMenu::CloseLevelinfo), 32);
    // Delete and Close are left out on purpose of this list: whatever the menu does to these four
    // buttons leaves those two as they are.
    m.levelNeededButtons = {&play->gameObject(), &edit->gameObject(), &upload->gameObject(), &bug->gameObject()};

    // The info's question boxes hide its status lines and upper buttons whole: an edge
    // across a line would leave half of it showing, as if it were the box's own text.
    const Vector2 question{1060, 480};
    // Centred on the info box, 1060 by 480 reaches 530 sideways and 240 up and down. That covers
    // the status lines and the two upper button rows, which end at x 520 and y -220, while the
    // lowest row starts at -250 and stays clear. Check these edges when you move a button.
    GameObject* del = LibraryBox(t, "Delete Box", question, true);
    m.deleteBox = del;
    // The order matters: entry 0 asks about a level and entry 1 about a world, and code that picks
    // the question does so by that number.
    m.deleteConfirmText = Entries(&del->transform(), "Question",
                                  {{"DELETE THIS LEVEL?", "このレベルをけしますか?", "¿BORRAR ESTE NIVEL?"},
                                   {"DELETE THIS WORLD?", "このワールドをけしますか?", "¿BORRAR ESTE MUNDO?"}},
                                  {0, 70}, {960, 80}, 40);
    MakeButton(&del->transform(), "Yes", {"DELETE", "けす", "BORRAR"}, {-150, -70}, {240, 100}, palette::kRed,
               On(m, &LevelMenu::DeleteConfirm), 36);
    MakeButton(&del->transform(), "No", {"KEEP", "やめる", "CONSERVAR"}, {150, -70}, {240, 100}, palette::kGrey,
               On(m, &LevelMenu::DeleteDeny), 36);

    GameObject* up = LibraryBox(t, "Upload Box", question, true);
    m.uploadBox = up;
    Label(&up->transform(), "Question", {"UPLOAD THIS LEVEL?", "このレベルを アップロードしますか?", "¿PUBLICAR ESTE NIVEL?"},
          {0, 120}, {1000, 70}, 36, palette::kWhite);
    // No callback is attached to the toggle. The menu gets the toggle itself and can read its
    // state when it needs the answer.
    m.uploadToggle = MakeToggle(&up->transform(), "Allow Other Maps", {-350, 20});
    Label(&up->transform(), "Allow Label",
          {"OTHERS MAY PUT IT ON THEIR WORLDS", "ほかの人のワールドにつかってOK", "OTROS PUEDEN USARLO EN SUS MUNDOS"},
          {80, 20}, {760, 60}, 28, palette::kWhite, false);
    MakeButton(&up->transform(), "Confirm", {"UPLOAD", "アップロード", "PUBLICAR"}, {-215, -110}, {400, 100},
               palette::kBlue, On(m, &LevelMenu::UploadConfirm), 36);
    MakeButton(&up->transform(), "Deny", {"CANCEL", "やめる", "CANCELAR"}, {215, -110}, {400, 100}, palette::kGrey,
               On(m, &LevelMenu::UploadDeny), 36);

    // The box that says why an upload is refused. Its OK button calls the same UploadDeny as the
    // cancel button of the upload box, so that method has to work whichever of the two is open.
    GameObject* refuse = LibraryBox(t, "Cancel Box", question, true);
    m.cancelBox = refuse;
    auto reasons = UploadRefusals();
    reasons.resize(4);  // the level's own; the world tab adds its two
    // Label takes reason 0, so the loop starts at 1 and the entry numbers stay equal to the places
    // in UploadRefusals. Entry 2, for example, is the request to clear the level first.
    m.cancelText = Label(&refuse->transform(), "Reason", reasons[0], {0, 70}, {960, 160}, 34, palette::kWhite);
    for (std::size_t i = 1; i < reasons.size(); ++i) AddEntry(*m.cancelText, reasons[i]);
    // The menu writes the reason before it shows the box: entry 0 at the box's first frame
    // would overwrite it.
    m.cancelText->initText = false;
    MakeButton(&refuse->transform(), "OK", Same("OK"), {0, -130}, {240, 90}, palette::kGrey,
               On(m, &LevelMenu::UploadDeny), 36);
}

// Builds the box shown around a reload. The menu gets the text and the button separately, so it
// can change the message and show or hide the button on its own.
void BuildRefresh(kvx::Transform* parent, LevelMenu& m) {
    GameObject* box = LibraryBox(parent, "Refresh Box", {860, 320}, false);
    m.refreshBox = box;
    KVXText* text = Label(&box->transform(), "Text", Same("RELOADING LEVELS..."), {0, 60}, {800, 100}, 40,
                          palette::kWhite);
    text->initText = false;
    m.refreshText = text;
    // The arrow binds before the ampersand, so this stores the address of the button's game
    // object, not of the button component.
    m.refreshDoneButton = &MakeButton(&box->transform(), "Done", Same("OK"), {0, -90}, {240, 90}, palette::kGreen,
                                      On(m, &LevelMenu::RefreshDone), 36)->gameObject();
}

// Builds the loading screen under its own canvas, not under the library's root. Switching the
// library off therefore doesn't hide it, and it needs its own switch through loadCanvas.
void BuildOverlay(kvx::Transform* overlayCanvas, LevelMenu& m) {
    kvx::RectTransform* overlay = Fill("Loading Overlay", overlayCanvas);
    auto* dim = overlay->gameObject().AddComponent<kvx::Image>();
    dim->SetColor({0, 0, 0, 0.7f});
    m.loadCanvas = &overlay->gameObject();
    kvx::RectTransform* back = Rect("Loading Background", &overlay->transform(), {0, 0}, {820, 220});
    Panel(back->gameObject(), palette::kPanel);
    Label(&back->transform(), "Loading", {"LOADING...", "ロード中...", "CARGANDO..."}, {0, 45}, {760, 70}, 44,
          palette::kWhite);
    kvx::RectTransform* track = Rect("Meter Track", &back->transform(), {0, -45}, {700, 40});
    Panel(track->gameObject(), palette::kDark);
    kvx::RectTransform* meter = kvx::RectTransform::Create("Load Meter", &track->transform());
    // Anchors and pivot sit on the track's left edge, so scaling x makes the bar grow to the right
    // only: a scale of 0.25 shows 175 of the 700. The anchors stretch from bottom to top, which is
    // why a height of 0 in the size means the full height of the track.
    meter->SetAnchors({0, 0}, {0, 1});
    meter->SetPivot({0, 0.5f});
    meter->SetSizeDelta({700, 0});
    meter->SetAnchoredPosition({0, 0});
    Panel(meter->gameObject(), palette::kGreen);
    // Only x is zero, an empty meter. Code that sets progress has to keep y at 1 or the bar
    // disappears.
    meter->transform().SetLocalScale({0, 1, 1});
    m.loadMeter = &meter->gameObject();
    m.loadingBackground = &back->gameObject();
    // The icon is a sibling of the meter's background, not its child, so either can be shown
    // without the other over the same dimmed screen.
    kvx::RectTransform* icon = Rect("Loading Icon", &overlay->transform(), {0, 0}, {110, 110});
    Panel(icon->gameObject(), palette::kButton);
    icon->gameObject().SetActive(false);
    m.loadingIcon = &icon->gameObject();
    overlay->gameObject().SetActive(false);
}

}  // namespace

// The order of this table is a contract. BuildInfo keeps the first four, which concern levels, and
// the two about worlds follow at 4 and 5. A reason inserted further up shifts the numbers after it
// and pushes a level reason out of the first four. The table is returned by value, so a caller may
// cut its own copy.
std::vector<Words> UploadRefusals() {
    return {{"DOWNLOADED LEVELS CANNOT BE UPLOADED.", "ダウンロードしたレベルは アップロードできません。",
             "LOS NIVELES DESCARGADOS NO SE PUEDEN PUBLICAR."},
            {"THIS LEVEL WAS ALREADY UPLOADED TWICE.", "このレベルは もう2回アップロードしました。",
             "ESTE NIVEL YA SE PUBLICÓ DOS VECES."},
            {"CLEAR THE LEVEL FIRST TO UPLOAD IT.", "クリアしてから アップロードしてね。",
             "SUPERA EL NIVEL ANTES DE PUBLICARLO."},
            {"THIS LEVEL IS ALREADY ONLINE.", "このレベルは もうオンラインにあります。", "ESTE NIVEL YA ESTÁ EN LÍNEA."},
            {"THIS WORLD IS ALREADY ONLINE.", "このマップは もうオンラインにあります。", "ESTE MUNDO YA ESTÁ EN LÍNEA."},
            {"CLEAR THE WORLD FIRST TO UPLOAD IT.", "マップをクリアしてから アップロードしてね。",
             "SUPERA EL MUNDO ANTES DE PUBLICARLO."}};
}

// Builds the whole library under one root and returns its menu. The LevelMenu component comes
// first because the callbacks and the helper builders need it. The title's sounds are copied here,
// so they must be set before this call.
LevelMenu* BuildLibrary(kvx::Transform* canvas, kvx::Transform* overlayCanvas, TitleScreen& title) {
    kvx::RectTransform* root = Fill("Level Menu", canvas);
    auto* backdrop = root->gameObject().AddComponent<kvx::Image>();
    backdrop->SetColor({0.10f, 0.12f, 0.17f, 0.94f});
    auto* m = root->gameObject().AddComponent<LevelMenu>();
    m->titleScreen = &title;
    m->selectSound = title.selectSound;
    m->backSound = title.backSound;
    kvx::Transform* t = &root->transform();

    // Header: the two tabs, refresh and back.
    kvx::RectTransform* header = EdgeBar("Header", t, 110);
    // The lit face of the open tab covers its plain button, as on the online screen.
    const auto tab = [&](const std::string& name, const Words& caption, Vector2 pos, void (LevelMenu::*open)()) {
        kvx::Button* button = MakeButton(&header->transform(), name, caption, pos, {260, 84}, palette::kGrey,
                                         On(*m, open), 34);
        kvx::RectTransform* lit = Fill("Lit", &button->transform());
        // The lit panel lies over the button, so it must let presses through to it.
        Panel(lit->gameObject(), palette::kButton)->SetRaycastTarget(false);
        Label(&lit->transform(), "Caption", caption, {0, 0}, {244, 76}, 34);
        lit->gameObject().SetActive(false);
        return kvx::Handle<kvx::GameObject>(&lit->gameObject());
    };
    m->levelTabLit = tab("Levels Tab", {"LEVELS", "レベル", "NIVELES"}, {-620, 0}, &LevelMenu::SetTabLevel);
    m->worldTabLit = tab("Worlds Tab", {"WORLDS", "ワールド", "MUNDOS"}, {-340, 0}, &LevelMenu::SetTabWorld);
    MakeButton(&header->transform(), "Refresh", {"REFRESH", "リロード", "RECARGAR"}, {400, 0}, {250, 84},
               palette::kGrey, On(*m, &LevelMenu::RefreshLevels), 32);
    // Back goes to the title screen directly and not through the menu. The handle is tested first,
    // so nothing happens once the title is gone.
    MakeButton(&header->transform(), "Back", {"BACK", "もどる", "ATRÁS"}, {660, 0}, {220, 84}, palette::kGrey,
               [h = kvx::Handle<TitleScreen>(&title)] { if (h) h->StartButton(false); }, 32);

    // The level tab: a masked viewport over the grid container.
    kvx::RectTransform* levelTab = Fill("Level Tab", t);
    // The tab gives up the header's 110 in height and moves down by half of that, so its top edge
    // meets the header's lower edge. On a canvas 1080 high it is 970 high and runs from -540 to
    // 430. Change all three numbers together.
    levelTab->SetSizeDelta({0, -110});
    levelTab->SetAnchoredPosition({0, -55});
    levelTab->gameObject().AddComponent<kvx::RectMask2D>();
    m->levelTab = &levelTab->gameObject();
    // The origin is a point without size, 115 below the top of the viewport. The grid starts 140
    // above it, which is 25 above that top. Only the grid is handed to the menu, so moving it
    // leaves the origin in place.
    kvx::RectTransform* origin = Rect("Grid Origin", &levelTab->transform(), {0, -115}, {0, 0}, {0.5f, 1});
    kvx::RectTransform* grid = Rect("Level Squares", &origin->transform(), {0, 140}, {0, 0});
    m->levelSquares = grid;
    // The pattern hangs on the root and not on the grid, so it is not one of the grid's children.
    BuildSquareTemplate(t, *m);

    // The world tab, over the same area; its component answers its own controls.
    m->worldMenu = BuildWorldTab(t, *m, title);
    m->worldTab = &m->worldMenu->gameObject();

    BuildInfo(t, *m);
    BuildRefresh(t, *m);
    BuildOverlay(overlayCanvas, *m);
    // The autosave screen, over the library and opened from its header.
    AutoSavePanel* autosaves = BuildAutoSavePanel(t, *m, title);
    // This header button is made last because its callback needs a handle to the panel, which
    // didn't exist when the other header buttons were built.
    MakeButton(&header->transform(), "Autosaves", {"AUTOSAVES", "オートセーブ", "AUTOGUARDADOS"}, {110, 0}, {300, 84},
               palette::kGreen, [h = kvx::Handle<AutoSavePanel>(autosaves)] { if (h) h->OpenButton(); }, 30);
    // The library is returned hidden, and whoever opens it has to activate the root.
    root->gameObject().SetActive(false);
    return m;
}

}  // namespace scenes::title
