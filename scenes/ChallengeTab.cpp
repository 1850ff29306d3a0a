/*
 * Builds the challenge tab entirely in code: it paints the rule icons, makes the buttons and
 * texts, and stores pointers to them in a ChallengePanel. BuildChallengeTab adds that panel to the
 * tab, paints the icons once for everyone, lets BuildCard and BuildInfo fill the panel's fields,
 * and sets om.challengePanel last, when the panel is complete. Cards, icon places and the
 * information box start hidden, with their changing texts left for the panel to write. Button
 * callbacks hold handles and test them before each call.
 */
#include "scenes/ChallengeTab.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "_Scripts/data/KVXText.h"
#include "_Scripts/frontend/ChallengeCard.h"
#include "_Scripts/frontend/ChallengePanel.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/ScenePictures.h"
#include "scenes/TitleWidgets.h"

namespace scenes::title {
namespace {

using kvx::Color32;
using kvx::Vector2;

// With the classic button at x = -555 and a step of 370, the cards land at -185, 185 and 555. At
// 340 wide, the four columns leave gaps of 30.
constexpr int kCards = 3;
// Five places of 60 with gaps of 10, starting at -140, end at 140. With half an icon on each side
// they span exactly the card's 340.
constexpr int kIcons = 5;
const kvx::Color kCardColour{0.20f, 0.23f, 0.32f, 1};

// ---- the rule icons ------------------------------------------------------------------------

// Pixel (x, y) of rule `rule`'s icon in [-1, 1] coordinates; transparent outside the shape.
Color32 RulePixel(int rule, float x, float y) {
    // y points up here. The tests run from front to back, and the first one that matches decides
    // the pixel's colour.
    const Color32 none{0, 0, 0, 0}, white{255, 255, 255, 255}, red{225, 60, 50, 255};
    const float r = std::sqrt(x * x + y * y);
    // A band along the line y = -x, from upper left to lower right, cut off at radius 0.9. Rules 1
    // and 4 test it before their own shape, so the stroke lies on top.
    const bool slash = std::abs(x + y) < 0.16f && r < 0.9f;
    switch (rule) {
    case 0: {  // one hit point: a heart
        // The absolute value of x mirrors one half of the heart onto the other. Adding 0.15 to y
        // moves the whole shape down, so its tip, at hy = -0.8, sits at y = -0.95, just inside the
        // picture.
        const float hx = std::abs(x), hy = y + 0.15f;
        const bool lobes = (hx - 0.38f) * (hx - 0.38f) + (hy - 0.3f) * (hy - 0.3f) < 0.17f;
        const bool point = hy <= 0.35f && hy > -0.8f && hx < (hy + 0.8f) * 0.7f;
        return lobes || point ? red : none;
    }
    case 1:  // no coins: a coin struck through
        if (slash) return red;
        return r < 0.8f ? (r > 0.62f ? Color32{200, 140, 20, 255} : Color32{250, 200, 50, 255}) : none;
    case 2:  // a time limit: a clock
        if (r > 0.85f) return none;
        if (r > 0.7f) return white;
        // One hand points straight up and a shorter one to the right. Both start slightly behind
        // the centre, so they join there without a gap.
        if ((std::abs(x) < 0.08f && y > -0.05f && y < 0.55f) || (std::abs(y) < 0.08f && x > -0.05f && x < 0.4f))
            return {30, 30, 40, 255};
        return {240, 240, 230, 255};
    case 3:  // replaced objects: two squares, one over the other
        // The squares overlap where both x and y are within 0.2 of the centre. The green one is
        // tested first and therefore covers the blue one.
        if (std::abs(x + 0.25f) < 0.45f && std::abs(y - 0.25f) < 0.45f) return {80, 200, 120, 255};
        if (std::abs(x - 0.25f) < 0.45f && std::abs(y + 0.25f) < 0.45f) return {80, 140, 230, 255};
        return none;
    case 4:  // no jumping: an up arrow struck through
        if (slash) return red;
        // The head is 0.75 wide on each side at y = 0.1 and narrows by 1.1 per unit, reaching a
        // point near y = 0.78. The shaft fills the part below.
        if (y > 0.1f && std::abs(x) < 0.75f - (y - 0.1f) * 1.1f) return white;
        return std::abs(x) < 0.2f && y > -0.8f && y <= 0.1f ? white : none;
    case 5:  // a shrunk hero: a small square in a big frame
        if (std::abs(x) < 0.3f && std::abs(y + 0.35f) < 0.3f) return {250, 150, 60, 255};
        // The larger of |x| and |y| is the distance to the centre measured in squares, so a range
        // of it gives a square ring.
        return std::max(std::abs(x), std::abs(y)) < 0.85f && std::max(std::abs(x), std::abs(y)) > 0.7f ? white : none;
    case 6: {  // darkness: a crescent moon
        const float dx = x - 0.35f, dy = y - 0.2f;
        // A disc of radius 0.8 minus a disc of radius 0.6 centred up and to the right. The second
        // reaches past the first one's edge, which leaves the crescent open on that side.
        return r < 0.8f && dx * dx + dy * dy > 0.36f ? Color32{240, 230, 150, 255} : none;
    }
    case 7:  // changed gravity: a down arrow
        if (y < -0.1f && std::abs(x) < 0.75f + (y + 0.1f) * 1.1f) return {190, 120, 240, 255};
        return std::abs(x) < 0.2f && y < 0.8f && y >= -0.1f ? Color32{190, 120, 240, 255} : none;
    }
    // Any rule outside 0 to 7 gives a fully transparent icon.
    return none;
}

std::shared_ptr<kvx::Sprite> RuleIcon(int rule) {
    constexpr int kSize = 48;
    auto tex = Paint(kSize, kSize, [rule](int x, int y) {
        // Samples pixel centres: column 0 maps to about -0.98 and column 47 to about 0.98, so the
        // picture is symmetric around 0.
        return RulePixel(rule, (static_cast<float>(x) + 0.5f) / kSize * 2 - 1, (static_cast<float>(y) + 0.5f) / kSize * 2 - 1);
    });
    // The icons are shown at 60 and 64 units, not at their painted 48 pixels, so filtering smooths
    // the scaled edges.
    tex->SetFilterMode(kvx::FilterMode::Bilinear);
    return kvx::Sprite::Create(tex, {0.5f, 0.5f}, static_cast<float>(kSize));
}

std::vector<std::shared_ptr<kvx::Sprite>> RuleIcons() {
    std::vector<std::shared_ptr<kvx::Sprite>> icons;
    // A sprite's position in the list is its rule number in RulePixel. A new rule needs both a
    // case there and a higher limit here.
    for (int rule = 0; rule < 8; ++rule) icons.push_back(RuleIcon(rule));
    return icons;
}

// A row of hidden icon places, `size` apart, starting at `from`.
std::vector<kvx::Handle<kvx::Image>> IconRow(kvx::Transform* parent, Vector2 from, float size) {
    std::vector<kvx::Handle<kvx::Image>> icons;
    for (int i = 0; i < kIcons; ++i) {
        // Centres lie size + 10 apart: on a card, 60 gives a step of 70, so the row runs -140,
        // -70, 0, 70, 140.
        kvx::RectTransform* r = Rect("Icon " + std::to_string(i), parent,
                                     {from.x + static_cast<float>(i) * (size + 10), from.y}, {size, size});
        auto* image = r->gameObject().AddComponent<kvx::Image>();
        image->SetRaycastTarget(false);
        r->gameObject().SetActive(false);
        icons.emplace_back(image);
    }
    return icons;
}

KVXText* Line(kvx::Transform* parent, const std::string& name, Vector2 pos, Vector2 size, int font,
              kvx::Color colour = palette::kWhite) {
    KVXText* t = Label(parent, name, Same(""), pos, size, font, colour);
    t->initText = false;  // the panel writes it
    return t;
}

// Small captions before the figures of a card or of the information.
void Caption(kvx::Transform* parent, const Words& words, Vector2 pos, int font = 26) {
    // The box is 200 wide and centred on `pos`, while the text is aligned left, so the words begin
    // 100 to the left of `pos`. On a card, -60 makes them start at -160, ten inside the edge.
    KVXText* t = Label(parent, "Caption", words, pos, {200, 40}, font, palette::kGrey);
    t->gameObject().GetComponent<kvx::Text>()->SetAlignment(kvx::TextAnchor::MiddleLeft);
}

void BuildCard(kvx::Transform* tab, ChallengePanel& panel, int index,
               const std::vector<std::shared_ptr<kvx::Sprite>>& icons) {
    const float x = -185 + 370 * static_cast<float>(index);
    const kvx::Handle<ChallengePanel> h(&panel);
    // `index` is captured by value, so each card opens its own entry.
    kvx::Button* button = MakeButton(tab, "Challenge Card " + std::to_string(index), Same(""), {x, -40}, {340, 520},
                                     kCardColour, [h, index] { if (h) h->OpenInfo(index); });
    kvx::Transform* t = &button->transform();
    auto* card = button->gameObject().AddComponent<ChallengeCard>();
    card->title = Line(t, "Title", {0, 200}, {310, 110}, 34, palette::kButton);
    Caption(t, {"LIVES", "ライフ", "VIDAS"}, {-60, 90});
    card->lifeText = Line(t, "Lives", {90, 90}, {140, 50}, 34);
    Caption(t, {"LEVELS", "コース", "NIVELES"}, {-60, 30});
    card->levelText = Line(t, "Levels", {90, 30}, {140, 50}, 34);
    Caption(t, {"TIME", "タイム", "TIEMPO"}, {-60, -30});
    card->timeText = Line(t, "Time", {90, -30}, {140, 50}, 34);
    card->icons = IconRow(t, {-140, -150}, 60);
    card->iconSprites = icons;
    button->gameObject().SetActive(false);
    // The card's position in this list must equal the index its button passes to OpenInfo, so
    // cards have to be built in ascending order.
    panel.cards.emplace_back(card);
}

void BuildInfo(kvx::Transform* menu, ChallengePanel& panel, OnlineMenu& om,
               const std::vector<std::shared_ptr<kvx::Sprite>>& icons) {
    // The parent is the online screen, not the tab, so the box can lie over the whole menu.
    kvx::RectTransform* box = Rect("Challenge Info", menu, {0, 0}, {1500, 820});
    // The box takes pointer hits itself, so presses beside its buttons do not fall through to the
    // menu behind it.
    Panel(box->gameObject(), {0.13f, 0.15f, 0.22f, 1})->SetRaycastTarget(true);
    kvx::Transform* t = &box->transform();
    panel.title = Line(t, "Title", {0, 340}, {1300, 80}, 50, palette::kButton);
    KVXText* limited = Label(t, "Limited", {"LIMITED-TIME CHALLENGE", "きかんげんてい チャレンジ", "DESAFÍO POR TIEMPO LIMITADO"},
                             {0, 280}, {900, 44}, 28, palette::kRed);
    panel.limitedText = &limited->gameObject();
    KVXText* description = Line(t, "Description", {-260, 60}, {820, 360}, 32);
    description->gameObject().GetComponent<kvx::Text>()->SetAlignment(kvx::TextAnchor::UpperLeft);
    panel.description = description;

    Caption(t, {"LIVES", "ライフ", "VIDAS"}, {300, 170}, 30);
    panel.lifeText = Line(t, "Lives", {480, 170}, {200, 56}, 40);
    Caption(t, {"LEVELS", "コース", "NIVELES"}, {300, 100}, 30);
    panel.levelText = Line(t, "Levels", {480, 100}, {200, 56}, 40);
    Caption(t, {"TIME", "タイム", "TIEMPO"}, {300, 30}, 30);
    panel.timeText = Line(t, "Time", {480, 30}, {200, 56}, 40);
    panel.icons = IconRow(t, {260, -60}, 64);
    panel.iconSprites = icons;

    // The progress bar grows from its left end.
    kvx::RectTransform* frame = Rect("Progress Frame", t, {0, -190}, {1000, 40});
    Panel(frame->gameObject(), palette::kDark);
    // Anchored to the frame's left edge and stretched over its height, with the pivot on the left:
    // changing the width moves only the right end. It starts at 1000, the full width of the frame;
    // 500 would cover the left half.
    kvx::RectTransform* bar = kvx::RectTransform::Create("Progress Bar", &frame->transform());
    bar->SetAnchors({0, 0}, {0, 1});
    bar->SetPivot({0, 0.5f});
    bar->SetSizeDelta({1000, 0});
    bar->SetAnchoredPosition({0, 0});
    Panel(bar->gameObject(), palette::kGreen);
    panel.progressBarFrame = &frame->gameObject();
    panel.progressBar = &bar->gameObject();

    const kvx::Handle<OnlineMenu> m(&om);
    const kvx::Handle<ChallengePanel> h(&panel);
    kvx::Button* start = MakeButton(t, "Start", {"START!", "スタート!", "¡EMPEZAR!"}, {200, -320}, {380, 110},
                                    palette::kGreen, [m] { if (m) m->StartChallenge(); }, 44);
    KVXText* startText = start->gameObject().GetComponentInChildren<KVXText>();
    // The label now holds two entries, START! first and CONTINUE! second. Clearing initText leaves
    // the choice between them to the panel.
    AddEntry(*startText, {"CONTINUE!", "つづく!", "¡CONTINUAR!"});
    startText->initText = false;
    panel.buttonText = startText;
    MakeButton(t, "Back", {"BACK", "もどる", "ATRÁS"}, {-250, -320}, {260, 90}, palette::kGrey,
               [h] { if (h) h->CloseInfo(); }, 34);
    box->gameObject().SetActive(false);
    panel.info = &box->gameObject();
}

}  // namespace

ChallengePanel* BuildChallengeTab(kvx::Transform* tab, kvx::Transform* menu, OnlineMenu& om) {
    auto* panel = tab->gameObject().AddComponent<ChallengePanel>();
    panel->om = &om;
    // Painted once here; the cards and the information box copy only the shared pointers, not the
    // pictures.
    const std::vector<std::shared_ptr<kvx::Sprite>> icons = RuleIcons();
    const kvx::Handle<ChallengePanel> h(panel);
    kvx::Button* classic = MakeButton(tab, "Classic Challenge", Same(""), {-555, -40}, {340, 520}, palette::kButton,
                                      [h] { if (h) h->OpenClassic(); });
    kvx::Transform* c = &classic->transform();
    Label(c, "Title", {"CLASSIC\nCHALLENGE", "ノーマル\nチャレンジ", "DESAFÍO\nNORMAL"}, {0, 170}, {300, 140}, 40);
    kvx::RectTransform* hero = Rect("Hero", c, {0, -10}, {160, 160});
    hero->gameObject().AddComponent<kvx::Image>()->SetSprite(HeroFace());
    Label(c, "Rules", {"6 LEVELS\n12 LIVES", "6コース\n12ライフ", "6 NIVELES\n12 VIDAS"}, {0, -170}, {300, 110}, 34);
    for (int i = 0; i < kCards; ++i) BuildCard(tab, *panel, i, icons);
    BuildInfo(menu, *panel, om, icons);
    om.challengePanel = panel;
    return panel;
}

}  // namespace scenes::title
