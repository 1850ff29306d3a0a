/*
 * Builds the fluids out of painted textures, triggers and effectors. Flood makes one wide body
 * with its waves, and BuildFluidBodies calls it once for each fluid of the PlayMode;
 * AddFluidMapBodies puts the same Water component on tile maps instead. The placed objects are
 * registered as builders by item number, with FallTemplate serving three falling fluids that
 * differ in type and colour. Type names such as "Water" and "Lava" are repeated as strings across
 * these functions, so a renamed fluid has to change in each place.
 */
#include "scenes/FluidTemplates.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/data/AssetCatalogue.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/objects/fluids/Faucet.h"
#include "_Scripts/objects/fluids/FloatingLog.h"
#include "_Scripts/objects/fluids/Vapor.h"
#include "_Scripts/objects/fluids/Water.h"
#include "_Scripts/objects/fluids/WaterFall.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BuoyancyEffector.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tilemap/Tile.h"
#include "engine/tilemap/Tilemap.h"
#include "scenes/GameLayers.h"
#include "scenes/PlayTemplates.h"
#include "scenes/ScenePictures.h"
#include "scenes/TemplateParts.h"

using namespace kvx;

namespace scenes {
namespace {

constexpr int kFluidOrder = 10;
constexpr int kObjectOrder = 10;
constexpr int kFaucet = 78, kWaterfall = 142, kLavafall = 200, kAcidDrip = 201, kSteamCloud = 120, kLog = 143;
constexpr int kPoison = 141;
constexpr int kPlacedFire = 148, kFireBarrel = 149, kFireSensor = 155;  // fire's, dressed here too
constexpr float kFloodWidth = 80, kFloodDepth = 40;  // units: wider than any view
constexpr float kWavePeriod = 2.5f;                   // the pattern repeats with the body's wrap
constexpr int kWavePixels = 16;                       // per period
constexpr float kLogDensity = 0.2f;                   // of the fluid's: floats mostly above it

// Each channel stops at 1 and alpha stays as it was, so a lighter band is as see-through as the
// body around it.
Color Lighter(Color c, float by) { return {std::min(1.0f, c.r + by), std::min(1.0f, c.g + by), std::min(1.0f, c.b + by), c.a}; }

// Frame `f` of `count` of the surface: a crest that travels one period over the frames.
std::shared_ptr<Sprite> WaveFrame(Color body, int f, int count) {
    // 80 / 2.5 gives 32 whole periods of 16 pixels, a strip 512 pixels wide. At 16 / 2.5 = 6.4
    // pixels a unit that is 80 units again, the width of the flood. A width that is no multiple of
    // the period would cut the last wave short.
    const int w = static_cast<int>(kFloodWidth / kWavePeriod) * kWavePixels, h = 6;
    const float phase = static_cast<float>(f) / static_cast<float>(count);
    const Color crest = Lighter(body, 0.35f);
    auto tex = Paint(w, h, [&](int x, int y) {
        // The phase stays below 1, since frame `count` would equal frame 0 and the loop would show
        // it twice. With five frames the crest moves 16 / 5 = 3.2 pixels a frame towards lower x.
        const float t = static_cast<float>(x % kWavePixels) / kWavePixels + phase;
        // The edge runs from 0.5 to 4.5, and the light crest reaches one pixel above it. The
        // highest painted row is therefore 5, which just fits the height of 6.
        const float top = 2.5f + 2.0f * std::sin(t * 6.2831853f);
        if (static_cast<float>(y) > top + 1) return Color32{0, 0, 0, 0};
        return Color32(static_cast<float>(y) > top - 1 ? crest : body);
    });
    tex->SetFilterMode(FilterMode::Point);
    return Sprite::Create(tex, {0.5f, 0.0f}, kWavePixels / kWavePeriod);
}

// Frame `f` of the body: faint bands that drift down with the frames.
std::shared_ptr<Sprite> BodyFrame(Color body, int f, int count) {
    const Color band = Lighter(body, 0.06f);
    // One band of 4 rows in every 16. The shift is a whole number of rows: eight frames move one
    // row each, six frames give 0, 1, 2, 4, 5 and 6. The max keeps a count of 0 from dividing by
    // zero.
    auto tex = Paint(8, 64, [&](int, int y) { return Color32(((y + f * 8 / std::max(1, count)) / 4) % 4 == 0 ? band : body); });
    tex->SetFilterMode(FilterMode::Point);
    // At 1.6 pixels a unit, 8 by 64 pixels become 5 by 40 units. The depth equals kFloodDepth, the
    // width is stretched by Flood, and the pivot at the top lets the body hang from the surface.
    return Sprite::Create(tex, {0.5f, 1.0f}, 1.6f);
}

// Frames beyond the slots of the animation are dropped. `frames` must hold what `first` shows as
// well, because `first` is given to the renderer alone.
SpriteAnimation* Animated(GameObject& o, std::shared_ptr<Sprite> first, std::vector<std::shared_ptr<Sprite>> frames, int order) {
    auto* r = o.AddComponent<SpriteRenderer>();
    r->SetSprite(std::move(first));
    r->SetSortingOrder(order);
    auto* a = o.AddComponent<SpriteAnimation>();
    for (std::size_t i = 0; i < frames.size() && i < a->sprites.size(); ++i) a->sprites[i] = frames[i];
    a->sr = r;
    return a;
}

// The object's own origin is the surface: the body hangs below it, the waves stand on it, and the
// trigger and the buoyancy level are set to match. Moving one of them alone would part the picture
// from the physics.
Water* Flood(const char* type, Color body, int frames, bool bodyFrames, bool floats, Handle<Camera> cam, Transform& grid) {
    GameObject* o = GameObject::Create(type);
    o->SetLayer(GameLayers::Water);
    o->SetTag("Water");
    auto* w = o->AddComponent<Water>();
    w->type = type;
    w->camera = cam;
    w->grid = &grid;

    GameObject* bodyObj = GameObject::Create("Body", &o->transform());
    // The body picture is 5 units wide, so a scale of 80 / 5 = 16 spreads it over the whole flood.
    bodyObj->transform().SetLocalScale({kFloodWidth / 5, 1, 1});
    std::vector<std::shared_ptr<Sprite>> bodies;
    // Without bodyFrames a single still picture is painted and only the waves move.
    for (int f = 0; f < (bodyFrames ? frames : 1); ++f) bodies.push_back(BodyFrame(body, f, frames));
    Animated(*bodyObj, bodies.front(), bodies, kFluidOrder + 1);
    w->waterBody = bodyObj;

    GameObject* waves = GameObject::Create("Waves", &o->transform());
    // Sunk by 0.1 so that the strip overlaps the body and no gap shows along the surface.
    waves->transform().SetLocalPosition({0, -0.1f, 0});
    std::vector<std::shared_ptr<Sprite>> crests;
    for (int f = 0; f < frames; ++f) crests.push_back(WaveFrame(body, f, frames));
    Animated(*waves, crests.front(), crests, kFluidOrder + 2);
    w->waterWaves = waves;

    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize({kFloodWidth, kFloodDepth});
    // A box is centred on its offset: 20 units down with a depth of 40 puts its top edge at 0, the
    // same height as surfaceLevel.
    box->SetOffset({0, -kFloodDepth / 2});
    box->SetIsTrigger(true);
    w->collider = box;
    if (floats) {
        // Logs ride the surface; nothing floats in quicksand.
        box->SetUsedByEffector(true);
        auto* b = o->AddComponent<BuoyancyEffector>();
        b->surfaceLevel = 0;
        b->density = 1;
        b->linearDrag = 4;
        b->angularDrag = 4;
        // Buoyancy works on the Dynamic layer alone, which is why LogTemplate moves the log there.
        b->SetColliderMask(1u << GameLayers::Dynamic);
    }
    o->SetActive(false);
    return w;
}

// Gives null for an unknown item, and the caller skips it. `top` picks the surface tile, otherwise
// the tile from the middle of the fluid.
std::shared_ptr<TileBase> ItemTile(int item, bool top) {
    const Item* it = GameVar::GetItem(item);
    if (!it) return nullptr;
    return AssetCatalogue::Tiles().MakeTile(top ? it->tileSet.fullTM : it->tileSet.fullMM);
}

std::shared_ptr<Sprite> PictureOf(GameObject& t) {
    const auto* r = t.GetComponent<SpriteRenderer>();
    return r ? r->sprite() : nullptr;
}

// The item has one picture, so the one for the closed state is made here as a grey copy. Without a
// picture both states stay empty.
GameObject* FaucetTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetIsTrigger(true);
    auto* f = t->AddComponent<Faucet>();
    f->onSprite = PictureOf(*t);
    if (f->onSprite) {
        const Sprite& s = *f->onSprite;
        const auto& tex = s.texture();
        const Rect r = s.rect();
        auto off = Paint(static_cast<int>(r.width), static_cast<int>(r.height), [&](int x, int y) {
            // The sprite may be a part of a larger texture, so the corner of its rect is added to
            // each position read.
            Color32 c = tex->GetPixel32(static_cast<int>(r.x) + x, static_cast<int>(r.y) + y);
            // The weights 3, 5 and 2 add up to 10, so white stays at 255 and the result fits a
            // byte. A colour of 200, 100, 50 becomes (600 + 500 + 100) / 10 = 120.
            const auto grey = static_cast<std::uint8_t>((c.r * 3 + c.g * 5 + c.b * 2) / 10);
            return Color32{grey, grey, grey, c.a};
        });
        off->SetFilterMode(tex->filterMode());
        // The same pivot and scale as the original keep the picture in place when the two are
        // swapped.
        f->offSprite = Sprite::Create(off, s.pivot(), s.pixelsPerUnit());
    }
    f->powerInput = AddPowerInput(*t, "Input", {0, 0}, {1.2f, 1.2f});  // a trigger a little over its cell
    return t;
}

// A column that pours from the top of its cell: the picture on a child, the trigger two
// levels down (pivot, then the scaled trigger hanging from the cell's top).
GameObject* FallTemplate(const Item& item, const char* type, Color color) {
    GameObject* t = GameObject::CreateTemplate(item.playObject);
    auto* po = t->AddComponent<PlayObject>();
    po->spawnOffset = {item.spawnOffset.x, item.spawnOffset.y, 0};
    auto* fall = t->AddComponent<WaterFall>();
    fall->type = type;
    GameObject* pic = GameObject::Create("Column", &t->transform());
    std::vector<std::shared_ptr<Sprite>> frames;
    for (int f = 0; f < 4; ++f) {
        const Color light = Lighter(color, 0.2f);
        auto tex = Paint(16, 16, [&](int x, int y) {
            const bool streak = ((x / 3) + (y + 4 * (3 - f)) / 4) % 3 == 0;
            return Color32(x == 0 || x == 15 ? Color{color.r, color.g, color.b, 0} : streak ? light : color);
        });
        tex->SetFilterMode(FilterMode::Point);
        // Repeat wrapping goes with the tiled draw mode below: a longer column repeats the picture
        // instead of stretching it.
        tex->SetWrapMode(TextureWrapMode::Repeat);
        frames.push_back(Sprite::Create(tex, {0.5f, 0.5f}, 16));
    }
    SpriteAnimation* a = Animated(*pic, frames.front(), frames, kObjectOrder);
    auto* r = pic->GetComponent<SpriteRenderer>();
    r->SetDrawMode(SpriteDrawMode::Tiled);
    r->SetSize({1, 1});
    fall->sprite = r;
    fall->sa = a;
    GameObject* pivot = GameObject::Create("Pivot", &t->transform());
    // The pivot sits on the top edge of the cell and the box hangs from it, from 0 down to -1.
    // Scaling the trigger in y then lengthens it downwards while its top stays put.
    pivot->transform().SetLocalPosition({0, 0.5f, 0});
    GameObject* trig = GameObject::Create("Trigger", &pivot->transform());
    auto* box = trig->AddComponent<BoxCollider>();
    box->SetSize({0.8f, 1});
    box->SetOffset({0, -0.5f});
    box->SetIsTrigger(true);
    box->SetUseFullStaticContacts(true);
    trig->SetLayer(GameLayers::Water);
    // This component sits beside the collider on the child and leads back to the WaterFall on the
    // root.
    trig->AddComponent<WaterFallColumn>()->owner = fall;
    fall->colliderObject = trig;
    return t;
}

GameObject* SteamTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetIsTrigger(true);
    auto* a = t->AddComponent<SpriteAnimation>();
    a->sr = t->GetComponent<SpriteRenderer>();
    if (auto pic = PictureOf(*t)) {
        a->sprites[0] = pic;
        // The same picture with a lower pivot is drawn higher. For an item pivoted at its centre
        // the step is a twentieth of its height, which makes the cloud bob between the two frames.
        a->sprites[1] = Sprite::Create(pic->texture(), pic->rect(), {0.5f, 0.45f}, pic->pixelsPerUnit());
    }
    t->AddComponent<Vapor>();
    return t;
}

GameObject* LogTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    t->SetLayer(GameLayers::Dynamic);
    auto* box = t->GetComponent<BoxCollider>();
    if (box) box->SetSize({0.95f, 0.95f});
    auto* body = t->AddComponent<RigidBody>();
    body->SetUseAutoMass(false);
    // The mass follows from density and area: 0.2 * 0.95 * 0.95 = 0.1805. Against a fluid density
    // of 1 the log balances with about a fifth of its box under the surface. Automatic mass is
    // turned off first so that this value holds.
    body->SetMass(kLogDensity * 0.95f * 0.95f);
    // The log can only rise and sink; it neither drifts sideways nor turns.
    body->SetConstraints(RigidBodyConstraints::FreezePositionX | RigidBodyConstraints::FreezeRotation);
    t->GetComponent<PlayObject>()->solid = true;
    t->AddComponent<FloatingLog>();
    return t;
}

} // namespace

void BuildFluidBodies(PlayMode& pm, Handle<Camera> cam, Transform& grid) {
    pm.water = Flood("Water", {0.2f, 0.45f, 0.95f, 0.55f}, 5, false, true, cam, grid);
    pm.lava = Flood("Lava", {0.95f, 0.35f, 0.05f, 0.9f}, 5, false, true, cam, grid);
    pm.acid = Flood("Acid", {0.45f, 0.9f, 0.15f, 0.7f}, 6, true, true, cam, grid);
    pm.poison = Flood("Poison", {0.55f, 0.2f, 0.7f, 0.7f}, 6, true, true, cam, grid);
    pm.quicksand = Flood("Quicksand", {0.8f, 0.68f, 0.4f, 0.92f}, 8, true, false, cam, grid);
}

void AddFluidMapBodies(const std::vector<Handle<Tilemap>>& maps, Transform& grid) {
    const char* types[3] = {"Water", "Lava", "Quicksand"};
    // The position in the list decides the fluid, so an empty handle must keep its place. Maps
    // after the third are ignored.
    for (std::size_t i = 0; i < maps.size() && i < 3; ++i) {
        Tilemap* map = maps[i].get();
        if (!map) continue;
        auto* w = map->gameObject().AddComponent<Water>();
        w->type = types[i];
        w->isTilemap = true;
        w->grid = &grid;
        // Poison shares the water map, so its surface and middle tiles are listed for telling the
        // two apart.
        if (i == 0)
            for (bool top : {true, false})
                if (auto tile = ItemTile(kPoison, top)) w->poisonTiles.push_back(tile);
    }
}

void DressFluidProxies(std::unordered_map<int, Handle<GameObject>>& proxies) {
    for (int number : {kFaucet, kWaterfall, kLavafall, kAcidDrip, kSteamCloud, kLog, kPlacedFire, kFireBarrel, kFireSensor}) {
        auto found = proxies.find(number);
        GameObject* proxy = found == proxies.end() ? nullptr : found->second.get();
        const Item* it = GameVar::GetItem(number);
        // A proxy keeps its former look when it, its item or the item's picture cannot be found.
        if (!proxy || !it || it->icon.empty() || !AssetCatalogue::Find(it->icon + ".png")) continue;
        auto tex = AssetCatalogue::LoadTexture(it->icon);
        auto* r = proxy->GetComponentInChildren<SpriteRenderer>(true);
        if (!tex || !r) continue;
        // Taking the width as pixels per unit makes a picture of any size one unit wide. The white
        // tint below then lets its own colours through.
        r->SetSprite(Sprite::Create(tex, {0.5f, 0.5f}, static_cast<float>(tex->width())));
        r->SetColor(Color::white());
    }
}

void RegisterFluidTemplates(ObjectTemplates& templates) {
    // A builder receives nothing but the item, so the lambdas below add the type and colour that
    // FallTemplate needs.
    templates.Register(kFaucet, FaucetTemplate);
    templates.Register(kWaterfall, [](const Item& i) { return FallTemplate(i, "Water", {0.3f, 0.55f, 1, 0.75f}); });
    templates.Register(kLavafall, [](const Item& i) { return FallTemplate(i, "Lava", {1, 0.4f, 0.05f, 0.95f}); });
    templates.Register(kAcidDrip, [](const Item& i) { return FallTemplate(i, "Acid", {0.45f, 0.95f, 0.15f, 0.85f}); });
    templates.Register(kSteamCloud, SteamTemplate);
    templates.Register(kLog, LogTemplate);
}

} // namespace scenes
