/*
 * Keeps a table from object to its registered mask, so that On is a hash lookup.
 */
#include "engine/ui/RectMask2D.h"

#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace kvx {
namespace {
std::unordered_map<const GameObject*, RectMask2D*>& Live() {
    static std::unordered_map<const GameObject*, RectMask2D*> live;
    return live;
}
} // namespace

RectMask2D* RectMask2D::On(const GameObject& object) {
    auto it = Live().find(&object);
    return it == Live().end() ? nullptr : it->second;
}

RectMask2D::~RectMask2D() { OnDisable(); }

void RectMask2D::Awake() { RectTransform::Ensure(gameObject()); }

void RectMask2D::OnEnable() {
    // The first mask on an object keeps the slot. A second one leaves registeredOn_ null, so its
    // OnDisable, also run by the destructor, returns without removing the first one's entry.
    if (Live().emplace(&gameObject(), this).second) registeredOn_ = &gameObject();
}

void RectMask2D::OnDisable() {
    if (!registeredOn_) return;
    auto it = Live().find(registeredOn_);
    if (it != Live().end() && it->second == this) Live().erase(it);
    registeredOn_ = nullptr;
}

} // namespace kvx
