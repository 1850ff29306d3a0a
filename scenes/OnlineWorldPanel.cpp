// The world tab of the online screen: the sort drop-downs, paging buttons and four world
// cards, and the world information over the whole screen (the search opens it too).
#include <array>
#include <string>

#include "_Scripts/_LevelSort/LevelSort.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "_Scripts/frontend/WorldPanel.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/OnlineListControls.h"
#include "scenes/OnlinePanel.h"
#include "scenes/TitleWidgets.h"

namespace scenes::title {
namespace {

using kvx::Vector2;

const kvx::Color kCardTop{0.36f, 0.62f, 0.92f, 1};

// The index i picks the card's x from kCardX, the slot in the panel's three arrays and the
// argument of OpenWorldInfo, so all of these must keep the same order, and kCardX needs at least
// kCards entries.
void BuildCards(kvx::Transform* root, WorldPanel& wp) {
    // The click callbacks hold a handle instead of the bare pointer and test it first, so a click
    // that comes after the panel is gone does nothing.
    const kvx::Handle<WorldPanel> h(&wp);
    for (int i = 0; i < WorldPanel::kCards; ++i) {
        const auto k = static_cast<std::size_t>(i);
        kvx::Button* card = MakeButton(root, "World Card " + std::to_string(i), Same(""), {kCardX[k], -10},
                                       {340, 340}, palette::kBox, [h, i] { if (h) h->OpenWorldInfo(i); });
        // World cards carry no thumbnail: a map-coloured band with the world's name.
        kvx::RectTransform* band = Rect("Band", &card->transform(), {0, 60}, {300, 160});
        // The band lies over the card, so it must not be a raycast target: clicks on it have to
        // reach the card's button.
        Panel(band->gameObject(), kCardTop)->SetRaycastTarget(false);
        Label(&band->transform(), "Mark", {"WORLD", "マップ", "MUNDO"}, {0, 0}, {280, 60}, 40, palette::kWhite);
        // Measured from the card's centre, the band covers y -20 to 140, the title -95 to -35 and
        // the creator -145 to -95. They stack without overlapping inside the card's half height of
        // 170.
        wp.worldTexts[k] = Blank(&card->transform(), "Title", {0, -65}, {320, 60}, 30, palette::kDark);
        wp.creatorTexts[k] = Blank(&card->transform(), "Creator", {0, -120}, {320, 50}, 26, {0.35f, 0.38f, 0.45f, 1});
        card->gameObject().SetActive(false);
        wp.worldCards[k] = &card->gameObject();
    }
}

// Builds the information box once, hidden, and stores its changing parts in the panel. It hangs
// under the menu root and not under the world tab, so it does not depend on the tab being shown.
void BuildInfo(kvx::Transform* menuRoot, WorldPanel& wp) {
    kvx::RectTransform* shade = Fill("World Info", menuRoot);
    // On a rect stretched to its parent the size delta is added to the parent's size: 30 more on
    // the left and right, 20 more at the top and bottom.
    shade->SetSizeDelta({60, 40});
    shade->gameObject().AddComponent<kvx::Image>()->SetColor({0, 0, 0, 0.55f});
    kvx::RectTransform* info = Rect("Box", &shade->transform(), {0, -20}, {1300, 720});
    Panel(info->gameObject(), kOpaquePanel);
    kvx::Transform* root = &info->transform();
    // The maps' preview is two maps wide and four high.
    kvx::RectTransform* frame = Rect("Preview Frame", root, {-430, 20}, {300, 580});
    Panel(frame->gameObject(), palette::kDark);
    // The picture leaves a border of 12 at the sides and 10 above and below. With two maps across
    // and four down, each gets 138 by 140, nearly square.
    kvx::RectTransform* preview = Rect("Preview", &frame->transform(), {0, 0}, {276, 560});
    auto* image = preview->gameObject().AddComponent<kvx::RawImage>();
    image->SetRaycastTarget(false);
    wp.bigThumb = image;

    wp.titleText = Blank(root, "Title", {170, 285}, {860, 80}, 50);
    wp.creatorText = Blank(root, "Creator", {170, 195}, {860, 100}, 32);
    // The Text is used without a null check, so Blank must put it on the same object as the
    // KVXText.
    wp.creatorText->gameObject().GetComponent<kvx::Text>()->SetSupportRichText(true);
    wp.idText = Blank(root, "Id", {170, 125}, {860, 44}, 28, palette::kGrey);
    wp.descText = Blank(root, "Description", {170, 55}, {860, 90}, 26);

    const std::array<Words, 3> statNames{Words{"PLAYS", "プレイ", "JUGADAS"}, Words{"LIKES", "いいね", "ME GUSTA"},
                                         Words{"CLEARS", "クリア", "SUPERADOS"}};
    // Pointers to the panel's own handles let the loop fill them. The order must match statNames:
    // the plays figure goes to downloadText.
    std::array<kvx::Handle<KVXText>*, 3> stats{&wp.downloadText, &wp.likeText, &wp.clearText};
    for (std::size_t i = 0; i < 3; ++i) {
        // The columns are centred at -100, 65 and 230. Each is 160 wide, which leaves a gap of 5
        // and ends before the like button at 470.
        const float x = -100 + 165 * static_cast<float>(i);
        Label(root, "Stat Name", statNames[i], {x, -25}, {160, 40}, 24, palette::kGrey);
        *stats[i] = Blank(root, "Stat", {x, -70}, {160, 50}, 40);
    }
    const kvx::Handle<WorldPanel> h(&wp);
    wp.likeImage = LikeButton(root, {470, -50}, [h] { if (h) h->LikeWorld(); });
    KVXText* cleared = Label(root, "Cleared", {"CLEARED!", "クリア!", "¡SUPERADO!"}, {170, -130}, {400, 50}, 34,
                             palette::kGreen);
    wp.winIcon = &cleared->gameObject();

    MakeButton(root, "Play", {"PLAY", "あそぶ", "JUGAR"}, {0, -220}, {320, 110}, palette::kGreen,
               [h] { if (h) h->OpenPlayMode(); }, 48);
    kvx::Button* save = MakeButton(root, "Save", Same(""), {360, -220}, {320, 110}, palette::kBlue,
                                   [h] { if (h) h->SaveOnlineWorld(); }, 40);
    // The caption is a label of its own because it needs two wordings: AddEntry puts SAVED after
    // SAVE, and the panel keeps the label in saveText to choose between them.
    KVXText* saveText = Label(&save->transform(), "Caption", {"SAVE", "ほぞん", "GUARDAR"}, {0, 0}, {300, 100}, 40);
    AddEntry(*saveText, {"SAVED", "ほぞんずみ", "GUARDADO"});
    wp.saveButton = save;
    wp.saveText = saveText;
    MakeButton(root, "Back", {"BACK", "もどる", "ATRÁS"}, {180, -315}, {240, 70}, palette::kGrey,
               [h] { if (h) h->CloseWorldInfo(); }, 30);
    shade->gameObject().SetActive(false);
    wp.worldInfo = &shade->gameObject();
}

}  // namespace

// Adds the panel to the tab's root and links it with the online menu in both directions before any
// control is built. DisableButtons comes last, once the controls it acts on exist.
WorldPanel* BuildWorldPanel(kvx::Transform* panelRoot, kvx::Transform* menuRoot, OnlineMenu& om) {
    auto* wp = panelRoot->gameObject().AddComponent<WorldPanel>();
    wp->om = &om;
    om.wp = wp;
    kvx::Transform* root = panelRoot;
    BuildListControls(root, *wp, &WorldPanel::SetWorldSort, wp->nextWorldsButton);
    BuildCards(root, *wp);
    BuildInfo(menuRoot, *wp);
    wp->DisableButtons();
    return wp;
}

}  // namespace scenes::title
