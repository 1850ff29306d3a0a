/*
 * Builds the template objects for things the hero picks up or passes through, and registers each
 * builder under its item number. A builder starts from the plain play template, makes its box a
 * trigger and adds the component that gives the object its behaviour. The functions ending in Kind
 * return closures that remember their type, so one function serves several items. The power-ups
 * come from a single table that also answers PowerItemNumber, which keeps names and registrations
 * in step. Badges, flags and ladder plates are drawn pixel by pixel in code.
 */
#include "scenes/PickupTemplates.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "_Scripts/data/Item.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/Checkpoint.h"
#include "_Scripts/player/Key.h"
#include "_Scripts/player/Ladder.h"
#include "_Scripts/player/Potion.h"
#include "_Scripts/player/Powerup.h"
#include "_Scripts/player/SpeedBoost.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "scenes/PlayTemplates.h"

using namespace kvx;

namespace scenes {
namespace {

// Serves both as the side of the square pictures and as the pixels per world unit, so a full
// picture is one cell wide.
constexpr int kPixels = 32;

// Asks the callback for the colour of each pixel, with y counted from the bottom row. Apply has to
// follow the writes, or the texture would not show them.
std::shared_ptr<Sprite> Draw(int w, int h, const std::function<Color32(int, int)>& pixel, Vector2 pivot = {0.5f, 0.5f}) {
    auto tex = Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) tex->SetPixel32(x, y, pixel(x, y));
    tex->Apply();
    return Sprite::Create(tex, pivot, kPixels);
}

// The overlay a power draws on the hero: a small badge in the power's colour, placed on
// the body where that slot sits (hand in front, bottom low, armour on the chest...).
std::shared_ptr<Sprite> Overlay(const std::string& slot, Color32 c) {
    // The starting values are those of the Hand slot, which therefore has no branch below.
    int cx = 9, cy = 13, r = 4;  // the unflipped art faces left: the hand is in front
    if (slot == "Bottom") cx = 16, cy = 7, r = 4;
    else if (slot == "Armor") cx = 16, cy = 16, r = 6;
    else if (slot == "Jump") cx = 12, cy = 4, r = 3;
    else if (slot == "Wheel") cx = 20, cy = 4, r = 3;
    // Compares squared distances, so no root is needed. For the hand badge with radius 4, a pixel
    // 3 to the right of the centre has d = 9 and gets the power's colour, one 4 to the right has d
    // = 16 and gets the dark rim, and anything above 16 is clear.
    return Draw(kPixels, kPixels, [=](int x, int y) {
        const int dx = x - cx, dy = y - cy, d = dx * dx + dy * dy;
        if (d > r * r) return Color32{0, 0, 0, 0};
        return d > (r - 1) * (r - 1) ? Color32{30, 30, 40, 255} : c;
    });
}

// Names without a line here get the yellow at the end; the wheel powers Speed, Jet and Wall share
// it.
Color32 PowerColour(const std::string& power) {
    if (power == "Fire") return {250, 110, 30, 255};
    if (power == "Ice") return {140, 220, 255, 255};
    if (power == "Magnet") return {220, 40, 50, 255};
    if (power == "Acid") return {130, 230, 60, 255};
    if (power == "Boomerang") return {200, 150, 80, 255};
    if (power == "Sword") return {210, 215, 230, 255};
    if (power == "Bomb") return {60, 60, 70, 255};
    if (power == "Plus 3") return {170, 90, 220, 255};
    if (power == "Jump") return {90, 200, 120, 255};
    return {240, 200, 60, 255};
}

// A pickup: its picture and a trigger the hero takes it through.
GameObject* Pickup(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    t->SetTag("Collect");
    // A template without a box is still returned, just without a trigger.
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetIsTrigger(true);
    return t;
}

// The strings are captured by value because the builder runs long after this call has returned.
ObjectTemplates::Builder PowerupKind(std::string type, std::string power) {
    return [type, power](const Item& item) {
        GameObject* t = Pickup(item);
        auto* p = t->AddComponent<Powerup>();
        p->type = type;
        p->powerName = power;
        p->handItemNum = item.number;
        // Only powers worn in a body slot get a badge. Health and Cookie have the type "Pickup",
        // so their sprite arrays stay as the component made them.
        if (type == "Hand" || type == "Bottom" || type == "Armor" || type == "Jump" || type == "Wheel") {
            const auto badge = Overlay(type, PowerColour(power));
            // One badge sprite is shared by every frame of both arrays, so it does not move with
            // the animation.
            std::fill(p->playerSprites.begin(), p->playerSprites.end(), badge);
            std::fill(p->playerSpritesSm.begin(), p->playerSpritesSm.end(), badge);
        }
        return t;
    };
}

ObjectTemplates::Builder PotionKind(PotionType type) {
    return [type](const Item& item) {
        GameObject* t = Pickup(item);
        t->AddComponent<Potion>()->type = type;
        return t;
    };
}

// The type string is all that tells these apart: the extra life is a Key too, with the type
// "Life".
ObjectTemplates::Builder KeyKind(std::string type) {
    return [type](const Item& item) {
        GameObject* t = Pickup(item);
        t->AddComponent<Key>()->type = type;
        return t;
    };
}

// The tests run in order, so the pole covers the base where they meet. The cloth spans x 11 to 26
// with its top at y 28; its lower edge climbs from 18 beside the pole to 23 at the tip, which
// narrows it.
std::shared_ptr<Sprite> Flag(Color32 cloth) {
    return Draw(kPixels, kPixels, [=](int x, int y) {
        if (x >= 8 && x <= 10 && y >= 1 && y <= 29) return Color32{90, 70, 50, 255};
        const int top = 28, len = 16;
        if (x > 10 && x <= 10 + len && y <= top && y >= top - 10 + (x - 10) / 3) return cloth;
        if (y <= 2 && x >= 4 && x <= 14) return Color32{70, 70, 80, 255};
        return Color32{0, 0, 0, 0};
    });
}

// Does not go through Pickup, so it never gets the "Collect" tag. It starts with the red flag, and
// the green one waits in onSprite.
GameObject* CheckpointTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetIsTrigger(true);
    auto* c = t->AddComponent<Checkpoint>();
    c->offSprite = Flag({200, 60, 50, 255});
    c->onSprite = Flag({70, 210, 90, 255});
    c->sr = t->GetComponent<SpriteRenderer>();
    if (c->sr) c->sr->SetSprite(c->offSprite);
    return t;
}

GameObject* SpeedPadTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetIsTrigger(true);
    auto* pad = t->AddComponent<SpeedBoost>();
    pad->direction = 1;  // along its arrow
    pad->sr = t->GetComponent<SpriteRenderer>();
    if (pad->sr) pad->sr->SetColor({1, 1, 1, 0.5f});
    return t;
}

// A ladder: its cell is the trigger the hero stands in; a plate at its top and one at its
// bottom carry the hero until the action button opens them.
GameObject* LadderTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    if (auto* box = t->GetComponent<BoxCollider>()) {
        box->SetIsTrigger(true);
        box->SetSize({0.9f, 1.0f});
    }
    // Both plates share this sprite. Four rows at 32 pixels per unit make it 0.125 high, close to
    // the 0.12 of the plates' colliders.
    auto plate = Draw(kPixels, 4, [](int, int y) { return y == 0 ? Color32{90, 60, 30, 255} : Color32{170, 120, 60, 255}; });
    auto* ladder = t->AddComponent<Ladder>();
    // The loop writes through these pointers, so index 0 must stay the top piece and index 1 the
    // bottom one.
    Handle<GameObject>* pieces[] = {&ladder->topChunk, &ladder->bottomChunk};
    for (int i = 0; i < 2; ++i) {
        GameObject* piece = GameObject::Create(i == 0 ? "Ladder Top" : "Ladder Bottom", &t->transform());
        piece->SetTag("Platform");
        // A plate 0.12 high centred at 0.44 reaches from 0.38 to 0.50, so its upper face is level
        // with the cell's top edge. The lower plate mirrors this at the cell's bottom.
        piece->transform().SetLocalPosition({0, i == 0 ? 0.44f : -0.44f, 0});
        piece->AddComponent<BoxCollider>()->SetSize({1.0f, 0.12f});
        auto* r = piece->AddComponent<SpriteRenderer>();
        r->SetSprite(plate);
        r->SetSortingOrder(11);
        *pieces[i] = piece;
    }
    return t;
}

} // namespace

namespace {
// One row of the table: slot becomes the Powerup's type and power its powerName, so both spellings
// must match the strings compared in Overlay and PowerColour.
struct PowerKind {
    int item;
    const char* slot;
    const char* power;
};
// The catalogue's power-ups and what each gives.
constexpr PowerKind kPowers[] = {
    {123, "Hand", "Fire"},   {124, "Hand", "Ice"},       {126, "Hand", "Magnet"}, {127, "Hand", "Acid"},
    {128, "Hand", "Boomerang"}, {129, "Hand", "Sword"},  {130, "Bottom", "Bomb"}, {131, "Armor", "Plus 3"},
    {136, "Jump", "Jump"},   {137, "Wheel", "Speed"},    {138, "Wheel", "Jet"},   {139, "Wheel", "Wall"},
    {107, "Pickup", "Health"}, {109, "Pickup", "Cookie"},
};
} // namespace

// Compares exact names in table order: "Plus 3" gives 131, while "Grow" gives -1 because potions
// are not in this table.
int PowerItemNumber(const std::string& powerName) {
    for (const PowerKind& k : kPowers)
        if (powerName == k.power) return k.item;
    return -1;
}

void RegisterPickupTemplates(ObjectTemplates& templates) {
    for (const PowerKind& k : kPowers) templates.Register(k.item, PowerupKind(k.slot, k.power));
    const std::pair<int, ObjectTemplates::Builder> kinds[] = {
        {104, PotionKind(PotionType::Grow)}, {105, PotionKind(PotionType::Restore)},
        {421, PotionKind(PotionType::Shrink)}, {19, KeyKind("Silver")},
        {20, KeyKind("Gold")},               {167, KeyKind("World")},
        {22, KeyKind("Life")},               {21, CheckpointTemplate},
        {115, SpeedPadTemplate},             {56, LadderTemplate},
    };
    // No number here also stands in kPowers, so the order of the two loops does not matter.
    for (const auto& [number, builder] : kinds) templates.Register(number, builder);
}

} // namespace scenes
