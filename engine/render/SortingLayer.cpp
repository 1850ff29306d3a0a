/*
 * Keeps the layer names in one list where a name's index is both its id and its draw position, so
 * appending leaves earlier ids unchanged.
 */
#include "engine/render/SortingLayer.h"

namespace kvx {

std::vector<std::string>& SortingLayer::Names() {
    static std::vector<std::string> names{"Default"};
    return names;
}

int SortingLayer::Add(std::string name) {
    // With only "Default" present, adding "Sky" returns 1, and so does adding it again.
    const int existing = NameToID(name);
    if (existing >= 0) return existing;
    Names().push_back(std::move(name));
    return count() - 1;
}

int SortingLayer::NameToID(std::string_view name) {
    const auto& names = Names();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& SortingLayer::IDToName(int id) {
    static const std::string none;
    const auto& names = Names();
    return id >= 0 && id < count() ? names[static_cast<std::size_t>(id)] : none;
}

int SortingLayer::GetLayerValueFromID(int id) { return id >= 0 && id < count() ? id : 0; }

int SortingLayer::count() { return static_cast<int>(Names().size()); }

// Ids above 0 handed out earlier become unknown, or name other layers once new ones are added.
void SortingLayer::ResetToDefaults() { Names().assign(1, "Default"); }

} // namespace kvx
