/*
 * Keeps a table from object to its one registered graphic, so that On is a hash lookup. OnEnable
 * claims the object's slot; OnDisable and the destructor give it back. registeredOn_ holds the key
 * while the claim stands and is null for a graphic that was refused, so a refused one never
 * removes the winner's entry.
 */
#include "engine/ui/Graphic.h"

#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace kvx {
namespace {
std::unordered_map<const GameObject*, Graphic*>& Live() {
    static std::unordered_map<const GameObject*, Graphic*> live;
    return live;
}
} // namespace

Graphic* Graphic::On(const GameObject& object) {
    auto& live = Live();
    auto it = live.find(&object);
    return it == live.end() ? nullptr : it->second;
}

Graphic::~Graphic() {
    // Covers destruction while still registered. The stored pointer is only a map key here; the
    // object behind it is not touched.
    if (registeredOn_) {
        auto it = Live().find(registeredOn_);
        if (it != Live().end() && it->second == this) Live().erase(it);
    }
}

void Graphic::OnEnable() {
    auto [it, added] = Live().emplace(&gameObject(), this);
    if (!added && it->second != this) {
        Log::Warning("UI: " + gameObject().name() + " already shows a " + it->second->TypeName() + "; its " +
                     TypeName() + " is not drawn");
        return;
    }
    registeredOn_ = &gameObject();
}

void Graphic::OnDisable() {
    if (!registeredOn_) return;
    auto it = Live().find(registeredOn_);
    if (it != Live().end() && it->second == this) Live().erase(it);
    registeredOn_ = nullptr;
}

RectTransform& Graphic::rectTransform() const {
    if (RectTransform* r = rect_.get()) return *r;
    RectTransform& r = RectTransform::Ensure(gameObject());
    rect_ = &r;
    return r;
}

Canvas* Graphic::canvas() const {
    Canvas* found = nullptr;
    // Climbs to the top without stopping at the first canvas, so the outermost wins: with canvases
    // on A and on its child B, a graphic under B gets A.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

bool Graphic::HitTest(Vector2 worldPoint) const { return rectTransform().ContainsWorldPoint(worldPoint); }

void Graphic::Awake() { RectTransform::Ensure(gameObject()); }

} // namespace kvx
