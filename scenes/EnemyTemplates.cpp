#include "scenes/EnemyTemplates.h"

#include <string>
#include <unordered_map>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/Grounder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/GameLayers.h"

using namespace kvx;

namespace scenes {
namespace {

constexpr int kEnemyOrder = 12;  // above the placed objects, below the hero

// Enemy kinds with their own template, by item number.
const std::unordered_map<int, ObjectTemplates::Builder>& Kinds() {
    static const std::unordered_map<int, ObjectTemplates::Builder> kinds = {};
    return kinds;
}

} // namespace

void RegisterEnemyTemplates(ObjectTemplates& templates) {
    for (const auto& [number, builder] : Kinds()) templates.Register(number, builder);
}

GameObject* EnemyObject(const Item& item, const EnemyShape& shape) {
    GameObject* t = GameObject::CreateTemplate(item.playObject.empty() ? item.type : item.playObject);
    t->SetTag("Enemy");
    t->SetLayer(GameLayers::DynamicEnemy);
    auto* body = t->AddComponent<RigidBody>();
    body->SetBodyType(RigidBodyType::Dynamic);
    body->SetGravityScale(shape.gravityScale);
    body->SetFreezeRotation(shape.freezeRotation);
    auto* box = t->AddComponent<BoxCollider>();
    box->SetSize({shape.width, shape.height});
    // Walkers set their own speed; friction would only make them catch on walls.
    static const PhysicsMaterialRef slippery = PhysicsMaterial::Create("Enemy Body", 0.0f);
    box->SetSharedMaterial(slippery);
    if (shape.picture) {
        auto* r = t->AddComponent<SpriteRenderer>();
        r->SetSprite(shape.picture);
        r->SetSortingOrder(kEnemyOrder);
    }
    auto* po = t->AddComponent<PlayObject>();
    po->spawnOffset = {item.spawnOffset.x, item.spawnOffset.y, 0};
    po->spawnable = item.containable;
    return t;
}

void AttachGrounder(GameObject& templ, Enemy& enemy, const EnemyShape& shape) {
    enemy.width = shape.width;
    enemy.height = shape.height;
    GameObject* sensor = GameObject::Create("Grounder", &templ.transform());
    sensor->SetLayer(GameLayers::DynamicEnemy);
    sensor->transform().SetLocalPosition({0, -shape.height * 0.5f, 0});
    auto* trigger = sensor->AddComponent<BoxCollider>();
    trigger->SetSize({shape.width * 0.8f, 0.12f});
    trigger->SetIsTrigger(true);
    auto* grounder = sensor->AddComponent<Grounder>();
    grounder->enemy = &enemy;
    grounder->trigger = trigger;
    grounder->col = trigger;
    enemy.grounder = grounder;
}

} // namespace scenes
