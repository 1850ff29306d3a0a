/*
 * Checks how the editor turns level cells into drawn tiles: picking ground pieces from neighbours,
 * drawing a window while scrolling, and coping with unknown item numbers. The tests write straight
 * into the area's cells, call the editor's refresh or redraw themselves, and read the outcome from
 * the cells or the tilemaps. Snapshots of the tilemaps let drawing while scrolling be compared
 * with a full redraw of the same cells.
 */
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "EditorTestSupport.h"
#include "engine/core/Transform.h"
#include "engine/tilemap/Tilemap.h"

namespace {

using namespace kvx;
using editortest::EditorTest;

class EditorMapsTest : public EditorTest {};

// Auto-tiling: a small fixture of ground cells ('#' ground colour 0, '%' ground colour 1,
// '/' a bottom-left slope piece, 'b' a stone block), each ground cell's piece checked.
TEST_F(EditorMapsTest, AutoTilingFixture) {
    LevelEditor& e = Open();
    const char* rows[] = {
        // y = 14 at the top
        "#.##%.....",
        "#.##%./...",
        "...##.#b#.",
        "#####.....",
    };
    const int top = 14, left = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; rows[r][c]; ++c) {
            // Row r lies at y = 14 - r, so the last row, r = 3, fills y = 11.
            int* cell = area().Cell(left + c, top - r);
            switch (rows[r][c]) {
            case '#': cell[0] = 0, cell[2] = 0; break;
            case '%': cell[0] = 0, cell[2] = 1; break;
            // The piece is set beforehand here, because the refresh has to leave a slope's 18 in
            // place rather than work one out.
            case '/': cell[0] = 0, cell[1] = 18, cell[2] = 0; break;
            case 'b': cell[0] = 2; break;
            default: cell[0] = -1;
            }
        }
    // Refreshing waits until the whole fixture is written, since a piece depends on its
    // neighbours: (0, 14) gets 9 because the cell below it is ground.
    for (int x = 0; x < 10; ++x)
        for (int y = top - 3; y <= top; ++y) e.RefreshGround(x, y, 0);
    struct Case {
        Vector2Int cell;
        int piece;
        const char* why;
    } cases[] = {
        {{0, 14}, 9, "column top: only a neighbour below"},
        {{0, 13}, 10, "column bottom: only above"},
        {{0, 11}, 11, "row start: only right"},
        {{2, 14}, 0, "block corner top left"},
        {{3, 13}, 5, "right column of the block joins left, up and down"},
        {{4, 14}, 9, "other colour does not join: column of its own"},
        {{6, 13}, 18, "slopes keep their piece"},
        {{6, 12}, 15, "under a slope's sloped side: no join"},
        {{8, 12}, 15, "a block beside ground does not join"},
        {{4, 11}, 8, "bottom right of the lower row"},
    };
    for (const Case& c : cases) EXPECT_EQ(Layer(c.cell, 1), c.piece) << c.why;
}

using Snapshot = std::map<std::tuple<int, int, int>, const TileBase*>;

// Maps (tilemap, x, y) to the tile shown there, with the range clamped to the grid's 0 to 249.
// Empty cells get no entry, so comparing two snapshots finds missing tiles as well as extra ones,
// and tiles count as equal only if they are the same object.
Snapshot Drawn(LevelEditor& e, Vector2Int lo, Vector2Int hi) {
    Snapshot s;
    Tilemap* maps[] = {e.frontMap.get(), e.backMap.get(), e.iconMap.get(), e.waterMap.get(), e.lavaMap.get()};
    for (int m = 0; m < 5; ++m)
        for (int x = std::max(0, lo.x); x <= std::min(249, hi.x); ++x)
            for (int y = std::max(0, lo.y); y <= std::min(249, hi.y); ++y)
                if (const TileBase* t = maps[m]->PeekTile({x, y, 0})) s[{m, x, y}] = t;
    return s;
}

// Scrolling draws what a whole redraw draws, also after jumps of many cells between two
// frames, and leaves nothing drawn beyond the kept margin.
TEST_F(EditorMapsTest, LazyDrawingAlongAScrollPathEqualsAFullRedraw) {
    LevelEditor& e = Open();
    // A checkered level over the whole grid: every drawn cell shows something.
    for (int x = 0; x < 250; ++x)
        for (int y = 0; y < 250; ++y) {
            int* c = area().Cell(x, y);
            if ((x + y) % 3 == 0) c[0] = 2;
            if ((x * 7 + y) % 5 == 0) c[3] = 4;
            if ((x + 2 * y) % 11 == 0) c[8] = 121;
        }
    e.RenderFullScreen();
    const Vector3 steps[] = {{-0.4f, 0, 0}, {-0.4f, -0.3f, 0}, {-7.5f, 0, 0}, {0, -13, 0}, {11, 4, 0}, {-60, -90, 0}, {3, 3, 0}};
    for (const Vector3 step : steps) {
        e.mainGrid->SetPosition(e.mainGrid->position() + step);
        e.CheckScreenBounds();
        e.UpdateDrawnWindow();
        const Vector2Int lo = e.bottomLeft - Vector2Int{4, 4}, hi = e.topRight + Vector2Int{4, 4};
        const Snapshot lazy = Drawn(e, lo, hi);
        // Taken before the redraw below, which could hide the stale tiles this looks for.
        const Snapshot all = Drawn(e, {0, 0}, {249, 249});
        for (const auto& [key, tile] : all) {
            const auto [m, x, y] = key;
            // lo and hi already lie 4 cells outside the view, so tiles may reach 6 cells past its
            // corners.
            EXPECT_TRUE(x >= lo.x - 2 && x <= hi.x + 2 && y >= lo.y - 2 && y <= hi.y + 2)
                << "cell " << x << "," << y << " drawn beyond the margin";
        }
        // The full redraw is the reference for this step and the starting picture for the next.
        e.RenderFullScreen();
        EXPECT_EQ(lazy, Drawn(e, lo, hi)) << "after a step of " << step.x << "," << step.y;
    }
}

TEST_F(EditorMapsTest, UnknownItemsDrawNothingAndKeepTheirData) {
    LevelEditor& e = Open();
    int* c = area().Cell(20, 6);
    c[0] = 9999;
    c[3] = -7;
    c[6] = 12345;
    area().Cell(21, 6)[8] = 4242;
    area().SetPlacement(22, 6, std::make_unique<Placement>());
    area().Placement(22, 6)->type = 8888;
    e.RenderFullScreen();
    EXPECT_FALSE(e.frontMap->HasTile({20, 6, 0}));
    EXPECT_FALSE(e.iconMap->HasTile({20, 6, 0}));
    // Drawing must only read the cells: the numbers it could not show are still there afterwards.
    EXPECT_EQ(Layer({20, 6}, 0), 9999);
    EXPECT_EQ(Layer({20, 6}, 6), 12345);
    EXPECT_EQ(Layer({21, 6}, 8), 4242);
    ASSERT_NE(area().Placement(22, 6), nullptr);
    EXPECT_EQ(area().Placement(22, 6)->type, 8888);
    // Tools do not build over what they cannot show.
    EXPECT_TRUE(e.IsTileFilled({20, 6}));
    EXPECT_FALSE(e.TileHasSpace({20, 6}));
}

} // namespace
