/*
 * Builds the screen furniture of a play session in code: touch controls, counters, border bars,
 * pause menu, skies, effect templates and the sound pool. The pictures are painted pixel by pixel,
 * mostly in white, and take their colour from the image or renderer that shows them. The builders
 * create the objects and store references to them in PlayMode, Game or BorderControl, which reach
 * the screen through those fields afterwards. Much of it starts inactive. Order matters in places:
 * sibling order decides what draws on top, the action buttons must exist before the scale and fade
 * lists are filled, and several lists are matched by index.
 */
#include "scenes/PlayScreen.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <memory>

#include "_Scripts/data/KVXText.h"
#include "_Scripts/frontend/StackedPanel.h"
#include "_Scripts/play/BorderControl.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/RainSky.h"
#include "_Scripts/play/SoundPlayer.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/play/TouchButton.h"
#include "_Scripts/play/VisualEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Typeface.h"
#include "scenes/FallingHazardTemplates.h"
#include "scenes/PlayScreenTemplates.h"
#include "scenes/ScenePictures.h"

using namespace kvx;

namespace scenes {
namespace {

constexpr int kControlsOrder = 10;  // over the play field, under menus
// Sizes and margins here are canvas units, not pixels. The canvas is 1600 units across, so a 190
// unit button takes about 12% of the screen's width on any device.
constexpr float kButtonSize = 190;
constexpr float kMargin = 40;
// Multiplies the button pictures, so a pad that is already partly transparent ends up fainter
// still.
const Color kButtonColor{1, 1, 1, 0.75f};

enum class Glyph { Left, Right, Jump };

// A round pad with a white arrow, drawn at 128 pixels and scaled to the button.
std::shared_ptr<Sprite> ButtonPicture(Glyph glyph) {
    constexpr int kSize = 128;
    auto tex = Texture::Create(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Samples at the pixel's centre, mapped to -1..1 over the picture: x = 0 gives about
            // -0.992 and x = 127 about 0.992, so the pad is symmetric.
            const float px = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1, py = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
            const float r = std::sqrt(px * px + py * py);
            Color32 c{0, 0, 0, 0};
            // Beyond 0.97 the pixel stays transparent, from 0.88 to 0.97 it is the light rim, and
            // inside that the dark half-clear pad.
            if (r <= 0.97f) c = r > 0.88f ? Color32{235, 240, 250, 230} : Color32{40, 48, 64, 170};
            // The arrow: a triangle pointing along +x (left and jump are turned copies).
            float ax = px, ay = py;
            // Mirroring x is enough for the left arrow because the shape is symmetric in y. For
            // the jump arrow the axes are swapped, so the tip points along +y.
            if (glyph == Glyph::Left) ax = -px;
            if (glyph == Glyph::Jump) {
                ax = py;
                ay = px;
            }
            // The head narrows from a half-width of about 0.52 at ax = -0.05 to nothing at the
            // tip, ax = 0.5. The shaft ends exactly where the head begins, so moving one limit
            // without the other opens a gap or an overlap.
            const bool head = ax > -0.05f && ax < 0.5f && std::fabs(ay) < (0.5f - ax) * 0.95f;
            const bool shaft = ax > -0.45f && ax <= -0.05f && std::fabs(ay) < 0.15f;
            if (head || shaft) c = Color32{250, 250, 255, 255};
            tex->SetPixel32(x, y, c);
        }
    tex->SetFilterMode(FilterMode::Bilinear);
    tex->Apply();
    return Sprite::Create(tex, {0.5f, 0.5f}, 100);
}

// One point serves as both anchors and as the pivot, so the position is the distance from that
// corner of the parent to the same corner of the button. A button in the right corner therefore
// needs a negative x.
TouchButton* TouchControl(const char* name, Transform* canvas, Glyph glyph, Vector2 anchor, Vector2 position) {
    RectTransform* rt = RectTransform::Create(name, canvas);
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetSizeDelta({kButtonSize, kButtonSize});
    rt->SetAnchoredPosition(position);
    auto* image = rt->gameObject().AddComponent<Image>();
    image->SetSprite(ButtonPicture(glyph));
    image->SetColor(kButtonColor);
    return rt->gameObject().AddComponent<TouchButton>();
}

constexpr int kSkyOrder = 100;
constexpr int kColumnCells = 24;   // a column reaches this far below the sky's top
// Each frame is named by a single digit in the animation string, so this can't go above ten
// without another way of naming frames. The sprites array of the animation must also have room for
// them.
constexpr int kFallFrames = 4;

// One falling column: frames of drops shifted down by a quarter of their spacing each,
// played endlessly, hanging down from the column's top.
GameObject* ColumnTemplate(const char* name, Color32 drop, int dropLength, int spacing, float seconds) {
    // With 8 pixels to a cell the texture is 8 by 192 pixels, and since the sprite is made with
    // the same number as its pixels per unit, a column is 1 unit wide and 24 high.
    constexpr int kWidth = 8, kPerCell = 8;
    GameObject* t = GameObject::CreateTemplate(name);
    auto* r = t->AddComponent<SpriteRenderer>();
    r->SetSortingOrder(kSkyOrder);
    auto* anim = t->AddComponent<SpriteAnimation>();
    anim->sr = r;
    std::string frames;
    for (int f = 0; f < kFallFrames; ++f) {
        // A spacing of 24 gives shifts of 0, 6, 12 and 18. One more step would be 24, which looks
        // the same as 0, so the loop has no visible jump. The spacing should divide by the frame
        // count to keep the steps even.
        const int shift = f * spacing / kFallFrames;
        auto tex = Paint(kWidth, kColumnCells * kPerCell, [&](int x, int y) {
            // Two staggered lanes of drops, falling as the frames advance.
            const int lane = x < kWidth / 2 ? 0 : spacing / 2;
            // The position within one drop interval. With spacing 24 and a drop of 5, the first
            // lane lights rows 24 to 28 in frame 0 and rows 18 to 22 in frame 1, so the drops move
            // down 6 pixels. The second lane runs half an interval out of step.
            const int phase = ((y + shift + lane) % spacing + spacing) % spacing;
            const bool on = (x == 1 || x == 5) && phase < dropLength;
            return on ? drop : Color32{0, 0, 0, 0};
        });
        // The pivot is the middle of the top edge, so the object's position is the top of the
        // column and the drops hang below it.
        anim->sprites[static_cast<std::size_t>(f)] = Sprite::Create(tex, {0.5f, 1.0f}, kPerCell);
        // Builds "0123", one character for each sprite index, in playing order.
        frames += static_cast<char>('0' + f);
    }
    // Gives the renderer a picture from the start, before the animation has set one.
    r->SetSprite(anim->sprites[0]);
    anim->animationString = frames;
    anim->immediate = true;
    anim->startDuration = seconds;
    anim->startLoop = -1;
    return t;
}

GameObject* Sky(const char* name, GameObject* templ, bool meteorMode, bool rainSound) {
    GameObject* o = GameObject::Create(name);
    // Inactive before the component is added, so the fields below are in place before the sky can
    // run. It is returned still inactive, and showing it is left to the caller.
    o->SetActive(false);
    auto* sky = o->AddComponent<RainSky>();
    sky->rainTemplate = templ;
    sky->meteorMode = meteorMode;
    sky->rainSound = rainSound;
    return o;
}

// A soft round blob in white, tinted per effect.
std::shared_ptr<Sprite> Blob() {
    // Painted on the first call and shared by all later ones, so the effect templates use a single
    // texture. A change to this sprite would show in all of them; colour belongs on the renderer.
    static std::shared_ptr<Sprite> sprite = [] {
        constexpr int kSize = 16;
        auto tex = Paint(kSize, kSize, [](int x, int y) {
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
            // Falls from 1 at the centre to 0 at the rim, and the clamp keeps the corners at 0.
            // Doubling it below makes the inner half of the radius solid and fades only the outer
            // half: at radius 0.75 it is 0.25, which becomes 0.5 and an alpha of 127.
            const float a = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            return Color32{255, 255, 255, static_cast<std::uint8_t>(std::min(1.0f, a * 2) * 255)};
        });
        tex->SetFilterMode(FilterMode::Bilinear);
        return Sprite::Create(tex, {0.5f, 0.5f}, kSize);
    }();
    return sprite;
}

} // namespace

// The result is filled by position: rain, snow, meteor. Only the rain has sound and only the
// meteors use meteor mode. Snow has shorter drops set further apart than rain, and a longer
// duration.
Skies BuildSkies() {
    GameObject* rain = ColumnTemplate("Rain Column", {160, 190, 255, 170}, 5, 24, 0.05f);
    GameObject* snow = ColumnTemplate("Snow Column", {255, 255, 255, 220}, 2, 32, 0.2f);
    GameObject* meteor = MeteorTemplate();
    return {Sky("Rain Sky", rain, false, true), Sky("Snow Sky", snow, false, false), Sky("Meteor Sky", meteor, true, false)};
}

void FillEffectTemplates(Game& g) {
    constexpr int kEffects = 25;
    // Emptied first so that a second call replaces the templates instead of adding to them. An
    // effect's number is its index in this list, so the order of insertion must stay as it is.
    g.vEffects.clear();
    for (int n = 0; n < kEffects; ++n) {
        GameObject* t = GameObject::CreateTemplate("Effect " + std::to_string(n));
        auto* r = t->AddComponent<SpriteRenderer>();
        r->SetSprite(Blob());
        // Hues around the wheel so neighbouring numbers look apart.
        const float h = static_cast<float>(n) / kEffects * 6.2831853f;
        // Three cosine waves a third of a turn apart, each between 0.2 and 1. Effect 0 gets red 1
        // with green and blue at about 0.4; later numbers move the peak on to the other channels.
        r->SetColor({0.6f + 0.4f * std::cos(h), 0.6f + 0.4f * std::cos(h - 2.094f), 0.6f + 0.4f * std::cos(h + 2.094f), 0.9f});
        // Lower than kSkyOrder, so rain and snow draw over the effects.
        r->SetSortingOrder(30);
        auto* e = t->AddComponent<VisualEffect>();
        e->lifeSpan = 0.35f;
        e->growth = 1.5f;
        // Odd numbers spin and even ones keep still, which sets neighbouring effects further
        // apart.
        e->spinSpeed = n % 2 ? 180.0f : 0.0f;
        t->transform().SetLocalScale({0.6f, 0.6f, 1});
        g.vEffects.emplace_back(t);
    }
}

namespace {

constexpr float kHudMargin = 28;
// The pitch is the step from one slot to the next, which leaves a gap of 6 units between slots of
// 46.
constexpr float kSlot = 46, kSlotPitch = 52;
constexpr float kIcon = 54;
constexpr int kCounterSize = 46;

// A rectangle hanging from an anchor at the top of the canvas.
RectTransform* TopPlace(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->SetAnchors(anchor, anchor);
    // With the pivot on the anchor, a place at the top left grows right and down from its
    // position, and a negative y moves it down from the top edge.
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

Image* Picture(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
               std::shared_ptr<Sprite> sprite, Color color) {
    auto* image = TopPlace(name, parent, anchor, position, size)->gameObject().AddComponent<Image>();
    image->SetSprite(std::move(sprite));
    image->SetColor(color);
    image->SetRaycastTarget(false);  // the play field behind stays touchable
    return image;
}

// A text and its shadow copy, shadow first so it is drawn underneath.
std::vector<Handle<Text>> ShadowedText(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
                                       Vector2 size, TextAnchor alignment) {
    std::vector<Handle<Text>> texts;
    // Counts down from 1 to 0, so index 0 of the result is the shadow and index 1 the text proper.
    // The shadow sits 3 units right and 3 down. Both have to be given the same string whenever the
    // value changes, which is why callers keep the whole list.
    for (int shadow = 1; shadow >= 0; --shadow) {
        RectTransform* rt = TopPlace(name + (shadow ? " Shadow" : ""), parent, anchor,
                                     position + (shadow ? Vector2(3, -3) : Vector2()), size);
        auto* t = rt->gameObject().AddComponent<Text>();
        t->SetFont(Typeface::Latin());
        t->SetFontSize(kCounterSize);
        t->SetFontStyle(FontStyle::Bold);
        t->SetAlignment(alignment);
        t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
        t->SetColor(shadow ? Color{0, 0, 0, 0.6f} : Color::white());
        // A placeholder until a value is written. A caller that wants the text empty has to clear
        // it, as the merchant's price does.
        t->SetText("00");
        texts.emplace_back(t);
    }
    return texts;
}

// Round tokens for the counters and the slots.
std::shared_ptr<Sprite> Disc(float inner) {
    // `inner` is the share of the radius that is full white; the rest is a grey rim. The image's
    // colour tints both, so the rim comes out as a darker shade of it. A smaller value gives a
    // wider rim, which helps tell the tokens apart.
    constexpr int kSize = 32;
    auto tex = Paint(kSize, kSize, [&](int x, int y) {
        const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
        const float r = std::sqrt(dx * dx + dy * dy);
        if (r > 1) return Color32{0, 0, 0, 0};
        return r < inner ? Color32{255, 255, 255, 255} : Color32{200, 200, 200, 255};
    });
    tex->SetFilterMode(FilterMode::Bilinear);
    return Sprite::Create(tex, {0.5f, 0.5f}, kSize);
}

std::shared_ptr<Sprite> SlotFrame() {
    constexpr int kSize = 32;
    auto tex = Paint(kSize, kSize, [](int x, int y) {
        // A border of 3 pixels in 32 is about 4.3 units on a slot of 46, so the health fills,
        // inset by 5 units, leave it visible.
        const bool edge = x < 3 || y < 3 || x >= kSize - 3 || y >= kSize - 3;
        return edge ? Color32{250, 250, 250, 255} : Color32{20, 20, 30, 150};
    });
    return Sprite::Create(tex, {0.5f, 0.5f}, kSize);
}

// Plain white, so the image's colour shows unchanged. It serves wherever a flat rectangle is
// needed.
std::shared_ptr<Sprite> Fill() {
    auto tex = Paint(4, 4, [](int, int) { return Color32{255, 255, 255, 255}; });
    return Sprite::Create(tex, {0.5f, 0.5f}, 4);
}

} // namespace

namespace {

// A stretched rectangle under `parent`, with a picture, that never takes a touch.
RectTransform* Band(const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                    Vector2 size, std::shared_ptr<Sprite> sprite, Color color) {
    RectTransform* rt = RectTransform::Create(name, parent);
    // Where the two anchors are equal, `size` is the full size. Where they differ, the rectangle
    // stretches with its parent and `size` is added to that: 0 fills the parent and a negative
    // value leaves a margin.
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    auto* image = rt->gameObject().AddComponent<Image>();
    image->SetSprite(std::move(sprite));
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return rt;
}

// The bars' inner edge: a thin light line along the side that faces the window.
std::shared_ptr<Sprite> EdgeLine(bool vertical, bool atHighEnd) {
    constexpr int kLong = 4, kAcross = 24;
    const int w = vertical ? kAcross : kLong, hgt = vertical ? kLong : kAcross;
    auto tex = Paint(w, hgt, [&](int x, int y) {
        // Measures from one long side of the bar to the other: x for the side bars, y for the top
        // and bottom ones. Only the two outermost pixels on the chosen side are painted and the
        // rest is clear, so the black bar shows through.
        const int across = vertical ? x : y;
        const bool line = atHighEnd ? across >= kAcross - 2 : across < 2;
        return line ? Color32{70, 74, 90, 255} : Color32{0, 0, 0, 0};
    });
    return Sprite::Create(tex, {0.5f, 0.5f}, 4);
}

} // namespace

BorderControl* BuildBorders(PlayMode& pm, Transform* parent) {
    RectTransform* root = RectTransform::Create("Borders", parent);
    // Stretched over the whole parent, so the bars' anchors are the real edges of the screen,
    // whatever its shape.
    root->SetAnchors({0, 0}, {1, 1});
    root->SetSizeDelta({0, 0});
    Transform* b = &root->gameObject().transform();
    auto* bc = root->gameObject().AddComponent<BorderControl>();
    bc->playMode = &pm;
    const Color black{0, 0, 0, 1}, red{0.9f, 0.1f, 0.12f, 0.9f};
    constexpr float kRed = 12;
    // The bars start with no thickness and so cover nothing. Their length is set generously, 1800
    // units against a canvas 1600 across, so that no gap shows at the ends.
    const Vector2 closedSide{0, 3200}, closedTop{1800, 0};

    // Each bar with its edge line; the red border hangs on the bar's inner edge, so it
    // slides with it.
    struct Side {
        const char* name;
        // `anchor` is used for both anchors and the pivot of the bar, which keeps its outer side
        // on the screen's edge while it grows inwards. The red values are relative to the bar: for
        // "Left" they span the full height of its right side, and the pivot puts the 12 unit strip
        // just beyond it.
        Vector2 anchor, redMin, redMax, redPivot, redSize;
        bool vertical, highEnd;
    };
    // The inner side is the high end of the axis for the left and bottom bars and the low end for
    // the right and top ones, which is what the last flag says.
    const Side sides[] = {
        {"Left", {0, 0.5f}, {1, 0}, {1, 1}, {0, 0.5f}, {kRed, 0}, true, true},
        {"Right", {1, 0.5f}, {0, 0}, {0, 1}, {1, 0.5f}, {kRed, 0}, true, false},
        {"Top", {0.5f, 1}, {0, 0}, {1, 0}, {0.5f, 1}, {0, kRed}, false, false},
        {"Bottom", {0.5f, 0}, {0, 1}, {1, 1}, {0.5f, 0}, {0, kRed}, false, true},
    };
    for (const Side& s : sides) {
        const Vector2 size = s.vertical ? closedSide : closedTop;
        // The red strip must be a child of this bar to move with it, while the edge line is a
        // sibling of the same size, created later so that it draws over the black.
        RectTransform* bar = Band(std::string("Black ") + s.name, b, s.anchor, s.anchor, s.anchor, size, Fill(), black);
        RectTransform* edge = Band(std::string("Edge ") + s.name, b, s.anchor, s.anchor, s.anchor, size,
                                   EdgeLine(s.vertical, s.highEnd), Color::white());
        RectTransform* redBorder = Band(std::string("Red ") + s.name, &bar->gameObject().transform(), s.redMin, s.redMax,
                                        s.redPivot, s.redSize, Fill(), red);
        redBorder->gameObject().SetActive(false);
        // Filled in the table's order: left, right, top, bottom.
        bc->redBorders.emplace_back(&redBorder->gameObject());
        const std::string n = s.name;
        // The last branch takes whatever name is left over, so a new row in the table needs a
        // branch of its own or it would replace the bottom bar.
        if (n == "Left") bc->blackLeft = {bar, edge};
        else if (n == "Right") bc->blackRight = {bar, edge};
        else if (n == "Top") bc->blackTop = bar;
        else bc->blackBottom = bar;
    }

    // The enemy counter and the boss bar share the place under the timer.
    const Vector2 topCentre{0.5f, 1};
    // Works out at -96: the margin of 28, the timer icon's 54 and a gap of 14.
    constexpr float kRowY = -kHudMargin - kIcon - 14;
    RectTransform* counter = TopPlace("Enemy Count", b, topCentre, {0, kRowY}, {200, kIcon});
    Picture("Enemy Icon", &counter->gameObject().transform(), {0, 1}, {0, 0}, {kIcon, kIcon}, Disc(0.55f),
            {0.85f, 0.25f, 0.3f, 1});
    bc->enemyText = ShadowedText("Enemies", &counter->gameObject().transform(), {0, 1}, {kIcon + 10, 0}, {120, kIcon},
                                 TextAnchor::MiddleLeft);
    // Both users of this place start hidden, and nothing here stops them from overlapping if they
    // are shown together.
    counter->gameObject().SetActive(false);
    bc->enemyCount = &counter->gameObject();

    constexpr float kBarWidth = 620, kBarHeight = 30, kNameHeight = 44;
    // The height of 80 holds the name at the top, 44, and the bar at the bottom, 30, with 6
    // between them.
    RectTransform* boss = TopPlace("Boss Bar", b, topCentre, {0, kRowY}, {kBarWidth, kNameHeight + kBarHeight + 6});
    RectTransform* name = TopPlace("Boss Name", &boss->gameObject().transform(), topCentre, {0, 0}, {kBarWidth, kNameHeight});
    auto* nameText = name->gameObject().AddComponent<Text>();
    nameText->SetFont(Typeface::Latin());
    nameText->SetFontSize(36);
    nameText->SetFontStyle(FontStyle::Bold);
    nameText->SetAlignment(TextAnchor::MiddleCenter);
    nameText->SetColor(Color::white());
    nameText->SetRaycastTarget(false);
    auto* bossText = name->gameObject().AddComponent<KVXText>();
    bossText->initText = false;
    bc->bossText = bossText;
    RectTransform* frame = Band("Frame", &boss->gameObject().transform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0},
                                {kBarWidth, kBarHeight}, Fill(), {0.05f, 0.05f, 0.08f, 0.85f});
    // Stretched inside the frame and made 8 units smaller each way, so 612 by 22. The pivot on the
    // left side means that scaling it in x shortens the bar from the right while the left end
    // stays put.
    RectTransform* fill = Band("Fill", &frame->gameObject().transform(), {0, 0}, {1, 1}, {0, 0.5f}, {-8, -8}, Fill(),
                               {0.9f, 0.2f, 0.25f, 1});
    // Because of the left pivot the 8 units removed would all be missing on the right; moving it
    // by 4 leaves an equal margin at both ends.
    fill->SetAnchoredPosition({4, 0});
    bc->barRect = &fill->transform();
    bc->barImage = fill->gameObject().GetComponent<Image>();
    boss->gameObject().SetActive(false);
    bc->bossBar = &boss->gameObject();

    // The link runs both ways: the border control already holds the session, and now the session
    // holds it.
    pm.bc = bc;
    return bc;
}

void BuildHud(PlayMode& pm, Canvas& canvas) {
    Transform* t = &canvas.transform();
    // Stretched over the canvas with no margin, so the top left and top centre anchors used below
    // are those of the screen.
    RectTransform* root = RectTransform::Create("HUD", t);
    root->SetAnchors({0, 0}, {1, 1});
    root->SetSizeDelta({0, 0});
    Transform* h = &root->gameObject().transform();
    const Vector2 topLeft{0, 1}, topCentre{0.5f, 1};

    pm.speechBubbleTemplate = SpeechBubbleTemplate();
    // The borders under everything else of the canvas: the touch controls, counters and
    // slots draw over the bars.
    BuildBorders(pm, t)->transform().SetAsFirstSibling();

    // Health: twelve slots in a row along the top.
    for (int i = 0; i < PlayMode::kHealthSlots; ++i) {
        // The first slot starts at x = 28 and slot 11 at 28 + 11 * 52 = 600.
        const Vector2 at{kHudMargin + static_cast<float>(i) * kSlotPitch, -kHudMargin};
        Image* frame = Picture("Health " + std::to_string(i), h, topLeft, at, {kSlot, kSlot}, SlotFrame(), Color::white());
        const Vector2 inset{5, -5}, inner{kSlot - 10, kSlot - 10};
        // Red and purple fill the same 36 unit square. Purple is created second and so draws over
        // red: showing it is enough to turn the slot purple, without hiding the red.
        Image* red = Picture("Red", &frame->transform(), topLeft, inset, inner, Fill(), {0.9f, 0.15f, 0.2f, 1});
        Image* purple = Picture("Purple", &frame->transform(), topLeft, inset, inner, Fill(), {0.6f, 0.25f, 0.9f, 1});
        purple->gameObject().SetActive(false);
        // These three lists share the slot number as their index, so they must grow together, once
        // for each slot.
        pm.healthBars.emplace_back(&frame->gameObject());
        pm.healthReds.emplace_back(&red->gameObject());
        pm.healthPurples.emplace_back(&purple->gameObject());
    }

    // Counters under the slots: coins, silver keys, gold keys, and the world key.
    struct Counter {
        const char* name;
        Color color;
        // Points at the session's own list, so the loop below can fill the right field for each
        // row of the table.
        std::vector<Handle<Text>>* texts;
    };
    const Counter counters[] = {{"Coins", {1, 0.85f, 0.2f, 1}, &pm.coinText},
                                {"Silver Keys", {0.8f, 0.84f, 0.9f, 1}, &pm.silverKeyText},
                                {"Gold Keys", {1, 0.7f, 0.1f, 1}, &pm.goldKeyText}};
    // Works out at -92, which is 18 units below the slots.
    const float rowY = -kHudMargin - kSlot - 18;
    float x = kHudMargin;
    for (const Counter& c : counters) {
        Picture(std::string(c.name) + " Icon", h, topLeft, {x, rowY}, {kIcon, kIcon}, Disc(0.7f), c.color);
        *c.texts = ShadowedText(c.name, h, topLeft, {x + kIcon + 8, rowY}, {80, kIcon}, TextAnchor::MiddleLeft);
        // Icon, gap, text and space make a step of 166, so the counters start at 28, 194 and 360.
        // After the loop x is 526, where the world key goes; another counter would push the key
        // along.
        x += kIcon + 8 + 80 + 24;
    }
    pm.worldKeyIcon = &Picture("World Key", h, topLeft, {x, rowY}, {kIcon, kIcon}, Disc(0.45f), {0.3f, 0.9f, 0.5f, 1})->gameObject();
    pm.worldKeyIcon->SetActive(false);

    // The merchant's price, under the counters while the hero stands at a merchant.
    Image* costBox = Picture("Cost", h, topLeft, {kHudMargin, rowY - kIcon - 14}, {260, 56}, Fill(), {0.08f, 0.09f, 0.12f, 0.8f});
    std::vector<Handle<Text>> cost = ShadowedText("Cost Text", &costBox->transform(), {0, 1}, {16, -4}, {230, 48}, TextAnchor::MiddleLeft);
    // Removes the "00" that ShadowedText writes, so the box does not open with a number that is no
    // price.
    for (const auto& t : cost) t->SetText("");
    auto* costText = costBox->gameObject().AddComponent<KVXText>();
    costText->initText = false;
    pm.costText = costText;
    // The box is the parent of both texts, so switching this one object shows or hides the whole
    // price.
    pm.costBack = &costBox->gameObject();
    costBox->gameObject().SetActive(false);

    // The timer at the top centre.
    Image* clock = Picture("Timer Icon", h, topCentre, {-70, -kHudMargin}, {kIcon, kIcon}, Disc(0.8f), {0.95f, 0.95f, 1, 1});
    pm.timerText = ShadowedText("Timer", h, topCentre, {30, -kHudMargin}, {110, kIcon}, TextAnchor::MiddleCenter);
    // Icon, shadow and text are siblings without a parent of their own, so they are listed here to
    // be switched together. The indices rely on ShadowedText returning exactly two texts.
    pm.timerParts = {&clock->gameObject(), &pm.timerText[0]->gameObject(), &pm.timerText[1]->gameObject()};
    for (auto& part : pm.timerParts) part->SetActive(false);

    // The sign panel under the top row: the sign's text in a wide dark box.
    RectTransform* sign = TopPlace("Sign", h, topCentre, {0, -kHudMargin - kSlot - 90}, {1000, 240});
    auto* box = sign->gameObject().AddComponent<Image>();
    box->SetSprite(Fill());
    box->SetColor({0.08f, 0.09f, 0.12f, 0.85f});
    box->SetRaycastTarget(false);
    RectTransform* body = RectTransform::Create("Text", &sign->gameObject().transform());
    body->SetAnchors({0, 0}, {1, 1});
    // A margin inside the box: 24 units left and right and 18 above and below, leaving 952 by 204
    // for the text.
    body->SetSizeDelta({-48, -36});
    auto* text = body->gameObject().AddComponent<Text>();
    text->SetFont(Typeface::Latin());
    text->SetFontSize(38);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetColor(Color::white());
    text->SetRaycastTarget(false);
    auto* signText = sign->gameObject().AddComponent<KVXText>();
    signText->initText = false;
    pm.signText = signText;
    pm.signMenu = &sign->gameObject();
    sign->gameObject().SetActive(false);
}

namespace {

// Holds bare pointers, so the strings must outlive the call that uses them. String literals do.
struct Words {
    const char* english;
    const char* japanese;
    const char* spanish;
};

// A button with a caption in the three languages; `press` runs on the play session.
GameObject* MenuButton(const std::string& name, Transform* parent, float y, Words words, Handle<PlayMode> pm,
                       void (PlayMode::*press)()) {
    constexpr float kWidth = 440, kHeight = 84;
    RectTransform* rt = RectTransform::Create(name, parent);
    // Anchored to the middle of the panel's top edge, so y is the distance down from there and has
    // to be negative.
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({kWidth, kHeight});
    rt->SetAnchoredPosition({0, y});
    GameObject& o = rt->gameObject();
    auto* image = o.AddComponent<Image>();
    image->SetSprite(Fill());
    image->SetColor({0.93f, 0.94f, 0.96f, 1});
    auto* button = o.AddComponent<Button>();
    // A null `press` leaves a button that does nothing when pressed. The listener keeps a handle
    // instead of a plain pointer, so a press after the session has gone finds null and is ignored.
    if (press) button->onClick().AddListener([pm, press] {
        if (PlayMode* p = pm.get()) (p->*press)();
    });
    RectTransform* label = RectTransform::Create("Caption", &o.transform());
    label->SetAnchors({0, 0}, {1, 1});
    label->SetSizeDelta({0, 0});
    auto* text = label->gameObject().AddComponent<Text>();
    text->SetFont(Typeface::Latin());
    text->SetFontSize(40);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetColor({0.1f, 0.11f, 0.14f, 1});
    text->SetRaycastTarget(false);
    auto* caption = o.AddComponent<KVXText>();
    caption->englishText = {words.english};
    caption->japaneseText = {words.japanese};
    caption->spanishText = {words.spanish};
    // There is no fourth field in Words, so this list gets the Spanish caption as well.
    caption->portuText = {words.spanish};
    return &o;
}

std::shared_ptr<Sprite> PauseGlyph() {
    constexpr int kSize = 64;
    auto tex = Paint(kSize, kSize, [](int x, int y) {
        const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
        const float r = std::sqrt(dx * dx + dy * dy);
        if (r > 0.97f) return Color32{0, 0, 0, 0};
        // Taking the absolute value of dx draws both bars with one test: each covers 0.12 to 0.32
        // from the centre line, and 0.42 up and down. It comes before the pad's colours so that
        // the bars lie on top.
        const bool bar = std::fabs(dy) < 0.42f && std::fabs(std::fabs(dx) - 0.22f) < 0.1f;
        if (bar) return Color32{250, 250, 255, 255};
        return r > 0.88f ? Color32{235, 240, 250, 230} : Color32{40, 48, 64, 170};
    });
    tex->SetFilterMode(FilterMode::Bilinear);
    return Sprite::Create(tex, {0.5f, 0.5f}, kSize);
}

} // namespace

void BuildPauseMenu(PlayMode& playMode, Canvas& canvas) {
    Transform* t = &canvas.transform();
    // Made once and copied into each listener below, so none of them keeps the session alive or
    // holds a dangling reference to the parameter.
    Handle<PlayMode> pm(&playMode);

    // Created before the menu on the same canvas, so the open menu lies over the pause button too.
    RectTransform* pauseRt = TopPlace("Pause", t, {1, 1}, {-kHudMargin, -kHudMargin}, {110, 110});
    auto* pauseImage = pauseRt->gameObject().AddComponent<Image>();
    pauseImage->SetSprite(PauseGlyph());
    pauseImage->SetColor(kButtonColor);
    pauseRt->gameObject().AddComponent<Button>()->onClick().AddListener([pm] {
        if (PlayMode* p = pm.get()) p->PauseButton();
    });

    // The menu covers the screen so nothing behind it takes a touch.
    RectTransform* menu = RectTransform::Create("Pause Menu", t);
    menu->SetAnchors({0, 0}, {1, 1});
    menu->SetSizeDelta({0, 0});
    // Unlike the decorative images, this one is not told to ignore touches; it has to catch those
    // that miss the panel.
    auto* dim = menu->gameObject().AddComponent<Image>();
    dim->SetSprite(Fill());
    dim->SetColor({0, 0, 0, 0.55f});
    RectTransform* panel = RectTransform::Create("Panel", &menu->gameObject().transform());
    panel->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // Five rows fit: the first starts 40 below the top, the fifth at 440, and with its height of
    // 84 it ends at 524, leaving 36 below.
    panel->SetSizeDelta({520, 560});
    // The panel follows the controls the session shows: three to five of them.
    panel->gameObject().AddComponent<StackedPanel>();
    auto* back = panel->gameObject().AddComponent<Image>();
    back->SetSprite(Fill());
    back->SetColor({0.15f, 0.17f, 0.21f, 0.97f});
    Transform* p = &panel->gameObject().transform();

    float y = -40;
    // Returns the current row and then moves down, so the rows follow the order of the calls: -40,
    // -140, -240, -340 and -440. The step of 100 leaves 16 between buttons.
    auto next = [&y] {
        const float at = y;
        y -= 100;
        return at;
    };
    MenuButton("Resume", p, next(), {"Resume", "つづける", "Continuar"}, pm, &PlayMode::ClosePauseMenu);
    playMode.restartButton = MenuButton("Restart", p, next(), {"Restart", "やりなおす", "Reiniciar"}, pm, &PlayMode::RestartButton);
    // The way out to the title, in every variant of the menu; the optional controls
    // follow it, so the ones shown never leave a gap above it.
    MenuButton("Main Menu", p, next(), {"Main menu", "タイトルへ", "Menú principal"}, pm, &PlayMode::ExitToMenu);
    // Keeping the level and the world map never show together: they share a place.
    const float shared = next();
    playMode.saveButton = MenuButton("Save", p, shared, {"Save level", "ほぞんする", "Guardar nivel"}, pm, &PlayMode::SaveOnlineLevel);
    playMode.saveButtonScript = playMode.saveButton->GetComponent<Button>();
    playMode.worldButton =
        MenuButton("World", p, shared, {"World map", "ワールドマップ", "Mapa del mundo"}, pm, &PlayMode::ReturnToWorldMap);
    playMode.skipButton = MenuButton("Skip", p, next(), {"Skip level", "スキップ", "Saltar nivel"}, pm, &PlayMode::SkipButton);
    // Resume, Restart and Main Menu stay active as the basic menu; these three wait until the
    // session turns them on.
    for (GameObject* o : {playMode.saveButton.get(), playMode.skipButton.get(), playMode.worldButton.get()}) o->SetActive(false);
    playMode.pauseMenu = &menu->gameObject();
    // Hidden as a whole: opening the menu is a matter of activating this one object, and each
    // button inside keeps its own state.
    menu->gameObject().SetActive(false);
}

namespace {

// The action button's picture for each action code: a pad with the action's colour.
std::shared_ptr<Sprite> ActionPicture(Color32 centre) {
    constexpr int kSize = 96;
    auto tex = Paint(kSize, kSize, [&](int x, int y) {
        const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
        const float r = std::sqrt(dx * dx + dy * dy);
        if (r > 0.97f) return Color32{0, 0, 0, 0};
        if (r > 0.88f) return Color32{235, 240, 250, 230};
        // The colour fills the inner 45% of the radius, leaving a dark band before the rim so that
        // light colours still stand out.
        return r < 0.45f ? centre : Color32{40, 48, 64, 170};
    });
    tex->SetFilterMode(FilterMode::Bilinear);
    return Sprite::Create(tex, {0.5f, 0.5f}, kSize);
}

// Two turning arrows on the pad: the next stored hand power.
std::shared_ptr<Sprite> SwapPicture() {
    constexpr int kSize = 96;
    auto tex = Paint(kSize, kSize, [&](int x, int y) {
        const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
        const float r = std::sqrt(dx * dx + dy * dy);
        if (r > 0.97f) return Color32{0, 0, 0, 0};
        if (r > 0.88f) return Color32{235, 240, 250, 230};
        // A ring broken at two places, with a head at each break.
        const float a = std::atan2(dy, dx);
        // The sine is small near the left and right ends, so the ring is cut about 14 degrees to
        // either side of the horizontal axis, and two arcs remain, above and below.
        const bool ring = r > 0.38f && r < 0.56f && std::fabs(std::sin(a)) > 0.25f;
        // Each head is a diamond reaching 0.2 from its centre, at (0.47, 0.12) on the right and
        // (-0.47, -0.12) on the left. The second is the first turned half a circle, so a change to
        // one needs the opposite signs in the other.
        const bool head = (std::fabs(dy - 0.12f) < 0.2f - std::fabs(dx - 0.47f) && dx > 0.27f && dy > -0.08f) ||
                          (std::fabs(dy + 0.12f) < 0.2f - std::fabs(dx + 0.47f) && dx < -0.27f && dy < 0.08f);
        if (ring || head) return Color32{250, 250, 255, 255};
        return Color32{40, 48, 64, 170};
    });
    tex->SetFilterMode(FilterMode::Bilinear);
    return Sprite::Create(tex, {0.5f, 0.5f}, kSize);
}

// The action and bomb buttons, left of the jump button; hidden until the hero has a use.
void BuildActionButtons(PlayMode& pm, Transform* canvas) {
    constexpr float kActionSize = 130, kBombSize = 120;
    // Works out at 254, the distance from the right edge that clears the jump button and leaves a
    // gap of 24.
    constexpr float kColumn = kMargin + kButtonSize + 24;
    // By action code (0 and the unused 7 have none).
    const Color32 colours[] = {{0, 0, 0, 0},        {255, 200, 40, 255}, {200, 205, 215, 255}, {150, 100, 60, 255},
                               {255, 110, 30, 255},  {120, 210, 255, 255}, {60, 120, 255, 255},  {0, 0, 0, 0},
                               {90, 200, 90, 255},   {200, 60, 60, 255},  {170, 120, 70, 255},  {150, 230, 60, 255},
                               {230, 190, 120, 255}, {220, 225, 240, 255}};
    // A colour with zero alpha marks a code without a picture. It still adds a null entry, so that
    // the index stays equal to the action code; skipping it would shift all later pictures.
    for (const Color32& c : colours) pm.actionSprites.push_back(c.a ? ActionPicture(c) : nullptr);
    RectTransform* action = RectTransform::Create("Action", canvas);
    action->SetAnchors({1, 0}, {1, 0});
    action->SetPivot({1, 0});
    action->SetSizeDelta({kActionSize, kActionSize});
    action->SetAnchoredPosition({-kColumn, PlayMode::kActionHeight});
    auto* actionImage = action->gameObject().AddComponent<Image>();
    // No picture is set here, since it depends on the action: the choices are in actionSprites, by
    // code.
    actionImage->SetColor(kButtonColor);
    pm.actionButton = &action->gameObject();
    pm.actionImage = actionImage;
    pm.actionTransform = action;
    action->gameObject().SetActive(false);

    pm.bombSprites = {ActionPicture({30, 30, 36, 255}), ActionPicture({235, 60, 40, 255})};
    RectTransform* bomb = RectTransform::Create("Bomb", canvas);
    bomb->SetAnchors({1, 0}, {1, 0});
    bomb->SetPivot({1, 0});
    bomb->SetSizeDelta({kBombSize, kBombSize});
    // The bomb button is 10 units narrower, so it is moved 5 further left to sit centred under the
    // action button.
    bomb->SetAnchoredPosition({-kColumn - (kActionSize - kBombSize) / 2, kMargin});
    auto* bombImage = bomb->gameObject().AddComponent<Image>();
    bombImage->SetSprite(pm.bombSprites[0]);
    bombImage->SetColor(kButtonColor);
    pm.bombButton = &bomb->gameObject();
    pm.bombImage = bombImage;
    bomb->gameObject().SetActive(false);

    // The swap button left of the action column, at the bomb button's height.
    RectTransform* swap = RectTransform::Create("Swap", canvas);
    swap->SetAnchors({1, 0}, {1, 0});
    swap->SetPivot({1, 0});
    swap->SetSizeDelta({kBombSize, kBombSize});
    // Works out at -408: past the action column's 130 units and another gap of 24.
    swap->SetAnchoredPosition({-kColumn - kActionSize - 24, kMargin});
    auto* swapImage = swap->gameObject().AddComponent<Image>();
    swapImage->SetSprite(SwapPicture());
    swapImage->SetColor(kButtonColor);
    pm.swapButton = &swap->gameObject();
    swap->gameObject().SetActive(false);

    Handle<PlayMode> h(&pm);
    // Pairs each button with the session method it calls, so the three share the same guarded
    // listener. The listener copies the handle and the method pointer, as this array is gone once
    // the function returns.
    const std::pair<RectTransform*, void (PlayMode::*)()> presses[] = {
        {action, &PlayMode::ActionButton}, {bomb, &PlayMode::BombButton}, {swap, &PlayMode::SwapButton}};
    for (const auto& [rt, press] : presses)
        rt->gameObject().AddComponent<Button>()->onClick().AddListener([h, press] {
            if (PlayMode* p = h.get()) (p->*press)();
        });
}

} // namespace

Canvas* BuildTouchControls(PlayMode& pm, Game& g) {
    GameObject* o = GameObject::Create("Touch Controls");
    auto* canvas = o->AddComponent<Canvas>();
    canvas->SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    canvas->SetReferenceResolution({kPlayCanvasWidth, kPlayCanvasHeight});
    // Only the width decides the scale, so the height in units varies with the screen's shape.
    // Controls have to be placed from the edges, not at fixed heights from the top.
    canvas->SetMatchWidthOrHeight(0);  // always 1600 units across
    canvas->SetSortingOrder(kControlsOrder);
    auto* raycaster = o->AddComponent<GraphicRaycaster>();
    Transform* t = &o->transform();
    // Each corner's buttons hang in a holder that the button size setting scales across
    // from the corner; each button is scaled up and down to match.
    auto holder = [&](const char* name, Vector2 corner) {
        RectTransform* h = RectTransform::Create(name, t);
        h->SetAnchors({0, 0}, {1, 1});
        // The pivot in the corner makes scaling pull towards it: at 1.2 across, a button 40 units
        // from the side moves to 48 and grows to match. With a central pivot the buttons would
        // drift off their corner.
        h->SetPivot(corner);
        h->SetSizeDelta({0, 0});
        pm.hScales.emplace_back(&h->transform());
        return &h->transform();
    };
    Transform* leftSide = holder("Left Controls", {0, 0});
    Transform* rightSide = holder("Right Controls", {1, 0});
    TouchButton* left = TouchControl("Move Left", leftSide, Glyph::Left, {0, 0}, {kMargin, kMargin});
    // One button and two margins in, at x = 270, which leaves 40 units between the two move
    // buttons.
    TouchButton* right = TouchControl("Move Right", leftSide, Glyph::Right, {0, 0}, {kMargin * 2 + kButtonSize, kMargin});
    TouchButton* jump = TouchControl("Jump", rightSide, Glyph::Jump, {1, 0}, {-kMargin, kMargin});
    // Has to come before the loop below, which reads the action, bomb and swap images from the
    // session.
    BuildActionButtons(pm, rightSide);
    for (Component* b : std::initializer_list<Component*>{left, right, jump, pm.actionImage.get(), pm.bombImage.get(),
                                                          pm.swapButton->GetComponent<Image>()}) {
        // Both lists get one entry for each of the six buttons in the same order, so an index
        // means the same button in either. Height is scaled on the button itself, about its own
        // bottom edge, so its distance from the bottom stays the same.
        pm.vScales.emplace_back(&b->transform());
        pm.fadeImages.emplace_back(b->gameObject().GetComponent<Image>());
    }
    pm.leftTouch = left;
    pm.rightTouch = right;
    pm.jumpTouch = jump;
    pm.touchButtons = {left, right, jump};
    // Game gets the raycaster of this canvas, the one that the play buttons and the menus on it
    // depend on for touches.
    g.mRaycaster = raycaster;
    return canvas;
}

SoundPlayer* BuildSoundPlayer() {
    // A template, apart from the pool: the player keeps it as a reference source beside the ones
    // created below.
    GameObject* templ = GameObject::CreateTemplate("Sound Source");
    templ->AddComponent<AudioSourceComponent>();
    GameObject* o = GameObject::Create("Sound Player");
    o->SetActive(false);  // fields first: the player registers and sets up when it wakes
    auto* player = o->AddComponent<SoundPlayer>();
    player->audioTemplate = templ->GetComponent<AudioSourceComponent>();
    for (int i = 0; i < kSoundPoolSize; ++i) {
        // Children of the player, so they are inactive along with it while the pool is being
        // filled.
        GameObject* s = GameObject::Create("Pool Source " + std::to_string(i), &o->transform());
        player->soundPlayers.emplace_back(s->AddComponent<AudioSourceComponent>());
    }
    // Must stay last: waking the player earlier would let it set up with a missing template or an
    // incomplete pool.
    o->SetActive(true);
    return player;
}

} // namespace scenes
