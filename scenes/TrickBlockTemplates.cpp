/*
 * Builds the play objects of four catalogue items by taking the plain play template and changing
 * its collider, picture and behaviour component. Registration ties each item number to its
 * builder, which receives the item when it runs. Parts of the plain template that a block must not
 * use are switched off, not removed.
 */
#include "scenes/TrickBlockTemplates.h"

#include "_Scripts/data/Item.h"
#include "_Scripts/objects/hazards/BuzzSaw.h"
#include "_Scripts/objects/hazards/HiddenBlock.h"
#include "_Scripts/objects/hazards/PhaseBlock.h"
#include "_Scripts/objects/hazards/Sway.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/PlayTemplates.h"

using namespace kvx;

namespace scenes {
namespace {

constexpr int kHiddenBlock = 53, kPhaseMarker = 294, kSawBlade = 205, kSwingingAxe = 206;
constexpr float kAxeSwing = 90, kAxeMaxAngle = 60;  // degrees per second, degrees
constexpr float kAxeReach = 1.5f;                   // the blade's distance below the pivot

// The plain template's picture moved onto a child, so the child can turn or hang apart
// from the object's own position.
GameObject* PictureChild(GameObject& t, const char* name, Vector2 local) {
    // The child takes over the sprite and sorting order before the parent's renderer is switched
    // off, so just one of the two shows. Without a renderer on the parent the child still gets
    // one, with no sprite set.
    GameObject* c = GameObject::Create(name, &t.transform());
    c->transform().SetLocalPosition({local.x, local.y, 0});
    auto* own = t.GetComponent<SpriteRenderer>();
    auto* r = c->AddComponent<SpriteRenderer>();
    if (own) {
        r->SetSprite(own->sprite());
        r->SetSortingOrder(own->sortingOrder());
        own->SetEnabled(false);
    }
    return c;
}

GameObject* SawBladeTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    // The box gives way to a trigger circle 0.9 units across. The circle stays on the parent, so
    // turning the picture child leaves it alone.
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetEnabled(false);
    auto* area = t->AddComponent<CircleCollider>();
    area->SetRadius(0.45f);
    area->SetIsTrigger(true);
    t->AddComponent<BuzzSaw>()->sawBlade = PictureChild(*t, "Saw Blade", {0, 0});
    return t;
}

GameObject* SwingingAxeTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetEnabled(false);
    auto* sway = t->AddComponent<Sway>();
    sway->rotSpeed = kAxeSwing;
    sway->maxAngle = kAxeMaxAngle;
    sway->rotDir = 1;
    // The blade hangs below the pivot and hurts like a saw.
    GameObject* blade = PictureChild(*t, "Axe Blade", {0, -kAxeReach});
    // Collider and BuzzSaw sit on the blade, so they travel with it when the parent turns: at 60
    // degrees its centre is about 1.3 units to the side and 0.75 below the pivot.
    auto* area = blade->AddComponent<CircleCollider>();
    area->SetRadius(0.45f);
    area->SetIsTrigger(true);
    blade->AddComponent<BuzzSaw>();
    return t;
}

GameObject* HiddenBlockTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetSize({1, 1});
    t->AddComponent<HiddenBlock>();
    return t;
}

GameObject* PhaseBlockTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetEnabled(false);
    if (auto* r = t->GetComponent<SpriteRenderer>()) r->SetEnabled(false);
    t->AddComponent<PhaseBlock>();
    return t;
}

} // namespace

void RegisterTrickBlockTemplates(ObjectTemplates& templates) {
    templates.Register(kHiddenBlock, HiddenBlockTemplate);
    templates.Register(kPhaseMarker, PhaseBlockTemplate);
    templates.Register(kSawBlade, SawBladeTemplate);
    templates.Register(kSwingingAxe, SwingingAxeTemplate);
}

} // namespace scenes
