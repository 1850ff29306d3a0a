#include "scenes/PowerTemplates.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/data/AssetCatalogue.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/objects/power/ButtonTop.h"
#include "_Scripts/objects/power/Conductor.h"
#include "_Scripts/objects/power/Laser.h"
#include "_Scripts/objects/power/LaserBlock.h"
#include "_Scripts/objects/power/LightBulb.h"
#include "_Scripts/objects/power/LogicGate.h"
#include "_Scripts/objects/power/PowerDelay.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/objects/power/PowerLine.h"
#include "_Scripts/objects/power/PowerSource.h"
#include "_Scripts/objects/power/PowerTimer.h"
#include "_Scripts/objects/power/PoweredArrow.h"
#include "_Scripts/objects/power/Sensor.h"
#include "_Scripts/objects/mechanisms/SwitchBlock.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/LightSource.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tilemap/Tile.h"
#include "scenes/PlayTemplates.h"
#include "scenes/ScenePictures.h"
#include "scenes/TemplateParts.h"

using namespace kvx;

namespace scenes {
namespace {

constexpr int kWire = 81, kPowerArrow = 82, kArrow = 75;
constexpr int kBulb = 80, kBattery = 84, kButton = 85, kSensor = 86, kConductor = 91, kTimer = 87, kDelay = 88;
constexpr int kPrizeBox = 23, kBrickPrizeBox = 165, kEmptyPrizeBox = SwitchBlock::kEmptyPrizeBox;
constexpr int kPowerLine = 92, kLaser = 77;
constexpr int kColorSwitch = 42, kColorSwitch2 = 45, kPowerSwitch = 93;
constexpr int kAnd = 89, kOr = 90, kNot = 152, kXor = 153, kPoweredArrow = 154;
constexpr int kObjectOrder = 10;
constexpr float kInputArea = 1.2f;       // reaches into the neighbour cells a little
constexpr float kOutputReach = 0.3f;     // keeps every seed of an output in its own cell
constexpr float kOutputOffset = 0.85f;   // from the device centre into the powered cell
constexpr int kGateStartDelay = 2;       // frames: the inputs look once before the gate works

Color32 Mix(Color32 a, Color32 b, float t) {
    auto m = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), a.a};
}

// A sprite's pixels recoloured pixel by pixel (turned half a turn when `flip`).
template <class F>
std::shared_ptr<Sprite> Recolored(const Sprite& from, bool flip, F&& recolor) {
    const auto& tex = from.texture();
    const Rect r = from.rect();
    const int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
    const int x0 = static_cast<int>(r.x), y0 = static_cast<int>(r.y);
    auto out = Paint(w, h, [&](int x, int y) {
        const int sx = flip ? w - 1 - x : x, sy = flip ? h - 1 - y : y;
        return recolor(tex->GetPixel32(x0 + sx, y0 + sy));
    });
    out->SetFilterMode(tex->filterMode());
    auto s = Sprite::Create(out, from.pivot(), from.pixelsPerUnit());
    if (s) s->name = from.name + (flip ? "_turned" : "_recolored");
    return s;
}

std::shared_ptr<Sprite> Lit(const Sprite& from, bool flip = false) {
    return Recolored(from, flip, [](Color32 c) { return c.a ? Mix(c, {255, 244, 140, 255}, 0.7f) : c; });
}
std::shared_ptr<Sprite> Dim(const Sprite& from) {
    return Recolored(from, false, [](Color32 c) {
        const auto grey = static_cast<std::uint8_t>((c.r * 3 + c.g * 5 + c.b * 2) / 10);
        return c.a ? Mix(c, {grey, grey, grey, c.a}, 0.6f) : c;
    });
}

std::shared_ptr<Tile> TileLike(const Tile& plain, std::shared_ptr<Sprite> sprite) {
    auto t = Tile::Create(std::move(sprite), plain.color, plain.colliderType);
    t->flags = plain.flags;
    t->transform = plain.transform;
    return t;
}

std::shared_ptr<Tile> CatalogueTile(int item) {
    const Item* it = GameVar::GetItem(item);
    return it ? AssetCatalogue::Tiles().MakeTile(it->tile) : nullptr;
}

// The picture the plain template shows.
std::shared_ptr<Sprite> PictureOf(GameObject& t) {
    const auto* r = t.GetComponent<SpriteRenderer>();
    return r ? r->sprite() : nullptr;
}

// An input on a child of the device: its trigger area and, with `sides`, the tiles it
// watches (up, down, left, right).
PowerInput* AddInput(GameObject& device, const char* name, Vector2 local, Vector2 area, const bool* sides) {
    auto* in = AddPowerInput(device, name, local, area);
    if (sides) {
        in->powerByBlock = true;
        in->powerUp = sides[0];
        in->powerDown = sides[1];
        in->powerLeft = sides[2];
        in->powerRight = sides[3];
    }
    return in;
}

// An output of mode "Button" that floods only the neighbour cell (dx, dy), switched off
// until its device drives it.
PowerSource* AddCellOutput(GameObject& device, int dx, int dy) {
    GameObject* o = GameObject::Create("Output", &device.transform());
    o->transform().SetLocalPosition({dx * kOutputOffset, dy * kOutputOffset, 0});
    auto* out = o->AddComponent<PowerSource>();
    out->mode = "Button";
    out->powerReach = kOutputReach;
    out->fixedReach = true;
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize({0.3f, 0.3f});
    box->SetIsTrigger(true);
    o->SetActive(false);
    return out;
}

GameObject* Battery(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    t->AddComponent<PowerSource>()->mode = "Normal";
    return t;
}

GameObject* LightBulbTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    auto* bulb = t->AddComponent<LightBulb>();
    const bool all[4] = {true, true, true, true};
    bulb->pi = AddInput(*t, "Input", {0, 0}, {kInputArea, kInputArea}, all);
    if (auto on = PictureOf(*t)) bulb->sprites = {Dim(*on), on};
    GameObject* light = GameObject::Create("Light", &t->transform());
    light->transform().SetLocalScale({3, 3, 1});
    auto glow = Paint(32, 32, [](int x, int y) {
        const float d = std::hypot(x - 15.5f, y - 15.5f) / 16.0f;
        const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
        return Color32{255, 240, 150, static_cast<std::uint8_t>(a * a * 150)};
    });
    auto* glowR = light->AddComponent<SpriteRenderer>();
    glowR->SetSprite(Sprite::Create(glow, {0.5f, 0.5f}, 32));
    glowR->SetSortingOrder(kObjectOrder - 1);
    light->AddComponent<LightSource>()->small = {3, 3, 1};
    light->GetComponent<LightSource>()->large = {3.3f, 3.3f, 1};
    light->SetActive(false);
    bulb->lightSource = light;
    return t;
}

GameObject* TimerTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    auto* timer = t->AddComponent<PowerTimer>();
    timer->sprite = t->GetComponent<SpriteRenderer>();
    if (auto on = PictureOf(*t)) {
        timer->onSprite = on;
        timer->offSprite = Dim(*on);
    }
    // Eight faces: a hand going round once a phase.
    for (int i = 0; i < PowerTimer::kFaceSteps; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / PowerTimer::kFaceSteps;
        const float dx = std::sin(a), dy = std::cos(a);
        auto face = Paint(32, 32, [&](int x, int y) {
            const float px = x - 15.5f, py = y - 15.5f;
            const float along = px * dx + py * dy, across = std::fabs(px * dy - py * dx);
            const bool hand = along >= -1 && along <= 10 && across <= 1.3f;
            return hand ? Color32{40, 40, 48, 255} : Color32{0, 0, 0, 0};
        });
        timer->faceSprites.push_back(Sprite::Create(face, {0.5f, 0.5f}, 32));
    }
    GameObject* faceObj = GameObject::Create("Face", &t->transform());
    auto* face = faceObj->AddComponent<SpriteRenderer>();
    face->SetSortingOrder(kObjectOrder + 1);
    timer->faceSprite = face;
    // The timer is a source of its own: all four neighbours, and what touches its cell.
    GameObject* o = GameObject::Create("Output", &t->transform());
    auto* out = o->AddComponent<PowerSource>();
    out->mode = "Button";
    out->fixedReach = true;
    out->forcePowerUp = true;
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize({1.0f, 1.0f});
    box->SetIsTrigger(true);
    o->SetActive(false);
    timer->output = out;
    return t;
}

GameObject* DelayTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    auto* delay = t->AddComponent<PowerDelay>();
    delay->sr = t->GetComponent<SpriteRenderer>();
    const bool left[4] = {false, false, true, false};
    delay->input = AddInput(*t, "Input", {-0.3f, 0}, {0.6f, 0.5f}, left);
    delay->output = AddCellOutput(*t, 1, 0);
    delay->input->selfOutput = delay->output;
    if (auto pic = PictureOf(*t)) {
        // 0 idle; 1 to 5 a bar along the bottom that fills with the delay.
        delay->sprites.push_back(Dim(*pic));
        for (int step = 1; step <= 5; ++step) {
            const int filled = (step - 1) * 8;
            auto s = Recolored(*pic, false, [](Color32 c) { return c; });
            auto& tex = s->texture();
            const int w = tex->width();
            for (int x = 2; x < w - 2; ++x)
                for (int y = 1; y < 4; ++y) tex->SetPixel32(x, y, x - 2 < filled ? Color32{255, 220, 60, 255} : Color32{50, 40, 70, 255});
            tex->Apply();
            delay->sprites.push_back(s);
        }
    }
    return t;
}

GameObject* GateTemplate(const Item& item, LogicType type) {
    GameObject* t = PlainPlayTemplate(item);
    auto* gate = t->AddComponent<LogicGate>();
    gate->type = type;
    gate->startDelay = kGateStartDelay;
    const bool left[4] = {false, false, true, false}, right[4] = {false, false, false, true};
    const bool single = type == LogicType::Not;
    gate->output = single ? AddCellOutput(*t, 1, 0) : AddCellOutput(*t, 0, 1);
    gate->leftInput = AddInput(*t, "Left Input", {-0.3f, 0}, {0.6f, 0.5f}, left);
    gate->leftInput->selfOutput = gate->output;
    if (!single) {
        gate->rightInput = AddInput(*t, "Right Input", {0.3f, 0}, {0.6f, 0.5f}, right);
        gate->rightInput->selfOutput = gate->output;
    }
    return t;
}

// A solid block with a trigger area a little larger than its cell, through which it
// notices the sources, conductors and "Button" colliders beside it.
GameObject* ConductorTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    auto* c = t->AddComponent<Conductor>();
    if (auto pic = PictureOf(*t)) {
        c->sprite1 = pic;
        c->sprite2 = Lit(*pic);
    }
    auto* area = t->AddComponent<BoxCollider>();
    area->SetSize({1.1f, 1.1f});
    area->SetIsTrigger(true);
    area->SetUseFullStaticContacts(true);
    return t;
}

// The object a pressed button or an active sensor switches on: tagged "Button", it powers
// the inputs and conductors it touches.
GameObject* AddButtonTrigger(GameObject& device) {
    GameObject* o = GameObject::Create("Trigger", &device.transform());
    o->SetTag("Button");
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize({1.1f, 1.1f});
    box->SetIsTrigger(true);
    o->SetActive(false);
    return o;
}

// A low plate on the floor with its top piece above it; the press area sits on the plate,
// where resting bodies touch it. Only bodies press it, so it needs no static contacts.
GameObject* ButtonTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    auto* button = t->AddComponent<ButtonTop>();
    auto pic = PictureOf(*t);
    if (auto* r = t->GetComponent<SpriteRenderer>()) r->SetEnabled(false);
    if (auto* plate = t->GetComponent<BoxCollider>()) {
        plate->SetSize({0.9f, 0.4f});
        plate->SetOffset({0, -0.3f});
    }
    auto* area = t->AddComponent<BoxCollider>();
    area->SetSize({0.8f, 0.25f});
    area->SetOffset({0, -0.05f});
    area->SetIsTrigger(true);
    GameObject* top = GameObject::Create("Top", &t->transform());
    top->transform().SetLocalPosition({0, -0.5f, 0});
    if (pic) {
        auto* r = top->AddComponent<SpriteRenderer>();
        r->SetSprite(Sprite::Create(pic->texture(), {0.5f, 0}, pic->pixelsPerUnit()));
        r->SetSortingOrder(kObjectOrder);
    }
    button->buttonTop = top;
    button->trigger = AddButtonTrigger(*t);
    auto* out = t->AddComponent<PowerSource>();
    out->mode = "Button";
    button->ps = out;
    return t;
}

GameObject* SensorTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    auto* sensor = t->AddComponent<Sensor>();
    if (auto on = PictureOf(*t)) {
        sensor->onSprite = on;
        sensor->offSprite = Dim(*on);
    }
    auto* circle = t->AddComponent<CircleCollider>();
    circle->SetRadius(1.5f);
    circle->SetIsTrigger(true);
    // Enemies stand on kinematic bodies: the sensor looks for them itself.
    circle->SetUseFullStaticContacts(true);
    sensor->area = circle;
    sensor->trigger = AddButtonTrigger(*t);
    auto* out = t->AddComponent<PowerSource>();
    out->mode = "Button";
    // Its sensing circle reaches cells away: what it overlaps is not powered by it.
    out->ignoreForPower.emplace_back(circle);
    return t;
}

// No picture or collider of its own: its look and its effect are its icon tile.
GameObject* PoweredArrowTemplate(const Item& item) {
    GameObject* t = GameObject::CreateTemplate(item.playObject);
    auto* po = t->AddComponent<PlayObject>();
    po->spawnOffset = {item.spawnOffset.x, item.spawnOffset.y, 0};
    auto* arrow = t->AddComponent<PoweredArrow>();
    arrow->pi = AddInput(*t, "Input", {0, 0}, {kInputArea, kInputArea}, nullptr);
    return t;
}

// A solid block whose picture hangs on a child, so that it can bump without moving the
// block. Entry 0 is the plain look; entry 1 the used box, the switch turned on, or the
// colour switch while its colour is off. The hero, enemies and loose bodies hit it by
// contact; static neighbours never do.
GameObject* SwitchBlockTemplate(const Item& item, const char* type) {
    GameObject* t = PlainPlayTemplate(item);
    auto* block = t->AddComponent<SwitchBlock>();
    block->type = type;
    auto pic = PictureOf(*t);
    if (auto* r = t->GetComponent<SpriteRenderer>()) r->SetEnabled(false);
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetSize({1, 1});
    t->GetComponent<PlayObject>()->solid = true;
    GameObject* image = GameObject::Create("Image", &t->transform());
    auto* r = image->AddComponent<SpriteRenderer>();
    r->SetSprite(pic);
    r->SetSortingOrder(kObjectOrder);
    block->image = image;
    if (pic) {
        const std::string kind = type;
        block->sprites[0] = pic;
        block->sprites[1] = kind == "Power Switch" ? Lit(*pic) : Dim(*pic);
        if (kind == "Empty Prize Box") block->sprites[1] = pic;
    }
    if (std::string(type) == "Power Switch") {
        auto* out = t->AddComponent<PowerSource>();
        out->mode = "Button";
        block->ps = out;
        block->trig = AddButtonTrigger(*t);
    }
    return t;
}

// The item's palette picture for an object that is not built from the plain template.
std::shared_ptr<Sprite> LinePicture(const Item& item) {
    if (item.icon.empty() || !AssetCatalogue::Find(item.icon + ".png")) {
        const Color32 c(item.thumbnailColor.a > 0 ? item.thumbnailColor : Color{1, 0, 1, 1});
        return Sprite::Create(Paint(4, 4, [c](int, int) { return c; }), {0.5f, 0.5f}, 4);
    }
    auto tex = AssetCatalogue::LoadTexture(item.icon);
    return tex ? Sprite::Create(tex, {0.5f, 0.5f}, static_cast<float>(tex->width())) : nullptr;
}

// A two-point line: an input and an output at each end (the outputs off until the line
// drives them), the item's picture small at both ends and a bar between them stretched
// to the distance. It has no body: its inputs notice static sources by the static-contact
// opt-in, like every device's.
GameObject* PowerLineTemplate(const Item& item) {
    GameObject* t = GameObject::CreateTemplate(item.playObject.empty() ? item.type : item.playObject);
    auto* line = t->AddComponent<PowerLine>();
    static constexpr bool kAllSides[4] = {true, true, true, true};
    auto end = [&](const char* input, const char* output, const char* picture, Handle<PowerInput>& in, Handle<PowerSource>& out,
                   Handle<SpriteRenderer>& sprite) {
        in = AddInput(*t, input, {0, 0}, {kInputArea, kInputArea}, kAllSides);
        GameObject* o = GameObject::Create(output, &t->transform());
        auto* ps = o->AddComponent<PowerSource>();
        ps->mode = "Button";
        ps->fixedReach = true;
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize({0.5f, 0.5f});
        box->SetIsTrigger(true);
        o->SetActive(false);
        in->selfOutput = ps;
        out = ps;
        GameObject* pic = GameObject::Create(picture, &t->transform());
        pic->transform().SetLocalScale({0.6f, 0.6f, 1});
        auto* r = pic->AddComponent<SpriteRenderer>();
        r->SetSortingOrder(kObjectOrder);
        sprite = r;
    };
    end("LeftInput", "LeftPower", "LeftEnd", line->leftInput, line->leftPower, line->leftEndSprite);
    end("RightInput", "RightPower", "RightEnd", line->rightInput, line->rightPower, line->rightEndSprite);
    GameObject* middle = GameObject::Create("Middle", &t->transform());
    auto* bar = middle->AddComponent<SpriteRenderer>();
    bar->SetSortingOrder(kObjectOrder - 1);
    line->middleSprite = bar;
    auto barOf = [](Color32 c) {
        auto tex = Paint(16, 3, [c](int, int y) { return y == 1 ? c : Color32{40, 32, 20, 255}; });
        return Sprite::Create(tex, {0.5f, 0.5f}, 16);
    };
    line->middleSprites[0] = barOf({120, 96, 40, 255});
    line->middleSprites[1] = barOf({255, 236, 120, 255});
    if (auto pic = LinePicture(item)) {
        line->lendSprites[0] = line->rendSprites[0] = pic;
        line->lendSprites[1] = line->rendSprites[1] = Lit(*pic);
    }
    line->leftEndSprite->SetSprite(line->lendSprites[0]);
    line->rightEndSprite->SetSprite(line->rendSprites[0]);
    bar->SetSprite(line->middleSprites[0]);
    return t;
}

// A beam one unit long at scale 1, from its base along its up axis: a red bar with a
// bright core, a trigger area along it that notices static inputs and conductors (the
// static-contact opt-in), and a spark at its tip.
GameObject* LaserBeamTemplate() {
    GameObject* t = GameObject::CreateTemplate("Laser Beam");
    auto* laser = t->AddComponent<Laser>();
    auto* r = t->AddComponent<SpriteRenderer>();
    auto bar = Paint(8, 8, [](int x, int) {
        const int d = std::abs(2 * x - 7);
        return d <= 1 ? Color32{255, 236, 236, 255} : d <= 3 ? Color32{255, 40, 60, 255} : Color32{255, 40, 60, 0};
    });
    r->SetSprite(Sprite::Create(bar, {0.5f, 0}, 8));
    r->SetSortingOrder(kObjectOrder - 1);
    auto* area = t->AddComponent<BoxCollider>();
    area->SetSize({0.3f, 1});
    area->SetOffset({0, 0.5f});
    area->SetIsTrigger(true);
    area->SetUseFullStaticContacts(true);
    GameObject* tip = GameObject::Create("Tip", &t->transform());
    auto* tr = tip->AddComponent<SpriteRenderer>();
    tr->SetSprite(Sprite::Create(Paint(8, 8, [](int x, int y) {
        const int dx = 2 * x - 7, dy = 2 * y - 7;
        const int q = dx * dx + dy * dy;
        return q <= 10 ? Color32{255, 255, 220, 255} : q <= 40 ? Color32{255, 120, 80, 200} : Color32{0, 0, 0, 0};
    }), {0.5f, 0.5f}, 16));
    tr->SetSortingOrder(kObjectOrder + 1);
    laser->tip = tip;
    return t;
}

// A laser block: solid, with an input around it; its beams come from the beam template.
GameObject* LaserTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    auto* block = t->AddComponent<LaserBlock>();
    block->beamTemplate = LaserBeamTemplate();  // a template of the same scene as the block's
    block->powerInput = AddInput(*t, "Input", {0, 0}, {kInputArea, kInputArea}, nullptr);
    return t;
}

bool IsPowerDevice(int item) {
    for (int n : {kBulb, kBattery, kButton, kSensor, kConductor, kTimer, kDelay, kAnd, kOr, kNot, kXor, kPoweredArrow})
        if (n == item) return true;
    return false;
}

} // namespace

void RegisterPowerTemplates(ObjectTemplates& templates) {
    templates.Register(kBattery, Battery);
    templates.Register(kBulb, LightBulbTemplate);
    templates.Register(kConductor, ConductorTemplate);
    templates.Register(kButton, ButtonTemplate);
    templates.Register(kSensor, SensorTemplate);
    templates.Register(kTimer, TimerTemplate);
    templates.Register(kDelay, DelayTemplate);
    templates.Register(kAnd, [](const Item& i) { return GateTemplate(i, LogicType::And); });
    templates.Register(kOr, [](const Item& i) { return GateTemplate(i, LogicType::Or); });
    templates.Register(kNot, [](const Item& i) { return GateTemplate(i, LogicType::Not); });
    templates.Register(kXor, [](const Item& i) { return GateTemplate(i, LogicType::Xor); });
    templates.Register(kPoweredArrow, PoweredArrowTemplate);
    templates.Register(kLaser, LaserTemplate);
    templates.RegisterTwoPoint(kPowerLine, PowerLineTemplate);
    templates.Register(kPrizeBox, [](const Item& i) { return SwitchBlockTemplate(i, "Prize Box"); });
    templates.Register(kBrickPrizeBox, [](const Item& i) { return SwitchBlockTemplate(i, "Prize Box"); });
    templates.Register(kEmptyPrizeBox, [](const Item& i) { return SwitchBlockTemplate(i, "Empty Prize Box"); });
    templates.Register(kColorSwitch, [](const Item& i) { return SwitchBlockTemplate(i, "Color Switch"); });
    templates.Register(kColorSwitch2, [](const Item& i) { return SwitchBlockTemplate(i, "Color Switch 2"); });
    templates.Register(kPowerSwitch, [](const Item& i) { return SwitchBlockTemplate(i, "Power Switch"); });
}

void FillPowerTiles(Game& g) {
    g.powerableTiles.clear();
    g.poweredTiles.clear();
    for (int item : {kWire, kPowerArrow}) {
        auto off = CatalogueTile(item);
        g.powerableTiles.push_back(off);
        g.poweredTiles.push_back(off && off->sprite ? TileLike(*off, Lit(*off->sprite)) : nullptr);
    }
    if (g.iconTiles.size() <= static_cast<std::size_t>(PoweredArrow::kPowered)) g.iconTiles.resize(PoweredArrow::kPowered + 1);
    if (auto arrow = CatalogueTile(kArrow); arrow && arrow->sprite) {
        auto orange = Recolored(*arrow->sprite, false, [](Color32 c) { return c.a ? Mix(c, {255, 150, 40, 255}, 0.6f) : c; });
        g.iconTiles[PoweredArrow::kUnpowered] = TileLike(*arrow, orange);
        // The powered form points the other way, as it moves what rides it.
        g.iconTiles[PoweredArrow::kPowered] = TileLike(*arrow, Lit(*orange, true));
    }
}

void DressPowerProxies(std::unordered_map<int, Handle<GameObject>>& proxies) { ShowCatalogueIcons(proxies, IsPowerDevice); }

} // namespace scenes
