/*
 * Turns JSON into container text and back, and converts an area between its working form, with
 * layer values for every cell, and its stored form, with one row per filled cell and a list of
 * objects. OpenContainer splits and decodes, CheckContainer adds the digest comparison, and
 * Decompress rebuilds an area from the parsed record. Writing goes through CompressLevelData or,
 * without the copies, through WriteLevelJson; the two must visit cells in the same order and store
 * the same settings, or their texts differ. LayersInOrder relies on that order for its quick path.
 */
#include "_Scripts/data/SaveLoad.h"

#include <cstring>

#include "Challenge Generation/Challenge.h"
#include "engine/io/Base64.h"
#include "engine/io/Sha256.h"

namespace {

// Characters as the container's text counts them (UTF-16 units), up to `limit`.
std::size_t CountChars(std::string_view text, std::size_t limit) {
    // Stops at the limit, so a large text is not scanned to its end. A lead byte of 0xF0 or more
    // counts 2, as a surrogate pair, so the result can pass the limit by one: 9 characters and
    // then such a byte give 11 for a limit of 10.
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size() && n < limit; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

// The layers of a table whose rows come as the writer puts them (cells on the grid, in
// ascending order, each once), made in one pass that writes every value once; none for
// any other table.
std::optional<std::vector<int>> LayersInOrder(const Json::Table<int>& blocks) {
    constexpr int L = LevelData::kLayers;
    // The -1 values stand at 0, 3, 6 and 8, the positions Filled tests, so a cell made from this
    // row counts as empty when the area is saved again.
    static constexpr int kEmpty[L] = {-1, 0, 0, -1, 0, 0, -1, 0, -1, 0, 0, 0};
    // Written in place: in a kept buffer nothing is cleared first only to be overwritten.
    std::vector<int> layers = BufferPool<int>::TakeWithOldValues(LevelData::kCells * L);
    // The buffer may hold values of an earlier use. They never reach a caller, because the layers
    // are returned only after every cell has been written.
    layers.resize(LevelData::kCells * L);
    int* const out = layers.data();
    std::size_t c = 0;  // the next cell to write
    // Fills the gap before a stored cell: with `c` at 3 and the next row for cell 7, cells 3 to 6
    // become empty and `c` ends at 7.
    auto emptyUpTo = [&](std::size_t cell) {
        for (; c < cell; ++c) std::memcpy(out + c * L, kEmpty, sizeof kEmpty);
    };
    const std::size_t cols = blocks.cols;
    const int* row = blocks.data.data();
    for (std::size_t r = 0; r < blocks.rows; ++r, row += cols) {
        // Needs at least 14 columns; Decompress checks this before it calls here.
        const int x = row[12], y = row[13];
        if (!LevelData::OnGrid(x, y)) break;
        const std::size_t cell = LevelData::CellIndex(x, y);
        // `c` is one past the last cell written, so after cell 5 it is 6 and a second row for cell
        // 5 stops the loop as well.
        if (cell < c) break;  // out of order or repeated
        emptyUpTo(cell);
        std::memcpy(out + c * L, row, sizeof(int) * L);
        ++c;
        // Success is returned from inside the loop, so that code after it is reached only by a
        // break or by a table without rows.
        if (r + 1 == blocks.rows) {
            emptyUpTo(LevelData::kCells);
            return layers;
        }
    }
    if (blocks.rows == 0) {
        emptyUpTo(LevelData::kCells);
        return layers;
    }
    // Gives the partly written buffer back to the pool; the caller then reads the table again from
    // its first row.
    BufferPool<int>::Give(std::move(layers));
    return std::nullopt;
}

} // namespace

std::string SaveLoad::MakeContainer(std::string_view json) {
    std::string out;
    MakeContainer(json, out);
    return out;
}

void SaveLoad::MakeContainer(std::string_view json, std::string& out) {
    // `json` must not be a view of `out`, which is emptied before the digest is taken.
    out.clear();
    // Room for 64 hexadecimal digits, the comma and the Base64 body, so the appends need not grow
    // the string.
    out.reserve(64 + 1 + kvx::Base64::EncodedLength(json.size()));
    out += kvx::Sha256::HexUpper(json);
    out.push_back(',');
    kvx::Base64::EncodeAppend(out, json);
}

std::string& SaveLoad::ScratchJson() {
    static std::string buffer;
    return buffer;
}

std::string& SaveLoad::ScratchFile() {
    static std::string buffer;
    return buffer;
}

std::string_view SaveLoad::BytesAsText(std::span<const std::uint8_t> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Left in place, the mark would become part of the stored hash text and the comparison would
    // fail.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text;
}

bool SaveLoad::CheckContainer(std::string_view text, std::string& json, std::string* hash) {
    std::string_view stored;
    if (!OpenContainer(text, json, stored)) return false;
    // The comparison is exact, so a digest stored in lower case is refused too. On a mismatch
    // `json` already holds the decoded bytes, while `hash` is left untouched.
    if (kvx::Sha256::HexUpper(json) != stored) {
        kvx::Log::Error(kHashMismatch);
        return false;
    }
    if (hash) *hash = std::string(stored);
    return true;
}

bool SaveLoad::OpenContainer(std::string_view text, std::string& json, std::string_view& stored) {
    if (CountChars(text, 10) < 10) {
        kvx::Log::Error("Data too short");
        return false;
    }
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        kvx::Log::Error("Insufficient data chunks");
        return false;
    }
    // A view into `text`, so it is valid only as long as the caller's text is. Its length is not
    // checked here; a part of the wrong length fails the later comparison with the digest.
    stored = text.substr(0, comma);
    std::string error;
    // A second comma is no Base64 digit, so a body that decodes has none: the body is
    // searched for one only when it does not decode, to pick the right complaint.
    if (!kvx::Base64::Decode(text.substr(comma + 1), json, error)) {
        kvx::Log::Error(text.find(',', comma + 1) != std::string_view::npos ? "Insufficient data chunks" : error);
        return false;
    }
    return true;
}

std::string SaveLoad::GetHashFromBytes(std::span<const std::uint8_t> fileData) {
    std::string json, hash;
    if (!CheckContainer(BytesAsText(fileData), json, &hash)) return "";
    return hash;
}

std::optional<LevelFile> SaveLoad::DeserializeLevelBytes(std::span<const std::uint8_t> data) {
    return LoadFromBytes<LevelFile>(data);
}

std::optional<Challenge> SaveLoad::DeserializeChallengeBytes(std::span<const std::uint8_t> data) {
    return LoadFromBytes<Challenge>(data);
}

namespace {

// The settings of an area's stored form, without its cells and objects.
void CopySettings(const LevelData& data, CompressedLevelData& out) {
    out.waterLevel = data.waterLevel;
    out.waterType = data.waterType;
    out.background = data.background;
    out.timer = data.timer;
    out.startX = data.startPos.x;
    out.startY = data.startPos.y;
    out.defaultStatus = EnvironmentStatus::CopyOf(data.defaultStatus ? &*data.defaultStatus : nullptr);
    out.playerStatus = PlayerStatus::CopyOf(data.playerStatus ? &*data.playerStatus : nullptr);
}

// Looks at four of the twelve values only. A cell with -1 in all four gets no row even if another
// value is set, and that value comes back from kEmpty on loading.
bool Filled(const int* cell) { return cell[0] >= 0 || cell[3] >= 0 || cell[6] >= 0 || cell[8] >= 0; }

// The stored form of an area written straight from the working form: the JSON of
// CompressLevelData(data), without copying the cells and objects into it first.
void WriteStoredArea(Json::Writer& w, const LevelData& data) {
    constexpr int W = LevelData::kWidth, H = LevelData::kHeight, L = LevelData::kLayers;
    constexpr std::size_t C = CompressedLevelData::kColumns;
    // Carries only the settings. Its own tables are not filled, because the callback below writes
    // those three members from the working form.
    CompressedLevelData settings;
    CopySettings(data, settings);
    Json::WriteRecordWith(w, settings, [&](Json::Writer& w, std::string_view member) {
        if (member == "blocks") {
            w.Raw('[');
            bool first = true;
            int row[C];
            // The same x-then-y order as in CompressLevelData; LayersInOrder takes its quick path
            // only for rows in ascending cell order.
            for (int x = 0; x < W; ++x) {
                for (int y = 0; y < H; ++y) {
                    const int* cell = data.Cell(x, y);
                    if (!Filled(cell)) continue;
                    std::copy(cell, cell + L, row);
                    row[L] = x;
                    row[L + 1] = y;
                    w.IntRow(row, C, first);
                    first = false;
                }
            }
            w.Raw(']');
            return true;
        }
        if (member == "placements") {
            w.Raw('[');
            bool first = true;
            for (int x = 0; x < W; ++x) {
                for (int y = 0; y < H; ++y) {
                    const Placement* p = data.placements[LevelData::CellIndex(x, y)].get();
                    if (!p) continue;
                    if (!first) w.Raw(',');
                    first = false;
                    // The temporary record supplies just the cell; the callback writes the object
                    // from the area itself, which saves a clone.
                    Json::WriteRecordWith(w, LocatedPlacement(nullptr, x, y), [&](Json::Writer& w, std::string_view m) {
                        if (m != "placement") return false;
                        Json::WriteValue(w, *p);
                        return true;
                    });
                }
            }
            w.Raw(']');
            return true;
        }
        if (member == "platforms") {
            Json::WriteValue(w, data.platforms);
            return true;
        }
        // False leaves the member to the normal writing of the settings record.
        return false;
    });
}

} // namespace

std::string_view SaveLoad::WriteLevelJson(std::string& buffer, const LevelFile& file, const LevelData& main,
                                          const LevelData& sub) {
    // The writer takes over the buffer's storage, and Keep below hands it back with the length of
    // the text.
    Json::Writer w(std::move(buffer));
    Json::WriteRecordWith(w, file, [&](Json::Writer& w, std::string_view member) {
        if (member != "mainData" && member != "subData") return false;
        WriteStoredArea(w, member == "mainData" ? main : sub);
        return true;
    });
    const std::size_t length = w.Keep(buffer);
    // The buffer can be longer than the text, hence the cut. The view holds only until the buffer
    // is next changed.
    return std::string_view(buffer).substr(0, length);
}

CompressedLevelData SaveLoad::CompressLevelData(const LevelData& data) {
    constexpr int W = LevelData::kWidth, H = LevelData::kHeight, L = LevelData::kLayers;
    constexpr std::size_t C = CompressedLevelData::kColumns;
    // A row is the twelve layer values followed by x and y, 14 in all; readers find the cell at
    // positions 12 and 13.
    static_assert(C == L + 2);
    std::size_t objects = 0;
    for (const auto& p : data.placements) objects += p != nullptr;

    // One pass: each filled cell's row is appended into the room of a kept buffer large
    // enough for every cell, so nothing is cleared first or counted twice.
    Json::Table<int> blocks;
    blocks.cols = C;
    blocks.data = BufferPool<int>::Take(LevelData::kCells * C);
    blocks.data.reserve(LevelData::kCells * C);
    std::vector<std::optional<LocatedPlacement>> placements;
    placements.reserve(objects);
    int row[C];
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            const std::size_t c = LevelData::CellIndex(x, y);
            const int* cell = &data.blocks[c * L];
            if (Filled(cell)) {
                std::copy(cell, cell + L, row);
                row[L] = x;
                row[L + 1] = y;
                blocks.data.insert(blocks.data.end(), row, row + C);
            }
            // Tested apart from Filled, so an object in an otherwise empty cell is stored too. It
            // is cloned because the area keeps its own.
            if (const Placement* p = data.placements[c].get())
                placements.emplace_back(LocatedPlacement(std::make_unique<Placement>(p->Clone()), x, y));
        }
    }
    // The row count follows from the values appended: three filled cells give 42 values, and 42 /
    // 14 is 3.
    blocks.rows = blocks.data.size() / C;

    OrderedDictionary<std::string, Placement> platforms;
    for (const auto& [key, p] : data.platforms) platforms.Add(key, p.Clone());

    CompressedLevelData out(std::move(blocks), std::move(placements), std::move(platforms));
    CopySettings(data, out);
    return out;
}

std::optional<LevelData> SaveLoad::DecompressLevelData(const CompressedLevelData& data) {
    return Decompress(data, nullptr);
}

// One object passed twice: read through the const reference, and stripped of its objects through
// the pointer.
std::optional<LevelData> SaveLoad::DecompressLevelData(CompressedLevelData&& data) { return Decompress(data, &data); }

// Works in three steps: the layers, the check of all object entries, then objects and settings.
// `owned` is null or points to `data` itself, and decides whether objects are moved or cloned.
std::optional<LevelData> SaveLoad::Decompress(const CompressedLevelData& data, CompressedLevelData* owned) {
    auto fail = [](const std::string& why) {
        kvx::Log::Error("Stored area not valid: " + why);
        return std::nullopt;
    };
    if (!data.blocks) return fail("no blocks");
    if (!data.placements) return fail("no placements");
    const Json::Table<int>& blocks = *data.blocks;
    // An empty table has no rows to check (it is written as []).
    if (blocks.rows > 0 && blocks.cols < CompressedLevelData::kColumns)
        return fail("blocks have " + std::to_string(blocks.cols) + " columns");
    // None can mean rows out of order, a repeated cell or a cell off the grid. The slower loop
    // below tells them apart: it accepts the first two and names the cell of the third.
    std::optional<std::vector<int>> inOrder = LayersInOrder(blocks);
    LevelData area = inOrder ? LevelData(std::move(*inOrder)) : LevelData();
    if (!inOrder) {
        // Rows out of the writer's order (or repeated): cell by cell, the last row of a cell winning.
        area.FillEmptyMarks();
        for (std::size_t r = 0; r < blocks.rows; ++r) {
            // Steps by the table's own column count, so wider rows are read correctly and their
            // extra columns ignored: with 16 columns, row 2 starts at value 32.
            const int* row = &blocks.data[r * blocks.cols];
            const int x = row[12], y = row[13];
            if (!LevelData::OnGrid(x, y))
                return fail("block row for cell (" + std::to_string(x) + ", " + std::to_string(y) + ")");
            std::copy(row, row + LevelData::kLayers, area.Cell(x, y));
        }
    }
    // The objects are checked before any is taken, so a broken stored form stays whole.
    for (const auto& entry : *data.placements) {
        if (!entry) return fail("missing object entry");
        if (!LevelData::OnGrid(entry->x, entry->y))
            return fail("object for cell (" + std::to_string(entry->x) + ", " + std::to_string(entry->y) + ")");
    }
    if (owned) {
        // Entries can be dereferenced without a test, since the loop above has refused a missing
        // one. An entry without an object passes null on.
        for (auto& entry : *owned->placements) area.SetPlacement(entry->x, entry->y, std::move(entry->placement));
        if (owned->platforms) area.platforms = std::move(*owned->platforms);
    } else {
        for (const auto& entry : *data.placements)
            area.SetPlacement(entry->x, entry->y,
                              entry->placement ? std::make_unique<Placement>(entry->placement->Clone()) : nullptr);
        // Absent platforms are no failure, unlike absent blocks or objects; the area's table is
        // then left as it was constructed.
        if (data.platforms)
            for (const auto& [key, p] : *data.platforms) area.platforms.Add(key, p.Clone());
    }

    // Settings are copied in both modes, and should list the same members as CopySettings: one
    // added only there would be saved but lost on loading.
    area.waterLevel = data.waterLevel;
    area.waterType = data.waterType;
    area.background = data.background;
    area.timer = data.timer;
    area.startPos = {data.startX, data.startY};
    area.defaultStatus = EnvironmentStatus::CopyOf(data.defaultStatus ? &*data.defaultStatus : nullptr);
    area.playerStatus = PlayerStatus::CopyOf(data.playerStatus ? &*data.playerStatus : nullptr);
    return area;
}
