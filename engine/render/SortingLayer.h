#pragma once
// Named sorting layers: renderers draw layer by layer in the order the layers were added,
// then by their order within the layer. "Default" always exists, with id 0.
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

class SortingLayer {
public:
    // Adds a layer drawn after every existing one; an existing name returns its id.
    static int Add(std::string name);
    // -1 for an unknown name.
    static int NameToID(std::string_view name);
    // Empty for an unknown id.
    static const std::string& IDToName(int id);
    // Position in draw order; unknown ids draw with "Default".
    static int GetLayerValueFromID(int id);
    static int count();
    // Back to "Default" alone (tests).
    static void ResetToDefaults();

private:
    static std::vector<std::string>& Names();
};

} // namespace kvx
