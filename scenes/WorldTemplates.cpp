/*
 * Makes a template for each catalogue item whose kind is known here and files it under the item's
 * number for later lookup. BuildWorldTemplates has to run before the two lookup functions give
 * anything but null. It makes the cleared mark first, because each level dot takes over its
 * handle, and then lets the item's worldObject string pick the builder. The registry and the
 * cleared mark are shared state of this unit, held in function statics.
 */
#include "scenes/WorldTemplates.h"

#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>

#include "_Scripts/_World/WorldObject.h"
#include "_Scripts/data/AssetCatalogue.h"
#include "_Scripts/data/WorldItem.h"
#include "_Scripts/play/SpriteAnimator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "scenes/ScenePictures.h"

using namespace kvx;

namespace scenes {
namespace {

constexpr float kPixelsPerUnit = 16;  // a 32-pixel icon stands two units wide, one cell

// A static inside a function is made on first use, so the registry does not depend on the order in
// which global objects are set up.
std::unordered_map<int, Handle<GameObject>>& Registry() {
    static std::unordered_map<int, Handle<GameObject>> r;
    return r;
}
Handle<GameObject>& Cleared() {
    static Handle<GameObject> c;
    return c;
}

// An item without a loadable icon gets a null sprite, and its template is still made. The pivot at
// 0.3 puts the object's position 9.6 pixels above the lower edge of a 32-pixel icon.
std::shared_ptr<Sprite> IconOf(const WorldItem& item) {
    auto tex = AssetCatalogue::LoadTexture(item.icon);
    return tex ? Sprite::Create(tex, {0.5f, 0.3f}, kPixelsPerUnit) : nullptr;
}

SpriteRenderer* Picture(GameObject& on, std::shared_ptr<Sprite> sprite, Vector3 offset = {}) {
    GameObject* o = GameObject::Create("Picture", &on.transform());
    o->transform().SetLocalPosition(offset);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(std::move(sprite));
    return r;
}

// A small bright star the dots show while they hold a level.
std::shared_ptr<Sprite> FilledStar() {
    // Painted once and then shared by all dots.
    static std::shared_ptr<Sprite> s = [] {
        auto tex = Paint(16, 16, [](int x, int y) {
            const float dx = static_cast<float>(x) - 7.5f, dy = static_cast<float>(y) - 7.5f;
            const float a = std::atan2(dy, dx), r = std::sqrt(dx * dx + dy * dy);
            // The rim swings between 2 and 7 pixels five times around, which gives the five
            // points.
            const float edge = 4.5f + 2.5f * std::cos(5 * a);
            return r <= edge ? Color32{255, 236, 90, 255} : Color32{0, 0, 0, 0};
        });
        return Sprite::Create(tex, {0.5f, 0.5f}, kPixelsPerUnit);
    }();
    return s;
}

// Frames 0-2 turn the dot (the picture flips to the edge and back), frame 3 is the
// empty dot at rest.
SpriteList DotFrames(const std::shared_ptr<Sprite>& icon) {
    SpriteList frames;
    // Without an icon there is nothing to cut, so the animator is left with no frames.
    if (!icon) return frames;
    const auto& tex = icon->texture();
    const kvx::Rect full = icon->rect();
    const float w = full.width;
    frames.push_back(icon);
    // The cuts shrink evenly around the middle, so the dot narrows without moving sideways. For a
    // 32-pixel icon this one takes 16 pixels from 8 on, and the next 6.4 pixels from 12.8 on.
    frames.push_back(Sprite::Create(tex, kvx::Rect{full.x + w * 0.25f, full.y, w * 0.5f, full.height}, {0.5f, 0.3f}, kPixelsPerUnit));
    frames.push_back(Sprite::Create(tex, kvx::Rect{full.x + w * 0.4f, full.y, w * 0.2f, full.height}, {0.5f, 0.3f}, kPixelsPerUnit));
    frames.push_back(Sprite::Create(tex, full, {0.5f, 0.3f}, kPixelsPerUnit));
    return frames;
}

GameObject* Make(const std::string& name) {
    GameObject* t = GameObject::CreateTemplate(name);
    return t;
}

// Serves level dots and castles alike; the only difference is that a castle has animate off. The
// star starts hidden.
GameObject* LevelDot(const WorldItem& item, bool castle) {
    GameObject* t = Make("World Level Dot " + std::to_string(item.number));
    auto* dot = t->AddComponent<WLevelDot>();
    SpriteRenderer* body = Picture(*t, IconOf(item));
    auto* anim = body->gameObject().AddComponent<SpriteAnimator>();
    anim->sr = body;
    anim->sprites = DotFrames(body->sprite());
    dot->portal = anim;
    SpriteRenderer* filled = Picture(*t, FilledStar(), {0.6f, 1.1f, 0});
    filled->gameObject().SetActive(false);
    dot->filledPortal = filled;
    dot->animate = !castle;
    // Copies the handle as it is now, so the cleared mark must exist before the first dot is made.
    dot->clearedLevel = Cleared();
    return t;
}

// For kinds that need one picture only. T must have an sr field that takes the renderer.
template <class T>
GameObject* OneSprite(const WorldItem& item, const std::string& kind) {
    GameObject* t = Make("World " + kind + " " + std::to_string(item.number));
    auto* o = t->AddComponent<T>();
    o->sr = Picture(*t, IconOf(item));
    return t;
}

// Builds on OneSprite, which has already set sr, and adds the same turning frames that the dots
// use.
GameObject* Rocket(const WorldItem& item, int target) {
    GameObject* t = OneSprite<WRocket>(item, "Rocket");
    auto* rocket = t->GetComponent<WRocket>();
    rocket->rocketNumber = target;
    auto* anim = rocket->sr->gameObject().AddComponent<SpriteAnimator>();
    anim->sr = rocket->sr;
    anim->sprites = DotFrames(rocket->sr->sprite());
    rocket->sa = anim;
    return t;
}

} // namespace

void BuildWorldTemplates() {
    Registry().clear();
    {
        GameObject* t = Make("World Cleared Level");
        auto* c = t->AddComponent<WClearedLevel>();
        auto tex = Paint(16, 16, [](int x, int y) {
            const float dx = static_cast<float>(x) - 7.5f, dy = static_cast<float>(y) - 7.5f;
            return dx * dx + dy * dy <= 49 ? Color32{80, 220, 120, 230} : Color32{0, 0, 0, 0};
        });
        c->sr = Picture(*t, Sprite::Create(tex, {0.5f, 0.3f}, kPixelsPerUnit));
        Cleared() = t;
    }
    // Kinds are matched by their full name, except rockets, where the number follows the 12
    // characters of "World/Rocket": "World/Rocket2" gives 2, and no digits give 0. An unknown kind
    // leaves t null and gets no entry. If two items share a number, the later one stays.
    for (const WorldItem& item : WorldItem::Catalogue()) {
        const std::string& kind = item.worldObject;
        GameObject* t = nullptr;
        if (kind == "World/LevelDot") t = LevelDot(item, false);
        else if (kind == "World/Castle") t = LevelDot(item, true);
        else if (kind == "World/LockedGate") t = OneSprite<WLockedGate>(item, "Gate");
        else if (kind == "World/Sign") t = OneSprite<WSign>(item, "Sign");
        else if (kind == "World/Enemy") t = OneSprite<WSpriteObject>(item, "Enemy");
        else if (kind.starts_with("World/Rocket")) t = Rocket(item, std::atoi(kind.c_str() + 12));
        if (t) Registry()[item.number] = t;
    }
}

// Gives null for a number without a template, so callers must check the result.
const GameObject* WorldObjectTemplate(int item) {
    const auto it = Registry().find(item);
    return it == Registry().end() ? nullptr : it->second.get();
}

const GameObject* ClearedLevelTemplate() { return Cleared().get(); }

} // namespace scenes
