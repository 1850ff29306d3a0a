/*
 * Builds the card shown before a level: a full-screen cover with the hero's face, four text lines
 * and a hidden row of three buttons. The parts are handed to a ChallengeScreen component, which
 * fills in the texts, and that component is linked both ways with the PlayMode. The card is
 * returned switched off, so it stays unseen until something activates it.
 */
#include "scenes/ChallengeScreenPanel.h"

#include "_Scripts/data/KVXText.h"
#include "_Scripts/frontend/ChallengeScreen.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "scenes/ScenePictures.h"
#include "scenes/TitleWidgets.h"

using namespace kvx;
using namespace scenes::title;

namespace scenes {

ChallengeScreen* BuildChallengeScreen(PlayMode& playMode, Canvas& canvas) {
    // An opaque card: the level is built behind it while it shows.
    RectTransform* cover = Fill("Challenge Screen", &canvas.transform());
    auto* back = cover->gameObject().AddComponent<Image>();
    back->SetColor({0.07f, 0.08f, 0.12f, 1});
    // Takes the clicks that land on the card, so controls behind it cannot be pressed through it.
    back->SetRaycastTarget(true);
    auto* screen = cover->gameObject().AddComponent<ChallengeScreen>();
    screen->g = &playMode;
    Transform* t = &cover->transform();

    // Each line starts empty in every language and differs in place, size, font and colour.
    auto line = [&](const char* name, Vector2 pos, Vector2 size, int font, Color colour) {
        KVXText* k = Label(t, name, Same(""), pos, size, font, colour);
        k->initText = false;  // the card writes its lines when it opens
        return k;
    };
    RectTransform* hero = title::Rect("Hero", t, {-120, 150}, {150, 150});
    hero->gameObject().AddComponent<Image>()->SetSprite(HeroFace());
    screen->zelmo = &hero->gameObject();
    screen->lifeText = line("Lives", {90, 150}, {320, 90}, 64, palette::kWhite);
    screen->clearText = line("Level", {0, 20}, {1000, 80}, 52, palette::kButton);
    screen->nameText = line("Name", {0, -90}, {1400, 80}, 50, palette::kWhite);
    screen->creatorText = line("Creator", {0, -165}, {1000, 60}, 36, palette::kGrey);

    // The skip screen, over the card, until one of its buttons is pressed.
    RectTransform* skip = title::Rect("Skip Screen", t, {0, -290}, {1300, 150});
    Panel(skip->gameObject(), palette::kPanel);
    // The buttons keep a handle and not the bare pointer, so a press after the screen is gone does
    // nothing.
    const Handle<ChallengeScreen> h(screen);
    // Buttons 380 wide stand 420 apart, which leaves gaps of 40 and keeps the row, from -610 to
    // 610, inside the panel's 1300.
    MakeButton(&skip->transform(), "Try Again", {"TRY AGAIN", "もういちど", "REINTENTAR"}, {-420, 0}, {380, 100},
               palette::kGreen, [h] { if (ChallengeScreen* s = h.get()) s->TryAgainButton(); }, 34);
    MakeButton(&skip->transform(), "From Start", {"FROM THE START", "さいしょから", "DESDE EL INICIO"}, {0, 0},
               {380, 100}, palette::kButton, [h] { if (ChallengeScreen* s = h.get()) s->TryFromStartButton(); }, 32);
    MakeButton(&skip->transform(), "Skip", {"SKIP LEVEL", "スキップ", "SALTAR NIVEL"}, {420, 0}, {380, 100},
               palette::kBlue, [h] { if (ChallengeScreen* s = h.get()) s->SkipButton(); }, 34);
    skip->gameObject().SetActive(false);
    screen->skipScreen = &skip->gameObject();

    playMode.challengeScreen = screen;
    cover->gameObject().SetActive(false);
    return screen;
}

} // namespace scenes
