/*
 * Fills a registry that leads from an item number to the function building its template. The plain
 * builder goes in as the default, then come the entries of the kinds table, then those of each
 * object family through its own register function. The table holds functions, not objects: a
 * template is made when its builder is called with an item. A builder may start from the plain
 * template and alter it, as most power devices do, or assemble its own object, as the modifiers
 * and the load zone do here.
 */
#include "scenes/PlayTemplates.h"

#include <string>
#include <unordered_map>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/AssetCatalogue.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/play/Modifiers.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "scenes/CarrierTemplates.h"
#include "scenes/AssemblyTemplates.h"
#include "scenes/DoorTemplates.h"
#include "scenes/EnemyTemplates.h"
#include "scenes/FireTemplates.h"
#include "scenes/FluidTemplates.h"
#include "scenes/GameLayers.h"
#include "scenes/HazardTemplates.h"
#include "scenes/MechanismTemplates.h"
#include "scenes/PickupTemplates.h"
#include "scenes/PlayScreenTemplates.h"
#include "scenes/PlatformTemplates.h"
#include "scenes/PowerTemplates.h"
#include "scenes/RopeTemplates.h"
#include "scenes/SignTemplates.h"
#include "scenes/TrickBlockTemplates.h"
#include "scenes/FallingHazardTemplates.h"

using namespace kvx;

namespace scenes {
namespace {

// PowerTemplates.cpp has its own constant of the same value and puts glows one below it and timer
// faces one above, so change both together.
constexpr int kObjectOrder = 10;
constexpr float kPicturePixels = 32;  // palette pictures are one cell of 32 pixels

// The item's palette picture, or a square of its palette colour when the picture is missing.
std::shared_ptr<Sprite> Picture(const Item& item) {
    // Sprites stay here for the life of the program and are shared by the templates that show
    // them. Do not paint into one: Lit and Dim in PowerTemplates.cpp recolour a copy.
    static std::unordered_map<std::string, std::shared_ptr<Sprite>> cache;
    if (auto it = cache.find(item.icon); it != cache.end()) return it->second;
    std::shared_ptr<Texture> tex;
    // The lookup needs the file extension, the load does not. If either fails, the texture stays
    // null and the coloured square below takes over.
    if (!item.icon.empty() && AssetCatalogue::Find(item.icon + ".png")) tex = AssetCatalogue::LoadTexture(item.icon);
    if (!tex) {
        tex = Texture::Create(4, 4);
        // A colour with alpha 0 counts as not set and gives magenta, which is easy to spot in the
        // field.
        const Color c = item.thumbnailColor.a > 0 ? item.thumbnailColor : Color{1, 0, 1, 1};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) tex->SetPixel32(x, y, Color32(c));
        tex->Apply();
    }
    // A width of 4 marks the painted square. Both cases come out one world unit wide, 4 / 4 or 32
    // / 32; a picture 64 pixels wide would cover two.
    const float ppu = tex->width() == 4 ? 4.0f : kPicturePixels;
    auto sprite = Sprite::Create(tex, {0.5f, 0.5f}, ppu);
    cache.emplace(item.icon, sprite);
    return sprite;
}

// A modifier: its runtime and record, no picture or collider of its own.
template <class Behaviour>
GameObject* Modifier(const Item& item) {
    // Named by playObject alone, without the plain template's fallback to the item's type.
    GameObject* t = GameObject::CreateTemplate(item.playObject);
    auto* po = t->AddComponent<PlayObject>();
    po->spawnOffset = {item.spawnOffset.x, item.spawnOffset.y, 0};
    t->AddComponent<PlayModifier>();
    t->AddComponent<Behaviour>();
    return t;
}

GameObject* LoadZoneTemplate(const Item& item) {
    GameObject* t = GameObject::CreateTemplate(item.playObject);
    t->AddComponent<PlayObject>()->spawnOffset = {item.spawnOffset.x, item.spawnOffset.y, 0};
    // Its trigger covers the cells the field marks as loaded around it.
    auto* area = t->AddComponent<BoxCollider>();
    // Centred on the object, the area reaches 3.5 units each way: its own cell and three more on
    // every side.
    area->SetSize({7, 7});
    area->SetIsTrigger(true);
    t->AddComponent<LoadZone>();
    return t;
}

// Kinds with their own template, by item number; the rest take the plain one.
const std::unordered_map<int, ObjectTemplates::Builder>& Kinds() {
    // Built on the first call and then returned by reference. Each number must appear once, since
    // a map keeps one builder per key.
    static const std::unordered_map<int, ObjectTemplates::Builder> kinds = {
        {213, CameraLockTemplate},
        {196, Modifier<HideObject>},
        {197, Modifier<Pointer>},
        {276, LoadZoneTemplate},
        {326, Modifier<Tag>},
        {472, Modifier<LoadAttachment>},
    };
    return kinds;
}

} // namespace

// Kind builders count on finding a SpriteRenderer, a BoxCollider and a PlayObject on the root.
// They fetch these to resize the box, hide the picture or derive lit and dimmed versions from it,
// so removing one here breaks them.
GameObject* PlainPlayTemplate(const Item& item) {
    GameObject* t = GameObject::CreateTemplate(item.playObject.empty() ? item.type : item.playObject);
    const bool enemy = item.itemType == ItemType::Enemy;
    if (enemy) t->SetTag("Enemy");
    auto* r = t->AddComponent<SpriteRenderer>();
    r->SetSprite(Picture(item));
    r->SetSortingOrder(kObjectOrder);
    if (enemy) {
        auto* body = t->AddComponent<RigidBody>();
        // Until the enemy kinds move themselves, an enemy stands where it was placed.
        body->SetBodyType(RigidBodyType::Kinematic);
        t->SetLayer(GameLayers::DynamicEnemy);
        t->AddComponent<Enemy>()->type = item.type;
    }
    auto* box = t->AddComponent<BoxCollider>();
    // Nine tenths of the item's size, so one-unit items in neighbouring cells keep a gap of 0.1
    // between their boxes. The floor of 0.1 keeps a collider usable when the item has no size: 0
    // gives 0.1, 1 gives 0.9, 2 gives 1.8.
    box->SetSize({std::max(0.1f, item.size.x * 0.9f), std::max(0.1f, item.size.y * 0.9f)});
    auto* po = t->AddComponent<PlayObject>();
    po->spawnOffset = {item.spawnOffset.x, item.spawnOffset.y, 0};
    // Whether the object may come out of a container is the item's own setting, copied here.
    po->spawnable = item.containable;
    return t;
}

// The caller shares ownership of the returned registry; nothing here keeps a reference to it.
std::shared_ptr<ObjectTemplates> BuildPlayTemplates() {
    auto templates = std::make_shared<ObjectTemplates>();
    templates->SetDefault(PlainPlayTemplate);
    // The map's iteration order is unspecified, which does no harm because its numbers are
    // distinct.
    for (const auto& [number, builder] : Kinds()) templates->Register(number, builder);
    RegisterPickupTemplates(*templates);
    RegisterEnemyTemplates(*templates);
    RegisterPowerTemplates(*templates);
    RegisterDoorTemplates(*templates);
    RegisterMechanismTemplates(*templates);
    RegisterHazardTemplates(*templates);
    RegisterFluidTemplates(*templates);
    RegisterFireTemplates(*templates);
    RegisterSignTemplates(*templates);
    RegisterTrickBlockTemplates(*templates);
    RegisterFallingHazardTemplates(*templates);
    RegisterPlatformTemplates(*templates);
    RegisterRopeTemplates(*templates);
    RegisterCarrierTemplates(*templates);
    RegisterAssemblyTemplates(*templates);
    return templates;
}

} // namespace scenes
