// The tile power flood: fixture cases, the iterative walk against a plain recursive
// reference on random networks, and a network as large as the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "PlayTestSupport.h"
#include "_Scripts/data/PlatformData.h"

namespace {

using namespace kvx;
using playtest::PlayTest;
using Keys = PlayMode::CellKeys;

// w wire, ^ > v < arrows (rotations 0 1 2 3) on the front layer; b wire and n an
// upward arrow on the back layer; x wire on both layers of one cell.
constexpr const char* kKeys =
    "key w 0 81 0 0\n"
    "key ^ 0 82 0 0\n"
    "key > 0 82 1 0\n"
    "key v 0 82 2 0\n"
    "key < 0 82 3 0\n"
    "key b 3 81 0 0\n"
    "key n 3 82 0 0\n"
    "key x 0 81 0 0\n"
    "key x 3 81 0 0\n";

// Builds small power networks from a drawn picture and turns the result back into one. Lit and
// unlit are different tile objects on the chunk maps, while the kind and rotation of a block stand
// in the level data; the flood reads both, so they have to agree.
class PowerFloodTest : public PlayTest {
protected:
    bool OpenMap(const std::string& picture) {
        GameVar::playCount = 3;  // many opens in one test: no ad between them
        // The key lines give each letter its block and layer. The start at (40, 40) keeps the hero
        // away from the small networks in the corner.
        return Open(std::string(kKeys) + "map 0 0\n" + picture + "end\nstart 40 40\n");
    }

    // Lit cells as a picture of `rows` x `cols` from (0, rows - 1) down: '*' front lit,
    // '+' back lit, '#' both, '.' neither.
    std::string Lit(int cols, int rows) {
        const Game& g = game();
        std::string out;
        // Goes from the top row down, so the text can be compared line by line with the picture it
        // was opened from.
        for (int y = rows - 1; y >= 0; --y) {
            for (int x = 0; x < cols; ++x) {
                const bool f = IsLit(pm().groundMap->PeekTile(x, y), g), b = IsLit(pm().backMap->PeekTile(x, y), g);
                out += f && b ? '#' : f ? '*' : b ? '+' : '.';
            }
            out += '\n';
        }
        return out;
    }
    static bool IsLit(const TileBase* t, const Game& g) {
        // Compares tile addresses, because a lit tile is recognised by being one of the shared
        // powered tiles. An empty cell has no tile and counts as not lit.
        return t && std::any_of(g.poweredTiles.begin(), g.poweredTiles.end(), [&](const auto& p) { return p.get() == t; });
    }
    static Keys KeysOf(std::initializer_list<Vector2Int> cells) {
        Keys k;
        for (auto c : cells) k.push_back(PlatformData::GetIndex(c.x, c.y));
        return k;
    }
};

TEST_F(PowerFloodTest, TheFieldDrawsTheUnlitTilesTheFloodKnows) {
    ASSERT_TRUE(OpenMap("w^\n"));
    // Index 0 is the wire and index 1 the arrow, in both lists. The floods swap a tile for the one
    // with the same index in the other list.
    ASSERT_EQ(game().powerableTiles.size(), 2u);
    ASSERT_EQ(game().poweredTiles.size(), 2u);
    EXPECT_EQ(pm().groundMap->PeekTile(0, 0), game().powerableTiles[0].get());
    EXPECT_EQ(pm().groundMap->PeekTile(1, 0), game().powerableTiles[1].get());
    EXPECT_NE(game().poweredTiles[0], game().powerableTiles[0]);
}

// One flood (or reverse flood after a full light) on a small picture.
struct FloodCase {
    const char* name;
    const char* picture;  // 6 columns, bottom row is y 0
    Vector2Int seed;
    // Direction of travel into the seed: 0 up, 1 right, 2 down, 3 left. With -1 an arrow lights
    // whatever its rotation.
    int direction;
    bool reverse;           // light everything from `lightFirst` first, then reverse-flood from the seed
    Vector2Int lightFirst;  // with `reverse`
    const char* lit;        // the picture after it
    int recorded;           // keys in the list afterwards (light only)
};

TEST_F(PowerFloodTest, FixtureCases) {
    // In the third case the wire hands 1 to the right arrow, which accepts it and hands -1 on.
    // That is why the upward arrow beyond lights although power arrives from its left, and the
    // wire above it lights in turn.
    const FloodCase cases[] = {
        // A wire hands each neighbour its direction of travel: an arrow beside it lights
        // only when it points away, and hands -1 on.
        {"arrow pointing away lights and powers beyond", "......\n......\nw>w...\n", {0, 0}, -1, false, {}, "......\n......\n***...\n", 1},
        {"arrow pointing into the wire stays dark", "......\n......\nw<w...\n", {0, 0}, -1, false, {}, "......\n......\n*.....\n", 1},
        {"two arrows in a row: right, then up", "......\n..w...\nw>^...\n", {0, 0}, -1, false, {}, "......\n..*...\n***...\n", 1},
        {"the worked flood records only its seed", "......\nw.....\n^.....\nw.....\n", {0, 0}, 0, false, {}, "......\n*.....\n*.....\n*.....\n", 1},
        {"a back wire above a front wire joins the network", "......\nb.....\nw.....\n", {0, 0}, -1, false, {}, "......\n+.....\n*.....\n", 1},
        {"a neighbour takes power on both its layers", "......\nxw....\n", {1, 0}, -1, false, {}, "......\n#*....\n", 1},
        {"an arrow seed with the wrong direction stays dark", "......\n......\n>w....\n", {0, 0}, 0, false, {}, "......\n......\n......\n", 0},
        {"a seed outside the grid does nothing", "......\n......\nw.....\n", {-1, 0}, -1, false, {}, "......\n......\n......\n", 0},
        // Reverse floods stop at wires fed by a lit arrow pointing into them.
        {"reverse: the worked case", "......\nw<w...\nw.....\n", {0, 0}, -1, true, {2, 1}, "......\n***...\n......\n", 0},
        {"reverse: a wire fed by an arrow keeps its network", "......\n......\nww<w..\n", {0, 0}, -1, true, {3, 0}, "......\n......\n.***..\n", 0},
        {"reverse: the wave stops at the wire an arrow feeds", "......\n......\nw>ww..\n", {3, 0}, -1, true, {0, 0}, "......\n......\n***...\n", 0},
        {"reverse reaches the back layer", "......\nb.....\nw.....\n", {0, 0}, -1, true, {0, 0}, "......\n......\n......\n", 0},
    };
    for (const FloodCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenMap(c.picture)) << (Log::Lines().empty() ? std::string() : Log::Lines().back());
        // Each row of the picture ends in a line break, so counting them gives its height for Lit.
        const int rows = static_cast<int>(std::count(c.picture, c.picture + std::char_traits<char>::length(c.picture), '\n'));
        Keys list;
        if (c.reverse) {
            Keys first;
            // The lighting pass gets a list of its own, so the reverse flood starts with an empty
            // one and depends on the tiles alone.
            pm().PowerBlock(c.lightFirst, false, -1, first);
            // In the worked case the seed (0, 0) goes dark and passes the wave up to (0, 1). That
            // wire has a lit arrow on its right pointing left into it, so it stays lit and the
            // wave ends there.
            pm().UnPowerBlock(c.seed, c.direction, list);
        } else {
            pm().PowerBlock(c.seed, false, c.direction, list);
            // Only a seed that lights is recorded, however many tiles follow it, so the count is 1
            // or 0.
            EXPECT_EQ(static_cast<int>(list.size()), c.recorded);
        }
        EXPECT_EQ(Lit(6, rows), c.lit);
    }
}

TEST_F(PowerFloodTest, ALitSeedRecordsNothingAndTheListHoldsEachCellOnce) {
    ASSERT_TRUE(OpenMap("www\n"));
    Keys a, b;
    pm().PowerBlock({0, 0}, false, -1, a);
    // The second call finds the seed lit already, so it neither floods nor adds a second key.
    pm().PowerBlock({0, 0}, false, -1, a);
    EXPECT_EQ(a, KeysOf({{0, 0}}));
    pm().PowerBlock({2, 0}, false, -1, b);
    EXPECT_TRUE(b.empty()) << "already lit by the first emitter";
    // -1 in its low 8 bits is 255, so the key is the same as that of cell (255, 3).
    PlayMode::AddPoweredBlock({-1, 3}, b);
    EXPECT_EQ(b, KeysOf({{255, 3}})) << "keys keep the low 8 bits";
    // Column 255 lies outside the field of 250 columns, so such a key answers as not powered.
    EXPECT_FALSE(pm().PoweredTile(255, 3));
}

TEST_F(PowerFloodTest, QueriesReadBothLayers) {
    // Front wire (0,0) under a back wire; a front arrow pointing left at (1,1) and a back
    // arrow pointing up at (1,0), both beside the network but not pointing away from it.
    ASSERT_TRUE(OpenMap("b<\nwn\n"));
    Keys k;
    pm().PowerBlock({0, 0}, false, -1, k);
    // Both arrows stay dark. The front wire hands 1 to the upward arrow and the back wire hands 1
    // to the left arrow, and neither direction matches the arrow's rotation.
    EXPECT_EQ(Lit(2, 2), "+.\n*.\n");
    EXPECT_TRUE(pm().PoweredTile(0, 0));
    EXPECT_TRUE(pm().PoweredTile(0, 1));
    EXPECT_FALSE(pm().PoweredTile(1, 0));
    EXPECT_FALSE(pm().PowerFromTile(1, 1, 3)) << "not lit yet";
    // Seeding the arrows directly with -1 lights them regardless of rotation, which the wires
    // beside them could not do.
    pm().PowerBlock({1, 1}, false, -1, k);
    pm().PowerBlock({1, 0}, false, -1, k);
    EXPECT_TRUE(pm().PowerFromTile(1, 1, 3)) << "a lit front arrow pointing left";
    // The same lit arrow asked about in another direction: it gives power to its left (3) and not
    // to its right (1).
    EXPECT_FALSE(pm().PowerFromTile(1, 1, 1));
    EXPECT_TRUE(pm().PowerFromTile(1, 0, 0)) << "a lit back arrow pointing up";
    EXPECT_FALSE(pm().PowerFromTile(-1, 0, 0));
}

TEST_F(PowerFloodTest, TheTwoLayersOfOneCellAreNotJoined) {
    ASSERT_TRUE(OpenMap("x\n"));
    Keys k;
    // The last argument limits the seed to one layer, 0 for the front and 3 for the back. Without
    // it the flood starts on both.
    pm().PowerBlock({0, 0}, false, -1, k, 0);
    EXPECT_EQ(Lit(1, 1), "*\n");
    pm().PowerBlock({0, 0}, false, -1, k, 3);
    EXPECT_EQ(Lit(1, 1), "#\n");
    // Darkening the back wire leaves the front one lit, just as lighting the front did not light
    // the back. Power crosses layers only by way of a neighbouring cell.
    pm().UnPowerBlock({0, 0}, -1, k, 3);
    EXPECT_EQ(Lit(1, 1), "*\n");
    pm().PowerBlock({0, 0}, false, -1, k, 5);  // no such layer
    // A key names a cell and not its layer, so lighting both layers of the cell still leaves one
    // entry.
    EXPECT_EQ(k.size(), 1u);
}

TEST_F(PowerFloodTest, StringToPos) {
    const struct {
        const char* text;
        Vector2Int pos;
    } cases[] = {{"12,7", {12, 7}}, {"-3,4", {-3, 4}}, {"12,", {-1, -1}}, {"1,2,3", {-1, -1}}, {"a,2", {-1, -1}}, {"", {-1, -1}}};
    for (const auto& c : cases) EXPECT_EQ(PlayMode::StringToPos(c.text), c.pos) << c.text;
}

// The flood as the rules read, recursion and all, over the same maps.
class RecursiveFlood {
public:
    RecursiveFlood(PlayMode& pm, Game& g) : pm_(pm), g_(g) {}

    // Starts one walk on the front layer and then a separate one on the back. The order matters
    // for the comparison, because both walks change the same tiles and the same list.
    void Power(Vector2Int p, bool nested, int dir, Keys& list) {
        Power(p, nested, dir, list, 0);
        Power(p, nested, dir, list, 3);
    }
    void UnPower(Vector2Int p, int dir, Keys& list) {
        UnPower(p, dir, list, 0);
        UnPower(p, dir, list, 3);
    }

private:
    ChunkMap& Map(int layer) { return layer == 0 ? *pm_.groundMap : *pm_.backMap; }
    // A cell off the grid counts as having no tile, which is what ends a walk at the edge of the
    // field.
    const TileBase* Tile(int layer, Vector2Int p) { return LevelData::OnGrid(p.x, p.y) ? Map(layer).PeekTile(p.x, p.y) : nullptr; }
    static bool Listed(const Keys& list, Vector2Int p) {
        return std::find(list.begin(), list.end(), PlatformData::GetIndex(p.x, p.y)) != list.end();
    }
    // Sides in visiting order with their codes: up 0, down 2, left 3, right 1.
    static constexpr int kOrder[4] = {0, 2, 3, 1};
    // Codes 0 to 3 mean up, right, down and left, the same numbers as arrow rotations: from (4,
    // 4), code 3 leads to (3, 4).
    static Vector2Int Step(Vector2Int p, int code) {
        static constexpr int dx[4] = {0, 1, 0, -1}, dy[4] = {1, 0, -1, 0};
        return {p.x + dx[code], p.y + dy[code]};
    }

    // Lights one tile and passes power on to its neighbours. A wire powers all four sides, an
    // arrow only the side it points to.
    void Power(Vector2Int p, bool nested, int dir, Keys& list, int layer) {
        const TileBase* t = Tile(layer, p);
        const int rot = pm_.levelData->Block(p.x, p.y, layer + 1);
        const auto& off = g_.powerableTiles;
        // A tile that is already lit stops the walk here. A listed cell passes this test, but if
        // its tile is not an unlit one, nothing is handed on below and the walk ends all the same.
        if (!((t && (t == off[0].get() || t == off[1].get())) || Listed(list, p))) return;
        // One value for each side: -2 means the side gets nothing, -1 means power that any arrow
        // accepts, and 0 to 3 is a direction of travel.
        int handed[4] = {-2, -2, -2, -2};
        if (t && t == off[0].get()) {
            // The tile has to be swapped before the neighbours are visited. They hand power back
            // to this cell, and finding it lit is what ends the recursion.
            Map(layer).SwapTile(p.x, p.y, g_.poweredTiles[0]);
            // Nested calls leave the list alone, so it holds the seeds and not every tile they
            // light.
            if (!nested) PlayMode::AddPoweredBlock(p, list);
            for (int s = 0; s < 4; ++s) handed[s] = s;
        } else if (t && t == off[1].get() && (dir == -1 || dir == rot)) {
            Map(layer).SwapTile(p.x, p.y, g_.poweredTiles[1]);
            if (!nested) PlayMode::AddPoweredBlock(p, list);
            if (rot >= 0 && rot < 4) handed[rot] = -1;
        }
        // Finishes everything behind one side before it turns to the next, on the front layer
        // first and then the back.
        for (int code : kOrder)
            if (handed[code] != -2) {
                Power(Step(p, code), true, handed[code], list, 0);
                Power(Step(p, code), true, handed[code], list, 3);
            }
    }

    // True when the cell holds a lit arrow with the given rotation on either layer. The caller
    // passes the rotation that points from that cell into its own.
    bool Feeds(Vector2Int p, int inverse) {
        const TileBase* lit = g_.poweredTiles[1].get();
        return (Tile(0, p) == lit && pm_.levelData->Block(p.x, p.y, 1) == inverse) ||
               (Tile(3, p) == lit && pm_.levelData->Block(p.x, p.y, 4) == inverse);
    }

    // Darkens one tile and passes the wave on, with the same test at its start as Power but for
    // lit tiles. It adds nothing to the list.
    void UnPower(Vector2Int p, int dir, Keys& list, int layer) {
        const TileBase* t = Tile(layer, p);
        const int rot = pm_.levelData->Block(p.x, p.y, layer + 1);
        const auto& on = g_.poweredTiles;
        if (!((t && (t == on[0].get() || t == on[1].get())) || Listed(list, p))) return;
        int handed[4] = {-2, -2, -2, -2};
        if (t && t == on[0].get()) {
            for (int s = 0; s < 4; ++s) handed[s] = s;
            // Looks at the four neighbours for a lit arrow pointing into this wire. The side the
            // wave came from is left out: a wave travelling up (0) came from below, so the cell
            // below is not asked. With -1 all four are asked.
            const bool fed = (dir != 0 && Feeds({p.x, p.y - 1}, 0)) || (dir != 2 && Feeds({p.x, p.y + 1}, 2)) ||
                             (dir != 1 && Feeds({p.x - 1, p.y}, 1)) || (dir != 3 && Feeds({p.x + 1, p.y}, 3));
            // A wire that is still fed stays lit and passes nothing on, which also keeps the
            // network behind it lit.
            if (fed) return;
            // Swapped before the neighbours are visited, so that the wave coming back finds a dark
            // tile and stops.
            Map(layer).SwapTile(p.x, p.y, g_.powerableTiles[0]);
        } else if (t && t == on[1].get() && (dir == -1 || dir == rot)) {
            Map(layer).SwapTile(p.x, p.y, g_.powerableTiles[1]);
            if (rot >= 0 && rot < 4) handed[rot] = -1;
        }
        for (int code : kOrder)
            if (handed[code] != -2) {
                UnPower(Step(p, code), handed[code], list, 0);
                UnPower(Step(p, code), handed[code], list, 3);
            }
    }

    PlayMode& pm_;
    Game& g_;
};

// Runs each step twice from the same starting state, once with the game's walk and once with the
// recursive reference, and compares all tiles and the list of recorded cells.
TEST_F(PowerFloodTest, TheIterativeWalkMatchesTheRecursiveRulesOnRandomNetworks) {
    ASSERT_TRUE(OpenMap("w\n"));
    constexpr int kSpan = 9;  // cells 0..8, so walks also meet the grid's edge
    // A fixed seed repeats the same sequence of random numbers in every run, so a failing network
    // comes up again.
    std::mt19937 rng(20261227);
    std::uniform_int_distribution<int> pct(0, 99), rot(0, 3), cell(0, kSpan - 1), dir(-1, 3);
    ChunkMap* maps[2] = {pm().groundMap.get(), pm().backMap.get()};
    // Records which tile object stands in each of the 2 * 81 = 162 cells. Lit and unlit tiles are
    // different objects, so equal snapshots mean equal networks.
    auto snapshot = [&] {
        std::vector<const TileBase*> s;
        for (int l = 0; l < 2; ++l)
            for (int x = 0; x < kSpan; ++x)
                for (int y = 0; y < kSpan; ++y) s.push_back(maps[l]->PeekTile(x, y));
        return s;
    };
    // Puts back only the cells that changed. A flood swaps between lit and unlit tiles and leaves
    // empty cells alone, so a cell that differs had a tile before, and shared_from_this is not
    // called on null.
    auto restore = [&](const std::vector<const TileBase*>& s) {
        std::size_t i = 0;
        for (int l = 0; l < 2; ++l)
            for (int x = 0; x < kSpan; ++x)
                for (int y = 0; y < kSpan; ++y, ++i)
                    if (maps[l]->PeekTile(x, y) != s[i]) maps[l]->SwapTile(x, y, const_cast<TileBase*>(s[i])->shared_from_this());
    };
    RecursiveFlood reference(pm(), game());
    int differences = 0, litSteps = 0;
    for (int network = 0; network < 60; ++network) {
        for (int l = 0; l < 2; ++l)
            for (int x = 0; x < kSpan; ++x)
                for (int y = 0; y < kSpan; ++y) {
                    const int roll = pct(rng);
                    // On the front layer half of the cells become wires, a quarter arrows and a
                    // quarter stay empty. The back is sparser, with 30, 15 and 55 percent.
                    const bool wire = roll < (l == 0 ? 50 : 30), arrow = !wire && roll < (l == 0 ? 75 : 45);
                    // A cell's data holds the front layer from index 0 and the back from index 3,
                    // each beginning with the block number and then the rotation.
                    int* c = pm().levelData->Cell(x, y) + l * 3;
                    c[0] = wire ? 81 : arrow ? 82 : -1;
                    c[1] = arrow ? rot(rng) : 0;
                    // The tile has to match the data written just above, since the walks take the
                    // rotation from the data and the lit state from the map.
                    maps[l]->SetTile(x, y, wire ? game().powerableTiles[0] : arrow ? game().powerableTiles[1] : nullptr);
                }
        // The lists live through all eight steps, so later steps also meet cells that are already
        // recorded.
        Keys listA, listB;
        for (int op = 0; op < 8; ++op) {
            const Vector2Int p{cell(rng), cell(rng)};
            const int d = dir(rng);
            // Steps 2 and 5 darken and the other six light, so a reverse flood finds something lit
            // to work on.
            const bool light = op % 3 != 2;
            const auto before = snapshot();
            const Keys listBefore = listA;
            if (light) pm().PowerBlock(p, false, d, listA);
            else pm().UnPowerBlock(p, d, listA);
            const auto iterative = snapshot();
            // The reference has to start from the tiles and the list as they were before the
            // game's walk, or it would find the work already done.
            restore(before);
            listB = listBefore;
            if (light) reference.Power(p, false, d, listB);
            else reference.UnPower(p, d, listB);
            const auto recursive = snapshot();
            if (iterative != recursive || listA != listB) ++differences;
            if (light && iterative != before) ++litSteps;
        }
    }
    EXPECT_EQ(differences, 0);
    // Two walks that both do nothing would agree as well. Of the 60 * 6 = 360 lighting steps, more
    // than 100 must therefore change at least one tile.
    EXPECT_GT(litSteps, 100) << "the networks must actually light";
}

// Fills both layers of the field with wire. A recursive walk could nest as deep as the number of
// tiles, 125000 here, and run out of stack.
TEST_F(PowerFloodTest, ANetworkOverTheWholeFieldLightsAndGoesDarkWithoutRecursion) {
    ASSERT_TRUE(OpenMap("w\n"));
    ChunkMap* maps[2] = {pm().groundMap.get(), pm().backMap.get()};
    for (int l = 0; l < 2; ++l)
        for (int x = 0; x < 250; ++x)
            for (int y = 0; y < 250; ++y) {
                // Only the block number is written. The rotation is left as it is, because a wire
                // hands power to all sides whatever its rotation.
                pm().levelData->Cell(x, y)[l * 3] = 81;
                maps[l]->SetTile(x, y, game().powerableTiles[0]);
            }
    Keys list;
    pm().PowerBlock({125, 125}, false, -1, list);
    auto count = [&](const TileBase* t) {
        int n = 0;
        for (int l = 0; l < 2; ++l)
            for (int x = 0; x < 250; ++x)
                for (int y = 0; y < 250; ++y) n += maps[l]->PeekTile(x, y) == t;
        return n;
    };
    EXPECT_EQ(count(game().poweredTiles[0].get()), 2 * 250 * 250);
    // One seed in the middle lights 2 * 250 * 250 tiles and still records a single key.
    EXPECT_EQ(list, KeysOf({{125, 125}}));
    // Starts from a corner this time and not from the cell that lit the network. There are no
    // arrows to feed a wire, so nothing stops the wave and every tile goes dark.
    pm().UnPowerBlock({0, 0}, -1, list);
    EXPECT_EQ(count(game().powerableTiles[0].get()), 2 * 250 * 250);
}

} // namespace
