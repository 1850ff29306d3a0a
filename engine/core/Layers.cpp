/*
 * Keeps one process-wide table of layer names and turns names into numbers and bit masks. The
 * table is built on first use, and unnamed layers hold an empty string.
 */
#include "engine/core/Layers.h"

#include "engine/core/Log.h"

namespace kvx {

std::array<std::string, Layers::kCount>& Layers::Names() {
    static std::array<std::string, kCount> names = [] {
        std::array<std::string, kCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

void Layers::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) {
        Log::Warning("layer number out of range: " + std::to_string(layer));
        return;
    }
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

const std::string& Layers::LayerToName(int layer) {
    // Static, so that a reference can be returned for an out-of-range number.
    static const std::string empty;
    if (layer < 0 || layer >= kCount) return empty;
    return Names()[static_cast<std::size_t>(layer)];
}

int Layers::NameToLayer(std::string_view name) {
    // Without this check an empty name would match the first unnamed layer, 3 by default.
    if (name.empty()) return -1;
    const auto& n = Names();
    for (int i = 0; i < kCount; ++i)
        if (n[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

// Layer l sets bit l: "Default" and "UI" give 1 + 32 = 33 with the default names.
std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto name : names) {
        const int l = NameToLayer(name);
        if (l < 0) Log::Warning("unknown layer name: " + std::string(name));
        else mask |= 1u << l;
    }
    return mask;
}

void Layers::ResetToDefaults() {
    auto& n = Names();
    // Clears custom names too, not just the five slots set below.
    n = {};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
}

} // namespace kvx
