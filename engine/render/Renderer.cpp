/*
 * Keeps a list of the living renderers: constructors append to it, and the destructor removes in
 * constant time through the index each renderer stores. Removal reorders the list, so
 * creationOrder_, not list position, tells which came first.
 */
#include "engine/render/Renderer.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SortingLayer.h"

namespace kvx {

namespace {
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> all;
    return all;
}
std::uint64_t g_creation = 0;
} // namespace

Renderer::Renderer() { Register(); }

// A copy takes its own creation number and list slot; with the source's index its destructor would
// remove the wrong entry.
Renderer::Renderer(const Renderer& o)
    : Component(o), sortingLayerID_(o.sortingLayerID_), sortingOrder_(o.sortingOrder_),
      maskInteraction_(o.maskInteraction_) {
    Register();
}

void Renderer::Register() {
    creationOrder_ = ++g_creation;
    registryIndex_ = Registry().size();
    Registry().push_back(this);
}

Renderer::~Renderer() {
    auto& all = Registry();
    // With [A, B, C], destroying A gives C index 0 and leaves [C, B].
    all.back()->registryIndex_ = registryIndex_;
    all[registryIndex_] = all.back();
    all.pop_back();
}

const std::vector<Renderer*>& Renderer::All() { return Registry(); }

void Renderer::SetSortingLayerName(std::string_view name) {
    const int id = SortingLayer::NameToID(name);
    if (id < 0) {
        Log::Warning("renderer: unknown sorting layer \"" + std::string(name) + "\"");
        sortingLayerID_ = 0;
        return;
    }
    sortingLayerID_ = id;
}

Bounds Renderer::bounds() const {
    Bounds b{};
    if (!GetWorldBounds(b)) {
        const Vector3 p = transform().position();
        return {p, p};
    }
    return b;
}

void Renderer::SetColorInChildren(GameObject& root, Color color, bool includeInactive) {
    for (Renderer* r : root.GetComponentsInChildren<Renderer>(includeInactive)) r->SetColor(color);
}

} // namespace kvx
