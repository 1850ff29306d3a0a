#pragma once
// The preview pictures of levels and worlds, the thumbnail text sent with an upload,
// the thumbnail painted back from an online list's cover line, and hat sprites made
// from raw pixel bytes. These are the picture operations of the save-and-load layer,
// kept in a unit of their own.
//
// Pixel (i, j) counts from the lower left, so a picture shows its area upright. Every
// drawn cell colour is speckled (a small random change per channel), so pictures are
// not reproducible; tests seed kvx::Random.
//
// Level pictures look item colours up in a PreviewPalette made from the item
// catalogue; world pictures use the installed world-map catalogue (WorldItem).
// Numbers that come from files or the server and fall outside the tables (item,
// colour and background numbers) draw neutrally with a log line instead of failing.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/io/Storage.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

class LevelData;
class WorldData;

// What the level pictures need of the item catalogue: per item number its preview
// colour and whether it takes its colour from the tile colour table instead.
class PreviewPalette {
public:
    struct Entry {
        kvx::Color thumbnailColor{0, 0, 0, 0};
        bool colorChange = false;
        bool present = false; // false: no catalogue entry behind this number
    };

    PreviewPalette() = default;
    explicit PreviewPalette(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    // From the catalogue list (entry n is item n), of items or of pointers to items;
    // anything with `thumbnailColor` and `colorChange` will do.
    template <class Items>
    static PreviewPalette FromItems(const Items& items) {
        std::vector<Entry> entries;
        for (const auto& item : items) {
            if constexpr (requires { item->thumbnailColor; }) {
                entries.push_back(item ? Entry{item->thumbnailColor, static_cast<bool>(item->colorChange), true}
                                       : Entry{});
            } else {
                entries.push_back(Entry{item.thumbnailColor, static_cast<bool>(item.colorChange), true});
            }
        }
        return PreviewPalette(std::move(entries));
    }

    // The entry of an item number; none outside the catalogue.
    const Entry* Find(int number) const {
        if (number < 0 || static_cast<std::size_t>(number) >= entries_.size()) return nullptr;
        const Entry& e = entries_[static_cast<std::size_t>(number)];
        return e.present ? &e : nullptr;
    }

private:
    std::vector<Entry> entries_;
};

class SaveLoadPreview {
public:
    static constexpr int kThumbWidth = 15, kThumbHeight = 10;
    static constexpr int kImageSize = 250;
    static constexpr int kWorldThumbWidth = 32, kWorldThumbHeight = 36;
    static constexpr int kWorldImageWidth = 67, kWorldImageHeight = 136;
    static constexpr int kThumbnailTextCount = 1 + kThumbWidth * kThumbHeight; // background and 150 cell codes
    static constexpr int kSpeckle = 8;
    static constexpr float kHatPixelsPerUnit = 20.0f;

    // ---- files (paths as the library screens read them) -----------------------------
    // "/Thumb_NNNN.png", "/Big_NNNN.png", "/ThumbW_NNNN.png", "/BigW_NNNN.png", and the
    // autosave thumbnail "/AutoSave/Thumb_" name ".png". False when the slot is negative,
    // or the picture cannot be encoded or written.
    static std::string ThumbnailPath(int fileIndex);
    static std::string LevelImagePath(int fileIndex);
    static std::string WorldThumbnailPath(int fileIndex);
    static std::string WorldImagePath(int fileIndex);
    static std::string AutoThumbnailPath(std::string_view numberString);

    static bool GenerateThumbnail(int fileIndex, const LevelData& data, const PreviewPalette& items,
                                  kvx::Storage& storage = kvx::Storage::Main());
    static bool GenerateLevelImage(int fileIndex, const LevelData& data, const PreviewPalette& items,
                                   kvx::Storage& storage = kvx::Storage::Main());
    static bool GenerateThumbnailAuto(std::string_view numberString, const LevelData& data, const PreviewPalette& items,
                                      kvx::Storage& storage = kvx::Storage::Main());
    // The world's first map (none draws an empty picture).
    static bool GenerateThumbnailW(int fileIndex, const WorldData* data, kvx::Storage& storage = kvx::Storage::Main());
    static bool GenerateWorldImage(int fileIndex, std::span<const std::unique_ptr<WorldData>> datas,
                                   kvx::Storage& storage = kvx::Storage::Main());

    // ---- drawing onto textures (each ends by applying the texture) ------------------
    // The 15 x 10 window around the start cell, with the start pixel in pure green.
    static void GenerateThumbnail(kvx::Texture& texture, const LevelData& data, const PreviewPalette& items);
    // Every cell of the area, with the start pixel in pure green.
    static void GenerateLevelImage(kvx::Texture& texture, const LevelData& data, const PreviewPalette& items);
    // The thumbnail of an online card from its cover line: reply fields 0-2, the
    // background number in field 3, then up to 150 cell codes. False (texture untouched,
    // with a log line) when field 3 is missing or a field it uses is not an integer.
    static bool GenerateThumbnail(kvx::Texture& texture, std::string_view cover, const PreviewPalette& items);
    // The 67 x 136 picture of every used map, two columns and four rows, map 0 top left.
    static std::shared_ptr<kvx::Texture> GenerateWorldImage(std::span<const std::unique_ptr<WorldData>> datas);

    // The background number and the 150 cell codes of the thumbnail window.
    static std::string GenerateThumbnailText(const LevelData& data, const PreviewPalette& items);

    // A hat sprite: a copy of the template texture (size and filtering) holding the raw
    // RGBA bytes, pivot at the centre, 20 pixels per unit. Null with a log line when the
    // bytes do not fill the template exactly.
    static std::shared_ptr<kvx::Sprite> CreateSprite(std::span<const std::uint8_t> data,
                                                     const kvx::Texture& hatTemplate);
    static std::shared_ptr<kvx::Sprite> CreateSmolSprite(std::span<const std::uint8_t> data,
                                                         const kvx::Texture& smallHatTemplate);

    // ---- steps ---------------------------------------------------------------------
    // One world map drawn at an offset; not applied (callers apply once after all maps).
    static void GenerateThumbnailW(kvx::Texture& texture, const WorldData& data, kvx::Vector2Int offset);
    // Colour of a level cell before the speckle: background, back item darkened, front
    // item, object, then the shadow of a filled cell above.
    static kvx::Color GetThumbnailColor(int x, int y, const LevelData& data, kvx::Color backColor,
                                        std::span<const kvx::Color> tileColors, const PreviewPalette& items);
    // Adds d / 100 to red, green and blue with d uniform in [-variance, variance), clamps
    // them, and makes the colour opaque.
    static kvx::Color MutateColor(kvx::Color color, int variance);
    // The cell code of the thumbnail text: -1 nothing, an item number, or -colour-2 for
    // a colour-changing item.
    static int GetThumbnailBlock(int x, int y, const LevelData& data, const PreviewPalette& items);
    static std::vector<kvx::Color> GetBackColors();
    static std::vector<kvx::Color> GetTileColors();

    // Lower left cell of the thumbnail window: the start cell less (7, 4), kept on the grid.
    static kvx::Vector2Int ThumbnailWindow(const LevelData& data);
};
