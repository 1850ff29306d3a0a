// The pictures from outside numbers: cover lines of the online lists, and areas whose
// layers, objects, background and start cell come from a file (the thumbnail text,
// the thumbnail; the level image draws every cell by the same rule and is left out,
// as it costs a thousand thumbnails).
#include <algorithm>
#include <cstring>
#include <vector>

#include "_Scripts/data/LevelData.h"
#include "engine/render/Texture.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::int32_t Int(std::span<const std::uint8_t>& bytes) {
    std::int32_t v = 0;
    const std::size_t n = std::min<std::size_t>(4, bytes.size());
    std::memcpy(&v, bytes.data(), n);
    bytes = bytes.subspan(n);
    return v;
}

// One area for every input (a fresh one costs more than the drawing); the cells an
// input changed are emptied again afterwards.
LevelData& SharedArea() {
    static LevelData area = [] {
        LevelData a;
        a.FillEmptyMarks();
        return a;
    }();
    return area;
}

void Area(std::span<const std::uint8_t> bytes, const PreviewPalette& palette) {
    LevelData& area = SharedArea();
    std::vector<std::uint32_t> touched;
    area.background = Int(bytes);
    area.startPos = {Int(bytes), Int(bytes)};
    // Then groups of (cell, layer, value) and (cell, type, colour) for objects.
    while (bytes.size() >= 12) {
        const std::uint32_t cell = static_cast<std::uint32_t>(Int(bytes)) % LevelData::kCells;
        const std::int32_t a = Int(bytes), b = Int(bytes);
        touched.push_back(cell);
        if (cell % 2) {
            area.blocks[cell * LevelData::kLayers + static_cast<std::uint32_t>(a) % LevelData::kLayers] = b;
        } else {
            auto p = std::make_unique<Placement>();
            p->type = a;
            p->color = b;
            area.placements[cell] = std::move(p);
        }
    }
    const std::string text = SaveLoad::GenerateThumbnailText(area, palette);
    fuzz::Check(std::count(text.begin(), text.end(), ',') == SaveLoad::kThumbnailTextCount - 1,
                "a thumbnail text has 151 numbers");
    auto thumb = kvx::Texture::Create(SaveLoad::kThumbWidth, SaveLoad::kThumbHeight);
    SaveLoad::GenerateThumbnail(*thumb, area, palette);
    // The text drawn back as a card.
    fuzz::Check(SaveLoad::GenerateThumbnail(*thumb, "0,a,b," + text, palette), "a thumbnail text draws as a card");

    for (std::uint32_t cell : touched) {
        int* layers = &area.blocks[cell * LevelData::kLayers];
        std::fill(layers, layers + LevelData::kLayers, 0);
        layers[0] = layers[3] = layers[6] = layers[8] = -1;
        area.placements[cell].reset();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::BeginInput();
    const auto [selector, rest] = fuzz::Select(data, size);
    const PreviewPalette palette = SaveLoad::CataloguePalette();
    if (selector % 2 == 0) {
        auto texture = kvx::Texture::Create(SaveLoad::kThumbWidth, SaveLoad::kThumbHeight);
        SaveLoad::GenerateThumbnail(*texture, fuzz::AsText(rest), palette);
    } else {
        Area(rest, palette);
    }
    return 0;
}
