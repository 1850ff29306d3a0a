/*
 * Makes the pictures the editor places for catalogue items not drawn as tiles, plus modifier
 * pictures, an inner marker and a plain piece, and hands them out by item number. They live in one
 * static registry of handles: BuildEditorTemplates fills it and the lookup functions just read it,
 * so a lookup before the build gives null. The registry outlives a scene while its templates do
 * not, which is why the build checks whether a held object is still there before it keeps the old
 * set.
 */
#include "scenes/EditorTemplates.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/editor/EditorModifier.h"
#include "_Scripts/editor/EditorObject.h"
#include "_Scripts/editor/EditorSprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/physics/BoxCollider.h"
#include "scenes/CharacterTemplates.h"
#include "scenes/FluidTemplates.h"
#include "scenes/GameLayers.h"
#include "scenes/MechanismTemplates.h"
#include "scenes/PowerTemplates.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

using namespace kvx;

namespace scenes {
namespace {

constexpr int kProxyOrder = 15;  // above the front layer, below the icons' highlight

// The proxy picture: a panel with a darker rim; doors get a frame and a knob so a pair
// reads as a door at a glance.
std::shared_ptr<Sprite> Panel(bool door) {
    constexpr int n = 16;
    auto tex = Texture::Create(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const bool rim = x == 0 || y == 0 || x == n - 1 || y == n - 1;
            Color32 c{255, 255, 255, 235};
            if (rim) c = {90, 90, 90, 255};
            // Later tests paint over earlier ones: the door frame takes columns 1 and 14 and row
            // 14 inside the rim, leaving the bottom open, and the knob is two pixels at column 11.
            if (door && (x == 11 && (y == 7 || y == 8))) c = {40, 40, 40, 255};
            if (door && !rim && (x == 1 || x == n - 2 || y == n - 2)) c = {150, 150, 150, 255};
            tex->SetPixel32(x, y, c);
        }
    tex->SetFilterMode(FilterMode::Point);
    tex->Apply();
    // Sixteen pixels at sixteen a unit make one cell, so the scale set on a picture counts in
    // cells.
    return Sprite::Create(tex, {0.5f, 0.5f}, static_cast<float>(n));
}

struct Registry {
    std::unordered_map<int, Handle<GameObject>> templates;
    std::unordered_map<int, Handle<GameObject>> modifiers;
    Handle<GameObject> innerMarker, piece;
    bool built = false;
};

// A small picture template on the default layer: no collider, so the pointer never finds it.
GameObject* Picture(const std::string& name, const std::shared_ptr<Sprite>& sprite, int order) {
    GameObject* t = GameObject::CreateTemplate(name);
    t->SetLayer(GameLayers::Default);
    auto* sr = t->AddComponent<SpriteRenderer>();
    sr->SetSprite(sprite);
    sr->SetSortingOrder(order);
    return t;
}

Registry& TheRegistry() {
    static Registry r;
    return r;
}

// A tile number of 0 or more means the item is drawn as a tile and gets no proxy.
bool ShownAsObject(const Item& it) {
    if (it.tile >= 0) return false;
    return it.itemType == ItemType::Object || it.itemType == ItemType::Enemy || it.itemType == ItemType::Platform;
}

} // namespace

void BuildEditorTemplates() {
    Registry& r = TheRegistry();
    // Templates belong to the scene: a new scene builds them again.
    if (r.built && !r.templates.empty() && r.templates.begin()->second.get()) return;
    r.templates.clear();
    GameVar::LoadItems();
    const auto plain = Panel(false), door = Panel(true);
    for (const Item& it : GameVar::items) {
        if (!ShownAsObject(it)) continue;
        GameObject* t = GameObject::CreateTemplate("Editor " + it.type);
        t->SetLayer(GameLayers::Default);
        t->AddComponent<EditorObject>()->item = it.number;
        // The picture covers the item's rectangle of cells from its anchor cell.
        GameObject* pic = GameObject::Create("Picture", &t->transform());
        pic->SetLayer(GameLayers::Default);
        const Vector2Int lo = it.lowerBound, hi = it.upperBound;
        // Bounds (0, 0) to (1, 2) give a centre of (0.5, 1) and, with the upper cell counted in, a
        // scale of 1.8 by 2.7. The factor 0.9 leaves a gap between neighbours.
        pic->transform().SetLocalPosition({(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, 0});
        pic->transform().SetLocalScale({(hi.x - lo.x + 1) * 0.9f, (hi.y - lo.y + 1) * 0.9f, 1});
        auto* sr = pic->AddComponent<SpriteRenderer>();
        sr->SetSprite(it.isDoor ? door : plain);
        Color c = it.thumbnailColor;
        // An item without a visible thumbnail colour gets grey; alpha is then forced to 1, so a
        // faint colour cannot make a proxy hard to see.
        if (c.a <= 0.01f) c = {0.7f, 0.7f, 0.7f, 1};
        c.a = 1;
        sr->SetColor(c);
        sr->SetSortingOrder(kProxyOrder);
        // A unit box on the scaled picture, so it grows with the picture and covers the same area.
        pic->AddComponent<BoxCollider>()->SetSize({1, 1});
        r.templates[it.number] = t;
    }
    r.modifiers.clear();
    for (const Item& it : GameVar::items)
        if (!it.editorModifier.empty()) {
            GameObject* m = Picture("Modifier " + it.type, plain, kProxyOrder + 1);
            m->AddComponent<EditorModifier>();
            r.modifiers[it.number] = m;
        }
    r.innerMarker = Picture("Inner Marker", plain, kProxyOrder + 2);
    r.innerMarker->AddComponent<EditorSprite>();
    r.piece = Picture("Piece", plain, kProxyOrder + 5);
    // The dressing functions work on the filled map, so they come after the loops.
    DressPowerProxies(r.templates);
    DressMechanismProxies(r.templates);
    DressNpcProxy(r.templates);
    DressFluidProxies(r.templates);
    r.built = true;
}

// Uses find, not [], so asking for an unknown item adds no empty entry.
const GameObject* EditorTemplate(int item) {
    const Registry& r = TheRegistry();
    const auto found = r.templates.find(item);
    return found == r.templates.end() ? nullptr : found->second.get();
}

} // namespace scenes

namespace scenes {

const GameObject* ModifierTemplate(int item) {
    const Registry& r = TheRegistry();
    const auto found = r.modifiers.find(item);
    return found == r.modifiers.end() ? nullptr : found->second.get();
}

const GameObject* InnerMarkerTemplate() { return TheRegistry().innerMarker.get(); }
const GameObject* PieceTemplate() { return TheRegistry().piece.get(); }

} // namespace scenes
