#pragma once
// Index of the two-point objects of the shown area by packed cell keys, and the
// packed keys themselves.
//
// A cell key is ((x & 255) << 8) | (y & 255); a platform key packs x1, y1, x2, y2 one
// byte each from the top. Each two-point object is registered under the four corners
// of the box its ends span and under its middle cell, so an object longer than the
// view shows as soon as any of them comes into view.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "_Scripts/data/OrderedDictionary.h"
#include "_Scripts/data/Placement.h"
#include "engine/core/Handle.h"

class ILevelDataManager;

class PlatformData {
public:
    OrderedDictionary<std::uint32_t, std::vector<std::uint32_t>> endPoints;
    std::vector<std::uint32_t> platformRendered;
    // The shown objects; kept up by whoever shows and hides them (a destroyed one reads as none).
    OrderedDictionary<std::uint32_t, kvx::Handle<ILevelDataManager>> platforms;
    // The placement of each registered object, in the area's table (valid until that
    // table changes, after which the owner rebuilds the index).
    OrderedDictionary<std::uint32_t, const Placement*> playPlats;

    static std::uint32_t GetIndex(int x, int y) {
        return (static_cast<std::uint32_t>(x & 255) << 8) | static_cast<std::uint32_t>(y & 255);
    }
    static std::uint32_t GetIndex(int x1, int y1, int x2, int y2) {
        return (static_cast<std::uint32_t>(x1 & 255) << 24) | (static_cast<std::uint32_t>(y1 & 255) << 16) |
               (static_cast<std::uint32_t>(x2 & 255) << 8) | static_cast<std::uint32_t>(y2 & 255);
    }
    // The cells of a packed key, by value, so unpacking inside a flood or a loop over keys
    // never changes a result held by its caller. GetCoords2 fills the first two.
    static std::array<int, 4> GetCoords2(std::uint32_t index);
    static std::array<int, 4> GetCoords4(std::uint32_t index);

    // Registers every object of an area's table anew. Keys that are not four cells of
    // the grid ("x1,y1,x2,y2", each 0-249) are skipped with a log line.
    void Rebuild(const OrderedDictionary<std::string, Placement>& newPlatforms, bool clearRendered);
    // The platform keys registered under a cell, or none.
    const std::vector<std::uint32_t>* GetPlatforms(int x, int y) const;
    void SetRendered(std::uint32_t platform, bool status);
    bool IsPlatformRendered(std::uint32_t index) const;

    // Reads "x1,y1,x2,y2" (further parts ignored); false unless all four are grid cells.
    static bool ParseKey(const std::string& key, int& x1, int& y1, int& x2, int& y2);
};
