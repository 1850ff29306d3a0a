// The preview pictures of levels and worlds, the thumbnail text sent with an upload,
// the thumbnail painted back from an online list's cover line, and hat sprites.
#include "_Scripts/data/SaveLoad.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "_Scripts/data/AssetCatalogue.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/PreviewKeys.h"
#include "_Scripts/data/WorldData.h"
#include "_Scripts/data/WorldItem.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/io/Png.h"
#include "engine/io/Storage.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace {

using kvx::Color;

// By LevelData::background.
constexpr std::array<Color, 16> kBackColors = {{
    {0.37f, 0.37f, 0.37f, 1},
    {0, 0.55f, 0.78f, 1},
    {0, 0, 0, 1},
    {0.41f, 0.18f, 0.09f, 1},
    {0.49f, 0.07f, 0.07f, 1},
    {0.48f, 0.88f, 0.88f, 1},
    {0.34f, 0.02f, 0.75f, 1},
    {0.15f, 0.19f, 0.48f, 1},
    {0.75f, 0.75f, 0.75f, 1},
    {0, 0.16f, 0.83f, 1},
    {0.8f, 0.1f, 0, 1},
    {0.226f, 0, 0.368f, 1},
    {0, 0, 0, 1},
    {0, 0.183f, 0.255f, 1},
    {0.1605197f, 0.6301887f, 0.6067532f, 1},
    {0.554717f, 0.275316f, 0.04081874f, 1},
}};

// By the colour number of a cell layer or a placement.
constexpr std::array<Color, 18> kTileColors = {{
    {1, 1, 1, 1},
    {1, 0, 0, 1},
    {1, 0.54f, 0, 1},
    {1, 0.97f, 0, 1},
    {0.13f, 1, 0, 1},
    {0.06f, 0.69f, 0.01f, 1},
    {0, 0.64f, 0.73f, 1},
    {0.33f, 0.37f, 1, 1},
    {0, 1, 1, 1},
    {0.69f, 0, 1, 1},
    {1, 0, 0.85f, 1},
    {0.49f, 0.49f, 0.49f, 1},
    {0.66f, 0.32f, 0, 1},
    {1, 0.55f, 0.82f, 1},
    {1, 0.4f, 0.41f, 1},
    {0.64f, 1, 0.68f, 1},
    {0.53f, 0.61f, 1, 1},
    {1, 0.82f, 0.6f, 1},
}};

// An unknown background (a damaged file or a bad server reply) shows as black.
constexpr int kFallbackBackground = 2;

// Painted after the speckled pixels and never speckled itself, so the start cell keeps this exact
// green.
constexpr Color kStartColor{0, 1, 0, 1};

// The argument where only names the picture in the warning. The caller gets a usable colour for
// every number, so drawing goes on after an unknown background.
Color BackColor(int background, std::string_view where) {
    if (background >= 0 && background < static_cast<int>(kBackColors.size())) return kBackColors[background];
    kvx::Log::Warning(std::string(where) + ": unknown background " + std::to_string(background));
    return kBackColors[kFallbackBackground];
}

// A colour number outside the table takes the plain colour 0.
int ColorIndex(int colorNumber, std::size_t tableSize) {
    // The sign is tested first: cast to an unsigned size, a negative number would become a huge
    // one.
    return colorNumber >= 0 && static_cast<std::size_t>(colorNumber) < tableSize ? colorNumber : 0;
}

// The preview colour of an item in a colour; none when the catalogue has no such item.
std::optional<Color> ItemColor(int number, int colorNumber, std::span<const Color> tileColors,
                               const PreviewPalette& items) {
    // No colour is different from a black or clear one: callers keep the colour of the layer below
    // when the item is unknown.
    const PreviewPalette::Entry* item = items.Find(number);
    if (!item) return std::nullopt;
    // An empty tileColors span switches tinting off. The test also keeps ColorIndex from returning
    // 0 for a table that has no entry 0.
    if (item->colorChange && !tileColors.empty()) return tileColors[ColorIndex(colorNumber, tileColors.size())];
    return item->thumbnailColor;
}

// Code of one thumbnail cell. An item that takes colours is sent as its colour alone, as -colour -
// 2: colour 0 gives -2 and colour 17 gives -19, which leaves -1 free for an empty cell. Other
// items, and those the catalogue lacks, are sent as their own number. The cover line overload of
// GenerateThumbnail undoes this, so both must change together.
int ItemCode(int number, int colorNumber, const PreviewPalette& items) {
    const PreviewPalette::Entry* item = items.Find(number);
    if (item && item->colorChange) return -ColorIndex(colorNumber, kTileColors.size()) - 2;
    return number;
}

// Pads to at least four digits: 7 becomes 0007, while 12345 keeps all five. Sixteen bytes hold the
// longest int with its sign and terminator.
std::string SlotName(int fileIndex) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", fileIndex);
    return digits;
}

// An empty result means that encoding failed. The path serves only the log message, so
// EncodeLevelPreviews can pass a plain label instead.
std::vector<std::uint8_t> EncodePng(const kvx::Texture& texture, const std::string& path) {
    // Pixels count from the lower left, like the texture's own buffer.
    kvx::PngImage image{texture.width(), texture.height(), {}};
    const std::vector<kvx::Color32>& pixels = texture.GetPixels32();
    // The memcpy below takes the pixels as four packed bytes each; a wider Color32 would shift
    // every channel after the first pixel.
    static_assert(sizeof(kvx::Color32) == 4);
    image.pixels.resize(pixels.size() * 4);
    std::memcpy(image.pixels.data(), pixels.data(), image.pixels.size());
    std::vector<std::uint8_t> png = kvx::Png::Encode(image, kvx::PngRows::BottomFirst, true);
    if (png.empty()) kvx::Log::Error("preview not encoded: " + path);
    return png;
}

// Previews are drawn again from their level on every save: they need no flush to disk.
bool WritePreview(const std::vector<std::uint8_t>& png, const std::string& path) {
    // An empty buffer is the failure mark of EncodePng: it is reported as false and no write is
    // attempted.
    return !png.empty() && SaveLoad::Folder().Write(path, png, kvx::Storage::Flush::None);
}

bool WritePng(const kvx::Texture& texture, const std::string& path) { return WritePreview(EncodePng(texture, path), path); }

// Called before any drawing in the functions that take a slot number, so a negative one costs no
// texture and never becomes part of a file name.
bool ValidSlot(int fileIndex) {
    if (fileIndex >= 0) return true;
    kvx::Log::Error("preview for a level or world without a slot: " + std::to_string(fileIndex));
    return false;
}

// Whole decimal integer with optional sign and surrounding white space; none otherwise.
std::optional<int> ParseInt(std::string_view field) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!field.empty() && space(field.front()))
        field.remove_prefix(1);
    while (!field.empty() && space(field.back()))
        field.remove_suffix(1);
    bool negative = false;
    // One sign at most is taken; a second one is then met as a non-digit and refused.
    if (!field.empty() && (field.front() == '-' || field.front() == '+')) {
        negative = field.front() == '-';
        field.remove_prefix(1);
    }
    // Ten digits are enough for any int and keep the sum below far inside 64 bits. Leading zeros
    // count as digits, so eleven zeros are refused. A lone sign leaves an empty field and is
    // refused too.
    if (field.empty() || field.size() > 10) return std::nullopt;
    std::int64_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // Negated before the range test, since -2147483648 is a valid int while its positive
    // counterpart is not.
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}


// The speckle: each of red, green and blue moves by its step / 100 and is clamped; alpha 1.
Color Speckle(Color color, const int (&steps)[3]) {
    // The clamp means that a channel at 0 or 1 can move in one direction only: 1 with step 3 stays
    // 1, with step -3 it becomes 0.97.
    auto speckle = [](float c, int step) { return kvx::Mathf::Clamp01(c + static_cast<float>(step) / 100.0f); };
    color.r = speckle(color.r, steps[0]);
    color.g = speckle(color.g, steps[1]);
    color.b = speckle(color.b, steps[2]);
    color.a = 1;
    return color;
}

// One draw of the span cubed gives each channel its own uniform step (its digit in base
// span): every step drawn anew, at a third of the cost.
constexpr int kMaxBatchVariance = 512;
// This is (2 * variance) cubed, one value for each combination of three steps. At the limit of 512
// it is 1024 cubed, or 2^30, which still fits an int.
constexpr int SpeckleSpan(int variance) { return 8 * variance * variance * variance; }

// Red takes the lowest digit, then green, then blue, and each digit is shifted down by variance.
// With variance 5 the span is 10, and draw 374 has the digits 4, 7 and 3, giving steps -1, 2 and
// -2. Steps thus run from -variance to variance - 1. SpecklePixel splits its draws in the same
// order and must stay in step with this.
Color SpeckleByDraw(Color color, int variance, int draw) {
    const int span = 2 * variance;
    int steps[3];
    for (int& step : steps) {
        step = draw % span - variance;
        draw /= span;
    }
    return Speckle(color, steps);
}

// Colour's conversion of a channel to a byte, rounding half to even like Mathf::RoundToInt
// (adding 2^23 leaves no fraction bits: the default rounding of floats does the rest).
std::uint8_t ChannelByte(float f) {
    // Written as a negated comparison so that NaN also ends here; converting NaN to an integer
    // would be undefined.
    if (!(f > 0.0f)) return 0;
    if (f >= 1.0f) return 255;
    // For 0.5 the product is 127.5, and the sum rounds to the even neighbour, giving 128. Compiler
    // options that let float sums be regrouped would cancel the two constants and turn the
    // rounding into truncation.
    return static_cast<std::uint8_t>((f * 255.0f + 8388608.0f) - 8388608.0f);
}

// The pixel of MutateColor(color, kSpeckle) for one of its draws, without a division per
// channel: the steps / 100 come from a table of the same floats.
kvx::Color32 SpecklePixel(Color color, int draw) {
    constexpr int kVariance = SaveLoad::kSpeckle, kSpan = 2 * kVariance;
    // Built at compile time. Entry i holds the shift for digit i, from -kVariance / 100 up to
    // (kVariance - 1) / 100.
    static constexpr auto kShift = [] {
        std::array<float, kSpan> shift{};
        for (int i = 0; i < kSpan; ++i) shift[i] = static_cast<float>(i - kVariance) / 100.0f;
        return shift;
    }();
    auto channel = [](float c, int digit) { return ChannelByte(kvx::Mathf::Clamp01(c + kShift[digit])); };
    // Digits are taken lowest first for red, as in SpeckleByDraw. The divisors are compile-time
    // constants, so no real division is needed. Alpha is fixed at 255, whatever the cell colour
    // carried.
    return {channel(color.r, draw % kSpan), channel(color.g, draw / kSpan % kSpan),
            channel(color.b, draw / (kSpan * kSpan) % kSpan), 255};
}


// The colour of cell c (row y): the back item darkened, the front item, the object, then
// the shadow of a filled cell above.
inline Color CellColor(const LevelData& data, std::size_t c, int y, Color backColor, std::span<const Color> tileColors,
                       const PreviewPalette& items) {
    constexpr int L = LevelData::kLayers;
    // A cell is a run of L ints: entry 0 is the front item and 2 its colour, entry 3 the back item
    // and 5 its colour. A negative item number means an empty layer. So cell[L] is the front item
    // of the next cell, which the shadow test below reads only after y + 1 has passed the height
    // check; in the top row it would belong to another column or lie past the end.
    const int* cell = &data.blocks[c * L];
    const ::Placement* object = data.placements[c].get();
    Color color = backColor;
    if (cell[3] >= 0) {
        // An item missing from the catalogue leaves the colour found so far, here and in the two
        // layers that follow.
        if (auto back = ItemColor(cell[3], cell[5], tileColors, items)) color = *back * 0.8f;
    }
    if (cell[0] >= 0) {
        if (auto front = ItemColor(cell[0], cell[2], tileColors, items)) color = *front;
    }
    if (object) {
        if (auto shown = ItemColor(object->type, object->color, tileColors, items)) color = *shown;
    }
    // The cell above is the next one of the column.
    if (cell[0] < 0 && !object && y + 1 < LevelData::kHeight && (cell[L] >= 0 || data.placements[c + 1]))
        color = color * 0.5f;
    // Still without speckle; the callers that draw add it, so this result depends on the level and
    // palette alone.
    return color;
}

} // namespace

// Built anew from the item list on each call, so a caller drawing several pictures should build it
// once and pass it on, as EncodeLevelPreviews does.
PreviewPalette SaveLoad::CataloguePalette() { return PreviewPalette::FromItems(GameVar::items); }

// ---- steps -------------------------------------------------------------------------

std::vector<Color> SaveLoad::GetBackColors() { return {kBackColors.begin(), kBackColors.end()}; }

std::vector<Color> SaveLoad::GetTileColors() { return {kTileColors.begin(), kTileColors.end()}; }

Color SaveLoad::MutateColor(Color color, int variance) {
    // Variance 0 must not come this way, as its span of 0 would be a divisor in SpeckleByDraw.
    // Above the limit the cube would soon outgrow an int. Both cases use one draw per channel
    // below.
    if (variance > 0 && variance <= kMaxBatchVariance) return SpeckleByDraw(color, variance, kvx::Random::Range(0, SpeckleSpan(variance)));
    int steps[3] = {0, 0, 0};
    for (int& step : steps) step = kvx::Random::Range(-variance, variance);
    return Speckle(color, steps);
}

Color SaveLoad::GetThumbnailColor(int x, int y, const LevelData& data, Color backColor,
                                         std::span<const Color> tileColors, const PreviewPalette& items) {
    // The cell index is not checked here: x and y must lie on the grid.
    return CellColor(data, LevelData::CellIndex(x, y), y, backColor, tileColors, items);
}

// Each filled layer overwrites the code before it, so the object wins over the front item and the
// front item over the back. An empty cell stays -1. Only the topmost item is sent: the darkening
// of back items and the shadow of CellColor have no place in the text.
int SaveLoad::GetThumbnailBlock(int x, int y, const LevelData& data, const PreviewPalette& items) {
    const int* cell = data.Cell(x, y);
    int code = -1;
    if (cell[3] >= 0) code = ItemCode(cell[3], cell[5], items);
    if (cell[0] >= 0) code = ItemCode(cell[0], cell[2], items);
    if (const ::Placement* object = data.Placement(x, y)) code = ItemCode(object->type, object->color, items);
    return code;
}

// Lower left cell of the part of the level that a thumbnail shows. The start cell sits 7 columns
// from the left and 4 rows from the bottom, unless the window would leave the grid: a start column
// of 3 gives window column 0, not -4. The picture and the upload text both use this, so they show
// the same cells.
kvx::Vector2Int SaveLoad::ThumbnailWindow(const LevelData& data) {
    // In 64 bits: a stored start cell may lie anywhere in the integer range.
    auto clamp = [](int start, int back, int last) {
        // std::clamp needs last to be at least 0, so the grid must not be smaller than the
        // thumbnail in either direction.
        return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{start} - back, 0, last));
    };
    return {clamp(data.startPos.x, 7, LevelData::kWidth - kThumbWidth),
            clamp(data.startPos.y, 4, LevelData::kHeight - kThumbHeight)};
}

// ---- level pictures --------------------------------------------------------------------

void SaveLoad::GenerateThumbnail(kvx::Texture& texture, const LevelData& data, const PreviewPalette& items) {
    const kvx::Vector2Int window = ThumbnailWindow(data);
    // Looked up once for the whole picture, so an unknown background is logged once and not for
    // every cell.
    const Color back = BackColor(data.background, "level thumbnail");
    for (int i = 0; i < kThumbWidth; ++i)
        for (int j = 0; j < kThumbHeight; ++j)
            texture.SetPixel(
                i, j,
                MutateColor(GetThumbnailColor(window.x + i, window.y + j, data, back, kTileColors, items), kSpeckle));
    // A start cell off the grid has no pixel in the window.
    if (LevelData::OnGrid(data.startPos.x, data.startPos.y))
        texture.SetPixel(data.startPos.x - window.x, data.startPos.y - window.y, kStartColor);
    // Comes after the last SetPixel, so that the start cell is part of what is applied.
    texture.Apply();
}

void SaveLoad::GenerateLevelImage(kvx::Texture& texture, const LevelData& data, const PreviewPalette& items) {
    constexpr int W = LevelData::kWidth, H = LevelData::kHeight;
    const Color back = BackColor(data.background, "level image");
    // The speckle draws of the whole picture, in drawing order (x, then y), as MutateColor
    // would take them one by one; the buffer is kept (pictures are drawn on the main thread).
    static std::vector<int> draws;
    draws.resize(static_cast<std::size_t>(W) * H);
    // The range has to be the one MutateColor uses for kSpeckle, because SpecklePixel splits each
    // value into three digits of that span.
    kvx::Random::Ranges(0, SpeckleSpan(kSpeckle), draws);

    // Writing straight into the buffer is right only when its row length is W and it has H rows.
    // With any other size the index y * W + x would hit wrong pixels, so SetPixel32 is used there.
    const bool whole = texture.width() == W && texture.height() == H;
    kvx::Color32* pixels = texture.data();
    // Counts in step with the loops, y inside x. The pixels are stored row by row, so d and the
    // pixel index differ, and swapping the loops would hand the draws to other cells.
    std::size_t d = 0;
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y, ++d) {
            const Color color = CellColor(data, LevelData::CellIndex(x, y), y, back, kTileColors, items);
            const kvx::Color32 pixel = SpecklePixel(color, draws[d]);
            if (whole) pixels[static_cast<std::size_t>(y) * W + x] = pixel;
            else texture.SetPixel32(x, y, pixel);
        }
    }
    texture.SetPixel(data.startPos.x, data.startPos.y, kStartColor);
    texture.Apply();
}

// Writes the background number, then one code per cell, column by column with y rising inside each
// column. An empty level with background 2 reads 2,-1,-1 and so on. The cover line overload
// expects this order from its field 3 onward. The start cell is not marked in the text.
std::string SaveLoad::GenerateThumbnailText(const LevelData& data, const PreviewPalette& items) {
    const kvx::Vector2Int window = ThumbnailWindow(data);
    std::string text = std::to_string(data.background);
    for (int i = 0; i < kThumbWidth; ++i) {
        for (int j = 0; j < kThumbHeight; ++j) {
            text += ',';
            text += std::to_string(GetThumbnailBlock(window.x + i, window.y + j, data, items));
        }
    }
    return text;
}

// Parses the whole line before it touches the texture, so a false return leaves the picture as it
// was. A line that ends early is accepted once it has a background: its remaining cells show the
// background colour.
bool SaveLoad::GenerateThumbnail(kvx::Texture& texture, std::string_view cover, const PreviewPalette& items) {
    // Fields 3 (background) to 153 (the last cell code); later fields are not read.
    constexpr int kFirstCell = 4;
    constexpr int kLastField = kFirstCell + kThumbWidth * kThumbHeight - 1;
    std::array<int, kLastField + 1> fields{};
    int count = 0;
    // Stops after the last cell code, so whatever follows is neither split nor checked.
    for (std::size_t begin = 0; count <= kLastField;) {
        const std::size_t comma = cover.find(',', begin);
        const std::string_view field =
            cover.substr(begin, comma == std::string_view::npos ? cover.npos : comma - begin);
        // Fields 0 to 2 are stepped over unparsed and may hold any text without a comma. From
        // field 3 on, an empty field fails as well, so a short line ending in a comma is refused.
        if (count >= 3) {
            const std::optional<int> value = ParseInt(field);
            if (!value) {
                kvx::Log::Error("cover line: field " + std::to_string(count) + " is not an integer");
                return false;
            }
            fields[count] = *value;
        }
        ++count;
        // Tested after counting, so the last field, which has no comma behind it, is included in
        // count.
        if (comma == std::string_view::npos) break;
        begin = comma + 1;
    }
    if (count <= 3) {
        kvx::Log::Error("cover line: no background field");
        return false;
    }

    const Color back = BackColor(fields[3], "cover line");
    bool reported = false;
    // Only the first unknown code of a line is logged; otherwise one bad line could give a warning
    // for every cell.
    auto unknown = [&](int code) {
        if (reported) return;
        reported = true;
        kvx::Log::Warning("cover line: unknown cell code " + std::to_string(code));
    };
    for (int i = 0; i < kThumbWidth; ++i) {
        for (int j = 0; j < kThumbHeight; ++j) {
            // Fields run down the columns as GenerateThumbnailText writes them: cell (0, 0) is
            // field 4, and cell (1, 0) comes kThumbHeight fields later.
            const int k = kFirstCell + kThumbHeight * i + j;
            Color color = back;
            if (k < count && fields[k] < -1) {
                // Reverses ItemCode: -2 gives tile colour 0 and -19 gives 17, the last one. From
                // -20 down the code is unknown and the background stays. Code -1 matches neither
                // branch and shows the background without a warning.
                const std::int64_t tile = -std::int64_t{fields[k]} - 2;  // no overflow at the integer limit
                if (tile < static_cast<std::int64_t>(kTileColors.size()))
                    color = kTileColors[tile];
                else
                    unknown(fields[k]);
            } else if (k < count && fields[k] >= 0) {
                if (const PreviewPalette::Entry* item = items.Find(fields[k]))
                    color = item->thumbnailColor;
                else
                    unknown(fields[k]);
            }
            texture.SetPixel(i, j, MutateColor(color, kSpeckle));
        }
    }
    texture.Apply();
    // Unknown codes do not make the call fail; only a malformed or missing field does.
    return true;
}

// ---- world pictures --------------------------------------------------------------------

void SaveLoad::GenerateThumbnailW(kvx::Texture& texture, const WorldData& data, kvx::Vector2Int offset) {
    // Without a known fluid the colour is clear, and the alpha test below then leaves the holes of
    // layer 0 unpainted. This function does not call Apply: its callers do so once, after the last
    // map is drawn.
    const WorldItem* fluid = WorldItem::Get(data.fluidType);
    const Color fluidColor = fluid ? fluid->thumbnailColor : Color::clear();
    // Layers go from the bottom up, so that a higher one paints over what lies beneath it.
    for (int z = 0; z < WorldData::kGroundLayers; ++z) {
        // Higher layers are lighter: layer 0 is drawn at 0.68, layer 1 at 0.76 and layer 2 at
        // 0.84.
        const float brightness = 0.68f + 0.08f * static_cast<float>(z);
        for (int x = 0; x < WorldData::kSize; ++x) {
            for (int y = 0; y < WorldData::kSize; ++y) {
                const int v = data.ground[x][y][z];
                Color color;
                // Height is shown by moving the pixel up. A ground item in layer 2 lands two rows
                // higher; any other item there lands one row higher, level with the ground of
                // layer 1 that it stands on.
                int lift = z;
                if (v < 0) {
                    // An empty place shows the fluid in layer 0 only. Higher up it is clear, so
                    // the layers already drawn stay visible.
                    color = z == 0 ? fluidColor : Color::clear();
                } else {
                    const WorldItem* item = WorldItem::Get(v);
                    if (!item) continue;
                    // Paths are drawn only where x + y is odd, a checkerboard through which the
                    // layer below shows.
                    if (item->itemType == WorldItemType::Path && (x + y) % 2 == 0) continue;
                    color = item->thumbnailColor;
                    // Only ground items lie in layer 0; anything else there is drawn unlifted.
                    if (item->itemType != WorldItemType::Ground) lift = std::max(z - 1, 0);
                }
                // Items with an alpha of 0.8 or less leave the pixel beneath as it is; there is no
                // blending.
                if (color.a > 0.8f)
                    texture.SetPixel(offset.x + x, offset.y + y + lift,
                                     {color.r * brightness, color.g * brightness, color.b * brightness, color.a});
            }
        }
    }
}

// Places up to eight maps in two columns and four rows, filled from the top: map 0 at (1, 100),
// map 1 at (34, 100), map 2 at (1, 67), and map 7 at (34, 1).
std::shared_ptr<kvx::Texture> SaveLoad::GenerateWorldImage(std::span<const std::unique_ptr<WorldData>> datas) {
    static constexpr int kOffsetX[] = {1, 34, 1, 34, 1, 34, 1, 34};
    static constexpr int kOffsetY[] = {100, 100, 67, 67, 34, 34, 1, 1};
    auto texture = kvx::Texture::Create(kWorldImageWidth, kWorldImageHeight);
    texture->SetFilterMode(kvx::FilterMode::Point);
    // The offset tables have eight entries, so further maps are not drawn.
    const std::size_t maps = std::min<std::size_t>(datas.size(), 8);
    for (std::size_t k = 0; k < maps; ++k)
        if (datas[k] && datas[k]->isUsed) GenerateThumbnailW(*texture, *datas[k], {kOffsetX[k], kOffsetY[k]});
    texture->Apply();
    return texture;
}

// ---- files -------------------------------------------------------------------------

std::string SaveLoad::ThumbnailPath(int fileIndex) { return "/Thumb_" + SlotName(fileIndex) + ".png"; }
std::string SaveLoad::LevelImagePath(int fileIndex) { return "/Big_" + SlotName(fileIndex) + ".png"; }
std::string SaveLoad::WorldThumbnailPath(int fileIndex) { return "/ThumbW_" + SlotName(fileIndex) + ".png"; }
std::string SaveLoad::WorldImagePath(int fileIndex) { return "/BigW_" + SlotName(fileIndex) + ".png"; }
// Takes the number as ready text and does not pad it, unlike the slot paths above.
std::string SaveLoad::AutoThumbnailPath(std::string_view numberString) {
    return "/AutoSave/Thumb_" + std::string(numberString) + ".png";
}

bool SaveLoad::GenerateThumbnail(int fileIndex, const LevelData& data, const PreviewPalette& items) {
    if (!ValidSlot(fileIndex)) return false;
    // Comes before drawing and writing, so the slot is forgotten even if one of those fails.
    PreviewKeys::Forget(fileIndex);
    auto texture = kvx::Texture::Create(kThumbWidth, kThumbHeight);
    GenerateThumbnail(*texture, data, items);
    return WritePng(*texture, ThumbnailPath(fileIndex));
}

bool SaveLoad::GenerateLevelImage(int fileIndex, const LevelData& data, const PreviewPalette& items) {
    if (!ValidSlot(fileIndex)) return false;
    PreviewKeys::Forget(fileIndex);
    auto texture = kvx::Texture::Create(kImageSize, kImageSize);
    GenerateLevelImage(*texture, data, items);
    return WritePng(*texture, LevelImagePath(fileIndex));
}

// Draws and encodes both pictures but writes no file and leaves PreviewKeys alone; that is up to
// the caller. A picture that could not be encoded comes back as an empty buffer, independently of
// the other one.
SaveLoad::LevelPreviews SaveLoad::EncodeLevelPreviews(const LevelData& main) {
    const PreviewPalette palette = CataloguePalette();
    LevelPreviews out;
    auto thumb = kvx::Texture::Create(kThumbWidth, kThumbHeight);
    GenerateThumbnail(*thumb, main, palette);
    out.thumbnail = EncodePng(*thumb, "thumbnail");
    auto image = kvx::Texture::Create(kImageSize, kImageSize);
    GenerateLevelImage(*image, main, palette);
    out.image = EncodePng(*image, "level image");
    return out;
}

// An autosave is named by text and has no slot number, so there is neither a slot check nor a key
// to forget.
bool SaveLoad::GenerateThumbnailAuto(std::string_view numberString, const LevelData& data, const PreviewPalette& items) {
    auto texture = kvx::Texture::Create(kThumbWidth, kThumbHeight);
    GenerateThumbnail(*texture, data, items);
    return WritePng(*texture, AutoThumbnailPath(numberString));
}

bool SaveLoad::GenerateThumbnailW(int fileIndex, const WorldData* data) {
    if (!ValidSlot(fileIndex)) return false;
    auto texture = kvx::Texture::Create(kWorldThumbWidth, kWorldThumbHeight);
    // Without data the file is still written, from a texture on which nothing was drawn.
    if (data) GenerateThumbnailW(*texture, *data, {0, 0});
    texture->Apply();
    return WritePng(*texture, WorldThumbnailPath(fileIndex));
}

bool SaveLoad::GenerateWorldImage(int fileIndex, std::span<const std::unique_ptr<WorldData>> datas) {
    if (!ValidSlot(fileIndex)) return false;
    // The texture returned by the inner call lives until the end of this statement, long enough
    // for WritePng to read it.
    return WritePng(*GenerateWorldImage(datas), WorldImagePath(fileIndex));
}

// ---- hat sprites -------------------------------------------------------------------

std::shared_ptr<kvx::Sprite> SaveLoad::CreateSprite(std::span<const std::uint8_t> data,
                                                           const kvx::Texture& hatTemplate) {
    // Four bytes per pixel. Widening the first factor makes the whole product 64 bits wide where
    // size_t is, instead of overflowing an int.
    const std::size_t expected = static_cast<std::size_t>(hatTemplate.width()) * hatTemplate.height() * 4;
    // Only an exact match is accepted: the memcpy below reads exactly this many bytes, and a
    // shorter buffer would be read past its end.
    if (data.size() != expected) {
        kvx::Log::Warning("hat picture has " + std::to_string(data.size()) + " bytes, its template takes " +
                          std::to_string(expected));
        return nullptr;
    }
    auto texture = kvx::Texture::Create(hatTemplate.width(), hatTemplate.height());
    if (!texture) return nullptr;
    texture->SetFilterMode(hatTemplate.filterMode());
    texture->SetWrapMode(hatTemplate.wrapMode());
    std::vector<kvx::Color32> pixels(expected / 4);
    // The bytes are copied unconverted, so they must already have the channel order of Color32 and
    // the row order of the texture.
    std::memcpy(pixels.data(), data.data(), expected);
    texture->SetPixels32(pixels);
    texture->Apply();
    // The pivot is the middle of the picture. The sprite takes over the texture, which must not be
    // used here afterwards.
    return kvx::Sprite::Create(std::move(texture), {0.5f, 0.5f}, kHatPixelsPerUnit);
}

std::shared_ptr<kvx::Sprite> SaveLoad::CreateSprite(std::span<const std::uint8_t> data) {
    // Loaded on the first call and kept. A failed load is kept too, so every later call then
    // returns null without trying again.
    static const std::shared_ptr<kvx::Texture> hatTemplate = AssetCatalogue::LoadTexture(AssetCatalogue::kHatTemplate);
    if (!hatTemplate) return nullptr;
    return CreateSprite(data, *hatTemplate);
}

// Differs from the full-size hat only in its template, which sets the byte count accepted; the
// pixels per unit are the same.
std::shared_ptr<kvx::Sprite> SaveLoad::CreateSmolSprite(std::span<const std::uint8_t> data) {
    static const std::shared_ptr<kvx::Texture> smallTemplate =
        AssetCatalogue::LoadTexture(AssetCatalogue::kSmallHatTemplate);
    if (!smallTemplate) return nullptr;
    return CreateSprite(data, *smallTemplate);
}
