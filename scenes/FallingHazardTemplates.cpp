/*
 * Builds the template objects for a crumbling rock, the chunk it refers to, and a meteor, painting
 * their pictures pixel by pixel in code. The rock's builder is registered under its catalogue
 * number and starts from the plain template of its item, while the meteor is fetched by calling
 * its function directly. Chunk and meteor are each kept in a static handle, so later callers share
 * one template. Both larger objects draw through a child, and their components are handed pointers
 * to the parts they work with.
 */
#include "scenes/FallingHazardTemplates.h"

#include <cmath>

#include "_Scripts/data/Item.h"
#include "_Scripts/objects/hazards/Bomb.h"
#include "_Scripts/objects/hazards/FallingRock.h"
#include "_Scripts/objects/hazards/Meteor.h"
#include "_Scripts/play/DamageDealer.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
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

constexpr int kCrumblingRock = 51;
constexpr int kObjectOrder = 10;

std::shared_ptr<Sprite> Picture(int w, int h, Color32 (*pixel)(int, int)) {
    auto tex = Paint(w, h, pixel);
    tex->SetFilterMode(FilterMode::Point);
    return Sprite::Create(tex, {0.5f, 0.5f}, 16);
}

// The first match wins, so a crack runs over the dark edge: (11, 0) is crack colour, not border.
// Inside, (2, 6) gives 28, a multiple of 7, and becomes a darker fleck.
Color32 RockPixel(int x, int y) {
    const bool crack = (x == 7 && y > 4 && y < 12) || (y == 8 && x > 2 && x < 8) || (x == 11 && y < 6);
    if (crack) return {70, 60, 55, 255};
    if (x == 0 || y == 0 || x == 15 || y == 15) return {95, 85, 75, 255};
    return (x * 5 + y * 3) % 7 == 0 ? Color32{135, 122, 108, 255} : Color32{160, 146, 130, 255};
}

GameObject* RockChunkTemplate() {
    static Handle<GameObject> made;
    if (made) return made.get();
    GameObject* t = GameObject::CreateTemplate("Rock Chunk");
    t->SetLayer(GameLayers::Dynamic);
    auto* body = t->AddComponent<RigidBody>();
    body->SetGravityScale(3);
    t->AddComponent<BoxCollider>()->SetSize({0.45f, 0.45f});
    auto* r = t->AddComponent<SpriteRenderer>();
    // The offset samples 4 to 11 of the rock's 16 by 16 pattern, so the chunk shows its cracked
    // middle and never reaches the border at 0 or 15.
    r->SetSprite(Picture(8, 8, [](int x, int y) { return RockPixel(x + 4, y + 4); }));
    r->SetSortingOrder(kObjectOrder);
    made = t;
    return t;
}

GameObject* CrumblingRockTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetSize({1, 1});
    t->AddComponent<Solid>();
    auto* rock = t->AddComponent<FallingRock>();
    // The picture on a child, so it can tremble while the collider stays.
    GameObject* image = GameObject::Create("Rock Image", &t->transform());
    auto* own = t->GetComponent<SpriteRenderer>();
    auto* r = image->AddComponent<SpriteRenderer>();
    r->SetSprite(Picture(16, 16, RockPixel));
    // Takes the sorting order from the template's own renderer, which is then disabled so that the
    // rock isn't drawn twice. Without one, the default order applies.
    r->SetSortingOrder(own ? own->sortingOrder() : kObjectOrder);
    if (own) own->SetEnabled(false);
    rock->image = image;
    rock->pointer = GameObject::Create("Pointer", &t->transform());
    rock->rockChunk = RockChunkTemplate();
    return t;
}

} // namespace

GameObject* MeteorTemplate() {
    static Handle<GameObject> made;
    if (made) return made.get();
    GameObject* t = GameObject::CreateTemplate("Meteor");
    t->SetLayer(GameLayers::Dynamic);
    auto* body = t->AddComponent<RigidBody>();
    // Gravity doesn't move the meteor; its component gets the body through `rb`.
    body->SetGravityScale(0);
    body->SetFreezeRotation(true);
    t->AddComponent<CircleCollider>()->SetRadius(0.3f);
    auto* m = t->AddComponent<Meteor>();
    m->rb = body;
    GameObject* pic = GameObject::Create("Meteor Picture", &t->transform());
    auto* r = pic->AddComponent<SpriteRenderer>();
    // Distance from the centre (5.5, 5.5) picks the colour: corner (0, 0) at about 7.8 is
    // transparent, (0, 5) at about 5.5 is glowing rim, and (5, 5) is core.
    r->SetSprite(Picture(12, 12, [](int x, int y) -> Color32 {
        const float dx = static_cast<float>(x) - 5.5f, dy = static_cast<float>(y) - 5.5f;
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d > 5.6f) return {0, 0, 0, 0};
        if (d > 4.2f) return {255, 120, 40, 255};
        return (x + 2 * y) % 5 == 0 ? Color32{90, 60, 50, 255} : Color32{140, 95, 70, 255};
    }));
    r->SetSortingOrder(kObjectOrder + 2);
    m->sprite = r;
    GameObject* charge = GameObject::Create("Meteor Bomb", &t->transform());
    auto* bomb = charge->AddComponent<Bomb>();
    bomb->eRadius = 1;
    m->bomb = bomb;
    made = t;
    return t;
}

void RegisterFallingHazardTemplates(ObjectTemplates& templates) {
    templates.Register(kCrumblingRock, CrumblingRockTemplate);
}

} // namespace scenes
