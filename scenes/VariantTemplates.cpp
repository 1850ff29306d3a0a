/*
 * Turns the template of a base enemy kind into that of a variant, driven by one table row per
 * variant. Registration wraps the kind's builder in a function that runs it and then adjusts the
 * fresh template by the row. The body is resized and the pictures recoloured or, for the armoured
 * ones, drawn anew; then speed, health and damage settings are written over the kind's. The
 * wrapped functions hold references to the table rows and to the caller's map of builders, so both
 * must stay in place while templates can still be built.
 */
#include "scenes/VariantTemplates.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "_Scripts/_Enemies/EFrog.h"
#include "_Scripts/_Enemies/ERiko.h"
#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/Grounder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "scenes/FlyerTemplates.h"
#include "scenes/ScenePictures.h"

using namespace kvx;

namespace scenes {
namespace {

// Base kinds, by item number.
constexpr int kBombo = 60, kBeetle = 61, kRoomba = 62, kCrab = 63, kBat = 64, kPiranha = 65, kSnapper = 66,
              kSpider = 67, kRat = 68, kFrog = 69, kJelly = 174, kSerpent = 175;

// A colour of the base kind's pictures and the colour it becomes.
struct Swap {
    Color32 from, to;
};

// The knights and the golem wear pictures of their own on a body of their own size.
enum class Armour { None, RobotKnight, IronKnight, StoneGolem };

// A row names just what differs from the kind. Speed and health use 0 for "unchanged", but
// fireDamage uses -1 because 0 is a real setting there. Rows with armour take their body and
// pictures from the armour, so size and colours have no effect on them.
struct Variant {
    int item;
    int base;
    std::vector<Swap> colours = {};
    float speed = 0;            // walk speed (a serpent's flight speed); 0 keeps the kind's
    float size = 1;             // body and picture, against the kind's
    int health = 0;             // 0 keeps the kind's
    const char* touch = nullptr;  // contact rule; none keeps the kind's
    int fireDamage = -1;        // what a fire hit takes; -1 keeps the kind's, 0 immune
    bool noFreeze = false, noPoison = false, blockBoomerang = false;
    Armour armour = Armour::None;
};

// The base kinds' own colours that the variants repaint.
constexpr Color32 kBeetleShell{70, 120, 200, 255};
constexpr Color32 kRoombaShell{150, 160, 175, 255}, kRoombaLight{255, 60, 60, 255};
constexpr Color32 kBatFur{90, 60, 120, 255}, kBatWing{60, 40, 85, 255};
constexpr Color32 kFrogSkin{80, 180, 70, 255}, kFrogBelly{200, 230, 140, 255};
constexpr Color32 kRatFur{140, 140, 150, 255};
constexpr Color32 kPiranhaBody{215, 75, 60, 255}, kPiranhaFin{150, 45, 40, 255};
constexpr Color32 kJellyBell{245, 155, 215, 230}, kJellyTentacle{250, 190, 235, 200};
constexpr Color32 kSpiderBody{45, 40, 50, 255}, kSpiderLeg{30, 28, 35, 255};
constexpr Color32 kCrabBody{200, 90, 50, 255}, kCrabClaw{230, 120, 70, 255};
constexpr Color32 kSerpentScale{110, 190, 60, 255}, kSerpentBand{70, 140, 40, 255};
constexpr Color32 kBomboBody{55, 55, 70, 255};
constexpr Color32 kSnapperBody{75, 135, 200, 255}, kSnapperFin{45, 95, 160, 255};

// One line a variant: the kind it plays as and what sets it apart.
const std::vector<Variant>& Variants() {
    // Built once, on first use, and constant from then on. Find hands out pointers into it, which
    // stay valid because no row is ever added or moved.
    static const std::vector<Variant> table = {
        {.item = 414, .base = kBeetle, .colours = {{kBeetleShell, {40, 80, 215, 255}}}, .speed = 2.2f},
        {.item = 415, .base = kRoomba, .colours = {{kRoombaShell, {205, 212, 222, 255}}, {kRoombaLight, {60, 220, 255, 255}}}, .speed = 3},
        {.item = 416, .base = kBat, .colours = {{kBatFur, {125, 215, 255, 255}}, {kBatWing, {70, 150, 215, 255}}}, .fireDamage = 2, .noFreeze = true},
        {.item = 417, .base = kFrog, .colours = {{kFrogSkin, {225, 178, 45, 255}}, {kFrogBelly, {250, 232, 150, 255}}}, .health = 3},
        {.item = 418, .base = kRat, .colours = {{kRatFur, {55, 55, 60, 255}}}, .speed = 3},
        {.item = 419, .base = kPiranha, .colours = {{kPiranhaBody, {175, 25, 40, 255}}, {kPiranhaFin, {105, 10, 25, 255}}}, .health = 2},
        {.item = 422, .base = kJelly, .colours = {{kJellyBell, {245, 225, 70, 235}}, {kJellyTentacle, {255, 250, 170, 220}}}},
        {.item = 423, .base = kBat, .colours = {{kBatFur, {255, 110, 30, 255}}, {kBatWing, {255, 200, 60, 255}}}, .touch = "None", .fireDamage = 0},
        {.item = 424, .base = kSpider, .colours = {{kSpiderBody, {110, 80, 58, 255}}, {kSpiderLeg, {70, 50, 36, 255}}}, .speed = 2},
        {.item = 425, .base = kCrab, .colours = {{kCrabBody, {55, 140, 230, 255}}, {kCrabClaw, {115, 185, 245, 255}}}},
        {.item = 426, .base = kSerpent, .colours = {{kSerpentScale, {215, 182, 122, 255}}, {kSerpentBand, {170, 135, 80, 255}}}, .speed = 4},
        {.item = 427, .base = kBombo, .colours = {{kBomboBody, {232, 240, 248, 255}}}, .fireDamage = 2, .noFreeze = true},
        {.item = 428, .base = kFrog, .colours = {{kFrogSkin, {155, 80, 210, 255}}, {kFrogBelly, {235, 205, 80, 255}}}, .noPoison = true},
        {.item = 429, .base = kBeetle, .speed = 1.2f, .health = 2, .fireDamage = 0, .armour = Armour::RobotKnight},
        {.item = 431, .base = kBeetle, .colours = {{kBeetleShell, {92, 102, 114, 255}}}, .health = 3, .blockBoomerang = true},
        {.item = 432, .base = kRoomba, .colours = {{kRoombaShell, {105, 115, 128, 255}}}, .size = 1.6f, .health = 3},
        {.item = 433, .base = kBat, .colours = {{kBatFur, {125, 30, 48, 255}}, {kBatWing, {70, 15, 25, 255}}}, .speed = 2.5f, .health = 2},
        {.item = 434, .base = kFrog, .colours = {{kFrogSkin, {125, 210, 75, 255}}, {kFrogBelly, {245, 240, 205, 255}}}},
        {.item = 435, .base = kBombo, .colours = {{kBomboBody, {95, 58, 32, 255}}}, .size = 2, .health = 5},
        {.item = 436, .base = kRat, .colours = {{kRatFur, {108, 108, 90, 255}}}, .health = 2},
        {.item = 437, .base = kSnapper, .colours = {{kSnapperBody, {225, 192, 112, 255}}, {kSnapperFin, {180, 140, 70, 255}}}, .size = 1.3f, .health = 2},
        {.item = 438, .base = kJelly, .colours = {{kJellyBell, {200, 218, 242, 220}}, {kJellyTentacle, {228, 236, 250, 200}}}, .size = 1.3f},
        {.item = 440, .base = kCrab, .colours = {{kCrabBody, {150, 100, 62, 255}}, {kCrabClaw, {235, 170, 120, 255}}}, .health = 2},
        {.item = 441, .base = kSerpent, .colours = {{kSerpentScale, {86, 108, 48, 255}}, {kSerpentBand, {55, 70, 30, 255}}}, .speed = 2, .health = 3},
        {.item = 470, .base = kBeetle, .speed = 0.8f, .health = 6, .fireDamage = 0, .noPoison = true, .armour = Armour::StoneGolem},
        {.item = 471, .base = kBeetle, .speed = 1, .health = 5, .fireDamage = 0, .armour = Armour::IronKnight},
    };
    return table;
}

const Variant* Find(int item) {
    for (const Variant& v : Variants())
        if (v.item == item) return &v;
    return nullptr;
}

// The colours above are those the kinds' builders paint with; a little slack keeps a swap
// working when a picture is redrawn with a shade rounded differently.
bool Near(Color32 a, Color32 b) {
    // The channels widen to int before the subtraction, so a darker minus a lighter shade goes
    // negative instead of wrapping. A red of 72 still matches 70, and 73 does not. Alpha must
    // match too, so the see-through jelly colours are listed with their own alpha.
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2 && std::abs(a.a - b.a) <= 2;
}

// New sprites for a template's: the variant's colours swapped in and drawn `size` times as
// big. A sprite shared by several slots (a renderer and its animation) gets one copy; one
// that needs no change is kept.
class Repaint {
public:
    Repaint(const std::vector<Swap>& swaps, float size) : swaps_(swaps), size_(size) {}

    std::shared_ptr<Sprite> operator()(const std::shared_ptr<Sprite>& s) {
        if (!s || !s->texture()) return s;
        // The source sprite's address is the key. A new entry starts null and is filled on each
        // way out below, including those that keep the original, so a second request returns at
        // once without reading pixels.
        auto [slot, fresh] = done_.try_emplace(s.get());
        if (!fresh) return slot->second;
        const Texture& src = *s->texture();
        std::vector<Color32> pixels = src.GetPixels32();
        // A size other than 1 calls for a new sprite even if no colour matches, because the size
        // is carried by the sprite's pixels per unit.
        bool changed = size_ != 1;
        for (Color32& c : pixels)
            for (const Swap& swap : swaps_)
                if (Near(c, swap.from)) {
                    c = swap.to;
                    changed = true;
                    // Stops at the first match, so a pixel that has just been repainted is not
                    // tested against the later swaps and changed twice.
                    break;
                }
        if (!changed) return slot->second = s;
        auto tex = Texture::Create(src.width(), src.height());
        // If the texture can't be made or filled, the slot keeps the kind's own sprite.
        if (!tex || !tex->SetPixels32(pixels)) return slot->second = s;
        tex->SetFilterMode(src.filterMode());
        tex->Apply();
        // Fewer pixels per unit draw the same pixels larger: at 16 a unit and size 2 the sprite
        // gets 8 a unit, so 16 pixels cover 2 units instead of 1. The rectangle and pivot carry
        // over unchanged.
        auto made = Sprite::Create(tex, s->rect(), s->pivot(), s->pixelsPerUnit() / size_);
        return slot->second = made ? made : s;
    }

private:
    std::vector<Swap> swaps_;
    float size_;
    std::unordered_map<const Sprite*, std::shared_ptr<Sprite>> done_;
};

void RepaintTemplate(GameObject& t, Enemy& e, Repaint& paint) {
    // Goes through renderers, animation frames, the frozen and smashed pictures and the frog's own
    // list. A list left out would show the kind's colours and size whenever the enemy switches to
    // it.
    for (SpriteRenderer* r : t.GetComponentsInChildren<SpriteRenderer>(true)) r->SetSprite(paint(r->sprite()));
    for (SpriteAnimation* a : t.GetComponentsInChildren<SpriteAnimation>(true))
        for (auto& s : a->sprites) s = paint(s);
    for (auto& s : e.frozenSprites) s = paint(s);
    e.smashSprite = paint(e.smashSprite);
    if (auto* frog = dynamic_cast<EFrog*>(&e))
        for (auto& s : frog->sprites) s = paint(s);
}

// Stretches the body by `k` (x and y): every collider and child position, the foot probes'
// width and height and the centre of mass. A ground sensor keeps its thickness.
void Resize(GameObject& t, Enemy& e, Vector2 k) {
    for (BoxCollider* b : t.GetComponentsInChildren<BoxCollider>(true)) {
        const Vector2 s = b->size();
        // A box with a Grounder beside it is a sensor: it widens with the body and its offset
        // scales, but its height stays. With a `k` of {2, 2}, a sensor of 0.6 by 0.1 becomes 1.2
        // by 0.1.
        const bool sensor = b->GetComponent<Grounder>() != nullptr;
        b->SetSize({s.x * k.x, sensor ? s.y : s.y * k.y});
        b->SetOffset({b->offset().x * k.x, b->offset().y * k.y});
    }
    for (CircleCollider* c : t.GetComponentsInChildren<CircleCollider>(true)) {
        // A circle can't stretch in one direction, so it takes the larger factor: with a `k` of
        // {1, 2}, a radius of 0.4 becomes 0.8 and the circle also grows sideways.
        c->SetRadius(c->radius() * std::max(k.x, k.y));
        c->SetOffset({c->offset().x * k.x, c->offset().y * k.y});
    }
    // Walks all descendants with a stack, not just the direct children. Local positions are
    // relative to the parent, so each one is scaled once and the distances add up to the stretched
    // body. The root itself does not move.
    std::vector<Transform*> open(t.transform().children().begin(), t.transform().children().end());
    while (!open.empty()) {
        Transform* child = open.back();
        open.pop_back();
        const Vector3 p = child->localPosition();
        child->SetLocalPosition({p.x * k.x, p.y * k.y, p.z});
        open.insert(open.end(), child->children().begin(), child->children().end());
    }
    // DressInArmour divides by these two, so they have to describe the body as it is now.
    e.width *= k.x;
    e.height *= k.y;
    e.com = {e.com.x * k.x, e.com.y * k.y};
}

// ---- the knights' and the golem's own pictures ----------------------------------------

constexpr float kPixels = 16;
constexpr Color32 kClear{0, 0, 0, 0};
constexpr Color32 kIce{170, 220, 255, 255};

struct ArmourLook {
    int w, h;       // pixels, 16 a unit
    Vector2 body;   // the body box, units
};

// Sized to the catalogue's footprint: one cell, one by two, two by two.
ArmourLook LookOf(Armour a) {
    switch (a) {
    case Armour::IronKnight: return {16, 32, {0.8f, 1.8f}};
    case Armour::StoneGolem: return {32, 32, {1.8f, 1.8f}};
    case Armour::RobotKnight:
    case Armour::None: break;
    }
    return {16, 16, {0.8f, 0.9f}};
}

// The colour of pixel (x, y) of a figure facing right at walking step `step` (0-4); x runs
// from its back (0) to its front.
Color32 RobotKnightPixel(int x, int y, int step) {
    // Rows count up from the feet, and the legs fill rows 0 to 3. `lift` alternates between 0 and
    // 1: on even steps the front leg starts one row up, on odd steps the rear leg does, which
    // makes the stride.
    const Color32 plate{125, 135, 150, 255}, dark{80, 88, 100, 255};
    const int lift = step % 2;
    if (y <= 3) {
        if ((x >= 4 && x <= 6 && y >= lift) || (x >= 9 && x <= 11 && y >= 1 - lift)) return dark;
        return kClear;
    }
    if (y <= 9 && x >= 3 && x <= 12) return (y == 6 || x == 3) ? dark : plate;       // body
    if (y >= 10 && y <= 14 && x >= 4 && x <= 12) {                                   // helmet
        if (y == 12 && x >= 8 && x <= 11) return step % 4 == 0 ? Color32{255, 120, 90, 255} : Color32{255, 50, 50, 255};
        return (y == 14 || x == 4) ? dark : plate;
    }
    if (y == 15 && x >= 6 && x <= 9) return {230, 60, 50, 255};                      // crest
    return kClear;
}

Color32 IronKnightPixel(int x, int y, int step) {
    const Color32 steel{145, 156, 168, 255}, shade{95, 104, 116, 255}, gold{220, 180, 70, 255};
    const int lift = step % 2;
    if (y <= 7) {
        if ((x >= 4 && x <= 6 && y >= lift * 2) || (x >= 9 && x <= 11 && y >= 2 - lift * 2)) return y <= 1 ? shade : steel;
        return kClear;
    }
    // The first test that hits decides the pixel. The shield comes before the body because both
    // cover column 12, where the shield has to be in front.
    if (x >= 12 && x <= 15 && y >= 9 && y <= 19) {                                  // shield in front
        if (x == 13 && y >= 11 && y <= 17) return gold;
        if (y == 15 && x >= 12) return gold;
        return {70, 80, 120, 255};
    }
    if (y <= 19 && x >= 3 && x <= 12) return (y == 8 || y == 14 || x == 3) ? shade : steel;  // body and belt
    if (y >= 20 && y <= 28 && x >= 4 && x <= 12) {                                   // helmet
        if (y == 24 && x >= 8 && x <= 11) return {20, 20, 30, 255};                  // visor
        return (y == 28 || x == 4) ? shade : steel;
    }
    // The comparison adds 1 on steps 0 and 3, so the plume's rear edge moves between columns 5 and
    // 6 while its front edge stays at 9.
    if (y >= 29 && x >= 5 + (step % 3 == 0) && x <= 9) return {200, 40, 50, 255};  // plume
    return kClear;
}

Color32 StoneGolemPixel(int x, int y, int step) {
    const Color32 stone{124, 116, 106, 255}, dark{88, 82, 75, 255}, moss{95, 130, 70, 255};
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const int lift = step % 2;
    if (y <= 5) {
        if ((x >= 6 && x <= 12 && y >= lift * 2) || (x >= 19 && x <= 25 && y >= 2 - lift * 2)) return dark;
        return kClear;
    }
    // The body oval spans rows 6 to 28, just above the legs. Eyes are tested before cracks and
    // cracks before moss, so an eye is never broken up. The crack formula scatters dark pixels: at
    // (10, 11), 30 + 55 = 85 is a multiple of 17. The fist is tested last, so the body hides the
    // part that overlaps it.
    if (InEllipse(fx, fy, 15.5f, 17, 13, 11)) {
        if (InEllipse(fx, fy, 22.5f, 21, 1.6f, 1.6f) || InEllipse(fx, fy, 27, 21, 1.4f, 1.4f)) return {250, 210, 90, 255};  // eyes
        if ((x * 3 + y * 5) % 17 == 0 || (y == 12 && x > 8 && x < 20)) return dark;  // cracks
        if (y >= 26 && (x + y) % 3 == 0) return moss;
        return stone;
    }
    // A fist in front that swings with the step.
    if (InEllipse(fx, fy, 29, 10 + static_cast<float>(step % 3), 2.8f, 3)) return dark;
    return kClear;
}

// Pixels outside the figure come back with alpha 0. ArmourFrames relies on that to turn just the
// figure to ice and keep its outline.
Color32 ArmourPixel(Armour a, int x, int y, int step) {
    switch (a) {
    case Armour::RobotKnight: return RobotKnightPixel(x, y, step);
    case Armour::IronKnight: return IronKnightPixel(x, y, step);
    case Armour::StoneGolem: return StoneGolemPixel(x, y, step);
    case Armour::None: break;
    }
    return kClear;
}

// The beetle's frame layout: 0-4 walking left, 5-9 walking right.
SpriteList ArmourFrames(Armour a, bool ice) {
    const ArmourLook look = LookOf(a);
    SpriteList frames;
    for (int f = 0; f < 10; ++f) {
        const bool right = f >= 5;
        // The figure is painted facing right, so the left frames read its columns in reverse: with
        // a width of 16, column 0 shows column 15. `f % 5` gives both halves the same five steps.
        frames.push_back(DrawSprite(look.w, look.h, [&](int x, int y) -> Color32 {
            const Color32 c = ArmourPixel(a, right ? x : look.w - 1 - x, y, f % 5);
            return ice && c.a > 0 ? kIce : c;
        }, {0.5f, 0.5f}, kPixels));
    }
    return frames;
}

void DressInArmour(GameObject& t, Enemy& e, Armour a) {
    const ArmourLook look = LookOf(a);
    // The factors turn the current body into the wanted one: from 0.9 by 0.9 to the golem's 1.8 by
    // 1.8 they are {2, 2}. The pictures set below are drawn at their final size, so they need no
    // Repaint.
    Resize(t, e, {look.body.x / e.width, look.body.y / e.height});
    const SpriteList frames = ArmourFrames(a, false);
    const SpriteList frozen = ArmourFrames(a, true);
    if (auto* anim = t.GetComponent<SpriteAnimation>()) anim->sprites = frames;
    if (SpriteRenderer* r = e.sr.get()) r->SetSprite(frames.front());
    e.frozenSprites = {frozen[0], frozen[5]};
}

// The kind's template turned into the variant's.
void Adjust(GameObject& t, const Variant& v) {
    Enemy* e = t.GetComponent<Enemy>();
    if (!e) {
        Log::Error("Enemy variant " + std::to_string(v.item) + ": its base kind has no enemy");
        return;
    }
    if (v.armour != Armour::None) {
        DressInArmour(t, *e, v.armour);
    } else {
        // Resize changes the body and Repaint the pictures, both by `v.size`. Doing one without
        // the other would make the colliders disagree with what is drawn.
        if (v.size != 1) Resize(t, *e, {v.size, v.size});
        Repaint paint(v.colours, v.size);
        RepaintTemplate(t, *e, paint);
    }
    if (auto* serpent = dynamic_cast<ERiko*>(e)) {
        if (v.speed > 0) serpent->flySpeed = v.speed;
        // Its tail in the same colours, as a segment of its own.
        GameObject* tail = NewSegmentTemplate();
        // The tail is a template of its own, so the painting above does not reach it. Factor 1
        // recolours it without changing its size.
        Repaint paintTail(v.colours, 1);
        for (SpriteRenderer* r : tail->GetComponentsInChildren<SpriteRenderer>(true)) r->SetSprite(paintTail(r->sprite()));
        serpent->tailTemplate = tail;
    } else if (v.speed > 0) {
        e->walkSpeed = v.speed;
    }
    if (v.health > 0) e->health = v.health;
    if (v.touch) e->damageType = v.touch;
    // A 0 has to pass this test: rows such as 423 use it to make fire harmless.
    if (v.fireDamage >= 0) e->fireDamage = v.fireDamage;
    if (v.noFreeze) e->noFreeze = true;
    if (v.noPoison) e->poisonDamage = false;
    if (v.blockBoomerang) e->blockBoomerang = true;
}

} // namespace

void RegisterVariantTemplates(ObjectTemplates& templates, const std::unordered_map<int, ObjectTemplates::Builder>& kinds) {
    for (const Variant& v : Variants()) {
        const auto base = kinds.find(v.base);
        if (base == kinds.end()) {
            Log::Error("Enemy variant " + std::to_string(v.item) + ": no builder for its kind " + std::to_string(v.base));
            continue;
        }
        const ObjectTemplates::Builder& build = base->second;
        templates.Register(v.item, [&build, &v](const Item& item) -> GameObject* {
            GameObject* t = build(item);
            // A null from the kind's builder is passed on unadjusted.
            if (t) Adjust(*t, v);
            return t;
        });
    }
}

int VariantBase(int item) {
    const Variant* v = Find(item);
    return v ? v->base : 0;
}

} // namespace scenes
