/*
 * Turns catalogue items into ready-made carrier templates. RegisterCarrierTemplates ties item
 * numbers to builder functions, and each builder takes a plain template, replaces or resizes its
 * collider, then adds a body, child objects and the behaviour component as its kind needs.
 * Variants share a builder and differ by a scale or a contact rule. The pop effect, the goop
 * overlay and the spat bubble are built on first use and kept in static handles, so many carriers
 * point at the same object.
 */
#include "scenes/CarrierTemplates.h"

#include <cmath>

#include "_Scripts/data/Item.h"
#include "_Scripts/objects/carriers/Balloon.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/carriers/Bubble.h"
#include "_Scripts/objects/carriers/Goop.h"
#include "_Scripts/objects/carriers/Helmet.h"
#include "_Scripts/objects/carriers/PogoStick.h"
#include "_Scripts/objects/carriers/Pot.h"
#include "_Scripts/objects/carriers/Propeller.h"
#include "_Scripts/objects/carriers/StickyOverlay.h"
#include "_Scripts/objects/mechanisms/Attacher.h"
#include "_Scripts/objects/mechanisms/StickyBlock.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/VisualEffect.h"
#include "_Scripts/player/Grounder.h"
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

// Item numbers under which the builders are registered at the end. They must agree with the
// catalogue, or an item gets a different builder or none from here.
constexpr int kBalloon = 57, kBubble = 58, kPropeller = 59, kHelmet = 160, kSpikeHelmet = 161, kPogoStick = 162;
constexpr int kGiantBalloon = 169, kGiantBubble = 170, kGoop = 194, kBalloonRide = 379, kPropellerRide = 380;
constexpr int kPixels = 16;
constexpr int kInnerOrder = 11;

// At 16 pixels a unit the picture is exactly one unit wide, centred on its object. Point filtering
// keeps the pixels hard-edged when a giant carrier is drawn at twice the size.
std::shared_ptr<Sprite> Picture16(auto&& pixel) {
    auto tex = Paint(kPixels, kPixels, pixel);
    tex->SetFilterMode(FilterMode::Point);
    return Sprite::Create(tex, {0.5f, 0.5f}, static_cast<float>(kPixels));
}

// The ring a balloon or bubble leaves when it pops.
GameObject* PopEffect() {
    static Handle<GameObject> made;
    if (made.get()) return made.get();
    GameObject* t = GameObject::CreateTemplate("Pop");
    auto* r = t->AddComponent<SpriteRenderer>();
    r->SetSprite(Picture16([](int x, int y) -> Color32 {
        const float d = std::hypot(x - 7.5f, y - 7.5f);
        // Keeps a band between radius 5.5 and 7.5 and drops every third diagonal, which breaks the
        // ring into dashes. Pixel (7, 1) has the sum 8 and is white; (8, 1) has 9 and is clear.
        return d > 5.5f && d < 7.5f && (x + y) % 3 ? Color32{255, 255, 255, 230} : Color32{0, 0, 0, 0};
    }));
    r->SetSortingOrder(30);
    auto* fx = t->AddComponent<VisualEffect>();
    fx->lifeSpan = 0.2f;
    fx->growth = 2;
    made = t;
    return t;
}

// The plain template with its box collider switched off; the kinds add their own.
GameObject* Base(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetEnabled(false);
    return t;
}

// Rotation is frozen for every carrier body made here, so knocks do not tip a carrier over.
// Gravity is a scale: 0 floats and 1 falls normally.
RigidBody* Body(GameObject& t, RigidBodyType type, float gravity) {
    auto* body = t.AddComponent<RigidBody>();
    body->SetBodyType(type);
    body->SetGravityScale(gravity);
    body->SetFreezeRotation(true);
    return body;
}

GameObject* BalloonTemplate(const Item& item, float scale) {
    GameObject* t = Base(item);
    t->transform().SetLocalScale({scale, scale, 1});
    t->AddComponent<CircleCollider>()->SetRadius(0.45f);
    Body(*t, RigidBodyType::Dynamic, 0);
    t->AddComponent<PlayModifier>();
    auto* b = t->AddComponent<Balloon>();
    GameObject* point = GameObject::Create("Point", &t->transform());
    // The point where a rider hangs. Its offset is local, so the scale applies to it too: under a
    // giant balloon at scale 2 it lies twice as far down.
    point->transform().SetLocalPosition({0, -Balloon::kHangHeight, 0});
    b->point = &point->transform();
    b->popEffect = PopEffect();
    // Repeats the scale set on the transform, so the balloon knows its resting size. The two must
    // stay equal.
    b->defaultSize = {scale, scale, 1};
    return t;
}

GameObject* BubbleTemplate(const Item& item, float scale) {
    GameObject* t = Base(item);
    t->transform().SetLocalScale({scale, scale, 1});
    t->AddComponent<CircleCollider>()->SetRadius(0.45f);
    // By default a kinematic body gets no contacts with static or other kinematic bodies; full
    // contacts let the bubble notice those as well.
    Body(*t, RigidBodyType::Kinematic, 0)->SetUseFullKinematicContacts(true);
    auto* b = t->AddComponent<Bubble>();
    b->frontSr = t->GetComponent<SpriteRenderer>();
    GameObject* inner = GameObject::Create("Item", &t->transform());
    inner->transform().SetLocalScale({0.6f, 0.6f, 1});
    auto* picture = inner->AddComponent<SpriteRenderer>();
    picture->SetSortingOrder(kInnerOrder);
    // Off until something is inside, as an empty bubble has no picture to show. At 0.6 scale a
    // held item fits within the rim.
    picture->SetEnabled(false);
    b->item = picture;
    b->popEffect = PopEffect();
    b->defaultSize = {scale, scale, 1};
    // The boil look: a bubble stretched away from what holds it.
    b->boilSpriteFront = Picture16([](int x, int y) -> Color32 {
        // Stretching x by 1.15 makes the shape narrower than it is tall, about 6.3 against 7.2
        // pixels from the centre, and the centre sits one pixel higher. The rim from 5.8 outwards
        // is nearly opaque, the inside mostly see-through.
        const float d = std::hypot((x - 7.5f) * 1.15f, y - 8.5f);
        if (d > 7.2f) return {0, 0, 0, 0};
        return d > 5.8f ? Color32{170, 230, 255, 230} : Color32{210, 245, 255, 90};
    });
    return t;
}

GameObject* PropellerTemplate(const Item& item) {
    GameObject* t = Base(item);
    Body(*t, RigidBodyType::Kinematic, 0);
    t->AddComponent<PlayModifier>();
    auto* p = t->AddComponent<Propeller>();
    // The picture turns on a child of its own.
    GameObject* blade = GameObject::Create("Blade", &t->transform());
    blade->transform().SetLocalPosition({0, 0.45f, 0});
    blade->transform().SetLocalScale({1, 0.35f, 1});
    auto* r = blade->AddComponent<SpriteRenderer>();
    // Moves the picture from the root to the blade, so that turning or squashing the blade leaves
    // the root and its body alone. The root's renderer is then disabled, or the picture would show
    // twice.
    if (auto* own = t->GetComponent<SpriteRenderer>()) {
        r->SetSprite(own->sprite());
        r->SetSortingOrder(own->sortingOrder() + 1);
        own->SetEnabled(false);
    }
    p->blade = &blade->transform();
    return t;
}

GameObject* PogoStickTemplate(const Item& item) {
    GameObject* t = Base(item);
    // The stick shows below its rider, whose centre it shares.
    if (auto* own = t->GetComponent<SpriteRenderer>()) {
        GameObject* picture = GameObject::Create("Stick", &t->transform());
        picture->transform().SetLocalPosition({0, -0.4f, 0});
        auto* r = picture->AddComponent<SpriteRenderer>();
        r->SetSprite(own->sprite());
        r->SetSortingOrder(own->sortingOrder() - 1);
        own->SetEnabled(false);
    }
    auto* foot = t->AddComponent<BoxCollider>();
    foot->SetSize({0.3f, 0.3f});
    // The foot spans -0.75 to -0.45, below the rider's centre, so the stick lands before the rider
    // does.
    foot->SetOffset({0, -0.6f});
    Body(*t, RigidBodyType::Dynamic, 1);
    t->AddComponent<PlayModifier>();
    auto* stick = t->AddComponent<PogoStick>();
    stick->jumpForce = 8;
    stick->direction = 1;
    GameObject* sensor = GameObject::Create("Grounder", &t->transform());
    sensor->transform().SetLocalPosition({0, -0.78f, 0});
    auto* area = sensor->AddComponent<BoxCollider>();
    // The sensor spans -0.83 to -0.73 and so reaches 0.08 below the foot to feel the ground. It is
    // narrower than the foot, which keeps a wall at the side from counting as ground.
    area->SetSize({0.25f, 0.1f});
    area->SetIsTrigger(true);
    auto* g = sensor->AddComponent<Grounder>();
    auto* pogoFoot = sensor->AddComponent<PogoFoot>();
    // The grounder reports to an enemy, which a pogo stick is not, so a PogoFoot fills that place.
    // The stick holds both and can read the result.
    g->enemy = pogoFoot;
    g->trigger = area;
    g->col = area;
    stick->en = pogoFoot;
    stick->grounder = g;
    return t;
}

// The sticky block laid over a goop's carrier: no body or object of its own, it catches
// for the carrier on the sides the goops open.
GameObject* GoopOverlayTemplate() {
    static Handle<GameObject> made;
    if (made.get()) return made.get();
    GameObject* t = GameObject::CreateTemplate(Goop::kOverlayName);
    t->AddComponent<Attacher>();
    auto* sticky = t->AddComponent<StickyBlock>();
    // Closed on all four sides to begin with, so the overlay catches nothing until a goop opens a
    // side.
    sticky->stickUp = sticky->stickDown = sticky->stickLeft = sticky->stickRight = false;
    made = t;
    return t;
}

GameObject* GoopTemplate(const Item& item) {
    GameObject* t = Base(item);
    t->AddComponent<PlayModifier>();
    t->AddComponent<Goop>()->overlay = GoopOverlayTemplate();
    return t;
}

GameObject* PotTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    // Fetched before the second box is added, so this is surely the solid one. The pot keeps the
    // plain box instead of going through Base, and that box must exist.
    auto* body = t->GetComponent<BoxCollider>();
    body->SetSize({0.9f, 0.9f});
    t->SetTag("Solid");
    // The hero stands in this to warp: just above the pot's top.
    auto* area = t->AddComponent<BoxCollider>();
    area->SetSize({0.7f, 0.5f});
    // Spans 0.4 to 0.9 while the pot's top is at 0.45, so a hero standing on the pot is inside it.
    // Being narrower than the pot, it does not reach past the sides.
    area->SetOffset({0, 0.65f});
    area->SetIsTrigger(true);
    t->AddComponent<Pot>()->mainCol = body;
    return t;
}

// Two boxes share the root: a low solid one to rest on the ground, and a larger trigger for
// picking up, which extends past it at the sides and above. The contact rule is what sets the
// plain and the spiked helmet apart.
GameObject* HelmetTemplate(const Item& item, const char* contactRule) {
    GameObject* t = Base(item);
    t->SetTag("Collect");
    auto* solid = t->AddComponent<BoxCollider>();
    solid->SetSize({0.8f, 0.5f});
    solid->SetOffset({0, -0.2f});
    auto* pick = t->AddComponent<BoxCollider>();
    pick->SetSize({0.9f, 0.8f});
    pick->SetIsTrigger(true);
    Body(*t, RigidBodyType::Dynamic, 1);
    t->AddComponent<PlayModifier>();
    auto* h = t->AddComponent<Helmet>();
    h->enemyType = contactRule;
    h->col = solid;
    return t;
}

} // namespace

void RegisterCarrierTemplates(ObjectTemplates& templates) {
    templates.Register(kBalloon, [](const Item& i) { return BalloonTemplate(i, 1); });
    templates.Register(kBalloonRide, [](const Item& i) { return BalloonTemplate(i, 1); });
    templates.Register(kGiantBalloon, [](const Item& i) { return BalloonTemplate(i, 2); });
    templates.Register(kBubble, [](const Item& i) { return BubbleTemplate(i, 1); });
    templates.Register(kGiantBubble, [](const Item& i) { return BubbleTemplate(i, 2); });
    templates.Register(kPropeller, PropellerTemplate);
    templates.Register(kPropellerRide, PropellerTemplate);
    templates.Register(kPogoStick, PogoStickTemplate);
    templates.Register(kGoop, GoopTemplate);
    templates.Register(Item::kWarpPotMain, PotTemplate);
    templates.Register(Item::kWarpPotSub, PotTemplate);
    templates.Register(kHelmet, [](const Item& i) { return HelmetTemplate(i, "Solid Top"); });
    templates.Register(kSpikeHelmet, [](const Item& i) { return HelmetTemplate(i, "None"); });
}

GameObject* SpatBubbleTemplate() {
    static Handle<GameObject> made;
    if (made) return made.get();
    const Item* item = GameVar::GetItem(kBubble);
    // Without a bubble in the catalogue the result is null, and callers must expect that. Nothing
    // is stored then, so a later call looks again.
    if (!item) return nullptr;
    made = BubbleTemplate(*item, 1);
    return made.get();
}

} // namespace scenes
