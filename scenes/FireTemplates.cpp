/*
 * Builds the things that burn or react to fire, as templates put together component by component.
 * FireObject gives a game object the shared flame pictures, a trigger and a Fire, and its callers
 * then set how that fire behaves: where it reaches, how strong it is, whether it spreads. The
 * burning cell and the fuse flame go straight to the PlayMode, while the placed fire, the barrel
 * and the sensor are registered as builder functions under their item numbers.
 */
#include "scenes/FireTemplates.h"

#include <cmath>

#include "_Scripts/data/Item.h"
#include "_Scripts/objects/fire/Fire.h"
#include "_Scripts/objects/fire/FireBarrel.h"
#include "_Scripts/objects/fire/FireInput.h"
#include "_Scripts/objects/power/PowerSource.h"
#include "_Scripts/objects/power/Sensor.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/play/VisualEffect.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/PlayTemplates.h"
#include "scenes/ScenePictures.h"

using namespace kvx;

namespace scenes {
namespace {

constexpr int kFireOrder = 12;
constexpr int kPlacedFire = 148, kFireBarrel = 149, kFireSensor = 155;
constexpr int kPlacedFireStrength = 4;
constexpr float kBarrelInterval = 1.5f, kBarrelFlameInterval = 0.1f;

// Four frames of a flickering flame, 16 pixels a cell.
const std::vector<std::shared_ptr<Sprite>>& FlameFrames() {
    // Painted on the first call and then kept, so the fire objects share the same four sprites.
    static const std::vector<std::shared_ptr<Sprite>> frames = [] {
        std::vector<std::shared_ptr<Sprite>> out;
        for (int f = 0; f < 4; ++f) {
            auto tex = Paint(16, 16, [&](int x, int y) {
                // The centre line sways with height and frame: in row 0 it stands at 7.5 in frame
                // 0 and at about 8.7 in frame 1. Four steps of 1.6 make 6.4, close to a full turn
                // of 6.28, so the last frame leads back to the first with hardly a jump.
                const float cx = 7.5f + std::sin(static_cast<float>(y) * 0.6f + static_cast<float>(f) * 1.6f) * 1.2f;
                const float halfWidth = 6.5f * (1 - static_cast<float>(y) / 16.0f) + 0.5f;
                const float d = std::fabs(static_cast<float>(x) - cx);
                if (d > halfWidth) return Color32{0, 0, 0, 0};
                if (d < halfWidth * 0.45f && y < 9) return Color32{255, 236, 120, 255};
                return Color32{245, static_cast<std::uint8_t>(110 + 10 * f), 30, 235};
            });
            tex->SetFilterMode(FilterMode::Point);
            out.push_back(Sprite::Create(tex, {0.5f, 0.5f}, 16));
        }
        return out;
    }();
    return frames;
}

// A fire object: animated flame, trigger of `size` and the fire itself.
Fire* FireObject(GameObject& o, float size) {
    auto* r = o.AddComponent<SpriteRenderer>();
    r->SetSprite(FlameFrames().front());
    r->SetSortingOrder(kFireOrder);
    auto* a = o.AddComponent<SpriteAnimation>();
    // A fifth frame would need a free slot here and a further digit in animationString below.
    for (std::size_t i = 0; i < FlameFrames().size(); ++i) a->sprites[i] = FlameFrames()[i];
    a->sr = r;
    a->immediate = true;
    a->animationString = "0123";
    a->startDuration = 0.08f;
    a->startLoop = -1;
    auto* box = o.AddComponent<BoxCollider>();
    box->SetSize({size, size});
    box->SetIsTrigger(true);
    return o.AddComponent<Fire>();
}

GameObject* PlacedFire(const Item& item) {
    GameObject* t = GameObject::CreateTemplate(item.playObject);
    auto* po = t->AddComponent<PlayObject>();
    po->spawnOffset = {item.spawnOffset.x, item.spawnOffset.y, 0};
    Fire* f = FireObject(*t, 0.8f);
    f->hurtEnemies = true;
    f->strength = kPlacedFireStrength;
    // Its four neighbours, never its own cell.
    f->firePoints = {{0, 0.9f}, {0, -0.9f}, {-0.9f, 0}, {0.9f, 0}};
    return t;
}

GameObject* BarrelTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    auto* barrel = t->AddComponent<FireBarrel>();
    barrel->sr = t->GetComponent<SpriteRenderer>();
    // The barrel takes two pictures and the item has one, so the same sprite fills both places.
    if (barrel->sr) barrel->sprites = {barrel->sr->sprite(), barrel->sr->sprite()};
    barrel->interval = kBarrelInterval;
    barrel->flameInterval = kBarrelFlameInterval;
    barrel->barrelFire = FlameTemplate();
    t->GetComponent<PlayObject>()->solid = true;
    return t;
}

GameObject* FireSensorTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    auto* box = t->GetComponent<BoxCollider>();
    if (box) {
        box->SetIsTrigger(true);
        // Fires have no body: the sensor watches for them itself.
        box->SetUseFullStaticContacts(true);
    }
    t->AddComponent<FireInput>();
    auto* sensor = t->AddComponent<Sensor>();
    sensor->type = Sensor::SensorType::Fire;
    if (auto* r = t->GetComponent<SpriteRenderer>()) {
        sensor->onSprite = r->sprite();
        sensor->offSprite = r->sprite();
    }
    // The child is a little larger than a cell: 1.1 units reach 0.05 past each side, into the
    // neighbours. It starts inactive, so it touches nothing until it is switched on.
    GameObject* trigger = GameObject::Create("Trigger", &t->transform());
    trigger->SetTag("Button");
    auto* tb = trigger->AddComponent<BoxCollider>();
    tb->SetSize({1.1f, 1.1f});
    tb->SetIsTrigger(true);
    trigger->SetActive(false);
    sensor->trigger = trigger;
    auto* out = t->AddComponent<PowerSource>();
    out->mode = "Button";
    sensor->ps = out;
    return t;
}

} // namespace

GameObject* FlameTemplate() {
    static Handle<GameObject> flame;
    // Reuses the template while the handle still finds it and builds a new one otherwise. Barrels
    // share it, so a change made to the returned object would show in their flames too.
    if (GameObject* f = flame.get()) return f;
    GameObject* t = GameObject::CreateTemplate("Flame");
    Fire* f = FireObject(*t, 0.6f);
    f->hurtEnemies = true;
    f->strength = 2;
    // A single point at the centre: this flame acts on its own cell, which the placed fire leaves
    // out.
    f->firePoints = {{0, 0}};
    auto* e = t->AddComponent<VisualEffect>();
    e->lifeSpan = 0.4f;
    e->growth = 0.5f;
    flame = t;
    return t;
}

// Makes two new templates on each call and replaces the ones the PlayMode held. The burning cell
// keeps the default strength of Fire; the fuse flame sets its own and is marked as fuseFire.
void BuildFireTemplates(PlayMode& pm) {
    GameObject* cell = GameObject::CreateTemplate("Burning Cell");
    Fire* burning = FireObject(*cell, 0.9f);
    burning->spread = true;
    burning->hurtEnemies = true;
    burning->duration = Fire::kCellLife;
    pm.fireObject = cell;

    GameObject* fuse = GameObject::CreateTemplate("Fuse Flame");
    Fire* flame = FireObject(*fuse, 0.7f);
    flame->spread = true;
    flame->fuseFire = true;
    flame->hurtEnemies = true;
    flame->strength = Fire::kFuseStrength;
    flame->duration = Fire::kFuseLife;
    fuse->transform().SetLocalScale({0.7f, 0.7f, 1});
    pm.fuseObject = fuse;
}

void RegisterFireTemplates(ObjectTemplates& templates) {
    templates.Register(kPlacedFire, PlacedFire);
    templates.Register(kFireBarrel, BarrelTemplate);
    templates.Register(kFireSensor, FireSensorTemplate);
}

} // namespace scenes
