/*
 * Checks the previews that SaveLoad makes of levels, worlds and hats: thumbnails, their text form,
 * full images, the PNG files written from them, and hat sprites. The level tests build a LevelData
 * by hand, draw it with a small made-up palette and compare the result with the colour tables that
 * SaveLoad itself returns. Level pixels carry a random speckle, so they are compared as a range,
 * except where reseeding the generator lets the same draws be replayed. World pixels have no
 * speckle and are compared exactly. The random generator, the log and SaveLoad's folder are global
 * state, which the tests set up before they rely on it.
 */
#include "_Scripts/data/SaveLoad.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <filesystem>
#include <set>
#include <sstream>

#include "_Scripts/data/Item.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/WorldFile.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Png.h"
#include "engine/io/Storage.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "tests/_Scripts/data/WorldTestItems.h"

namespace {

using kvx::Color;
using kvx::Color32;

// Catalogue numbers of the level fixture.
constexpr int kGround = 0;  // brown
constexpr int kPaint = 1;   // takes its colour from the tile colour table
constexpr int kCoin = 2;    // yellow object
constexpr int kNoColor = 3; // an asset that sets no preview colour

// Brown and yellow lie further apart in red than the speckle reaches (0.42 to 0.57 against 0.92 to
// 1), so a pixel of one can never pass for the other.
const Color kBrown{0.5f, 0.3f, 0.1f, 1};
const Color kYellow{1, 1, 0, 1};

// The position in the list is the catalogue number, so the order must follow the constants above.
// FromItems needs no real Item, just elements with these two members. The grey given to kPaint is
// expected nowhere: seeing it in a result means that colorChange was ignored.
PreviewPalette Palette() {
    struct FakeItem {
        Color thumbnailColor;
        bool colorChange;
    };
    const std::vector<FakeItem> items = {
        {kBrown, false}, {{0.2f, 0.2f, 0.2f, 1}, true}, {kYellow, false}, {{0, 0, 0, 0}, false}};
    return PreviewPalette::FromItems(items);
}

// An empty area as the editor makes it.
LevelData EmptyArea(int background, kvx::Vector2Int start = {3, 3}) {
    LevelData data;
    data.FillEmptyMarks();
    data.background = background;
    data.startPos = start;
    return data;
}

// A cell is a row of numbers: the front item is at 0 with its colour number at 2, the back item at
// 3 with its colour number at 5. The colour number counts for items with colorChange and is
// ignored for the others.
void SetFront(LevelData& data, int x, int y, int item, int color = 0) {
    data.Cell(x, y)[0] = item;
    data.Cell(x, y)[2] = color;
}
void SetBack(LevelData& data, int x, int y, int item, int color = 0) {
    data.Cell(x, y)[3] = item;
    data.Cell(x, y)[5] = color;
}
// Objects are not part of the cell's numbers but separate placements, and the level takes
// ownership of the one made here. A cell can therefore hold a front, a back and an object at once.
void SetObject(LevelData& data, int x, int y, int item, int color = 0) {
    auto p = std::make_unique<Placement>();
    p->type = item;
    p->color = color;
    data.SetPlacement(x, y, std::move(p));
}

// A drawn pixel is the colour speckled by -0.08 to 0.07 per channel, opaque.
::testing::AssertionResult Speckled(Color32 pixel, Color expected) {
    // The pixel has been rounded to 8 bits, so half a step of 1/255 is allowed beyond the speckle
    // range. The range is clamped to 0 and 1 first, as the drawn colour is. For an expected 0.5
    // the bounds are about 0.418 and 0.572, which accepts the byte values 107 to 145.
    const Color got = pixel;
    const float channels[3][2] = {{got.r, expected.r}, {got.g, expected.g}, {got.b, expected.b}};
    for (const auto& c : channels) {
        const float low = std::max(0.0f, c[1] - 0.08f) - 0.5f / 255, high = std::min(1.0f, c[1] + 0.07f) + 0.5f / 255;
        if (c[0] < low || c[0] > high)
            return ::testing::AssertionFailure() << "pixel " << got << " is not a speckle of " << expected;
    }
    if (pixel.a != 255) return ::testing::AssertionFailure() << "pixel " << got << " is not opaque";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Near(Color got, Color expected) {
    // For colours that were not speckled or rounded to bytes: the tolerance covers float error
    // alone, and alpha is compared as well.
    if (std::abs(got.r - expected.r) < 1e-5f && std::abs(got.g - expected.g) < 1e-5f &&
        std::abs(got.b - expected.b) < 1e-5f && std::abs(got.a - expected.a) < 1e-5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " is not " << expected;
}

// Splits at commas. An empty field in the middle or a word makes std::stoi throw, which fails the
// test, but a comma at the very end adds no field and goes unnoticed here.
std::vector<int> Integers(const std::string& text) {
    std::vector<int> out;
    std::stringstream in(text);
    std::string field;
    while (std::getline(in, field, ','))
        out.push_back(std::stoi(field));
    return out;
}

const Color32 kGreen{0, 255, 0, 255};
const Color32 kClear{0, 0, 0, 0};

class SaveLoadPreviewTest : public ::testing::Test {
protected:
    // The fixed seed makes the speckles the same in each run, and the cleared log keeps messages
    // of an earlier test from satisfying a check here.
    void SetUp() override {
        kvx::Random::InitState(1234);
        kvx::Log::Clear();
    }
    const PreviewPalette palette = Palette();
    // Expected colours come from SaveLoad's own tables, so a changed table entry does not break
    // the tests that look colours up by number.
    const std::vector<Color> tiles = SaveLoad::GetTileColors();
    const std::vector<Color> backs = SaveLoad::GetBackColors();
};

// Find gives a pointer to the entry, or null for a number outside the list or a gap in it. Callers
// must test the result before they use it.
TEST(PreviewPaletteTest, MadeFromTheItemCatalogue) {
    std::vector<Item> items(3);
    items[1].colorChange = true;
    items[2].thumbnailColor = kYellow;
    const PreviewPalette palette = PreviewPalette::FromItems(items);
    ASSERT_TRUE(palette.Find(1) && palette.Find(2));
    EXPECT_TRUE(palette.Find(1)->colorChange);
    EXPECT_EQ(palette.Find(2)->thumbnailColor, kYellow);
    EXPECT_EQ(palette.Find(3), nullptr);
    EXPECT_EQ(palette.Find(-1), nullptr);

    // A list of pointers may have gaps; a gap is no item.
    const std::vector<const Item*> pointers = {&items[0], nullptr, &items[2]};
    // The gap keeps its place: the item after it is still found under 2, not moved down to 1.
    const PreviewPalette gaps = PreviewPalette::FromItems(pointers);
    EXPECT_NE(gaps.Find(0), nullptr);
    EXPECT_EQ(gaps.Find(1), nullptr);
    EXPECT_EQ(gaps.Find(2)->thumbnailColor, kYellow);
}

TEST_F(SaveLoadPreviewTest, ThumbnailWindowStaysOnTheGridAndMarksTheStart) {
    struct Case {
        kvx::Vector2Int start, window, green;
    };
    // The window is 15 by 10 cells with its lower left corner at the start minus (7, 4), held to
    // 0..235 and 0..240. Start (100, 50) gives (93, 46). Start (249, 249) would give (242, 245)
    // and is held at (235, 240), so the green pixel moves from (7, 4) to 249 - 235 = 14 and 249 -
    // 240 = 9.
    const Case cases[] = {{{3, 3}, {0, 0}, {3, 3}}, {{249, 249}, {235, 240}, {14, 9}}, {{100, 50}, {93, 46}, {7, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start.x << "," << c.start.y);
        LevelData data = EmptyArea(1, c.start);
        EXPECT_EQ(SaveLoad::ThumbnailWindow(data), c.window);
        // The window's lower left cell is drawn at pixel (0, 0).
        SetFront(data, c.window.x, c.window.y, kCoin);
        auto texture = kvx::Texture::Create(15, 10);
        // The version goes up when drawn pixels are applied to the texture, so a higher number
        // shows that the thumbnail was applied and not just written.
        const auto version = texture->version();
        SaveLoad::GenerateThumbnail(*texture, data, palette);
        EXPECT_GT(texture->version(), version);
        EXPECT_EQ(texture->GetPixel32(c.green.x, c.green.y), kGreen);
        EXPECT_TRUE(Speckled(texture->GetPixel32(0, 0), kYellow));
        // Counting over the whole texture proves that no second start pixel is drawn at the place
        // it would have in an unclamped window.
        int green = 0;
        for (Color32 p : texture->GetPixels32())
            green += p == kGreen;
        EXPECT_EQ(green, 1);
    }

    // Start cells off the grid (damaged or hostile files) keep the window on the grid
    // and draw no start pixel.
    const kvx::Vector2Int offGrid[] = {{INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {-3, 260}};
    // Taking 7 from INT_MIN does not fit an int, so the limits must be applied in a way that
    // avoids that subtraction. The third case is off the grid by a few cells on both axes.
    for (kvx::Vector2Int start : offGrid) {
        SCOPED_TRACE(testing::Message() << "start " << start.x << "," << start.y);
        const LevelData data = EmptyArea(1, start);
        const kvx::Vector2Int window = SaveLoad::ThumbnailWindow(data);
        EXPECT_TRUE(window.x == 0 || window.x == 235);
        EXPECT_TRUE(window.y == 0 || window.y == 240);
        auto texture = kvx::Texture::Create(15, 10);
        SaveLoad::GenerateThumbnail(*texture, data, palette);
        for (Color32 p : texture->GetPixels32())
            EXPECT_NE(p, kGreen);
        // 151 numbers are the background and 15 * 10 cells, so even a start off the grid gives a
        // complete text.
        EXPECT_EQ(Integers(SaveLoad::GenerateThumbnailText(data, palette)).size(), 151u);
    }
}

TEST_F(SaveLoadPreviewTest, EmptyAreaGivesBackgroundTextAndSpeckledThumbnail) {
    const LevelData data = EmptyArea(1, {100, 50});
    std::string expected = "1";
    for (int i = 0; i < 150; ++i)
        expected += ",-1";
    EXPECT_EQ(SaveLoad::GenerateThumbnailText(data, palette), expected);

    auto texture = kvx::Texture::Create(15, 10);
    SaveLoad::GenerateThumbnail(*texture, data, palette);
    std::set<std::uint32_t> distinct;
    for (int i = 0; i < 15; ++i) {
        for (int j = 0; j < 10; ++j) {
            // This is the start pixel, which is plain green: start (100, 50) less window (93, 46).
            if (i == 7 && j == 4) continue;
            const Color32 p = texture->GetPixel32(i, j);
            // Background 1 is written out as numbers here, not read from the table, so this test
            // does notice a change to that entry.
            ASSERT_TRUE(Speckled(p, {0, 0.55f, 0.78f, 1})) << i << "," << j;
            distinct.insert(p.r << 16 | p.g << 8 | p.b);
        }
    }
    // The limit is far below what 149 pixels with three independent draws give, so it fails for a
    // flat picture but not for an unlucky seed.
    EXPECT_GT(distinct.size(), 20u); // speckled, not flat
}

// An object hides the front and the front hides the back. A back item that shows is darkened by
// 0.8, and any cell with something in the cell above it is darkened by 0.5. The code keeps none of
// the darkening: it is -1 for an empty cell, -2 minus the colour number for an item that takes its
// colour from the table, and the item number otherwise.
TEST_F(SaveLoadPreviewTest, CellColourAndCodeRules) {
    LevelData data = EmptyArea(0);
    const Color back = backs[0];
    SetBack(data, 10, 10, kPaint, 3); // back only
    SetBack(data, 11, 10, kPaint, 3); // back only, below a filled cell
    SetFront(data, 11, 11, kGround);
    SetBack(data, 12, 10, kGround); // front wins over back
    SetFront(data, 12, 10, kPaint, 5);
    SetFront(data, 13, 10, kGround); // object wins over front
    // The cell now holds both a front and an object, and the expected code is that of the object.
    SetObject(data, 13, 10, kCoin);
    SetObject(data, 14, 11, kPaint, 40); // colour number outside the table: plain colour
    SetFront(data, 15, 249, kNoColor);   // top row; the asset's colour is (0,0,0,0)
    SetFront(data, 16, 10, 999);         // a number the catalogue lacks shows nothing
    SetBack(data, 17, 10, kGround);
    SetFront(data, 17, 11, 999); // ...but still casts a shadow

    struct Case {
        int x, y;
        Color color;
        int code;
    };
    // Worked through: paint with colour 3 has code -2 - 3 = -5, both at (10, 10) and in the shadow
    // at (11, 10), where the colour is 0.8 * 0.5 = 0.4 of the table entry. Colour 40 is not in the
    // table, so (14, 11) counts as colour 0 and has code -2. Number 999 keeps its code although
    // its cell shows the background.
    const Case cases[] = {
        {10, 10, tiles[3] * 0.8f, -5},
        {11, 10, tiles[3] * 0.4f, -5},
        {12, 10, tiles[5], -7},
        {13, 10, kYellow, kCoin},
        {14, 10, back * 0.5f, -1}, // empty cell below an object: shadowed
        {14, 11, tiles[0], -2},
        {13, 9, back * 0.5f, -1},
        {15, 249, {0, 0, 0, 0}, kNoColor}, // top row: nothing above, never shadowed
        {15, 248, back * 0.5f, -1},
        {16, 10, back, 999},
        {17, 10, kBrown * 0.8f * 0.5f, kGround},
        {0, 0, back, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_TRUE(Near(SaveLoad::GetThumbnailColor(c.x, c.y, data, back, tiles, palette), c.color));
        EXPECT_EQ(SaveLoad::GetThumbnailBlock(c.x, c.y, data, palette), c.code);
    }
}

// The level image is drawn in one sweep; each pixel must still be exactly what the steps
// give: the speckle of the cell's colour, the draws taken column by column.
TEST_F(SaveLoadPreviewTest, LevelImageIsTheSpeckleOfEveryCellColour) {
    // The start is the last cell of the first column. If the image skipped the draw for it, every
    // pixel from column 1 on would get the speckle meant for its neighbour, and the comparison
    // would fail.
    LevelData data = EmptyArea(14, {0, 249});
    for (int x = 0; x < LevelData::kWidth; ++x)
        for (int y = 0; y < LevelData::kHeight; ++y) {
            // Colour numbers 18 and 19 lie off the table; 999 is no catalogue item.
            if ((x + 2 * y) % 5 == 0) SetFront(data, x, y, (x + y) % 5 == 0 ? 999 : x % 3, y % 20);
            // The moduli differ between front, back and object, so cells with one, two, three or
            // no layers occur, next to neighbours of other kinds. That covers the rules for
            // precedence and shadow together.
            if ((x * y) % 7 == 0) SetBack(data, x, y, (x + y) % 4, x % 18);
            if ((x * 3 + y) % 11 == 0) SetObject(data, x, y, (x + 2 * y) % 4, y % 18);
        }
    auto image = kvx::Texture::Create(SaveLoad::kImageSize, SaveLoad::kImageSize);
    kvx::Random::InitState(77);
    SaveLoad::GenerateLevelImage(*image, data, palette);
    // The same seed again replays the draws the image has just used. This holds only if the loops
    // below go through x outside and y inside, and nothing else draws a random number in between.
    kvx::Random::InitState(77);
    int wrong = 0;
    for (int x = 0; x < LevelData::kWidth; ++x)
        for (int y = 0; y < LevelData::kHeight; ++y) {
            // The start cell takes its draw too, then shows green.
            const Color cell = SaveLoad::GetThumbnailColor(x, y, data, backs[14], tiles, palette);
            const Color32 speckled = SaveLoad::MutateColor(cell, 8);
            const Color32 expected = x == 0 && y == 249 ? kGreen : speckled;
            const Color32 got = image->GetPixel32(x, y);
            // Counts each wrong pixel but reports the first five, as a draw out of step would
            // otherwise print tens of thousands of lines.
            if (!(got == expected) && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << Color(got) << " is not " << Color(expected);
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(SaveLoadPreviewTest, ThumbnailTextFromAFixtureLevel) {
    // The text runs column by column from the bottom up, so the cell (i, j) of the window is
    // number i * 10 + j. Cell (27, 35) is i 14, j 9 and so number 149, the last one, with code -2
    // - 17 = -19.
    LevelData data = EmptyArea(7, {20, 30}); // window (13, 26)
    SetFront(data, 13, 26, kGround);         // i 0, j 0
    SetBack(data, 13, 35, kPaint, 3);        // i 0, j 9
    SetObject(data, 14, 26, kCoin);          // i 1, j 0
    SetFront(data, 27, 35, kPaint, 17);      // i 14, j 9
    SetFront(data, 28, 35, kCoin);           // outside the window
    SetFront(data, 12, 26, kCoin);           // outside the window

    const std::string text = SaveLoad::GenerateThumbnailText(data, palette);
    // Integers() cannot see a comma at the end, so it is checked apart.
    EXPECT_NE(text.back(), ',');
    const std::vector<int> codes = Integers(text);
    ASSERT_EQ(codes.size(), 151u);
    // The background comes first, which moves each cell one place on in codes; the comparison
    // below leaves it out again.
    EXPECT_EQ(codes[0], 7);
    std::vector<int> expected(150, -1);
    expected[0] = kGround;
    expected[9] = -5;
    expected[10] = kCoin;
    expected[149] = -19;
    EXPECT_EQ(std::vector<int>(codes.begin() + 1, codes.end()), expected);
}

TEST_F(SaveLoadPreviewTest, SpeckleDrawsEachStepEquallyAndClamps) {
    // A variance of 8 gives the 16 steps from -8 to 7 hundredths. With 2000 draws the chance that
    // one of them is missing is negligible, so the set must be full.
    std::set<int> steps;
    for (int n = 0; n < 2000; ++n) {
        const Color c = SaveLoad::MutateColor({0.5f, 0, 1, 0.2f}, 8);
        // Red starts at 0.5 and never meets a limit, so it shows the step itself; rounding removes
        // the float error. Green starts at 0 and blue at 1 to show the clamping at either end.
        const int step = static_cast<int>(std::lround((c.r - 0.5f) * 100));
        ASSERT_GE(step, -8);
        ASSERT_LE(step, 7);
        steps.insert(step);
        ASSERT_GE(c.g, 0.0f);
        ASSERT_LE(c.g, 0.07f + 1e-6f);
        ASSERT_GE(c.b, 0.92f - 1e-6f);
        ASSERT_LE(c.b, 1.0f);
        // The input has alpha 0.2, so this shows that the alpha is replaced and not passed
        // through.
        ASSERT_EQ(c.a, 1.0f);
    }
    EXPECT_EQ(steps.size(), 16u);

    // The three channels draw independently: 2000 draws of 4096 step triples hit
    // about 1600 distinct ones (a shared draw would give at most 16).
    std::set<std::array<long, 3>> triples;
    for (int n = 0; n < 2000; ++n) {
        const Color c = SaveLoad::MutateColor({0.5f, 0.5f, 0.5f, 1}, 8);
        triples.insert({std::lround((c.r - 0.5f) * 100), std::lround((c.g - 0.5f) * 100),
                        std::lround((c.b - 0.5f) * 100)});
    }
    EXPECT_GT(triples.size(), 1400u);
    // Other variances keep their range.
    for (int n = 0; n < 200; ++n) {
        // The range is lopsided for a variance of 3 too: from -3 to 2 hundredths, so 0.47 to 0.52.
        const Color c = SaveLoad::MutateColor({0.5f, 0.5f, 0.5f, 1}, 3);
        ASSERT_GE(c.r, 0.47f - 1e-6f);
        ASSERT_LE(c.r, 0.52f + 1e-6f);
    }
}

TEST_F(SaveLoadPreviewTest, ThumbnailPaintedBackFromACoverLine) {
    LevelData data = EmptyArea(9, {3, 3});
    SetFront(data, 0, 0, kGround);
    SetBack(data, 0, 1, kPaint, 3);
    SetObject(data, 14, 9, kCoin);
    // Three fields stand before the thumbnail text, so the background is field 3 and the cell (i,
    // j) is field 4 + i * 10 + j, counting from 0.
    const std::string cover = "512,My level,ann," + SaveLoad::GenerateThumbnailText(data, palette);

    auto texture = kvx::Texture::Create(15, 10);
    ASSERT_TRUE(SaveLoad::GenerateThumbnail(*texture, cover, palette));
    EXPECT_TRUE(Speckled(texture->GetPixel32(0, 0), kBrown));
    // The text holds code -5 for this cell, which does not tell a back item from a front one. What
    // the code leaves out, namely darkening, shadow and start, cannot come back in the picture.
    EXPECT_TRUE(Speckled(texture->GetPixel32(0, 1), tiles[3])); // no 0.8 darkening
    EXPECT_TRUE(Speckled(texture->GetPixel32(14, 9), kYellow));
    EXPECT_TRUE(Speckled(texture->GetPixel32(14, 8), backs[9])); // no shadow
    EXPECT_TRUE(Speckled(texture->GetPixel32(3, 3), backs[9]));  // no start pixel

    // 100 fields: column 9 from row 6 up and columns 10 to 14 lie past the end.
    std::string shortLine = "1,a,b,4";
    // Fields 4 to 99 are 96 cells: nine full columns and the rows 0 to 5 of column 9.
    for (int k = 4; k < 100; ++k)
        shortLine += "," + std::to_string(kCoin);
    // The texture still holds the first picture, so this also shows that cells missing from the
    // line are painted with background 4 and not left as they were.
    ASSERT_TRUE(SaveLoad::GenerateThumbnail(*texture, shortLine, palette));
    for (int i = 0; i < 15; ++i) {
        for (int j = 0; j < 10; ++j) {
            const bool missing = i > 9 || (i == 9 && j >= 6);
            ASSERT_TRUE(Speckled(texture->GetPixel32(i, j), missing ? backs[4] : kYellow)) << i << "," << j;
        }
    }
}

// A field that is not an integer refuses the line, while an integer that stands for nothing known
// is logged and the picture is still drawn. Fields are numbered from 0 in the messages, as in the
// line.
TEST_F(SaveLoadPreviewTest, CoverLinesFromTheServerAreChecked) {
    std::string cells;
    for (int k = 0; k < 150; ++k)
        cells += ",-1";
    struct Case {
        const char* what;
        std::string line;
        bool ok;
        const char* log;
    };
    // Code -20 would be colour 18, the first one past the table. The lowest int is there because
    // its negation does not fit an int, so working out the colour number must not simply negate
    // it. 99999999999 does not fit at all and counts as unreadable.
    const Case cases[] = {
        {"reply fields are not read", "x,y,z,2" + cells, true, nullptr},
        {"white space and a line end", "1,a,b, 2 " + cells + "\r", true, nullptr},
        {"fields past 153 are not read", "1,a,b,2" + cells + ",junk", true, nullptr},
        {"no background field", "1,a,b", false, "no background"},
        {"background not an integer", "1,a,b,two" + cells, false, "field 3"},
        {"cell not an integer", "1,a,b,2,-1,1.5", false, "field 5"},
        {"empty cell field", "1,a,b,2,,3", false, "field 4"},
        {"overflowing number", "1,a,b,2,99999999999", false, "field 4"},
        {"unknown background", "1,a,b,16" + cells, true, "unknown background 16"},
        {"unknown tile colour", "1,a,b,2,-20", true, "unknown cell code -20"},
        {"unknown item", "1,a,b,2,500", true, "unknown cell code 500"},
        {"tile code at the integer limit", "1,a,b,2,-2147483648", true, "unknown cell code -2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, since a case without an expected message demands an empty log.
        kvx::Log::Clear();
        auto texture = kvx::Texture::Create(15, 10);
        const auto version = texture->version();
        EXPECT_EQ(SaveLoad::GenerateThumbnail(*texture, c.line, palette), c.ok);
        if (c.log) {
            EXPECT_TRUE(kvx::Log::Contains(c.log));
        } else {
            EXPECT_TRUE(kvx::Log::Lines().empty());
        }
        if (!c.ok) {
            // The whole line must be checked before the first pixel is written: the case with a
            // bad field 5 has a good background and a good first cell, and the texture still may
            // not change.
            EXPECT_EQ(texture->version(), version); // left untouched
            EXPECT_EQ(texture->GetPixel32(0, 0), kClear);
        } else {
            // Out-of-range numbers draw as the background; an unknown background is black.
            EXPECT_TRUE(Speckled(texture->GetPixel32(0, 0), backs[2]));
        }
    }
}

class WorldPreviewTest : public worldtest::WorldItemsTest {
protected:
    // Brightness grows with the layer: layer 0 is shown at 0.68 of the item's colour and layer 3
    // at 0.92; layer 4, the last, would reach 1. Alpha is kept.
    static Color Lit(Color c, int z) {
        const float f = 0.68f + 0.08f * z;
        return {c.r * f, c.g * f, c.b * f, c.a};
    }
    // Rounds the expected colour to bytes in the same way as the pixel, so equality can be exact.
    static bool Same(Color32 got, Color expected) { return got == static_cast<Color32>(expected); }
};

TEST_F(WorldPreviewTest, MapWithOnlyFluid) {
    WorldData map; // fluid 1, opaque blue
    // A map is 32 by 32 cells, and the four rows above them are room for the lift: layer 4 of row
    // 31 lands in row 35. With fluid alone they stay clear.
    auto texture = kvx::Texture::Create(32, 36);
    SaveLoad::GenerateThumbnailW(*texture, map, {0, 0});
    for (int x = 0; x < 32; ++x) {
        for (int y = 0; y < 36; ++y) {
            const Color32 expected =
                y < 32 ? static_cast<Color32>(Lit(items[worldtest::kWater].thumbnailColor, 0)) : kClear;
            ASSERT_EQ(texture->GetPixel32(x, y), expected) << x << "," << y;
        }
    }
    // A fluid whose alpha is not above 0.8 draws nothing.
    map.fluidType = worldtest::kGhostFluid;
    auto ghost = kvx::Texture::Create(32, 36);
    SaveLoad::GenerateThumbnailW(*ghost, map, {0, 0});
    for (Color32 p : ghost->GetPixels32())
        ASSERT_EQ(p, kClear);
}

TEST_F(WorldPreviewTest, LayersLiftAndBrightenAndPathsAreACheckerboard) {
    using namespace worldtest;
    // The fluid that draws nothing leaves the background clear, so a pixel at a wrong height
    // cannot hide in it.
    WorldData map;
    map.fluidType = kGhostFluid;
    // Layer z of cell (x, y) is drawn at pixel row y + z with brightness z, so stone on grass at
    // (5, 5) appears in row 6. Paths and decorations are drawn one row lower but keep the
    // brightness of their layer: dirt in layer 1 of (6, 5) covers the grass in row 5.
    map.ground[5][5] = {kGrass, kStone, -1, -1, -1};
    map.ground[6][5] = {kGrass, kDirt, -1, -1, -1}; // x + y odd: the path shows
    map.ground[7][5] = {kGrass, kDirt, -1, -1, -1}; // x + y even: skipped
    map.ground[8][5] = {kGrass, kGrass, kGrass, -1, -1};
    map.ground[9][5] = {kFlower, 999, -1, -1, -1}; // bad data: not lifted below the map; unknown skipped

    auto texture = kvx::Texture::Create(32, 36);
    SaveLoad::GenerateThumbnailW(*texture, map, {0, 0});
    const Color grass = items[kGrass].thumbnailColor, stone = items[kStone].thumbnailColor;
    const Color dirt = items[kDirt].thumbnailColor, flower = items[kFlower].thumbnailColor;
    EXPECT_TRUE(Same(texture->GetPixel32(5, 5), Lit(grass, 0)));
    EXPECT_TRUE(Same(texture->GetPixel32(5, 6), Lit(stone, 1)));
    EXPECT_TRUE(Same(texture->GetPixel32(6, 5), Lit(dirt, 1))); // a path lies flat on the ground below it
    EXPECT_EQ(texture->GetPixel32(6, 6), kClear);
    EXPECT_TRUE(Same(texture->GetPixel32(7, 5), Lit(grass, 0)));
    EXPECT_EQ(texture->GetPixel32(7, 6), kClear);
    EXPECT_TRUE(Same(texture->GetPixel32(8, 6), Lit(grass, 1)));
    EXPECT_TRUE(Same(texture->GetPixel32(8, 7), Lit(grass, 2)));
    EXPECT_TRUE(Same(texture->GetPixel32(9, 5), Lit(flower, 0)));
    EXPECT_EQ(texture->GetPixel32(9, 6), kClear);

    // A decoration on top of the stack sits one below its layer's lift, over the top ground.
    map.ground[8][5][3] = kFlower;
    // The flower is in layer 3 of row 5, so it lands in row 5 + 3 - 1 = 7 and replaces the grass
    // of layer 2 there, with the brightness of layer 3.
    SaveLoad::GenerateThumbnailW(*texture, map, {0, 0});
    EXPECT_TRUE(Same(texture->GetPixel32(8, 7), Lit(flower, 3)));
    EXPECT_EQ(texture->GetPixel32(8, 8), kClear);

    // Drawn at an offset; not applied (the callers apply once).
    auto shifted = kvx::Texture::Create(67, 136);
    const auto version = shifted->version();
    // The offset is added to both coordinates, and the texture has the size of a whole world
    // image, where (34, 67) is the corner of one map.
    SaveLoad::GenerateThumbnailW(*shifted, map, {34, 67});
    EXPECT_TRUE(Same(shifted->GetPixel32(34 + 5, 67 + 5), Lit(grass, 0)));
    EXPECT_EQ(shifted->version(), version);
}

TEST_F(WorldPreviewTest, WorldImageLeavesUnusedAndMissingMapsTransparent) {
    WorldMaps maps;
    for (int k = 0; k < 8; ++k)
        maps.push_back(std::make_unique<WorldData>());
    // Maps can be missing in three ways, all tried here: marked as not used, a null pointer, or a
    // list that ends too early.
    maps[1]->isUsed = false;
    maps[3].reset();
    maps.resize(6); // maps 6 and 7 absent

    const auto image = SaveLoad::GenerateWorldImage(maps);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 67);
    EXPECT_EQ(image->height(), 136);
    EXPECT_EQ(image->filterMode(), kvx::FilterMode::Point);
    const Color water = Lit(items[worldtest::kWater].thumbnailColor, 0);
    // Maps are laid out two to a row, with map 0 at the top left. Corners are 33 apart, 32 cells
    // and one clear line, so the width is 1 + 32 + 1 + 32 + 1 = 67. The top row starts at 100 and
    // has the full 36 rows of a map with its lift, which gives the height of 136.
    const kvx::Vector2Int corners[] = {{1, 100}, {34, 100}, {1, 67}, {34, 67}, {1, 34}, {34, 34}, {1, 1}, {34, 1}};
    const bool drawn[] = {true, false, true, false, true, true, false, false};
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        const kvx::Vector2Int c = corners[k];
        EXPECT_EQ(Same(image->GetPixel32(c.x, c.y), water), drawn[k]);
        // The opposite corner of the same 32 by 32 area, so a map that is shifted or cut off fails
        // as well.
        EXPECT_EQ(Same(image->GetPixel32(c.x + 31, c.y + 31), water), drawn[k]);
        if (!drawn[k]) {
            EXPECT_EQ(image->GetPixel32(c.x + 10, c.y + 10), kClear);
        }
    }
    EXPECT_EQ(image->GetPixel32(0, 0), kClear); // the frame between maps stays clear
    EXPECT_EQ(image->GetPixel32(33, 50), kClear);
}

// Runs the functions that write files against a real folder under the test directory, then reads
// the files back and decodes them.
class PreviewFilesTest : public worldtest::WorldItemsTest {
protected:
    void SetUp() override {
        WorldItemsTest::SetUp();
        root = std::filesystem::path(::testing::TempDir()) / "kvx_preview_files";
        std::filesystem::remove_all(root);
        storage = std::make_unique<kvx::Storage>(root);
        // SaveLoad gets a plain pointer and the fixture keeps ownership, so the storage must
        // outlive its use there. TearDown therefore takes the pointer away before it destroys the
        // storage.
        SaveLoad::SetFolder(storage.get());
    }
    void TearDown() override {
        SaveLoad::SetFolder(nullptr);
        storage.reset();
        std::filesystem::remove_all(root);
        WorldItemsTest::TearDown();
    }
    kvx::PngImage Read(const std::string& path) {
        auto bytes = storage->ReadBytes(path);
        if (!bytes) return {};
        // Rows are asked for from the bottom up, so y means the same in the decoded picture as in
        // a texture and in the level grid.
        return kvx::Png::Decode(*bytes, kvx::PngRows::BottomFirst);
    }
    static Color32 At(const kvx::PngImage& image, int x, int y) {
        // Four bytes per pixel, row after row: pixel (7, 4) of a picture 15 wide starts at (4 * 15
        // + 7) * 4 = 268. Nothing checks x and y, so they must lie inside the picture.
        const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    std::filesystem::path root;
    std::unique_ptr<kvx::Storage> storage;
    const PreviewPalette palette = Palette();
};

TEST_F(PreviewFilesTest, PngPreviewsDecodeToTheirSizeUpright) {
    LevelData level = EmptyArea(1, {100, 50});
    ASSERT_TRUE(SaveLoad::GenerateThumbnail(12, level, palette));
    ASSERT_TRUE(SaveLoad::GenerateLevelImage(12, level, palette));
    ASSERT_TRUE(storage->CreateFolder("/AutoSave"));
    ASSERT_TRUE(SaveLoad::GenerateThumbnailAuto("exit", level, palette));

    WorldMaps maps;
    maps.push_back(std::make_unique<WorldData>());
    ASSERT_TRUE(SaveLoad::GenerateThumbnailW(3, maps[0].get()));
    ASSERT_TRUE(SaveLoad::GenerateWorldImage(3, maps));

    struct Case {
        std::string path;
        int width, height;
    };
    // Slot numbers are padded with zeros to four digits, and a longer number is kept whole, as the
    // check of 12345 below shows.
    const Case cases[] = {{"/Thumb_0012.png", 15, 10},
                          {"/Big_0012.png", 250, 250},
                          {"/AutoSave/Thumb_exit.png", 15, 10},
                          {"/ThumbW_0003.png", 32, 36},
                          {"/BigW_0003.png", 67, 136}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const kvx::PngImage image = Read(c.path);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
    }
    // Upright: the start pixel sits at its cell counted from the lower left.
    EXPECT_EQ(At(Read("/Thumb_0012.png"), 7, 4), kGreen);
    // The large picture covers the whole grid, so the start pixel is at the start cell itself,
    // without a window to subtract.
    EXPECT_EQ(At(Read("/Big_0012.png"), 100, 50), kGreen);
    // The clear rows for the lift are at the top and the water at the bottom, so an upside-down
    // file would fail both checks.
    EXPECT_EQ(At(Read("/ThumbW_0003.png"), 0, 35), kClear);
    EXPECT_NE(At(Read("/ThumbW_0003.png"), 0, 0), kClear);

    EXPECT_EQ(SaveLoad::ThumbnailPath(12345), "/Thumb_12345.png");

    // Failures reach the caller: no slot, and a write the disk refuses.
    EXPECT_FALSE(SaveLoad::GenerateThumbnail(-1, level, palette));
    // This is the name that padding -1 to four characters would give; the slot must be refused
    // before a file is made.
    EXPECT_FALSE(storage->FileExists("/Thumb_-001.png"));
    // The hook reports a fault at each write step. It stays set until TearDown destroys the
    // storage, so further checks that need working writes belong above this line.
    storage->SetFaultHook([](kvx::Storage::WriteStep step) { return step == kvx::Storage::WriteStep::Write; });
    EXPECT_FALSE(SaveLoad::GenerateLevelImage(13, level, palette));
    EXPECT_FALSE(SaveLoad::GenerateWorldImage(4, maps));
}

TEST(HatSpriteTest, RawBytesFillACopyOfTheTemplate) {
    auto hatTemplate = kvx::Texture::Create(4, 3);
    hatTemplate->SetFilterMode(kvx::FilterMode::Bilinear);
    // One run of 4 * 3 pixels with 4 bytes each, 48 in all. The values i * 5 stay below 256, so
    // each byte is different and a swapped channel or row shows.
    std::vector<std::uint8_t> bytes(4 * 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 5);

    const auto sprite = SaveLoad::CreateSprite(bytes, *hatTemplate);
    ASSERT_TRUE(sprite);
    const auto& texture = *sprite->texture();
    EXPECT_NE(&texture, hatTemplate.get());
    EXPECT_EQ(texture.width(), 4);
    EXPECT_EQ(texture.height(), 3);
    EXPECT_EQ(texture.filterMode(), kvx::FilterMode::Bilinear);
    EXPECT_EQ(texture.GetPixel32(0, 0), (Color32{0, 5, 10, 15}));
    // The last pixel starts at byte 44, so its red is 44 * 5 = 220. With the first pixel at (0, 0)
    // this fixes the order of the bytes: rows from the bottom up, RGBA within a pixel.
    EXPECT_EQ(texture.GetPixel32(3, 2), (Color32{220, 225, 230, 235}));
    EXPECT_EQ(sprite->pivot(), (kvx::Vector2{0.5f, 0.5f}));
    EXPECT_EQ(sprite->pixelsPerUnit(), 20.0f);
    EXPECT_EQ(sprite->rect().width, 4.0f);
    EXPECT_EQ(sprite->rect().height, 3.0f);
    EXPECT_EQ(hatTemplate->GetPixel32(0, 0), kClear); // the template itself is untouched

    EXPECT_TRUE(SaveLoad::CreateSprite(bytes, *hatTemplate));

    // The length must be exactly width * height * 4: empty data, one byte too few and one whole
    // pixel too many each give no sprite and a message.
    for (std::size_t size : {std::size_t{0}, bytes.size() - 1, bytes.size() + 4}) {
        kvx::Log::Clear();
        std::vector<std::uint8_t> bad(size, 7);
        EXPECT_FALSE(SaveLoad::CreateSprite(bad, *hatTemplate)) << size;
        EXPECT_TRUE(kvx::Log::Contains("hat picture")) << size;
    }
}

} // namespace
