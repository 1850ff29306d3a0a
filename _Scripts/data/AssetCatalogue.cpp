/*
 * Finds asset files under a list of root folders and turns them into records, sounds, pictures and
 * map tiles. Find and FolderFiles search the roots in order, and an earlier root hides a file of
 * the same name in a later one. Lists whose records carry numbers go through PlaceByNumber, so
 * that a record's index is its number. TileTable assigns tile ids to sheets when it is built, then
 * makes each tile on first request and keeps it. Bad data is logged and skipped or replaced by an
 * empty result.
 */
#include "_Scripts/data/AssetCatalogue.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/audio/AudioClip.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/tilemap/Tile.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string>& RootList() {
    static std::vector<std::string> roots;
    return roots;
}

// The order matters: the first folder wins when both hold the same file.
std::vector<std::string> DefaultRoots() { return {KVX_SOURCE_ASSET_DIR, KVX_ASSET_DIR}; }

// Relative names only, and none that climb out of the root.
bool SafeName(std::string_view name) {
    // A leading slash would make the name absolute, and joining it to a root would then discard
    // the root. Parts are compared whole, so "a..b" passes, while "a/../b" is refused although it
    // stays inside.
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    const fs::path p{std::string(name)};
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

// Places records by their number; gaps become empty records of their number.
// Far above any catalogue; a larger number is a typo that must not size the list.
constexpr int kMaxNumber = 9999;

// On return out[n].number equals n for every index. Records numbered 0, 2, 2 give three entries:
// 0, an empty record 1, and the first of the two 2s.
template <class T>
std::vector<T> PlaceByNumber(std::vector<T> list, std::string_view what) {
    // Starting at -1 makes an empty list, or one with only negative numbers, give a result of size
    // 0.
    int highest = -1;
    for (const T& e : list)
        if (e.number <= kMaxNumber) highest = std::max(highest, e.number);
    std::vector<T> out(static_cast<std::size_t>(highest + 1));
    std::vector<bool> filled(out.size(), false);
    for (T& e : list) {
        // The same limits as in the sizing loop above, so n is within out from here on.
        if (e.number < 0 || e.number > kMaxNumber) {
            kvx::Log::Error(std::string(what) + ": a record with the number " + std::to_string(e.number) +
                            " is skipped");
            continue;
        }
        const auto n = static_cast<std::size_t>(e.number);
        if (filled[n]) {
            kvx::Log::Error(std::string(what) + ": number " + std::to_string(e.number) +
                            " appears twice; the first record is kept");
            continue;
        }
        filled[n] = true;
        out[n] = std::move(e);
    }
    // Gaps are filled last, once it is known which numbers really came.
    for (std::size_t n = 0; n < out.size(); ++n) {
        if (filled[n]) continue;
        kvx::Log::Error(std::string(what) + ": no record numbered " + std::to_string(n));
        out[n].number = static_cast<int>(n);
    }
    return out;
}

} // namespace

// ---- tile sheets --------------------------------------------------------------------

int TileSheet::PieceY(int piece) const {
    // Rows are flipped: pieces of the first row get the largest y and those of the last row get 0.
    // A one-piece sheet has just the cell at 0.
    if (pieces == 1) return 0;
    const int rows = kSetPieces / kSetColumns;
    return (rows - 1 - piece / kSetColumns) * kCell;
}

// Fills ids_, which gives for each tile id the index of its sheet in sheets_, or -1 for none.
// Sheets are taken in list order, so on a clash the earlier one keeps its ids.
TileTable::TileTable(std::vector<TileSheet> sheets) {
    for (TileSheet& sheet : sheets) {
        if ((sheet.pieces != 1 && sheet.pieces != TileSheet::kSetPieces) || sheet.first < 0 || sheet.name.empty()) {
            kvx::Log::Error("Tile sheet \"" + sheet.name + "\" has a bad size or first id; dropped");
            continue;
        }
        const auto end = static_cast<std::size_t>(sheet.first + sheet.pieces);
        // A sheet with first id 10 and one piece needs 11 entries. The growth comes before the
        // overlap test, so a dropped sheet may leave extra entries at -1, which Find reports as no
        // tile.
        if (ids_.size() < end) ids_.resize(end, -1);
        // The whole range is tested before any id is written, so a dropped sheet claims none of
        // its ids.
        bool overlaps = false;
        for (int id = sheet.first; id < sheet.first + sheet.pieces; ++id)
            if (ids_[static_cast<std::size_t>(id)] >= 0) overlaps = true;
        if (overlaps) {
            kvx::Log::Error("Tile sheet \"" + sheet.name + "\" overlaps an earlier sheet; dropped");
            continue;
        }
        // Counts accepted sheets only; the index would be wrong if taken from the position in the
        // input list.
        const int index = static_cast<int>(sheets_.size());
        for (int id = sheet.first; id < sheet.first + sheet.pieces; ++id) ids_[static_cast<std::size_t>(id)] = index;
        sheets_.push_back(std::move(sheet));
    }
}

// Turns an id into its sheet and the piece within it: id 23 in a sheet that starts at 20 is piece
// 3. The entry points into sheets_, so it must not outlive the table.
std::optional<TileTable::Entry> TileTable::Find(int id) const {
    if (id < 0 || id >= Count()) return std::nullopt;
    const int index = ids_[static_cast<std::size_t>(id)];
    if (index < 0) return std::nullopt;
    const TileSheet& sheet = sheets_[static_cast<std::size_t>(index)];
    return Entry{&sheet, id - sheet.first};
}

// Gives the shared tile of an id, or null when the id has no sheet or its picture or sprite cannot
// be made. Repeated calls return the same tile, so changing it changes it for every holder.
std::shared_ptr<kvx::Tile> TileTable::MakeTile(int id) const {
    const auto entry = Find(id);
    if (!entry) return nullptr;
    const auto idx = static_cast<std::size_t>(id);
    if (tiles_.size() < ids_.size()) tiles_.resize(ids_.size());
    if (tiles_[idx]) return tiles_[idx];

    const auto sheetIndex = static_cast<std::size_t>(ids_[idx]);
    if (pictures_.size() < sheets_.size()) {
        pictures_.resize(sheets_.size());
        pictureTried_.resize(sheets_.size(), false);
    }
    // The attempt is remembered apart from its result. A missing picture is thus searched for and
    // logged once, not again for each piece of the sheet.
    if (!pictureTried_[sheetIndex]) {
        pictureTried_[sheetIndex] = true;
        pictures_[sheetIndex] = AssetCatalogue::LoadTexture(entry->sheet->Picture());
    }
    const auto& picture = pictures_[sheetIndex];
    if (!picture) return nullptr;

    constexpr float cell = TileSheet::kCell;
    auto sprite = kvx::Sprite::Create(
        picture, kvx::Rect{static_cast<float>(entry->sheet->PieceX(entry->piece)), static_cast<float>(entry->sheet->PieceY(entry->piece)), cell, cell},
        {0.5f, 0.5f}, cell);
    if (!sprite) return nullptr;
    sprite->name = entry->sheet->name + "_" + std::to_string(entry->piece);

    kvx::TileColliderType collider = kvx::TileColliderType::None;
    if (entry->sheet->collider == TileCollider::Box) collider = kvx::TileColliderType::Grid;
    if (entry->sheet->collider == TileCollider::Shape) {
        collider = kvx::TileColliderType::Sprite;
        // The slope pieces' triangles, in units around the middle of the cell (y up).
        using V = kvx::Vector2;
        const V bl{-0.5f, -0.5f}, br{0.5f, -0.5f}, tl{-0.5f, 0.5f}, tr{0.5f, 0.5f};
        if (entry->sheet->pieces == TileSheet::kSetPieces) {
            // Each triangle is half of the cell: 16 fills the lower right, 17 the lower left, 18
            // the upper right and 19 the upper left. Other pieces get no outline here, nor do
            // sheets of a single piece.
            switch (entry->piece) {
            case 16: sprite->SetPhysicsShape({{bl, br, tr}}); break;
            case 17: sprite->SetPhysicsShape({{bl, br, tl}}); break;
            case 18: sprite->SetPhysicsShape({{br, tr, tl}}); break;
            case 19: sprite->SetPhysicsShape({{bl, tr, tl}}); break;
            default: break;
            }
        }
    }
    tiles_[idx] = kvx::Tile::Create(std::move(sprite), kvx::Color::white(), collider);
    return tiles_[idx];
}

// ---- files ----------------------------------------------------------------------------

const std::vector<std::string>& AssetCatalogue::Roots() {
    // An empty list stands for the defaults, so SetRoots with an empty list brings them back at
    // the next use.
    if (RootList().empty()) RootList() = DefaultRoots();
    return RootList();
}

void AssetCatalogue::SetRoots(std::vector<std::string> roots) { RootList() = std::move(roots); }

std::optional<std::string> AssetCatalogue::Find(std::string_view name) {
    if (!SafeName(name)) {
        kvx::Log::Error("Asset name refused: " + std::string(name));
        return std::nullopt;
    }
    for (const std::string& root : Roots()) {
        const fs::path p = fs::path(root) / std::string(name);
        // With an error code the test does not throw; a path that cannot be examined counts as not
        // found and the next root is tried.
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return std::nullopt;
}

std::vector<std::string> AssetCatalogue::FolderFiles(std::string_view folder) {
    // By file name; a file name found under an earlier root hides the same name later.
    std::map<std::string, std::string> files;
    if (!SafeName(folder)) {
        kvx::Log::Error("Asset folder refused: " + std::string(folder));
        return {};
    }
    for (const std::string& root : Roots()) {
        const fs::path dir = fs::path(root) / std::string(folder);
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            // Only files directly in the folder count, and the extension must be lower case.
            if (!entry.is_regular_file(ec) || entry.path().extension() != ".json") continue;
            // emplace keeps an existing entry, which is what lets the earlier root win. The map
            // also sorts by name, so the result does not depend on the order the file system lists
            // files in.
            files.emplace(entry.path().filename().string(), entry.path().string());
        }
    }
    std::vector<std::string> out;
    for (auto& [name, path] : files) out.push_back(std::move(path));
    if (out.empty()) kvx::Log::Error("Asset folder \"" + std::string(folder) + "\" has no catalogue files");
    return out;
}

bool AssetCatalogue::ReadText(const std::string& path, std::string& text) {
    // Binary mode keeps the bytes as they are, with no line-end conversion on Windows.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        kvx::Log::Error("Asset file " + path + " cannot be read");
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    text = std::move(ss).str();
    return true;
}

// ---- catalogues -------------------------------------------------------------------------

std::vector<Item> AssetCatalogue::LoadItems() { return PlaceByNumber(LoadList<Item>(kItems), "Items"); }

std::vector<WorldItem> AssetCatalogue::LoadWorldItems() {
    return PlaceByNumber(LoadList<WorldItem>(kWorldItems), "World Items");
}

// These records keep the order in which they were loaded and are not placed by number, so an index
// here says nothing about a sound's number. An empty clipName leaves the clip unset.
std::vector<SoundEffect> AssetCatalogue::LoadSoundEffects() {
    std::vector<SoundEffect> list = LoadList<SoundEffect>(kSoundEffects);
    for (SoundEffect& e : list)
        if (!e.clipName.empty()) e.clip = LoadClip(e.clipName);
    return list;
}

std::vector<SpeakerSample> AssetCatalogue::LoadSpeakerSamples() {
    // Placed before the sounds are loaded, so no clip is read for a record that gets skipped.
    std::vector<SpeakerSample> list = PlaceByNumber(LoadList<SpeakerSample>(kSpeakerSamples), "SpeakerSamples");
    for (SpeakerSample& e : list)
        if (!e.clipName.empty()) e.clip = LoadClip(e.clipName);
    return list;
}

std::vector<TileSheet> AssetCatalogue::LoadTileSheets() { return LoadList<TileSheet>(kTiles); }

const TileTable& AssetCatalogue::Tiles() {
    // Built on the first call and kept for the run. A later SetRoots does not change the sheets,
    // though pictures not yet loaded are searched for under the new roots.
    static const TileTable table(LoadTileSheets());
    return table;
}

// The name comes without its extension, which is added here, and the texture keeps that short
// name. Nothing is cached: each call reads the file again, so callers hold on to the result.
std::shared_ptr<kvx::Texture> AssetCatalogue::LoadTexture(std::string_view name) {
    const auto path = Find(std::string(name) + ".png");
    if (!path) {
        kvx::Log::Error("Picture \"" + std::string(name) + "\" is missing from the assets");
        return nullptr;
    }
    auto texture = kvx::Texture::LoadFromFile(*path);
    if (texture) texture->name = std::string(name);
    return texture;
}

// A missing sound is logged and gives null, so the record that asked for it stays in its list
// without a clip.
std::shared_ptr<kvx::AudioClip> AssetCatalogue::LoadClip(std::string_view name) {
    const auto path = Find(std::string(name) + ".wav");
    if (!path) {
        kvx::Log::Error("Sound \"" + std::string(name) + "\" is missing from the assets");
        return nullptr;
    }
    return kvx::AudioClip::LoadWav(*path);
}
