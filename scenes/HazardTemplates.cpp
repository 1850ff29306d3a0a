/*
 * Makes the templates of bombs, crushers, pumpkins, eggs, ice and stone makers, snowballs and
 * icicles in code, painting their pictures pixel by pixel. RegisterHazardTemplates hands builder
 * functions to ObjectTemplates by catalogue number, and a builder turns an Item into a template
 * with its colliders, behaviour and child objects wired together. Templates that several objects
 * share are kept in static handles inside the functions and made again when a handle is found
 * empty. FillHazardEffects fills the game's effect list separately, partly by fixed number and
 * partly by name.
 */
#include "scenes/HazardTemplates.h"

#include <cmath>
#include <string>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/objects/fire/FireInput.h"
#include "_Scripts/objects/fire/IceMaker.h"
#include "_Scripts/objects/fire/Icicle.h"
#include "_Scripts/objects/fire/SnowBall.h"
#include "_Scripts/objects/hazards/Bomb.h"
#include "_Scripts/objects/hazards/Explosion.h"
#include "_Scripts/objects/hazards/Pumpkin.h"
#include "_Scripts/objects/hazards/Smoosher.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/play/VisualEffect.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/GameLayers.h"
#include "scenes/PlayTemplates.h"
#include "scenes/ScenePictures.h"

using namespace kvx;

namespace scenes {
namespace {

constexpr int kBomb = 71, kPumpkin = 72, kCrusher = 147, kIceMaker = 145, kStoneMaker = 146, kSnowball = 103, kIcicle = 106;
// The base drawing order; parts that belong behind an object use one less, markings on its front
// one or two more.
constexpr int kObjectOrder = 10;
constexpr int kPixels = 16;

// A kPixels square picture from a painter of (x, y) in pixels, origin lower left.
template <class F>
std::shared_ptr<Sprite> Picture(F&& pixel, int size = kPixels) {
    // The size serves as the pixels per unit too, so a picture is one unit wide whether it has 2,
    // 16 or 32 pixels. An object's local scale is therefore its size in units, which the stubs,
    // faces and arms below rely on.
    auto tex = Paint(size, size, pixel);
    tex->SetFilterMode(FilterMode::Point);
    return Sprite::Create(tex, {0.5f, 0.5f}, static_cast<float>(size));
}

bool InCircle(float x, float y, float cx, float cy, float r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }

SpriteRenderer* Show(GameObject& o, std::shared_ptr<Sprite> s, int order = kObjectOrder) {
    // Templates from PlainPlayTemplate may already have a renderer. Reusing it keeps a single
    // picture on the object instead of two on top of each other.
    auto* r = o.GetComponent<SpriteRenderer>();
    if (!r) r = o.AddComponent<SpriteRenderer>();
    r->SetSprite(std::move(s));
    r->SetSortingOrder(order);
    return r;
}

// A power input on a child that takes power from the cells around it and from sources it touches.
PowerInput* Input(GameObject& device, Vector2 area) {
    // The input sits on a child, so its trigger box stays apart from the device's own collider and
    // can be moved separately, as the powered crusher does.
    GameObject* o = GameObject::Create("Input", &device.transform());
    auto* in = o->AddComponent<PowerInput>();
    in->powerByBlock = true;
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(area);
    box->SetIsTrigger(true);
    box->SetUseFullStaticContacts(true);
    return in;
}

// ---- bombs ----

std::shared_ptr<Sprite> BombFrame(int spark) {
    return Picture([spark](int x, int y) -> Color32 {
        const float fx = x + 0.5f, fy = y + 0.5f;
        // Spark 0 draws none. Frames 1 and 3 have a small yellow one, 2 and 4 a larger orange one,
        // so playing them in order makes it flicker. It is tested first, so it covers the end of
        // the fuse.
        if (spark > 0 && InCircle(fx, fy, 10.5f, 14, spark % 2 ? 1.6f : 2.2f)) return spark % 2 ? Color32{255, 230, 90, 255} : Color32{255, 140, 40, 255};
        if (x == 9 && (y == 12 || y == 13)) return {150, 120, 80, 255};  // the fuse
        if (InCircle(fx, fy, 8, 7, 6)) return InCircle(fx, fy, 6, 9.5f, 1.5f) ? Color32{120, 120, 140, 255} : Color32{40, 40, 50, 255};
        if (x >= 7 && x <= 9 && y >= 11 && y <= 12) return {70, 70, 80, 255};
        return {0, 0, 0, 0};
    });
}

// Adds what the loose and the fused bomb have in common. It adds no collider or PlayObject to the
// bomb itself; those come from the caller.
Bomb* BombParts(GameObject& t, int radius) {
    auto* body = t.AddComponent<RigidBody>();
    body->SetBodyType(RigidBodyType::Dynamic);
    t.SetLayer(GameLayers::Dynamic);
    auto* anim = t.AddComponent<SpriteAnimation>();
    // Writes by index, so the sprites must have room for at least five entries. Frame 0, without a
    // spark, is also the first picture shown below.
    for (int f = 0; f <= 4; ++f) anim->sprites[static_cast<std::size_t>(f)] = BombFrame(f);
    anim->sr = Show(t, anim->sprites[0]);
    t.AddComponent<FireInput>();  // fire and fuse flames light it
    auto* bomb = t.AddComponent<Bomb>();
    bomb->eRadius = radius;
    bomb->fuse = 3;
    bomb->pi = Input(t, {1.2f, 1.2f});
    GameObject* light = GameObject::Create("Light", &t.transform());
    Show(*light, Picture([](int x, int y) -> Color32 {
        const float d = std::hypot(x - 15.5f, y - 15.5f) / 16.0f;
        // The glow fades with the square of the distance: alpha is near 120 in the middle and 30
        // halfway out. The test for d < 1 is needed because the square would rise again beyond the
        // rim and tint the corners.
        return d < 1 ? Color32{255, 200, 120, static_cast<std::uint8_t>((1 - d) * (1 - d) * 120)} : Color32{0, 0, 0, 0};
    }, 32), kObjectOrder - 1);
    light->transform().SetLocalScale({2, 2, 1});
    light->SetActive(false);
    bomb->light = light;
    return bomb;
}

// The fused variant: it sits in its cell (the fuse burns towards it) with a stub on each fuse side.
GameObject* FusedBombTemplate(const Item& item) {
    GameObject* t = GameObject::CreateTemplate("Fused Bomb");
    Bomb* bomb = BombParts(*t, 1);
    // BombParts has made the body dynamic; this must come after it, or the bomb would fall out of
    // its cell.
    t->GetComponent<RigidBody>()->SetBodyType(RigidBodyType::Kinematic);
    auto* box = t->AddComponent<BoxCollider>();
    box->SetSize({0.8f, 0.8f});
    // This template does not start from PlainPlayTemplate, so it adds its collider and PlayObject
    // by hand.
    auto* po = t->AddComponent<PlayObject>();
    po->spawnOffset = {item.spawnOffset.x, item.spawnOffset.y, 0};
    po->spawned = true;
    // The picture is a single colour and one unit wide, so the scale is the stub's size. Centred
    // at 0.4 with a length of 0.35, a stub reaches from 0.225 to 0.575, just over the cell's edge
    // at 0.5.
    auto stub = [&](const char* name, Vector2 at, Vector2 size) {
        GameObject* s = GameObject::Create(name, &t->transform());
        s->transform().SetLocalPosition({at.x, at.y, 0});
        s->transform().SetLocalScale({size.x, size.y, 1});
        Show(*s, Picture([](int, int) { return Color32{150, 120, 80, 255}; }, 2), kObjectOrder - 1);
        s->SetActive(false);
        return s;
    };
    bomb->fuseUp = stub("Fuse Up", {0, 0.4f}, {0.15f, 0.35f});
    bomb->fuseDown = stub("Fuse Down", {0, -0.4f}, {0.15f, 0.35f});
    bomb->fuseLeft = stub("Fuse Left", {-0.4f, 0}, {0.35f, 0.15f});
    bomb->fuseRight = stub("Fuse Right", {0.4f, 0}, {0.35f, 0.15f});
    return t;
}

GameObject* BombTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    // A box of 0.8 leaves 0.1 free on each side of a cell.
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetSize({0.8f, 0.8f});
    Bomb* bomb = BombParts(*t, 1);
    // All loose bombs share one fused template. It takes its spawn offset from whichever item was
    // passed when it was made.
    static Handle<GameObject> fused;
    if (!fused.get()) fused = FusedBombTemplate(item);
    bomb->attachedBomb = fused;
    return t;
}

// ---- crushers ----

std::shared_ptr<Sprite> CrusherFace(bool lit) {
    return Picture([lit](int x, int y) -> Color32 {
        // Columns 1, 4, 7, 10 and 13 of the two lowest rows stay clear, which leaves teeth two
        // pixels wide between them.
        if (y <= 1 && x % 3 != 1) return {200, 205, 215, 255};  // teeth
        if (y <= 1) return {0, 0, 0, 0};
        if (x == 0 || x == 15 || y == 2 || y == 15) return {60, 65, 75, 255};
        if ((x == 4 || x == 11) && (y == 9 || y == 10)) return lit ? Color32{255, 80, 60, 255} : Color32{30, 30, 35, 255};
        return (x + y) % 7 == 0 ? Color32{110, 115, 125, 255} : Color32{130, 135, 145, 255};
    });
}

GameObject* CrusherTemplate(const Item& item, bool powered) {
    // Without a play object name in the item, the template is named after its type.
    GameObject* t = GameObject::CreateTemplate(item.playObject.empty() ? item.type : item.playObject);
    t->SetLayer(GameLayers::Smoosher);
    t->SetTag("Ground");
    auto* po = t->AddComponent<PlayObject>();
    // Two cells wide and high, hanging from the placed cell's top.
    po->spawnOffset = {0.5f, 0, 0};
    po->solid = true;
    auto* body = t->AddComponent<RigidBody>();
    body->SetBodyType(RigidBodyType::Dynamic);
    // The body is dynamic but has no weight of its own, so gravity does not pull the crusher down.
    body->SetGravityScale(0);
    body->SetMass(50);
    auto* box = t->AddComponent<BoxCollider>();
    // Slightly narrower than its two cells: 0.05 stays free on each side, so it does not scrape
    // along the blocks next to it.
    box->SetSize({1.9f, 2});
    GameObject* face = GameObject::Create("Face", &t->transform());
    // Only the face child is scaled to two units. The root keeps scale 1, so the collider and the
    // input keep the sizes given here.
    face->transform().SetLocalScale({2, 2, 1});
    auto* c = t->AddComponent<Smoosher>();
    // A crusher that needs no power shows the lit eyes from the start; a powered one starts dark
    // and gets both faces to switch between.
    c->sr = Show(*face, CrusherFace(!powered));
    c->needPower = powered;
    if (powered) {
        c->onSprite = CrusherFace(true);
        c->offSprite = CrusherFace(false);
        c->leftInput = Input(*t, {0.6f, 0.6f});
        c->leftInput->transform().SetLocalPosition({0, 0.5f, 0});
    }
    GameObject* arm = GameObject::Create("Arm", &t->transform());
    Show(*arm, Picture([](int x, int) -> Color32 { return x % 4 == 0 ? Color32{70, 70, 80, 255} : Color32{100, 100, 110, 255}; }, 4),
         kObjectOrder - 1);
    // A y scale of 0 hides the arm at first. Its picture is one unit high, so the y scale the
    // behaviour sets is the arm's length.
    arm->transform().SetLocalScale({0.7f, 0, 1});
    c->stretcher = arm;
    return t;
}

// ---- pumpkins and eggs ----

std::shared_ptr<Sprite> Crack(int life) {
    return Picture([life](int x, int y) -> Color32 {
        // Life 3 gives depth 0 and an empty picture, life 2 a crack over rows 11 to 14, life 1
        // over 8 to 14 and life 0 over 5 to 14.
        const int depth = 3 - life;  // more of the crack shows as life runs out
        if (depth <= 0) return {0, 0, 0, 0};
        // The crack jumps between columns 7 and 9 every two rows, which makes the zigzag.
        const int cx = 8 + ((y / 2) % 2 ? 1 : -1);
        if (x == cx && y >= 14 - depth * 3 && y <= 14) return {60, 40, 30, 255};
        return {0, 0, 0, 0};
    });
}

GameObject* Remains(const char* name, Color32 color) {
    GameObject* t = GameObject::CreateTemplate(name);
    // A flat puddle three rows high, with bumps of two more rows at columns 4, 9 and 12.
    Show(*t, Picture([color](int x, int y) -> Color32 {
        return (y <= 2 && x >= 2 && x <= 13) || (y <= 4 && (x == 4 || x == 9 || x == 12)) ? color : Color32{0, 0, 0, 0};
    }), kObjectOrder - 1);
    auto* fx = t->AddComponent<VisualEffect>();
    fx->lifeSpan = 3;
    return t;
}

// Pumpkin and egg share one behaviour and differ in picture, life, remains and cracks.
GameObject* PumpkinLike(const Item& item, bool egg) {
    GameObject* t = PlainPlayTemplate(item);
    t->SetLayer(GameLayers::Dynamic);
    auto* body = t->AddComponent<RigidBody>();
    body->SetBodyType(RigidBodyType::Dynamic);
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetSize({0.85f, 0.8f});
    const Color32 shell = egg ? Color32{245, 240, 225, 255} : Color32{240, 140, 40, 255};
    Show(*t, Picture([egg, shell](int x, int y) -> Color32 {
        const float fx = x + 0.5f, fy = y + 0.5f;
        if (!egg && x >= 7 && x <= 8 && y >= 12) return {90, 130, 40, 255};  // stalk
        // The egg is an ellipse 6 to each side and 7 up and down, the pumpkin a circle of radius
        // 6.5.
        const bool inside = egg ? ((fx - 8) * (fx - 8) / 36 + (fy - 7) * (fy - 7) / 49 <= 1) : InCircle(fx, fy, 8, 6.5f, 6.5f);
        if (!inside) return {0, 0, 0, 0};
        if (!egg && (x == 5 || x == 10)) return {210, 110, 30, 255};
        return shell;
    }));
    t->AddComponent<FireInput>();  // fire cooks it
    auto* p = t->AddComponent<Pumpkin>();
    p->isEgg = egg;
    p->life = egg ? 3 : 1;
    // The first call makes all three remains, whichever kind it builds, and later templates share
    // them.
    static Handle<GameObject> pumpkinSludge, eggSludge, cooked;
    if (!pumpkinSludge.get()) pumpkinSludge = Remains("Pumpkin Sludge", {230, 130, 40, 255});
    if (!eggSludge.get()) eggSludge = Remains("Egg Sludge", {250, 250, 235, 255});
    if (!cooked.get()) cooked = Remains("Cooked Egg", {250, 200, 60, 255});
    p->sludge = egg ? eggSludge : pumpkinSludge;
    // The field called eggSludge takes the cooked egg; the raw egg's puddle goes into sludge
    // above. It is set for pumpkins as well.
    p->eggSludge = cooked;
    GameObject* spots = GameObject::Create("Spots", &t->transform());
    p->colorSpots = Show(*spots, Picture([](int x, int y) -> Color32 {
        return (x == 4 && y == 5) || (x == 11 && y == 8) || (x == 7 && y == 3) ? Color32{255, 255, 255, 255} : Color32{0, 0, 0, 0};
    }), kObjectOrder + 1);
    p->colorSpots->SetColor({1, 1, 1, 0});  // shown in the inner object's colour
    if (egg) {
        // The index in the list is the life left, so it needs one picture for each value from 0 to
        // the egg's 3. The last, for full life, is blank and is the one shown first.
        for (int life = 0; life <= 3; ++life) p->crackSprites.push_back(Crack(life));
        GameObject* crack = GameObject::Create("Crack", &t->transform());
        p->crack = Show(*crack, p->crackSprites.back(), kObjectOrder + 2);
    }
    return t;
}

// ---- ice ----

GameObject* MakerTemplate(const Item& item, bool stone) {
    GameObject* t = PlainPlayTemplate(item);
    t->SetLayer(GameLayers::MovingSpawner);
    // As a trigger the maker blocks nothing that passes through its cell.
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetIsTrigger(true);
    auto* body = t->AddComponent<RigidBody>();
    body->SetBodyType(RigidBodyType::Kinematic);
    // Relies on PlainPlayTemplate having added a PlayObject; there is no null check here.
    t->GetComponent<PlayObject>()->canMove = true;
    t->AddComponent<IceMaker>()->stone = stone;
    return t;
}

GameObject* SnowballTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    t->SetLayer(GameLayers::Dynamic);
    // The square box gives way to a circle, so the ball can roll. Its radius of 0.4 fits the
    // painted one, 6.5 / 16, about 0.41.
    if (auto* box = t->GetComponent<BoxCollider>()) Destroy(box);
    t->AddComponent<RigidBody>()->SetBodyType(RigidBodyType::Dynamic);
    t->AddComponent<CircleCollider>()->SetRadius(0.4f);
    Show(*t, Picture([](int x, int y) -> Color32 {
        const float fx = x + 0.5f, fy = y + 0.5f;
        if (!InCircle(fx, fy, 8, 8, 6.5f)) return {0, 0, 0, 0};
        return InCircle(fx, fy, 6, 10, 2) ? Color32{255, 255, 255, 255} : Color32{225, 235, 245, 255};
    }));
    t->AddComponent<FireInput>();  // fire bursts it
    t->AddComponent<SnowBall>();
    return t;
}

// The icicle hangs from its holder, a placed object of its own, and grows out of it.
GameObject* IcicleTemplate(const Item& item) {
    // The holder is what gets returned and placed. Its own picture is switched off and its box
    // made a trigger, so only the icicle below it is seen and solid.
    GameObject* holder = PlainPlayTemplate(item);
    if (auto* r = holder->GetComponent<SpriteRenderer>()) r->SetEnabled(false);
    if (auto* box = holder->GetComponent<BoxCollider>()) box->SetIsTrigger(true);
    GameObject* t = GameObject::Create("Icicle", &holder->transform());
    t->SetLayer(GameLayers::Dynamic);
    auto* body = t->AddComponent<RigidBody>();
    body->SetBodyType(RigidBodyType::Dynamic);
    // A dynamic body would fall at once; with everything frozen it hangs still until the
    // constraints are lifted.
    body->SetConstraints(RigidBodyConstraints::FreezeAll);
    auto* solid = t->AddComponent<BoxCollider>();
    solid->SetSize({0.4f, 0.9f});
    auto* hurt = t->AddComponent<BoxCollider>();
    // The trigger is 0.05 taller than the solid box, so it sticks out 0.025 at the tip and the
    // top, but is narrower by 0.05 on each side. Something that meets the tip reaches the trigger
    // first, while something at the side meets the solid box.
    hurt->SetSize({0.3f, 0.95f});
    hurt->SetIsTrigger(true);
    t->AddComponent<FireInput>();  // fire shatters it once grown
    auto* ice = t->AddComponent<Icicle>();
    ice->solidCol = solid;
    ice->growSpeed = 0.5f;
    ice->detectDist = 1.2f;
    ice->shatter = true;
    ice->shake = true;
    ice->sr = Show(*t, Picture([](int x, int y) -> Color32 {
        // The tip in row 0 is two pixels wide; row 15, where half is 5.3, is ten wide.
        const float half = 0.5f + y * 0.32f;  // narrow at the tip
        if (std::fabs(x + 0.5f - 8) > half) return {0, 0, 0, 0};
        return x < 8 ? Color32{200, 240, 255, 255} : Color32{150, 210, 245, 255};
    }));
    return holder;
}

} // namespace

GameObject* PoweredCrusherTemplate(const Item& item) { return CrusherTemplate(item, true); }
GameObject* EggTemplate(const Item& item) { return PumpkinLike(item, true); }

GameObject* DroppedBombTemplate() {
    static Handle<GameObject> made;
    // Made on first use and kept. If the catalogue has no bomb entry the result is null, and the
    // next call tries again.
    if (!made.get())
        if (const Item* item = GameVar::GetItem(kBomb)) made = BombTemplate(*item);
    return made.get();
}

void RegisterHazardTemplates(ObjectTemplates& templates) {
    templates.Register(kBomb, BombTemplate);
    // The lambdas fix the extra flag, since a registered builder takes only the item.
    templates.Register(kPumpkin, [](const Item& i) { return PumpkinLike(i, false); });
    templates.Register(kCrusher, [](const Item& i) { return CrusherTemplate(i, false); });
    templates.Register(kIceMaker, [](const Item& i) { return MakerTemplate(i, false); });
    templates.Register(kStoneMaker, [](const Item& i) { return MakerTemplate(i, true); });
    templates.Register(kSnowball, SnowballTemplate);
    templates.Register(kIcicle, IcicleTemplate);
}

void FillHazardEffects(Game& g) {
    // Makes slot 0 available in an empty list; entries that are already there stay.
    if (g.vEffects.empty()) g.vEffects.resize(1);
    GameObject* boom = GameObject::CreateTemplate("Explosion");
    Show(*boom, Picture([](int x, int y) -> Color32 {
        const float d = std::hypot(x - 7.5f, y - 7.5f);
        if (d > 7.5f) return {0, 0, 0, 0};
        // Three rings from the middle outwards: pale up to 3.5 pixels, orange up to 5.5, red up to
        // the rim at 7.5, each more transparent than the one inside it.
        return d < 3.5f ? Color32{255, 245, 180, 255} : d < 5.5f ? Color32{255, 170, 50, 240} : Color32{220, 80, 30, 210};
    }), 30);
    boom->transform().SetLocalScale({1.1f, 1.1f, 1});
    auto* fx = boom->AddComponent<VisualEffect>();
    fx->lifeSpan = 0.3f;
    fx->growth = 1.2f;
    boom->AddComponent<Explosion>();
    g.vEffects[Bomb::kExplosionEffect] = boom;
    // Snow bursting from a snowball and shards of a shattering icicle.
    auto burst = [&](int number, const char* name, Color32 color, float size) {
        // Grows the list just far enough to write by index: number 5 needs six entries. Slots
        // skipped on the way stay empty.
        if (g.vEffects.size() <= static_cast<std::size_t>(number)) g.vEffects.resize(static_cast<std::size_t>(number) + 1);
        GameObject* t = GameObject::CreateTemplate(name);
        Show(*t, Picture([color](int x, int y) -> Color32 {
            // Two slanted patterns, one pixel in 11 and one in 17, overlap to look random.
            // Together they colour about one pixel in seven, cut to a circle by the next line.
            const bool flake = (x * 7 + y * 3) % 11 == 0 || (x * 5 + y * 13) % 17 == 0;
            return flake && std::hypot(x - 7.5f, y - 7.5f) < 7.5f ? color : Color32{0, 0, 0, 0};
        }), 30);
        t->transform().SetLocalScale({size, size, 1});
        auto* e = t->AddComponent<VisualEffect>();
        e->lifeSpan = 0.45f;
        e->growth = 1.2f;
        e->spinSpeed = 90;
        g.vEffects[static_cast<std::size_t>(number)] = t;
    };
    burst(SnowBall::kSnowEffect, "Snow Burst", {250, 252, 255, 255}, 0.9f);
    burst(Icicle::kShatterEffect, "Ice Shards", {180, 230, 255, 255}, 0.8f);
    // The pieces a bombed block leaves, by the name its catalogue entry gives.
    const struct {
        const char* name;
        Color32 color;
    } pieces[] = {{"Effects/StoneBreak", {150, 150, 150, 255}}, {"Effects/BrickBreak", {180, 90, 50, 255}}, {"Effects/IceShatter", {170, 225, 255, 255}}};
    for (const auto& piece : pieces) {
        GameObject* t = GameObject::CreateTemplate(piece.name);
        const Color32 c = piece.color;
        // A checkerboard of 3 x 3 tiles where each coloured tile loses its first row and column,
        // which leaves separate chips of 2 x 2 pixels.
        Show(*t, Picture([c](int x, int y) -> Color32 { return (x / 3 + y / 3) % 2 && (x % 3) && (y % 3) ? c : Color32{0, 0, 0, 0}; }), 29);
        auto* e = t->AddComponent<VisualEffect>();
        e->lifeSpan = 0.4f;
        e->growth = 1.5f;
        e->spinSpeed = 200;
        // These are appended after the numbered slots have been filled, because a later write by
        // number could otherwise replace one. Their position is not fixed, so they have to be
        // found by name, and each further call for the same game adds three more.
        g.vEffects.emplace_back(t);
    }
}

} // namespace scenes
