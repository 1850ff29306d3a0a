#pragma once
// The asset folders and the catalogues loaded from them by name.
//
// Two roots are searched in order: the authored data (KVX_SOURCE_ASSET_DIR, the JSON
// catalogues) and the generated art and sound (KVX_ASSET_DIR, written by the build's
// asset generator). A catalogue is a folder of JSON files, each an object whose
// "entries" list holds records of the catalogue's type; other members of the file
// (notes, generator settings) are skipped. Files are read in file-name order.
//
// Numbered catalogues (items, world items, speaker samples) are placed by their
// `number`, so entry n is the record numbered n whatever file it came from; sound
// effects are numbered by their order. Bad input never stops a load: a file that does
// not parse is skipped, a duplicate number keeps the first record, and a gap becomes an
// empty record of that number, each with a log line.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "_Scripts/data/Item.h"
#include "_Scripts/data/JsonBinding.h"
#include "_Scripts/data/SoundEffect.h"
#include "_Scripts/data/SpeakerSample.h"
#include "_Scripts/data/TileSet.h"
#include "_Scripts/data/WorldItem.h"
#include "engine/core/Log.h"

namespace kvx {
class AudioClip;
class Texture;
class Tile;
} // namespace kvx

// One catalogue file: its records; everything else in the file is for people and tools.
template <class T>
struct AssetFile {
    std::vector<T> entries;
    static auto Members() { return std::make_tuple(Json::Field("entries", &AssetFile::entries)); }
};

// How a tile collides: not at all, as its whole cell, or by the outline of its piece
// (the slope pieces).
enum class TileCollider { None = 0, Box = 1, Shape = 2 };

// A picture of tiles: one tile, or the 20 pieces of a tile set in piece order (five
// columns, four rows, piece 0 at the top left). Piece p of a sheet is tile id first + p.
class TileSheet {
public:
    static constexpr int kCell = 32;  // pixels per tile
    static constexpr int kSetPieces = 20;
    static constexpr int kSetColumns = 5;

    std::string name;  // the picture is "Textures/Tiles/" + name
    int first = 0;
    int pieces = 1;
    TileCollider collider = TileCollider::Box;

    std::string Picture() const { return "Textures/Tiles/" + name; }
    // Pixel rectangle of a piece in the picture, from its lower left corner.
    int PieceX(int piece) const { return pieces == 1 ? 0 : (piece % kSetColumns) * kCell; }
    int PieceY(int piece) const;

    static auto Members() {
        return std::make_tuple(Json::Field("name", &TileSheet::name), Json::Field("first", &TileSheet::first),
                               Json::Field("pieces", &TileSheet::pieces), Json::Field("collider", &TileSheet::collider));
    }
};

// The tile table of the catalogue: tile id -> sheet and piece.
class TileTable {
public:
    struct Entry {
        const TileSheet* sheet = nullptr;
        int piece = 0;
    };

    TileTable() = default;
    // Sheets that overlap an earlier one or have a bad size are dropped with a log line.
    explicit TileTable(std::vector<TileSheet> sheets);

    const std::vector<TileSheet>& Sheets() const { return sheets_; }
    // The tile of an id; none for -1, an unknown id or a gap.
    std::optional<Entry> Find(int id) const;
    int Count() const { return static_cast<int>(ids_.size()); }

    // The tile-map tile of an id: its piece of the sheet picture at one world unit per
    // cell, pivot in the middle, colliding as its sheet says (a slope piece by its
    // triangle). Made once per id and shared; null for an unknown id or a missing picture.
    std::shared_ptr<kvx::Tile> MakeTile(int id) const;

private:
    std::vector<TileSheet> sheets_;
    std::vector<int> ids_;  // tile id -> sheet index, -1 none
    mutable std::vector<std::shared_ptr<kvx::Tile>> tiles_;
    mutable std::vector<std::shared_ptr<kvx::Texture>> pictures_;  // by sheet index
    mutable std::vector<bool> pictureTried_;
};

class AssetCatalogue {
public:
    // Folder names of the catalogues.
    static constexpr std::string_view kItems = "Items";
    static constexpr std::string_view kWorldItems = "World Items";
    static constexpr std::string_view kSoundEffects = "SoundEffects";
    static constexpr std::string_view kSpeakerSamples = "SpeakerSamples";
    static constexpr std::string_view kTiles = "Tiles";
    static constexpr std::string_view kInformation = "Information";
    static constexpr std::string_view kHatTemplate = "Textures/hat_template";
    static constexpr std::string_view kSmallHatTemplate = "Textures/sm_hat_template";

    // The search roots; SetRoots with an empty list restores the two default roots.
    static const std::vector<std::string>& Roots();
    static void SetRoots(std::vector<std::string> roots);

    // Path of an asset file (name relative to a root, extension included) in the first
    // root that has it. Names that climb out of a root ("..") are refused.
    static std::optional<std::string> Find(std::string_view name);
    // The JSON files of a catalogue folder over all roots, by file name.
    static std::vector<std::string> FolderFiles(std::string_view folder);

    // Every record of a catalogue folder, in file order.
    template <class T>
    static std::vector<T> LoadList(std::string_view folder) {
        std::vector<T> out;
        for (const std::string& path : FolderFiles(folder)) {
            std::optional<AssetFile<T>> file;
            if (!ReadFile(path, [&](std::string_view json, std::string& error) { return Json::Read(json, file, error); }))
                continue;
            if (!file) continue;
            for (auto& e : file->entries) out.push_back(std::move(e));
        }
        return out;
    }

    static std::vector<Item> LoadItems();
    static std::vector<WorldItem> LoadWorldItems();
    // Clips are loaded as well (a missing clip stays null with a log line).
    static std::vector<SoundEffect> LoadSoundEffects();
    static std::vector<SpeakerSample> LoadSpeakerSamples();
    static std::vector<TileSheet> LoadTileSheets();

    // The tile table, loaded on first use.
    static const TileTable& Tiles();

    // A picture ("Textures/..." without ".png") or a clip ("Sounds/..." without ".wav");
    // null with a log line when missing or unreadable.
    static std::shared_ptr<kvx::Texture> LoadTexture(std::string_view name);
    static std::shared_ptr<kvx::AudioClip> LoadClip(std::string_view name);

private:
    template <class Parse>
    static bool ReadFile(const std::string& path, Parse&& parse) {
        std::string text, error;
        if (!ReadText(path, text)) return false;
        if (!parse(std::string_view(text), error)) {
            kvx::Log::Error("Asset file " + path + " skipped: " + error);
            return false;
        }
        return true;
    }
    static bool ReadText(const std::string& path, std::string& text);
};

// The world-map catalogue entries as their assets store them (the tile sets by the
// members an asset sets).
template <>
struct Json::Binding<WorldItem> {
    static auto Members() {
        return std::make_tuple(
            Json::Field("itemName", &WorldItem::itemName), Json::Field("itemNameJ", &WorldItem::itemNameJ),
            Json::Field("itemNameE", &WorldItem::itemNameE), Json::Field("itemType", &WorldItem::itemType),
            Json::Field("number", &WorldItem::number), Json::Field("menuItem", &WorldItem::menuItem),
            Json::Field("isBridge", &WorldItem::isBridge), Json::Field("wallDirection", &WorldItem::wallDirection),
            Json::Field("upperVariation", &WorldItem::upperVariation),
            Json::Field("lowerVariation", &WorldItem::lowerVariation), Json::Field("icon", &WorldItem::icon),
            Json::Field("thumbnailColor", &WorldItem::thumbnailColor), Json::Field("tileSet", &WorldItem::tileSet),
            Json::Field("tileSetT", &WorldItem::tileSetT), Json::Field("worldObject", &WorldItem::worldObject),
            Json::Field("onlyOnPath", &WorldItem::onlyOnPath));
    }
};
