// The library's world tab: the grid of world squares over a masked viewport, the info box
// with the maps' preview, and its delete, refusal, levels-first and upload boxes.
#include "_Scripts/data/KVXText.h"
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
#include "scenes/TitleScene.h"
#include "scenes/TitleWidgets.h"

namespace scenes::title {
namespace {

using kvx::GameObject;
using kvx::Vector2;

using Call = void (WorldMenu::*)();
// The handler keeps a handle and not the raw pointer, and looks the menu up at each press. If the
// WorldMenu is gone by then, get() gives null and the press does nothing.
std::function<void()> On(WorldMenu& m, Call call) {
    return [h = kvx::Handle<WorldMenu>(&m), call] {
        if (WorldMenu* menu = h.get()) (menu->*call)();
    };
}

// A label whose words are not known while the panel is built. It starts with the same empty string
// in each language and initText off, and each caller stores the pointer in a WorldMenu field so
// that the text can be set later.
KVXText* Blank(kvx::Transform* parent, const std::string& name, Vector2 pos, Vector2 size, int fontSize,
               kvx::Color color) {
    KVXText* t = Label(parent, name, Same(""), pos, size, fontSize, color);
    t->initText = false;
    return t;
}

// Builds the one square that the grid's entries are modelled on. Heights count from the square's
// centre: the frame, 266 tall and centred at -28, ends at 105, and the name, 56 tall and centred
// at 134, starts at 106, so the two just miss each other. Changing one height or offset means
// changing the other.
void BuildSquareTemplate(kvx::Transform* parent, WorldMenu& m) {
    kvx::RectTransform* square = Rect("World Square", parent, {0, 0}, {300, 340});
    Panel(square->gameObject(), palette::kBox);
    square->gameObject().AddComponent<kvx::Button>();
    square->gameObject().AddComponent<LevelSquare>();
    kvx::RectTransform* frame = Rect("Frame", &square->transform(), {0, -28}, {240, 266});
    Panel(frame->gameObject(), palette::kDark)->SetRaycastTarget(false);
    // The thumbnail is the first map, 32 by 36 cells.
    auto* thumb = Rect("Thumbnail", &frame->transform(), {0, 0}, {224, 252})->gameObject().AddComponent<kvx::RawImage>();
    // At 224 by 252 each map cell gets 7 by 7 units (32 * 7 and 36 * 7), so cells stay square.
    // Frame and picture take no raycasts, which leaves the press to the square's own button.
    thumb->SetRaycastTarget(false);
    KVXText* name = Label(&square->transform(), "Name", Same(""), {0, 134}, {284, 56}, 28);
    name->initText = false;
    // The template stays hidden and sits under the tab, outside the masked viewport, so it is no
    // entry of the grid itself.
    square->gameObject().SetActive(false);
    m.worldSquare = &square->gameObject();
}

// Three boxes that share one way out: UploadDeny is bound to four buttons here, the cancel button
// of the question, the OK of the refusal box, and both the cancel and the OK button of the levels
// box. A change to that method affects all of them.
void BuildUploadBoxes(kvx::Transform* t, WorldMenu& m) {
    GameObject* up = LibraryBox(t, "Upload Box", {820, 320}, true);
    m.uploadBox = up;
    Label(&up->transform(), "Question", {"UPLOAD THIS WORLD?", "このマップを アップロードしますか?", "¿PUBLICAR ESTE MUNDO?"},
          {0, 80}, {760, 70}, 40, palette::kWhite);
    MakeButton(&up->transform(), "Confirm", {"UPLOAD", "アップロード", "PUBLICAR"}, {-160, -70}, {280, 100},
               palette::kBlue, On(m, &WorldMenu::UploadConfirm), 36);
    MakeButton(&up->transform(), "Deny", {"CANCEL", "やめる", "CANCELAR"}, {160, -70}, {280, 100}, palette::kGrey,
               On(m, &WorldMenu::UploadDeny), 36);

    GameObject* refuse = LibraryBox(t, "Cancel Box", {900, 340}, true);
    m.cancelBox = refuse;
    // The first reason makes the label and the rest are appended, so an entry's index in the text
    // equals its index in UploadRefusals. The list must hold at least one reason, as reasons[0] is
    // read straight away.
    const std::vector<Words> reasons = UploadRefusals();
    KVXText* reason = Label(&refuse->transform(), "Reason", reasons[0], {0, 60}, {840, 140}, 34, palette::kWhite);
    for (std::size_t i = 1; i < reasons.size(); ++i) AddEntry(*reason, reasons[i]);
    m.cancelText = reason;
    MakeButton(&refuse->transform(), "OK", Same("OK"), {0, -100}, {240, 90}, palette::kGrey,
               On(m, &WorldMenu::UploadDeny), 36);

    // The levels-first box: the prompt with its two buttons, then the status and meter.
    GameObject* levels = LibraryBox(t, "Upload Levels Box", {1120, 520}, true);
    m.uploadLevelsBox = levels;
    kvx::Transform* l = &levels->transform();
    // The entries are chosen by index, so their order matters: 0 is the prompt, 1 an unreadable
    // level, 2 a level that is not the player's, 3 a failed upload, 4 a level not cleared yet. Add
    // new ones at the end.
    KVXText* text = Label(l, "Text",
                          {"THE WORLD'S LEVELS GO ONLINE FIRST. UPLOAD THEM NOW?",
                           "さきに マップのコースを アップロードします。いいですか?",
                           "PRIMERO SE PUBLICAN LOS NIVELES DEL MUNDO. ¿PUBLICARLOS AHORA?"},
                          {0, 130}, {940, 140}, 34, palette::kWhite);
    AddEntry(*text, {"A LEVEL OF THIS WORLD COULD NOT BE READ.", "コースが よみこめませんでした。",
                     "NO SE PUDO LEER UN NIVEL DE ESTE MUNDO."});
    AddEntry(*text, {"THIS LEVEL IS NOT YOURS TO UPLOAD:", "このコースは アップロードできません:",
                     "ESTE NIVEL NO SE PUEDE PUBLICAR:"});
    AddEntry(*text, {"THIS LEVEL COULD NOT BE UPLOADED. TRY AGAIN LATER:", "アップロードに しっぱいしました:",
                     "NO SE PUDO PUBLICAR ESTE NIVEL. INTÉNTALO MÁS TARDE:"});
    AddEntry(*text, {"CLEAR THIS LEVEL FIRST:", "さきに このコースを クリアしてね:", "SUPERA PRIMERO ESTE NIVEL:"});
    m.uploadLevelsText = text;
    // Entries 2 to 4 above end in a colon, and this line right below them is where the level they
    // speak of can be named.
    m.currentLevelText = Blank(l, "Current Level", {0, 20}, {940, 60}, 34, palette::kButton);
    kvx::Button* go = MakeButton(l, "Upload Levels", {"UPLOAD", "アップロード", "PUBLICAR"}, {-160, -140}, {280, 100},
                                 palette::kBlue, On(m, &WorldMenu::UploadAllLevels), 36);
    kvx::Button* no = MakeButton(l, "Deny", {"CANCEL", "やめる", "CANCELAR"}, {160, -140}, {280, 100}, palette::kGrey,
                                 On(m, &WorldMenu::UploadDeny), 36);
    // The two buttons are kept as a pair so that they can be switched together. The OK button,
    // from -120 to 120, overlaps both of them (-300 to -20 and 20 to 300), so it should show only
    // while they are hidden.
    m.uploadLevelsDisable = {&go->gameObject(), &no->gameObject()};
    m.uploadLevelsOK = &MakeButton(l, "OK", Same("OK"), {0, -140}, {240, 100}, palette::kGrey,
                                   On(m, &WorldMenu::UploadDeny), 36)->gameObject();
    kvx::RectTransform* track = Rect("Meter", l, {0, -50}, {800, 44});
    Panel(track->gameObject(), palette::kDark);
    kvx::RectTransform* meter = kvx::RectTransform::Create("Fill", &track->transform());
    // The fill hangs on the track's left edge and takes its full height. With the pivot on that
    // same edge, scaling x grows the bar to the right only: 0 is empty, 0.5 covers 400 of the 800
    // units, 1 is full.
    meter->SetAnchors({0, 0}, {0, 1});
    meter->SetPivot({0, 0.5f});
    meter->SetSizeDelta({800, 0});
    meter->SetAnchoredPosition({0, 0});
    Panel(meter->gameObject(), palette::kGreen);
    meter->transform().SetLocalScale({0, 1, 1});
    m.uploadMeterBase = &track->gameObject();
    m.uploadMeter = meter;
}

// Builds the info box of one world. The delete and upload boxes are made last and as its children,
// so they lie over its buttons and vanish with it when it is hidden.
void BuildInfo(kvx::Transform* parent, WorldMenu& m) {
    GameObject* info = LibraryBox(parent, "World Info", {1180, 700}, false);
    m.worldInfo = info;
    kvx::Transform* t = &info->transform();
    kvx::RectTransform* plate = Rect("Name Plate", t, {0, 290}, {1120, 90});
    Panel(plate->gameObject(), palette::kBox);
    m.worldTitle = Blank(&plate->transform(), "World Name", {0, 0}, {1100, 80}, 50, palette::kDark);
    // The maps' preview: two maps wide, four high.
    kvx::RectTransform* frame = Rect("Preview Frame", t, {-390, -50}, {270, 520});
    Panel(frame->gameObject(), palette::kDark);
    auto* big = Rect("Preview", &frame->transform(), {0, 0}, {248, 503})->gameObject().AddComponent<kvx::RawImage>();
    big->SetRaycastTarget(false);
    m.bigImage = big;
    m.worldCreator = Blank(t, "Creator", {150, 200}, {760, 56}, 36, palette::kWhite);
    m.worldDesc = Blank(t, "Description", {150, 120}, {760, 90}, 28, palette::kGrey);
    m.clearText = Blank(t, "Cleared", {-20, 40}, {420, 56}, 34, palette::kWhite);
    m.uploadText = Blank(t, "Uploaded", {380, 40}, {420, 56}, 34, palette::kWhite);
    kvx::Button* play = MakeButton(t, "Play", {"PLAY", "あそぶ", "JUGAR"}, {20, -80}, {250, 100}, palette::kGreen,
                                   On(m, &WorldMenu::OpenPlayMode), 40);
    kvx::Button* edit = MakeButton(t, "Edit", {"EDIT", "へんしゅう", "EDITAR"}, {290, -80}, {250, 100}, palette::kButton,
                                   On(m, &WorldMenu::OpenEditor), 40);
    kvx::Button* upload = MakeButton(t, "Upload", {"UPLOAD", "アップロード", "PUBLICAR"}, {20, -200}, {250, 100},
                                     palette::kBlue, On(m, &WorldMenu::UploadDialogue), 34);
    kvx::Button* del = MakeButton(t, "Delete", {"DELETE", "けす", "BORRAR"}, {290, -200}, {250, 100}, palette::kRed,
                                  On(m, &WorldMenu::DeleteDialogue), 36);
    MakeButton(t, "Close", {"CLOSE", "とじる", "CERRAR"}, {155, -300}, {300, 70}, palette::kGrey,
               On(m, &WorldMenu::CloseWorldInfo), 32);
    // Play, edit, upload and delete, in this order. Close is left out, so whatever is done to the
    // group leaves the player a way out of the box.
    m.infoButtons = {&play->gameObject(), &edit->gameObject(), &upload->gameObject(), &del->gameObject()};

    GameObject* box = LibraryBox(t, "Delete Box", {900, 320}, true);
    m.deleteBox = box;
    m.deleteText = Blank(&box->transform(), "Question", {0, 70}, {860, 100}, 36, palette::kWhite);
    MakeButton(&box->transform(), "Yes", {"DELETE", "けす", "BORRAR"}, {-150, -70}, {240, 100}, palette::kRed,
               On(m, &WorldMenu::DeleteConfirm), 36);
    MakeButton(&box->transform(), "No", {"KEEP", "やめる", "CONSERVAR"}, {150, -70}, {240, 100}, palette::kGrey,
               On(m, &WorldMenu::DeleteDeny), 36);
    BuildUploadBoxes(t, m);
}

}  // namespace

// Builds the whole tab and returns its menu, with the tab hidden. The two sounds are read from the
// title screen here, so they must be set on it before this call.
WorldMenu* BuildWorldTab(kvx::Transform* parent, LevelMenu& library, TitleScreen& title) {
    kvx::RectTransform* tab = Fill("World Tab", parent);
    // Leaves the header free: 110 units less height and a centre 55 lower take the whole cut from
    // the top, while the bottom edge stays where it was.
    tab->SetSizeDelta({0, -110});
    tab->SetAnchoredPosition({0, -55});
    auto* m = tab->gameObject().AddComponent<WorldMenu>();
    m->titleScreen = &title;
    m->levelMenu = &library;
    m->selectSound = title.selectSound;
    m->backSound = title.backSound;
    kvx::RectTransform* view = Fill("Viewport", &tab->transform());
    // The mask clips only what lies under the viewport, which is the grid. The template and the
    // info layer are siblings of it and are not cut off.
    view->gameObject().AddComponent<kvx::RectMask2D>();
    // Squares are taller than the level tab's: the grid starts lower.
    kvx::RectTransform* origin = Rect("Grid Origin", &view->transform(), {0, -165}, {0, 0}, {0.5f, 1});
    // The origin is a point without size, 165 below the viewport's top edge. The container starts
    // 140 above that point, so 25 below the edge.
    m->worldSquares = Rect("World Squares", &origin->transform(), {0, 140}, {0, 0});
    BuildSquareTemplate(&tab->transform(), *m);
    // The info box covers the whole library, header included.
    kvx::RectTransform* cover = Fill("Info Layer", &tab->transform());
    // Undoes the tab's own inset: 110 units more height and a centre 55 higher bring the top edge
    // back over the header. The two pairs of numbers must change together.
    cover->SetSizeDelta({0, 110});
    cover->SetAnchoredPosition({0, 55});
    BuildInfo(&cover->transform(), *m);
    tab->gameObject().SetActive(false);
    return m;
}

}  // namespace scenes::title
