/*
 * Assembles the end-of-level screen in one call and leaves it hidden. BuildWinPanel puts a WinMenu
 * on the cover, hangs the pictures, captions and buttons below it and stores the pieces the menu
 * works with in its fields. Clicks run the other way: each button keeps a Handle to the WinMenu
 * and calls one of its methods if the menu is still there. The next-level fetch is connected and
 * installed on the same menu, and the play mode receives the result through playMode.winMenu.
 */
#include "scenes/WinPanel.h"

#include "_Scripts/data/KVXText.h"
#include "_Scripts/frontend/NextLevelFetch.h"
#include "_Scripts/frontend/WinMenu.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "scenes/ScenePictures.h"
#include "scenes/TitleWidgets.h"

using namespace kvx;
using namespace scenes::title;

namespace scenes {
namespace {

Image* PictureAt(const char* name, Transform* parent, Vector2 pos, Vector2 size, std::shared_ptr<Sprite> sprite) {
    RectTransform* rt = title::Rect(name, parent, pos, size);
    auto* image = rt->gameObject().AddComponent<Image>();
    image->SetSprite(std::move(sprite));
    return image;
}

} // namespace

WinMenu* BuildWinPanel(PlayMode& playMode, Canvas& canvas) {
    RectTransform* cover = title::Fill("Win Menu", &canvas.transform());
    auto* dim = cover->gameObject().AddComponent<Image>();
    dim->SetSprite(RoundedSprite());
    dim->SetColor({0, 0, 0, 0.6f});
    auto* menu = cover->gameObject().AddComponent<WinMenu>();
    menu->playMode = &playMode;
    // The button callbacks capture this handle by value instead of the raw pointer, so a click
    // that arrives after the menu is gone gets null from get() and does nothing.
    Handle<WinMenu> h(menu);

    RectTransform* panelRt = title::Rect("Panel", &cover->transform(), {0, 0}, {1000, 680});
    Panel(panelRt->gameObject(), palette::kPanel);
    Transform* p = &panelRt->transform();

    KVXText* title = Label(p, "Title", {"LEVEL CLEAR!", "コースクリア!", "¡NIVEL SUPERADO!"}, {0, 270}, {900, 90}, 60,
                           palette::kButton);
    // Entry 1, after the LEVEL CLEAR! of entry 0. Code that picks an entry relies on this order.
    AddEntry(*title, {"CHALLENGE COMPLETE!", "チャレンジクリア!", "¡DESAFÍO COMPLETADO!"});
    title->initText = false;  // the opening picks the entry
    menu->titleText = title;

    RectTransform* hero = title::Rect("Hero", p, {0, 35}, {230, 230});
    hero->gameObject().AddComponent<Image>()->SetSprite(HeroFace());
    menu->zelmoRect = hero;
    // The hat on the hero's head and again, smaller, at its side.
    menu->hatImages[0] = PictureAt("Hat", &hero->transform(), {0, 125}, {170, 100}, nullptr);
    menu->hatImages[1] = PictureAt("Hat Icon", &hero->transform(), {125, -95}, {90, 54}, nullptr);

    // The star and its caption share x = -kStarShift, so a change to the shift moves both; the
    // caption sits 105 units lower (45 against -60).
    Button* star = MakeButton(p, "Star", Words{}, {-WinMenu::kStarShift, 45}, {170, 170}, palette::kWhite,
                              [h] { if (WinMenu* m = h.get()) m->LikeLevel(); });
    star->gameObject().GetComponent<Image>()->SetSprite(StarSprite(true));
    menu->starButton = &star->gameObject();
    menu->starText = &Label(p, "Star Caption", {"Like this level", "いいね!", "Me gusta este nivel"},
                            {-WinMenu::kStarShift, -60}, {320, 50}, 30, palette::kWhite)->gameObject();

    KVXText* newHat = Label(p, "New Hat", {"YOU UNLOCKED A NEW HAT!", "この帽子をアンロックしました!", "¡DESBLOQUEASTE UN SOMBRERO NUEVO!"},
                            {0, -125}, {900, 60}, 38, palette::kGreen);
    AddEntry(*newHat, {"ALL HATS UNLOCKED!", "すべての帽子をアンロックしました!", "¡TODOS LOS SOMBREROS DESBLOQUEADOS!"});
    newHat->initText = false;
    // The line starts blank. Its two entries are 0 for one new hat and 1 for the complete set.
    newHat->SetText(std::string());
    menu->newHatText = newHat;

    const Vector2 buttonSize{300, 90};
    menu->menuButton = &MakeButton(p, "Menu", {"Main menu", "タイトルへ", "Menú principal"}, {-320, -245}, buttonSize,
                                   palette::kButton, [h] { if (WinMenu* m = h.get()) m->MenuButton(); }, 30)
                            ->gameObject();
    Button* replay = MakeButton(p, "Replay", {"Play again", "もういちど", "Jugar de nuevo"}, {0, -245}, buttonSize,
                                palette::kBlue, [h] { if (WinMenu* m = h.get()) m->ReplayButton(); }, 30);
    // The next level and the world map never show together: they share a place.
    Button* next = MakeButton(p, "Next", {"Another level", "ほかのコース", "Otro nivel"}, {320, -245}, buttonSize,
                              palette::kGreen, [h] { if (WinMenu* m = h.get()) m->NextButton(); }, 30);
    KVXText* nextCaption = next->gameObject().GetComponentInChildren<KVXText>();
    // Entry 0 reads "Another level" and entry 1 "Next level"; with initText off, neither is chosen
    // by the label itself.
    AddEntry(*nextCaption, {"Next level", "次のコース", "Siguiente nivel"});
    nextCaption->initText = false;
    menu->nextText = nextCaption;
    menu->nextButton = &next->gameObject();
    menu->mapButton = &MakeButton(p, "Map", {"World map", "ワールドマップ", "Mapa del mundo"}, {320, -245}, buttonSize,
                                  palette::kGreen, [h] { if (WinMenu* m = h.get()) m->MapButton(); }, 30)
                           ->gameObject();
    // Replay has no field of its own in the menu, so this list is where the menu gets hold of it.
    menu->rowButtons = {menu->menuButton, &replay->gameObject(), menu->nextButton, menu->mapButton};

    // Another level is the play session's random online level, fetched for this screen.
    NextLevelFetch::Connect([](kvx::GameObject& caller) {
        WinMenu* screen = caller.GetComponent<WinMenu>();
        // With a play session the request goes to it. A menu without one falls back to the main
        // menu, and a caller that has no WinMenu is ignored.
        if (PlayMode* session = screen ? screen->playMode.get() : nullptr) session->AnotherLevelButton();
        else if (screen) screen->MenuButton();
    });
    NextLevelFetch::Install(*menu);
    playMode.winMenu = menu;
    cover->gameObject().SetActive(false);
    return menu;
}

} // namespace scenes
