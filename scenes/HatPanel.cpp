// The hat wardrobe screen and the hat table it shows: 55 painted hats (five shapes in
// eleven colours), each with a small picture for the shrunk hero.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/HatMenu.h"
#include "_Scripts/frontend/HatSquare.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "_Scripts/player/Hat.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "scenes/ScenePictures.h"
#include "scenes/TitleScene.h"
#include "scenes/TitleWidgets.h"

namespace scenes::title {
namespace {

using kvx::Color32;
using kvx::Vector2;

// ---- the hat pictures ----------------------------------------------------------------------

struct Shade {
    Color32 colour;
    const char* english;
    const char* japanese;
    // Both genders are kept because the Spanish colour follows the noun; HatTable picks one by
    // Kind::female.
    const char* spanishMale;
    const char* spanishFemale;
};
// The position in this table is part of a hat's number (see HatTable). Inserting or reordering
// shades changes which hat every later number means.
constexpr Shade kShades[] = {
    {{220, 60, 50, 255}, "RED", "あか", "ROJO", "ROJA"},
    {{60, 110, 220, 255}, "BLUE", "あお", "AZUL", "AZUL"},
    {{70, 170, 80, 255}, "GREEN", "みどり", "VERDE", "VERDE"},
    {{240, 200, 50, 255}, "YELLOW", "きいろ", "AMARILLO", "AMARILLA"},
    {{140, 80, 190, 255}, "PURPLE", "むらさき", "MORADO", "MORADA"},
    {{240, 140, 40, 255}, "ORANGE", "オレンジ", "NARANJA", "NARANJA"},
    {{240, 130, 180, 255}, "PINK", "ピンク", "ROSA", "ROSA"},
    {{45, 45, 55, 255}, "BLACK", "くろ", "NEGRO", "NEGRA"},
    {{235, 235, 240, 255}, "WHITE", "しろ", "BLANCO", "BLANCA"},
    {{130, 135, 145, 255}, "GREY", "はいいろ", "GRIS", "GRIS"},
    {{60, 200, 210, 255}, "CYAN", "みずいろ", "CIAN", "CIAN"},
};

enum class Shape { Cap, TopHat, Beanie, Crown, Cone };
struct Kind {
    Shape shape;
    const char* english;
    const char* japanese;
    const char* spanish;
    bool female;  // the Spanish colour agrees with the noun
};
// Each kind covers a run of eleven hat numbers, one for each shade, so the order here matters as
// much as that of the shades.
constexpr Kind kKinds[] = {
    {Shape::Cap, "CAP", "キャップ", "GORRA", true},
    {Shape::TopHat, "TOP HAT", "シルクハット", "CHISTERA", true},
    {Shape::Beanie, "BEANIE", "ニットぼう", "GORRO", false},
    {Shape::Crown, "CROWN", "かんむり", "CORONA", true},
    {Shape::Cone, "PARTY HAT", "パーティーぼう", "CONO", false},
};

// Takes three fifths of each channel and makes the result opaque: red {220, 60, 50} becomes {132,
// 36, 30}. The products are computed as int, so 255 * 3 does not overflow a byte.
Color32 Darker(Color32 c) { return {static_cast<std::uint8_t>(c.r * 3 / 5), static_cast<std::uint8_t>(c.g * 3 / 5),
                                    static_cast<std::uint8_t>(c.b * 3 / 5), 255}; }

// Whether (x, y) of a 32 x 32 picture (origin lower left) is part of the hat, and how:
// 0 outside, 1 body, 2 trim.
int HatPixel(Shape shape, int x, int y) {
    // The middle of columns 0 to 31. It lies between two pixels, so shapes measured from it come
    // out symmetrical.
    const float cx = 15.5f;
    switch (shape) {
    case Shape::Cap: {
        if (y >= 3 && y <= 4 && x >= 8 && x <= 28) return 2;  // the peak, to the front
        // The upper half of an ellipse standing on row 4, 8.5 to each side and 9 high. The peak
        // was tested first, so it keeps its trim colour where the two overlap.
        const float dx = (static_cast<float>(x) - cx) / 8.5f, dy = static_cast<float>(y - 4) / 9.0f;
        return y >= 4 && dx * dx + dy * dy <= 1 ? 1 : 0;
    }
    case Shape::TopHat:
        // From the bottom up: a brim 22 pixels wide, a trim band of three rows, then the tube, 14
        // pixels wide like the band.
        if (y >= 2 && y <= 3 && x >= 5 && x <= 26) return 1;
        if (y >= 4 && y <= 6 && x >= 9 && x <= 22) return 2;
        return y >= 7 && y <= 19 && x >= 9 && x <= 22 ? 1 : 0;
    case Shape::Beanie: {
        if (y >= 2 && y <= 4 && x >= 7 && x <= 24) return 2;
        // The bobble's centre is at row 15.5 and its lowest pixels are in row 14. The dome below
        // ends in row 13, so the two touch without a gap.
        const float px = static_cast<float>(x) - cx, py = static_cast<float>(y) - 15.5f;
        if (px * px + py * py <= 5) return 2;  // the bobble
        const float dx = px / 8.5f, dy = static_cast<float>(y - 4) / 9.5f;
        return y >= 4 && dx * dx + dy * dy <= 1 ? 1 : 0;
    }
    case Shape::Crown: {
        if (y >= 2 && y <= 4 && x >= 8 && x <= 23) return 2;
        if (y >= 5 && y <= 8 && x >= 8 && x <= 23) return 1;
        // Three points rising from the band.
        for (int peak : {9, 15, 22}) {
            // The integer division narrows a point every second row: 3 to each side in rows 9 and
            // 10, 2 in rows 11 and 12, 1 in rows 13 and 14.
            const int half = 3 - (y - 9) / 2;
            if (y >= 9 && y <= 14 && std::abs(x - peak) <= half) return 1;
        }
        return 0;
    }
    case Shape::Cone: {
        if (y >= 2 && y <= 3 && x >= 9 && x <= 22) return 2;
        // Half the cone's width: 7 at row 2, 3.5 at row 11 and nearly nothing at row 19.
        const float half = 7.0f * (1.0f - static_cast<float>(y - 2) / 18.0f);
        if (y >= 18 && y <= 21 && std::abs(static_cast<float>(x) - cx) <= 2) return 2;  // the tuft
        // The stripes are four rows high: y / 4 is odd for rows 4 to 7 and 12 to 15, which get the
        // trim colour, and even for 8 to 11 and 16 to 19. The tuft is tested first because it
        // overlaps the cone's top rows.
        return y >= 2 && y < 20 && std::abs(static_cast<float>(x) - cx) <= half ? ((y / 4) % 2 ? 2 : 1) : 0;
    }
    }
    return 0;
}

std::shared_ptr<kvx::Sprite> HatSprite(Shape shape, Color32 colour, int size) {
    // The size must divide 32 and not exceed it. At 32 the scale is 1 and each pixel is read as it
    // is; at 16 the scale is 2 and the picture samples the odd columns and rows 1, 3, up to 31.
    const int scale = 32 / size;
    auto texture = Paint(size, size, [&](int x, int y) -> Color32 {
        const int part = HatPixel(shape, x * scale + scale / 2, y * scale + scale / 2);
        if (part == 0) return {0, 0, 0, 0};
        return part == 2 ? Darker(colour) : colour;
    });
    texture->SetFilterMode(kvx::FilterMode::Point);
    // The pixels per unit shrink along with the picture, so a 16 pixel hat covers the same space
    // in the world as a 32 pixel one, only more coarsely.
    return kvx::Sprite::Create(std::move(texture), {0.5f, 0.5f},
                               SaveLoad::kHatPixelsPerUnit * static_cast<float>(size) / 32.0f);
}

// The no-hat picture: a red cross.
std::shared_ptr<kvx::Sprite> NoHatSprite() {
    auto texture = Paint(32, 32, [](int x, int y) -> Color32 {
        // One stroke follows x = y, the other x + y = 31, each five pixels thick measured up a
        // column. Limiting x to 6 through 25 also keeps y between 4 and 27, so the cross has a
        // margin without a test of its own.
        const bool stroke = (std::abs(x - y) <= 2 || std::abs(x + y - 31) <= 2) && x >= 6 && x <= 25;
        return stroke ? Color32{220, 60, 50, 255} : Color32{0, 0, 0, 0};
    });
    texture->SetFilterMode(kvx::FilterMode::Point);
    return kvx::Sprite::Create(std::move(texture));
}

// ---- the squares ---------------------------------------------------------------------------

// A hat square under `parent`: a frame, a picture on a child, a button. Hats sit low in
// their pictures (the brim on the head), so a hat's picture is raised to centre the hat.
kvx::GameObject* Square(kvx::Transform* parent, const std::string& name, kvx::Color frame, bool raised = true) {
    kvx::RectTransform* r = Rect(name, parent, {0, 0}, {150, 150});
    // The frame takes the taps for the button. The picture on top is no raycast target, so it does
    // not get in their way.
    Panel(r->gameObject(), frame)->SetRaycastTarget(true);
    r->gameObject().AddComponent<kvx::Button>();
    r->gameObject().AddComponent<HatSquare>();
    // BuildHats finds this child by the name "Picture", so the name must stay the same in both
    // places.
    kvx::RectTransform* picture =
        Rect("Picture", &r->transform(), {0, raised ? 22.0f : 0.0f}, raised ? Vector2{140, 140} : Vector2{110, 110});
    picture->gameObject().AddComponent<kvx::Image>()->SetRaycastTarget(false);
    return &r->gameObject();
}

kvx::GameObject* SquareTemplate(kvx::Transform* parent, const std::string& name, kvx::Color frame) {
    kvx::GameObject* o = Square(parent, name, frame);
    // A hidden original: cells copied from it have to be switched on before they show.
    o->SetActive(false);
    return o;
}

// A masked viewport below the header and above the wearing line, and the grid in it.
kvx::RectTransform* Grid(kvx::Transform* root, const std::string& name, kvx::GameObject*& panel) {
    kvx::RectTransform* view = Fill(name + " Panel", root);
    // The viewport is 200 shorter than the screen, for the 110 high header and the 90 high footer.
    // Moving it down by 10 splits that unevenly: 100 + 10 is left free at the top and 100 - 10 at
    // the bottom. Change these two numbers together with the bar heights.
    view->SetSizeDelta({0, -200});
    view->SetAnchoredPosition({0, -10});
    view->gameObject().AddComponent<kvx::RectMask2D>();
    // The caller needs two objects: the viewport comes back through panel, the grid that cells are
    // put under as the result.
    panel = &view->gameObject();
    // Cells are laid out 157 by 170 apart; scaled so that seven rows fit when scrolled.
    kvx::RectTransform* origin = Rect("Grid Origin", &view->transform(), {0, 30}, {0, 0}, {0.5f, 1});
    // With this scale the steps between cells come to 125.6 by 136 on the canvas.
    origin->transform().SetLocalScale({0.8f, 0.8f, 1});
    return Rect(name + " Squares", &origin->transform(), {0, HatMenu::kTop}, {0, 0});
}

}  // namespace

std::vector<Hat> HatTable() {
    std::vector<Hat> hats(GameVar::maxHatCount);
    const int shades = static_cast<int>(std::size(kShades));
    for (std::size_t i = 0; i < hats.size(); ++i) {
        // The number splits into kind and shade: hat 0 is the red cap, hat 12 has 12 / 11 = 1 and
        // 12 % 11 = 1 and is the blue top hat, hat 54 is the cyan party hat. If the count grew
        // past 55, the kinds would start again and hat 55 would be a second red cap.
        const Kind& kind = kKinds[(i / shades) % std::size(kKinds)];
        const Shade& shade = kShades[i % shades];
        Hat& hat = hats[i];
        hat.hatName = std::string(shade.english) + " " + kind.english;
        hat.hatNameJ = std::string(shade.japanese) + "の" + kind.japanese;
        // Spanish puts the noun first and makes the colour agree: GORRA ROJA, but GORRO ROJO.
        hat.hatNameES = std::string(kind.spanish) + " " + (kind.female ? shade.spanishFemale : shade.spanishMale);
        // The Portuguese field is filled with the Spanish name.
        hat.hatNamePT = hat.hatNameES;
        hat.image = HatSprite(kind.shape, shade.colour, 32);
        hat.smolImage = HatSprite(kind.shape, shade.colour, 16);
    }
    return hats;
}

// Returns the menu with its root switched off, so whoever opens the wardrobe has to activate it.
// The grids are built before the no-hat square, which is placed inside the normal one.
HatMenu* BuildHats(kvx::Transform* canvas, TitleScreen& title) {
    kvx::RectTransform* root = Fill("Hat Menu", canvas);
    auto* backdrop = root->gameObject().AddComponent<kvx::Image>();
    backdrop->SetColor({0.10f, 0.12f, 0.17f, 1});
    backdrop->SetRaycastTarget(true);  // taps stay on the wardrobe
    auto* m = root->gameObject().AddComponent<HatMenu>();
    m->selectSound = title.selectSound;
    kvx::Transform* t = &root->transform();

    // The header: the two tabs and back. Each tab has a lit copy shown while it is chosen.
    kvx::RectTransform* header = kvx::RectTransform::Create("Header", t);
    // Anchored to both ends of the top edge, so a width delta of 0 spans the full canvas and only
    // the height, 110, is fixed.
    header->SetAnchors({0, 1}, {1, 1});
    header->SetPivot({0.5f, 1});
    header->SetSizeDelta({0, 110});
    header->SetAnchoredPosition({0, 0});
    Panel(header->gameObject(), palette::kPanel);
    // The button callbacks hold handles instead of plain pointers, so a tap that comes after the
    // menu is gone does nothing.
    const kvx::Handle<HatMenu> h(m);
    const Words normal{"HATS", "ぼうし", "GORROS"}, special{"SPECIAL HATS", "とくべつな ぼうし", "GORROS ESPECIALES"};
    MakeButton(&header->transform(), "Normal Tab", normal, {-560, 0}, {300, 84}, palette::kGrey,
               [h] { if (h) h->SetNormal(); }, 32);
    MakeButton(&header->transform(), "Special Tab", special, {-200, 0}, {380, 84}, palette::kGrey,
               [h] { if (h) h->SetSpecial(); }, 30);
    // The lit tab has the same place, size and action as its grey twin and is created after it.
    // Only the lit copies go to the menu, so move or resize both of a pair together.
    m->tabN = &MakeButton(&header->transform(), "Normal Tab Lit", normal, {-560, 0}, {300, 84}, palette::kButton,
                          [h] { if (h) h->SetNormal(); }, 32)->gameObject();
    m->tabS = &MakeButton(&header->transform(), "Special Tab Lit", special, {-200, 0}, {380, 84}, palette::kButton,
                          [h] { if (h) h->SetSpecial(); }, 30)->gameObject();
    MakeButton(&header->transform(), "Back", {"BACK", "もどる", "ATRÁS"}, {660, 0}, {220, 84}, palette::kGrey,
               [ht = kvx::Handle<TitleScreen>(&title)] { if (ht) ht->StartButton(false); }, 32);

    // Both Grid calls write to this variable, so the first viewport must be stored in panelN
    // before the second call replaces it.
    kvx::GameObject* panel = nullptr;
    m->levelSquaresN = Grid(t, "Normal", panel);
    m->panelN = panel;
    m->levelSquaresS = Grid(t, "Special", panel);
    m->panelS = panel;

    // Templates live beside the grids, hidden; cells are made from them under a grid.
    kvx::RectTransform* blank = Rect("Blank Square", t, {0, 0}, {150, 150});
    Panel(blank->gameObject(), {0.18f, 0.20f, 0.27f, 1});
    blank->gameObject().SetActive(false);
    m->blankSquare = &blank->gameObject();
    m->squareTemplate = SquareTemplate(t, "Hat Square", palette::kBox);
    m->squareTemplateS = SquareTemplate(t, "Special Hat Square", {0.98f, 0.86f, 0.55f, 1});

    // The scene's own square in the normal grid's first cell takes the hat off.
    kvx::GameObject* off = Square(&m->levelSquaresN->transform(), "No Hat Square", palette::kBox, false);
    off->GetComponent<kvx::RectTransform>()->SetAnchoredPosition(HatMenu::CellPosition(0));
    // This multiplies with the grid's own 0.8, so the 150 wide square appears 96 wide.
    off->transform().SetLocalScale({0.8f, 0.8f, 1});
    auto* none = off->GetComponent<HatSquare>();
    none->hatMenu = m;
    // Hats are numbered from 0, so -1 cannot clash with one of them.
    none->number = -1;
    none->special = false;
    none->image = off->transform().Find("Picture")->gameObject().GetComponent<kvx::Image>();
    none->image->SetSprite(NoHatSprite());
    off->GetComponent<kvx::Button>()->onClick().AddListener([hn = kvx::Handle<HatSquare>(none)] {
        if (HatSquare* s = hn.get()) s->SetHat();
    });

    // The wearing line along the bottom.
    kvx::RectTransform* footer = kvx::RectTransform::Create("Footer", t);
    footer->SetAnchors({0, 0}, {1, 0});
    footer->SetPivot({0.5f, 0});
    footer->SetSizeDelta({0, 90});
    footer->SetAnchoredPosition({0, 0});
    Panel(footer->gameObject(), palette::kPanel);
    KVXText* line = Label(&footer->transform(), "Hat Text", Same(""), {0, 0}, {1400, 70}, 40, palette::kWhite);
    line->initText = false;
    m->hatText = line;

    // Switched off last, once all children and fields are in place.
    root->gameObject().SetActive(false);
    return m;
}

}  // namespace scenes::title
