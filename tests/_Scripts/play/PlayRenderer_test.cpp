/*
 * Checks what the renderer writes into the tile layers for a level, and the picture that results.
 * Most tests open a short text map, let the whole-field build run and compare tile pointers cell
 * by cell. Others change switch state or replacement rules on the play mode and then render again,
 * because a build reads that state as it goes. The last two groups cover the replacement rules and
 * the exact pixels of a dense level, and one test holds the whole-field build against a redraw of
 * single cells.
 */
#include "_Scripts/play/PlayRenderer.h"

#include <gtest/gtest.h>

#include "PlayTestSupport.h"
#include "_Scripts/data/AssetCatalogue.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/tilemap/Tile.h"
#include "engine/tilemap/Tilemap.h"

namespace {

using namespace kvx;
using playtest::PlayTest;

// The tests compare bare pointers, so they rely on the catalogue giving the same tile for the same
// id. The item must exist, as the lookup is dereferenced directly.
const TileBase* ItemTile(int item) { return AssetCatalogue::Tiles().MakeTile(GameVar::GetItem(item)->tile).get(); }
const TileBase* TileId(int id) { return AssetCatalogue::Tiles().MakeTile(id).get(); }

class PlayFieldTest : public PlayTest {};

TEST_F(PlayFieldTest, EachItemGoesToItsLayer) {
    // One cell per case in row 5; the start block and the warp item draw nothing.
    ASSERT_TRUE(Open("key s 0 125\n"
                     "key w 0 319\n"
                     "key b 3 4\n"
                     "map 0 5\n"
                     "BIwsb>\n"
                     "end\n"
                     "start 0 20\n"));
    struct Case {
        const char* what;
        int x;
        ChunkMap* layer;
        const TileBase* tile;
    };
    const Case cases[] = {
        {"stone block: front", 0, pm().frontMap.get(), ItemTile(2)},
        {"ice block: ice", 1, pm().iceMap.get(), ItemTile(5)},
        {"semi block: semi", 2, pm().semiMap.get(), ItemTile(319)},
        {"back wall: back", 4, pm().backMap.get(), ItemTile(4)},
        {"arrow: icon", 5, pm().iconMap.get(), ItemTile(208)},
    };
    // Every case is looked up in all five layers, so a tile drawn into a second layer fails just
    // as a missing one does.
    ChunkMap* layers[] = {pm().frontMap.get(), pm().iceMap.get(), pm().semiMap.get(), pm().backMap.get(), pm().iconMap.get()};
    for (const Case& c : cases)
        for (ChunkMap* l : layers) EXPECT_EQ(l->PeekTile(c.x, 5), l == c.layer ? c.tile : nullptr) << c.what;
    for (ChunkMap* l : layers) EXPECT_EQ(l->PeekTile(3, 5), nullptr) << "start block";
}

TEST_F(PlayFieldTest, FluidColumnsTopAndBodyAndTheirFloatTiles) {
    ASSERT_TRUE(Open("map 0 0\n"
                     "~Lq\n"
                     "~Lq\n"
                     "~Lq\n"
                     "end\n"
                     "start 10 10\n"));
    const int maps[3] = {0, 1, 2};
    const int items[3] = {121, 122, 321};
    // Column i holds one fluid, three cells high, and belongs in fluid map i. Row 2 is the surface
    // and takes the top tile; rows 1 and 0 have fluid above them and take the body tile.
    for (int i = 0; i < 3; ++i) {
        const Item* it = GameVar::GetItem(items[i]);
        Tilemap& fluid = *pm().fluidMaps[static_cast<std::size_t>(maps[i])];
        EXPECT_EQ(fluid.PeekTile({i, 2, 0}), TileId(it->tileSet.fullTM)) << items[i];
        EXPECT_EQ(fluid.PeekTile({i, 1, 0}), TileId(it->tileSet.fullMM)) << items[i];
        EXPECT_EQ(fluid.PeekTile({i, 0, 0}), TileId(it->tileSet.fullMM)) << items[i];
        for (int other = 0; other < 3; ++other)
            if (other != maps[i]) {
                EXPECT_EQ(pm().fluidMaps[static_cast<std::size_t>(other)]->PeekTile({i, 1, 0}), nullptr);
            }
    }
    // The float map mirrors the surface and body split with blank tiles, but only for columns 0
    // and 1.
    Tilemap& floats = *pm().floatMap;
    for (int x : {0, 1}) {
        EXPECT_EQ(floats.PeekTile({x, 2, 0}), game().blankTileTop.get());
        EXPECT_EQ(floats.PeekTile({x, 1, 0}), game().blankTile.get());
    }
    for (int y = 0; y < 3; ++y) EXPECT_EQ(floats.PeekTile({2, y, 0}), nullptr) << "quicksand floats nothing";
}

TEST_F(PlayFieldTest, PhaseMarkerMakesItsBlockPassable) {
    ASSERT_TRUE(Open("map 0 0\nBH\nend\nstart 10 10\n"));
    ChunkMap& front = *pm().frontMap;
    EXPECT_EQ(front.GetColliderType(0, 0), TileColliderType::Grid);
    EXPECT_EQ(front.GetColliderType(1, 0), TileColliderType::None);
    // The passable cell holds a tile without a collider, so it cannot be matched by pointer to the
    // ordinary stone tile. The shared sprite shows that it still looks the same.
    const auto* plain = dynamic_cast<const Tile*>(front.PeekTile(1, 0));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->sprite, dynamic_cast<const Tile*>(ItemTile(2))->sprite);
}

TEST_F(PlayFieldTest, EvenOddBlocksAlternateByRow) {
    Session();
    // The item table has to be loaded before the reference below is taken into it and the entry is
    // changed.
    GameVar::LoadItems();
    Item& stone = GameVar::items[2];
    const Item saved = stone;
    stone.evenOdd = true;
    stone.tileSet.fullMM = 2521;
    stone.tileSet.fullTM = 2522;
    const bool opened = Open("map 0 0\nB\nB\nend\nstart 10 10\n");
    // Restored before the assertion, which leaves the test at once on failure and would otherwise
    // hand the altered item to later tests. The checks below still hold because the tiles were
    // placed during Open.
    stone = saved;
    ASSERT_TRUE(opened);
    EXPECT_EQ(pm().frontMap->PeekTile(0, 1), TileId(2521));  // odd row
    EXPECT_EQ(pm().frontMap->PeekTile(0, 0), TileId(2522));
}

TEST_F(PlayFieldTest, ColourSwitchFlipsMarkedCellsOnly) {
    ASSERT_TRUE(Open("map 0 0\nRG>\nend\nstart 10 10\n"));
    ChunkMap& front = *pm().frontMap;
    ChunkMap& icon = *pm().iconMap;
    // The same red tile written by hand into an unmarked cell.
    front.SetTile(5, 0, game().blockTiles[Game::kRedBlock]);

    // Setting the flag changes no tile by itself; UpdateColorBlocks carries it into the layers.
    pm().redBlocks = false;
    pm().UpdateColorBlocks();
    // The off form of a red block or arrow sits one place after the on form in its tile table.
    EXPECT_EQ(front.PeekTile(0, 0), game().BlockTile(Game::kRedBlock + 1));
    EXPECT_EQ(front.PeekTile(1, 0), game().BlockTile(Game::kGreenBlock)) << "green is still on";
    EXPECT_EQ(icon.PeekTile(2, 0), game().IconTile(Game::kRedArrow + 1));
    EXPECT_EQ(front.PeekTile(5, 0), game().BlockTile(Game::kRedBlock)) << "unmarked cell untouched";

    pm().redBlocks = true;
    pm().UpdateColorBlocks();
    EXPECT_EQ(front.PeekTile(0, 0), game().BlockTile(Game::kRedBlock));
    EXPECT_EQ(icon.PeekTile(2, 0), game().IconTile(Game::kRedArrow));
}

TEST_F(PlayFieldTest, SwitchStateAtBuildTimePicksTheOffItems) {
    ASSERT_TRUE(Open("map 0 0\nRr>\nend\nstart 10 10\n"));
    // Set before the build, so the off tiles are chosen as the cells are drawn and no later flip
    // is needed.
    pm().redBlocks = false;
    pr().RenderFullMap(*pm().levelData);
    EXPECT_EQ(pm().frontMap->PeekTile(0, 0), ItemTile(132));
    EXPECT_EQ(pm().frontMap->PeekTile(1, 0), ItemTile(133));
    EXPECT_EQ(pm().iconMap->PeekTile(2, 0), ItemTile(210));
    // The three switchable cells lie in row 0, so their marks sit at index x. Index 3 is the empty
    // cell beside them and stays unmarked.
    for (int x = 0; x < 3; ++x) EXPECT_TRUE(pr().colorSwitch[static_cast<std::size_t>(x)]);
    EXPECT_FALSE(pr().colorSwitch[3]);
}

TEST_F(PlayFieldTest, UnknownNumbersFromADownloadedLevelDrawNothingAndLogOnce) {
    auto areas = playtest::Areas("map 0 0\nBBB\nend\nstart 10 10\n");
    // Three cells carry the same unknown number, so a message written per cell would give a count
    // of 3 below instead of 1.
    for (int x = 0; x < 3; ++x) areas.main.Cell(x, 0)[0] = 9999;
    // A known block with an unknown colour is still drawn; only the colour is reported.
    areas.main.Cell(0, 1)[0] = 2;
    areas.main.Cell(0, 1)[2] = 500;  // colour outside the table
    Session();
    ASSERT_TRUE(play->Open(scenes::ToLevelFile(areas, "bad")));
    for (int x = 0; x < 3; ++x) EXPECT_EQ(pm().frontMap->PeekTile(x, 0), nullptr);
    EXPECT_NE(pm().frontMap->PeekTile(0, 1), nullptr);
    int lines = 0;
    for (const std::string& l : Log::Lines()) lines += l.find("unknown item 9999") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(Log::Contains("unknown colour 500"));
}

// Everything a layer holds in a cell, read through the single-cell queries.
struct CellState {
    const TileBase* tile;
    Color color;
    Matrix4x4 matrix;
    TileFlags flags;
    // Tiles compare by pointer, while colour, matrix and flags compare by value.
    bool operator==(const CellState&) const = default;
};

// Walks x, then y, then the layers in a fixed order, so the same index means the same cell and
// layer in two snapshots. A chunk map is split into several tilemaps, so the one that covers the
// cell is looked up afresh for each cell.
std::vector<CellState> FieldState(PlayMode& pm) {
    std::vector<const Tilemap*> maps;
    std::vector<CellState> out;
    for (int x = 0; x < LevelData::kWidth; ++x)
        for (int y = 0; y < LevelData::kHeight; ++y) {
            maps.clear();
            for (ChunkMap* m : {pm.frontMap.get(), pm.iceMap.get(), pm.semiMap.get(), pm.backMap.get(), pm.iconMap.get()})
                maps.push_back(m->MapOf(x, y));
            for (auto& f : pm.fluidMaps) maps.push_back(f.get());
            maps.push_back(pm.floatMap.get());
            const Vector3Int c{x, y, 0};
            for (const Tilemap* m : maps)
                out.push_back({m->PeekTile(c), m->GetColor(c), m->GetTransformMatrix(c), m->GetTileFlags(c)});
        }
    return out;
}

// The whole-field build writes layers in blocks; a single cell redrawn later goes through
// the per-cell calls. Both must leave every layer the same, cell for cell.
TEST_F(PlayFieldTest, EveryCellRedrawnAloneComesOutAsTheWholeFieldBuildMadeIt) {
    scenes::FixtureAreas areas = scenes::DenseLevel(0);
    LevelData& a = areas.main;
    // Turned blocks front and back, odd turns, unknown colours, colour 0, passable markers.
    for (int i = 0; i < 400; ++i) {
        // Neither 37 nor 91 shares a factor with 250, so the first 250 steps hit different cells
        // and the other 150 return to some of them. Step 1 and step 251 both land on (37, 91), but
        // with remainders 1 and 3, so that cell gets two kinds of change.
        int* cell = a.Cell((i * 37) % 250, (i * 91) % 250);
        switch (i % 8) {
        case 0: cell[0] = 2, cell[1] = 1 + i % 3; break;
        case 1: cell[3] = 2, cell[4] = i % 2 ? -1 : 6; break;
        case 2: cell[2] = 500; break;
        case 3: cell[5] = -3; break;
        case 4: cell[2] = 0, cell[5] = 0; break;
        case 5: cell[6] = 294; break;
        case 6: cell[6] = 208, cell[7] = 5; break;
        default: cell[0] = 5, cell[1] = 2, cell[2] = 3; break;
        }
    }
    Session();
    ASSERT_TRUE(play->Open(scenes::ToLevelFile(areas, "mixed")));
    // Copied before any redraw, because RedrawCell writes into the same layers.
    const std::vector<CellState> built = FieldState(pm());
    for (int x = 0; x < LevelData::kWidth; ++x)
        for (int y = 0; y < LevelData::kHeight; ++y) pr().RedrawCell(x, y);
    const std::vector<CellState> redrawn = FieldState(pm());
    ASSERT_EQ(built.size(), redrawn.size());
    int differing = 0, turned = 0, tinted = 0;
    for (std::size_t i = 0; i < built.size(); ++i) {
        // All differences are counted but only the first five are reported, which keeps a broad
        // failure readable.
        if (!(built[i] == redrawn[i]) && ++differing <= 5) ADD_FAILURE() << "cell state " << i << " differs";
        turned += built[i].matrix != Matrix4x4::identity();
        tinted += built[i].tile && built[i].color != Color::white();
    }
    EXPECT_EQ(differing, 0);
    // Two plain fields would match trivially, so these counts make sure that turned and tinted
    // cells really took part in the comparison.
    EXPECT_GT(turned, 100) << "the fixture turns cells";
    EXPECT_GT(tinted, 10000) << "the fixture colours cells";
}

// ---- challenge replacements ----

Placement Rule(int type, int rotation, int color) {
    // In a key, -1 matches any value of that field. In a result, it keeps what the cell already
    // has.
    Placement p;
    p.type = type;
    p.rotation = rotation;
    p.color = color;
    return p;
}

TEST_F(PlayFieldTest, ReplacementLookupPrefersTheExactKey) {
    ASSERT_TRUE(Open("map 0 0\nB\nend\nstart 10 10\n"));
    // Keys and results pair up by position, and each result has its own type so that a lookup
    // shows which key won.
    pm().BuildReplacements({Rule(2, 0, 0), Rule(2, -1, -1), Rule(-1, -1, 4), Rule(-1, 1, -1)},
                           {Rule(3, 0, 0), Rule(4, 0, 0), Rule(5, 0, 0), Rule(7, 0, 0)});
    struct Case {
        int item, rot, color, want;  // want: type of the replacement, -1 none
    };
    // Item 2 with rotation 0 and colour 0 has an exact key and gives 3; with rotation 1 and colour
    // 2 it falls back to the item-only key and gives 4. Item 9 with rotation 1 and colour 4 fits
    // both the rotation key and the colour key, and the rotation key wins with 7. Rotation 2
    // leaves the colour key, 5, and colour 3 leaves nothing.
    const Case cases[] = {{2, 0, 0, 3}, {2, 1, 2, 4}, {9, 1, 4, 7}, {9, 2, 4, 5}, {9, 2, 3, -1}};
    for (const Case& c : cases) {
        const Placement* r = pm().GetReplacement(c.item, c.rot, c.color);
        EXPECT_EQ(r ? r->type : -1, c.want) << c.item << "," << c.rot << "," << c.color;
    }
}

TEST_F(PlayFieldTest, OddReplacementListsPairUpToTheShorterAndTheFirstKeyWins) {
    ASSERT_TRUE(Open("map 0 0\nB\nend\nstart 10 10\n"));
    // The third key has no partner and is dropped. The second repeats the first, so item 2 keeps
    // result 4 and never gets 7, which leaves a single rule.
    pm().BuildReplacements({Rule(2, 0, 0), Rule(2, 0, 0), Rule(3, 0, 0)}, {Rule(4, 0, 0), Rule(7, 0, 0)});
    EXPECT_EQ(pm().replacements.size(), 1u);
    EXPECT_EQ(pm().GetReplacement(2, 0, 0)->type, 4);
    EXPECT_EQ(pm().GetReplacement(3, 0, 0), nullptr);
    EXPECT_TRUE(Log::Contains("3 entries to replace but 2 replacements"));
    EXPECT_TRUE(Log::Contains("1 repeated"));
}

TEST_F(PlayFieldTest, ARuleAppliesOncePerCellEvenWhenItsResultMatchesAgain) {
    ASSERT_TRUE(Open("map 0 0\nBB~\nend\nstart 10 10\n"));
    // Stone keeps its item and takes colour 3; the any-rotation, any-colour key of the same
    // item matches the result again. Water becomes lava.
    pm().BuildReplacements({Rule(2, -1, -1), Rule(121, -1, -1)}, {Rule(-1, -1, 3), Rule(122, 0, 0)});
    // The rules take effect only with this flag on, and the field was already built by Open, so it
    // has to be rendered again.
    pm().replaceBlocks = true;
    pr().RenderFullMap(*pm().levelData);
    for (int x = 0; x < 2; ++x) {
        // The last argument of Block picks the value within the cell: 0 is the block's item, 2 its
        // colour and 8 the fluid.
        EXPECT_EQ(pm().levelData->Block(x, 0, 0), 2);
        EXPECT_EQ(pm().levelData->Block(x, 0, 2), 3);
        EXPECT_EQ(pm().frontMap->PeekTile(x, 0), ItemTile(2));
    }
    EXPECT_EQ(pm().levelData->Block(2, 0, 8), 122);
    EXPECT_NE(pm().fluidMaps[1]->PeekTile({2, 0, 0}), nullptr);
    // The changed fluid belongs in another map, so the old one must be empty at that cell or both
    // would be drawn.
    EXPECT_EQ(pm().fluidMaps[0]->PeekTile({2, 0, 0}), nullptr);
    EXPECT_EQ(pm().levelDataP->Block(2, 0, 8), 121) << "the pristine copy keeps the stored level";
}

TEST_F(PlayFieldTest, AReplacementOutsideABuildWritesStraightIntoTheLayer) {
    ASSERT_TRUE(Open("map 0 0\nB\nend\nstart 10 10\n"));
    pr().Replace(4, 0, 126, 0, 0, Rule(2, 0, 0));  // an object cell turned into a block while streaming
    // No render follows the call, so the tile can only have come from Replace itself.
    EXPECT_EQ(pm().frontMap->PeekTile(4, 0), ItemTile(2));
    EXPECT_EQ(pm().levelData->Block(4, 0, 0), 2);
}

// ---- the first picture of a dense level ----

std::uint64_t FrameHash(RenderSystem& render) {
    // The frame must be drawn before it is captured. Rows, columns and the r, g, b, a order all
    // feed the hash, so changing any of them changes the expected values even when the picture is
    // the same. The product wraps at 64 bits, which is well defined for an unsigned type.
    render.DrawFrame();
    const std::shared_ptr<Texture> frame = render.CaptureFrame();
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the pixels
    for (int y = 0; y < frame->height(); ++y)
        for (int x = 0; x < frame->width(); ++x) {
            const Color32 c = frame->GetPixel32(x, y);
            for (std::uint8_t b : {c.r, c.g, c.b, c.a}) h = (h ^ b) * 1099511628211ull;
        }
    return h;
}

// The frame drawn right after a whole-field build, pixel for pixel as the field looked
// before the build and draw were made faster: under the half-faded black of a fresh start,
// and without it.
TEST_F(PlayFieldTest, TheFirstFrameOfADenseLevelKeepsItsPixels) {
    // The window size is fixed because the hash runs over every pixel of the frame.
    Session(1280, 720, true);
    ASSERT_TRUE(play->Open(scenes::ToLevelFile(scenes::DenseLevel(2000), "dense")));
    pm().SetMainEmpty(true);
    RenderSystem& render = *play->render();
    const std::uint64_t veiled = FrameHash(render);
    // Only the black cover is switched off between the two frames, so the second hash shows the
    // field underneath it.
    pm().blackout->gameObject().SetActive(false);
    const std::uint64_t plain = FrameHash(render);
    // The match is exact, and one changed channel of one pixel is enough to fail. The message
    // prints the new hash in hex, in the form the constants are written.
    EXPECT_EQ(veiled, 0x92fb2a9455759defull) << std::hex << veiled;
    EXPECT_EQ(plain, 0x3b5d526b8dac51fcull) << std::hex << plain;
}

} // namespace
