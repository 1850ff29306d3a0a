/*
 * Builds the autosave screen of the title menu in code: a header with a way back, a clipped view
 * for the squares, one sample square and a box that asks before opening. The pieces the
 * AutoSavePanel works with are stored in its fields, and the buttons call its methods. The sample
 * square, the box and the whole panel are left inactive, so nothing shows until other code
 * activates them.
 */
#include "scenes/AutoSaveScreen.h"

#include "_Scripts/data/KVXText.h"
#include "_Scripts/editor/AutoSavePanel.h"
#include "_Scripts/frontend/LevelMenu.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "scenes/TitleWidgets.h"

namespace scenes::title {

AutoSavePanel* BuildAutoSavePanel(kvx::Transform* library, LevelMenu& menu, TitleScreen& title) {
    kvx::RectTransform* root = Fill("Autosave Panel", library);
    root->gameObject().AddComponent<kvx::Image>()->SetColor({0.10f, 0.12f, 0.17f, 0.98f});
    auto* panel = root->gameObject().AddComponent<AutoSavePanel>();
    panel->levelMenu = &menu;
    panel->titleScreen = &title;
    panel->loadCanvas = menu.loadCanvas;
    kvx::Transform* t = &root->transform();
    // Turns a panel method into a button callback. It holds a handle and not the bare pointer, so
    // a press after the panel is gone does nothing.
    auto on = [h = kvx::Handle<AutoSavePanel>(panel)](void (AutoSavePanel::*f)()) {
        return [h, f] { if (AutoSavePanel* p = h.get()) (p->*f)(); };
    };

    kvx::RectTransform* header = EdgeBar("Header", t, 110);
    Label(&header->transform(), "Title", {"AUTOSAVES", "オートセーブ", "GUARDADOS AUTOMÁTICOS"}, {0, 0}, {900, 84}, 40,
          palette::kWhite);
    MakeButton(&header->transform(), "Return", {"BACK", "もどる", "ATRÁS"}, {660, 0}, {220, 84}, palette::kGrey,
               on(&AutoSavePanel::ReturnButton), 32);

    kvx::RectTransform* view = Fill("Autosave View", t);
    // The view fills the panel, so taking 110 off its height and moving it down by 55, half of
    // that, leaves the bottom edge in place and puts the top edge right under the header.
    view->SetSizeDelta({0, -110});
    view->SetAnchoredPosition({0, -55});
    view->gameObject().AddComponent<kvx::RectMask2D>();
    // Low enough that the first row shows whole under the header.
    kvx::RectTransform* origin = Rect("Origin", &view->transform(), {0, -165}, {0, 0}, {0.5f, 1});
    // The squares hang from a parent of no size at the top middle of the view, so their positions
    // count from there and stay the same when the view changes height.
    panel->levelSquares = Rect("Autosave Squares", &origin->transform(), {0, AutoSavePanel::kTop}, {0, 0});

    kvx::RectTransform* square = Rect("Autosave Square", t, {0, 0}, {240, 255});
    Panel(square->gameObject(), palette::kBox);
    square->gameObject().AddComponent<kvx::Button>();
    kvx::RectTransform* frame = Rect("Frame", &square->transform(), {0, -30}, {216, 150});
    // Neither the frame nor the thumbnail takes the pointer, which leaves the whole square to its
    // own button.
    Panel(frame->gameObject(), palette::kDark)->SetRaycastTarget(false);
    Rect("Thumbnail", &frame->transform(), {0, 0}, {204, 136})->gameObject().AddComponent<kvx::RawImage>()->SetRaycastTarget(false);
    // Starts empty in all languages, as the text differs for each square.
    KVXText* stamp = Label(&square->transform(), "Stamp", Same(""), {0, 85}, {224, 70}, 24);
    stamp->initText = false;
    square->gameObject().SetActive(false);
    panel->levelSquare = &square->gameObject();

    // Attached to the panel and not to the view, so the mask does not clip it and it stays put
    // when the squares move.
    kvx::RectTransform* box = Rect("Autosave Box", t, {0, 0}, {760, 330});
    Panel(box->gameObject(), palette::kPanel);
    Label(&box->transform(), "Question", {"Open this autosave in the editor?", "このオートセーブを ひらく？",
                                          "¿Abrir este guardado en el editor?"},
          {0, 70}, {700, 120}, 34, palette::kWhite);
    MakeButton(&box->transform(), "Confirm", {"OPEN", "ひらく", "ABRIR"}, {-170, -90}, {280, 100}, palette::kGreen,
               on(&AutoSavePanel::ConfirmButton), 34);
    MakeButton(&box->transform(), "Deny", {"CANCEL", "やめる", "CANCELAR"}, {170, -90}, {280, 100}, palette::kGrey,
               on(&AutoSavePanel::DenyButton), 34);
    box->gameObject().SetActive(false);
    panel->autoSaveBox = &box->gameObject();
    // Switched off last, once all the fields are set; the caller gets a complete but hidden panel.
    root->gameObject().SetActive(false);
    return panel;
}

} // namespace scenes::title
