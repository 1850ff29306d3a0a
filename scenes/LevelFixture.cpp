/*
 * Builds a level's main and sub areas, either by parsing text or by generating them, and packs
 * such a pair into a level file. LoadFixtureFile reads a whole file, hands it to ParseFixture and
 * gives the result to ToLevelFile. The parser works through the text once, from top to bottom,
 * with a current area and a character table that later lines depend on, so the order of lines
 * matters. Both ParseFixture and DenseLevel start from EmptyArea and run AutoTile last, when the
 * front tiles are in place.
 */
#include "scenes/LevelFixture.h"

#include <array>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/SaveLoad.h"

namespace scenes {
namespace {

// One write into a cell's row of ints: the item goes to index layer, the shape to layer + 1 and
// the colour to layer + 2. Groups 0 and 3 take all three values, group 6 has no colour and group 8
// takes only the item.
struct Put {
    int layer;  // 0 front, 3 back, 6 icon, 8 fluid
    int item, shape, color;
};

// A fresh table for each parse, so key lines can change it without touching the next parse. A
// character may have several writes: 'H' fills the front group and the icon group of the same
// cell.
std::map<char, std::vector<Put>> DefaultKeys() {
    return {
        {'#', {{0, 0, 0, 0}}},    {'/', {{0, 1, 16, 0}}},  {'\\', {{0, 1, 17, 0}}}, {'B', {{0, 2, 0, 0}}},
        {'M', {{0, 3, 0, 0}}},    {'K', {{0, 4, 0, 0}}},   {'I', {{0, 5, 0, 0}}},   {'W', {{0, 7, 0, 0}}},
        {'=', {{0, 319, 0, 0}}},  {'R', {{0, 43, 0, 0}}},  {'r', {{0, 44, 0, 0}}},  {'G', {{0, 46, 0, 0}}},
        {'g', {{0, 47, 0, 0}}},   {'o', {{0, 108, 0, 0}}}, {'P', {{0, 82, 0, 0}}},  {'H', {{0, 2, 0, 0}, {6, 294, 0, 0}}},
        {'%', {{3, 4, 0, 0}}},    {'>', {{6, 208, 0, 0}}}, {'<', {{6, 209, 0, 0}}}, {'~', {{8, 121, 0, 0}}},
        {'L', {{8, 122, 0, 0}}},  {'A', {{8, 140, 0, 0}}}, {'q', {{8, 321, 0, 0}}},
    };
}

// Callers write "return Fail(...), std::nullopt": the comma operator runs this for its effect on
// error, drops the bool and returns the empty optional. A null error is allowed, and the text is
// then discarded.
bool Fail(std::string* error, int line, const std::string& why) {
    if (error) *error = "line " + std::to_string(line) + ": " + why;
    return false;
}

bool AutoTiled(int item) {
    const Item* it = GameVar::GetItem(item);
    return it && it->tileSet.useTileSet && (it->itemType == ItemType::Ground || it->itemType == ItemType::Decoration);
}

} // namespace

// Level and type -1 stand for no fluid.
LevelData EmptyArea(bool mainArea) {
    LevelData area;
    area.FillEmptyMarks();
    area.waterLevel = -1;
    area.waterType = -1;
    area.background = 2;
    // The music, weather, dark and gravity lines of ParseFixture write through this without
    // testing it, so both areas must have it set here.
    area.defaultStatus = EnvironmentStatus::GetDefaultStatus();
    if (mainArea) area.playerStatus = PlayerStatus::GetDefaultStatus();
    return area;
}

// Changes only cell[1], and only where the front item is present and auto-tiled. Cells are updated
// in place, so the neighbours to the left and below have already been through this pass, while
// those above and to the right have not.
void AutoTile(LevelData& area) {
    GameVar::LoadItems();
    for (int x = 0; x < LevelData::kWidth; ++x)
        for (int y = 0; y < LevelData::kHeight; ++y) {
            int* cell = area.Cell(x, y);
            if (cell[0] < 0 || !AutoTiled(cell[0])) continue;
            const Item* it = GameVar::GetItem(cell[0]);
            // Neighbours in the order above, below, left, right, with y growing upwards. The three
            // arrays share this order. At the border the coordinates leave the grid, so they are
            // read through Block and not Cell.
            const int nx[4] = {x, x, x - 1, x + 1}, ny[4] = {y + 1, y - 1, y, y};
            std::array<int, 4> types{}, shapes{}, colors{};
            for (int i = 0; i < 4; ++i) {
                types[static_cast<std::size_t>(i)] = area.Block(nx[i], ny[i], 0);
                shapes[static_cast<std::size_t>(i)] = TileSet::GetShape(area.Block(nx[i], ny[i], 1));
                colors[static_cast<std::size_t>(i)] = area.Block(nx[i], ny[i], 2);
            }
            // The cell's own former shape is not an input, so a shape that a key line gave to an
            // auto-tiled item is replaced here.
            cell[1] = it->tileSet.GetTileFull(it->tileSet.GetEdges(types, shapes, colors, cell[2]));
        }
}

// The first word of a line picks the branch, and the first bad line ends the parse with nothing
// returned. On success error is left untouched.
std::optional<FixtureAreas> ParseFixture(std::string_view text, std::string* error) {
    GameVar::LoadItems();
    FixtureAreas areas{EmptyArea(true), EmptyArea(false)};
    // Lines before the first area line describe the main area.
    LevelData* area = &areas.main;
    auto keys = DefaultKeys();
    // Characters that a key line has already redefined. Like the table itself, this carries over
    // when the area changes.
    std::map<char, bool> custom;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    for (;;) {
        if (!std::getline(in, line)) break;
        ++number;
        // getline splits at the line feed only, so text with CRLF endings keeps a carriage return.
        // Left in, it would become part of a sign's message.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string word;
        // '#' starts a comment only as the first visible character of a line outside a picture;
        // picture rows are read by the map branch and never come here.
        if (!(words >> word) || word[0] == '#') continue;
        // Collects integers up to the end of the line or the first word that is not one, and tells
        // whether there are at least count. Extra values stay in out, which is how optional
        // trailing values are found.
        auto ints = [&](int count, std::vector<int>& out) {
            out.clear();
            int v;
            while (words >> v) out.push_back(v);
            return static_cast<int>(out.size()) >= count;
        };
        std::vector<int> v;
        if (word == "area") {
            std::string which;
            words >> which;
            if (which != "main" && which != "sub") return Fail(error, number, "area is main or sub"), std::nullopt;
            area = which == "main" ? &areas.main : &areas.sub;
        } else if (word == "background" || word == "music" || word == "weather" || word == "dark" || word == "timer") {
            if (!ints(1, v)) return Fail(error, number, word + " needs a number"), std::nullopt;
            if (word == "background") area->background = v[0];
            else if (word == "music") area->defaultStatus->music = v[0];
            else if (word == "weather") area->defaultStatus->weather = v[0];
            else if (word == "dark") area->defaultStatus->dark = v[0] != 0;
            else area->timer = v[0];
        } else if (word == "gravity") {
            float g = 1;
            if (!(words >> g)) return Fail(error, number, "gravity needs a factor"), std::nullopt;
            area->defaultStatus->gravity = g;
        } else if (word == "water") {
            float level = -1;
            int type = 0;
            if (!(words >> level >> type)) return Fail(error, number, "water needs a level and a type"), std::nullopt;
            area->waterLevel = level;
            area->waterType = type;
        } else if (word == "start") {
            if (!ints(2, v)) return Fail(error, number, "start needs x y"), std::nullopt;
            area->startPos = {v[0], v[1]};
        } else if (word == "key") {
            std::string ch;
            words >> ch;
            if (ch.size() != 1 || !ints(2, v)) return Fail(error, number, "key needs a character, a layer and an item"), std::nullopt;
            // The first key line for a character drops its built-in meaning, and later ones add to
            // it. "key X 0 2 0 3" gives v = {0, 2, 0, 3}: layer 0, item 2, shape 0, colour 3. Only
            // maps further down see the change.
            if (!custom[ch[0]]) keys[ch[0]].clear(), custom[ch[0]] = true;
            keys[ch[0]].push_back({v[0], v[1], v.size() > 2 ? v[2] : 0, v.size() > 3 ? v[3] : 0});
        } else if (word == "place") {
            // x y item [rotation colour [options...]]: options may have a fraction.
            std::vector<float> f;
            for (float n = 0; words >> n;) f.push_back(n);
            if (f.size() < 3) return Fail(error, number, "place needs x y item"), std::nullopt;
            const int x = static_cast<int>(f[0]), y = static_cast<int>(f[1]);
            if (!LevelData::OnGrid(x, y)) return Fail(error, number, "place outside the grid"), std::nullopt;
            auto p = std::make_unique<Placement>();
            p->type = static_cast<int>(f[2]);
            p->rotation = f.size() > 3 ? static_cast<int>(f[3]) : 0;
            p->color = f.size() > 4 ? static_cast<int>(f[4]) : 0;
            // Options start at the sixth number, so rotation and colour must be written out before
            // them: "place 10 3 123 1 0 0.5" gives rotation 1, colour 0 and one option, 0.5.
            for (std::size_t i = 5; i < f.size(); ++i) p->optionData.push_back(f[i]);
            area->SetPlacement(x, y, std::move(p));
        } else if (word == "text") {
            // x y words...: the text of the object placed on x y (a sign's message).
            int tx = 0, ty = 0;
            if (!(words >> tx >> ty)) return Fail(error, number, "text needs x y"), std::nullopt;
            ::Placement* host = LevelData::OnGrid(tx, ty) ? area->Placement(tx, ty) : nullptr;
            if (!host) return Fail(error, number, "text needs an object placed on x y first"), std::nullopt;
            std::string rest;
            // Skips the blanks before the message but keeps those inside it.
            std::getline(words >> std::ws, rest);
            // Starts a new list, so a second text line for the same object replaces the first.
            host->texts.emplace();
            host->texts->push_back(rest);
        } else if (word == "door") {
            // x1 y1 x2 y2 item [item2]: two door halves linked to each other.
            if (!ints(5, v)) return Fail(error, number, "door needs x1 y1 x2 y2 item"), std::nullopt;
            if (!LevelData::OnGrid(v[0], v[1]) || !LevelData::OnGrid(v[2], v[3])) return Fail(error, number, "door outside the grid"), std::nullopt;
            // Each half stands on one end and stores the other: "door 4 1 20 1 112" puts a half on
            // (4, 1) that points to (20, 1), and one on (20, 1) that points back. A sixth number
            // changes the item of the second half only.
            for (int half = 0; half < 2; ++half) {
                auto p = std::make_unique<Placement>();
                p->type = half == 1 && v.size() > 5 ? v[5] : v[4];
                p->linked = true;
                p->SetOtherPos({v[half == 0 ? 2 : 0], v[half == 0 ? 3 : 1]});
                area->SetPlacement(v[half * 2], v[half * 2 + 1], std::move(p));
            }
        } else if (word == "inner" || word == "modifier") {
            // inner x y item [colour]: what the object placed on x y holds (a cannon's load).
            // modifier x y item [rotation [options...]]: a modifier on that object.
            std::vector<float> f;
            for (float n = 0; words >> n;) f.push_back(n);
            if (f.size() < 3) return Fail(error, number, word + " needs x y item"), std::nullopt;
            const int x = static_cast<int>(f[0]), y = static_cast<int>(f[1]);
            ::Placement* host = LevelData::OnGrid(x, y) ? area->Placement(x, y) : nullptr;
            if (!host) return Fail(error, number, word + " needs an object placed on x y first"), std::nullopt;
            if (word == "inner") {
                // A repeated inner line replaces the held object, whereas modifier lines add up.
                host->inner = std::make_unique<::Placement>();
                host->inner->type = static_cast<int>(f[2]);
                host->inner->color = f.size() > 3 ? static_cast<int>(f[3]) : 0;
            } else {
                ModifierPlacement m;
                m.type = static_cast<int>(f[2]);
                m.rotation = f.size() > 3 ? static_cast<int>(f[3]) : 0;
                // A modifier has no colour, so its options begin one number earlier than those of
                // a place line.
                for (std::size_t i = 4; i < f.size(); ++i) m.optionData.push_back(f[i]);
                host->Modifiers().push_back(std::move(m));
            }
        } else if (word == "npc") {
            // npc x y head body enemy: the character settings of the placement at (x, y).
            if (!ints(5, v)) return Fail(error, number, "npc needs x y head body enemy"), std::nullopt;
            ::Placement* p = LevelData::OnGrid(v[0], v[1]) ? area->Placement(v[0], v[1]) : nullptr;
            if (!p) return Fail(error, number, "npc needs a placed object at its cell"), std::nullopt;
            p->npcHead = v[2];
            p->npcBody = v[3];
            p->npcEnemy = v[4] != 0;
        } else if (word == "link") {
            // x1 y1 x2 y2 item [colour]: a two-point object between two cells.
            if (!ints(5, v)) return Fail(error, number, "link needs x1 y1 x2 y2 item"), std::nullopt;
            if (!LevelData::OnGrid(v[0], v[1]) || !LevelData::OnGrid(v[2], v[3])) return Fail(error, number, "link outside the grid"), std::nullopt;
            Placement p;
            p.type = v[4];
            p.color = v.size() > 5 ? v[5] : 0;
            // Stored under its two ends as text, such as "2,3,9,3", and not in a cell, so neither
            // end needs a placed object. Swapping the ends gives a different key.
            area->platforms.Set(std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + "," + std::to_string(v[3]), p);
        } else if (word == "map") {
            int x0 = 0, y0 = 0;
            words >> x0 >> y0;
            std::vector<std::string> rows;
            const int first = number + 1;
            // The whole picture is read first because its height decides the y of every row. Blank
            // lines count as rows, leading spaces count as cells, and the end of the text closes
            // the picture just as "end" does.
            while (std::getline(in, line)) {
                ++number;
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line == "end") break;
                rows.push_back(line);
            }
            const int height = static_cast<int>(rows.size());
            for (int r = 0; r < height; ++r)
                for (int c = 0; c < static_cast<int>(rows[static_cast<std::size_t>(r)].size()); ++c) {
                    const char ch = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                    // The last row lies on y0: of two rows under "map 0 0", the first gets y = 1
                    // and the second y = 0.
                    const int x = x0 + c, y = y0 + (height - 1 - r);
                    // Empty characters leave the cell as it was, so a later map can be laid over
                    // an earlier one. They are skipped before the grid test and may therefore
                    // reach past the border.
                    if (ch == '.' || ch == ' ') continue;
                    if (!LevelData::OnGrid(x, y)) return Fail(error, first + r, "map reaches outside the grid"), std::nullopt;
                    if (ch == '@') {
                        area->startPos = {x, y};
                        continue;
                    }
                    auto k = keys.find(ch);
                    if (k == keys.end()) return Fail(error, first + r, std::string("unknown character '") + ch + "'"), std::nullopt;
                    int* cell = area->Cell(x, y);
                    // Groups that no write names keep their earlier values.
                    for (const Put& put : k->second) {
                        cell[put.layer] = put.item;
                        if (put.layer < 8) {
                            cell[put.layer + 1] = put.shape;
                            if (put.layer < 6) cell[put.layer + 2] = put.color;
                        }
                    }
                }
        } else {
            return Fail(error, number, "unknown word '" + word + "'"), std::nullopt;
        }
    }
    // Tiling waits for the last line because any later map may still change a neighbour.
    AutoTile(areas.main);
    AutoTile(areas.sub);
    return areas;
}

// The seeds are fixed, so the same count gives the same level on each run, and the two areas
// differ from each other.
FixtureAreas DenseLevel(int placements) {
    GameVar::LoadItems();
    FixtureAreas areas{EmptyArea(true), EmptyArea(false)};
    const int fronts[] = {0, 0, 0, 2, 3, 4, 5, 7, 319, 108, 43, 46, 82};
    const int objects[] = {123, 124, 126, 127, 128};
    for (LevelData* area : {&areas.main, &areas.sub}) {
        unsigned seed = area == &areas.main ? 7u : 11u;
        // A linear congruential generator that relies on unsigned wrap-around; the weak low 16
        // bits are dropped. Every draw shifts the ones after it, so adding or removing a call
        // changes the rest of the area.
        auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
        // Patches of 5 x 5 cells of one item and colour, a quarter of them open air, as
        // players fill a level: terrain, walls of blocks, shafts, pools.
        std::vector<int> patchItem(50 * 50), patchColor(50 * 50);
        for (std::size_t i = 0; i < patchItem.size(); ++i) {
            const unsigned r = next();
            // One draw decides air, item and colour. For r = 78: 78 % 4 is 2, so not air; 78 >> 2
            // is 19, and 19 % 13 picks index 6, item 5; 78 >> 6 gives colour 1. Item 0 is listed
            // three times to come up more often.
            patchItem[i] = r % 4 == 0 ? -1 : fronts[(r >> 2) % std::size(fronts)];
            patchColor[i] = static_cast<int>((r >> 6) % 8);
        }
        for (int x = 0; x < LevelData::kWidth; ++x)
            for (int y = 0; y < LevelData::kHeight; ++y) {
                int* cell = area->Cell(x, y);
                // Cell (12, 7) falls in patch 2 * 50 + 1 = 101. The table covers 250 cells each
                // way, so a larger grid needs a larger table.
                const std::size_t patch = static_cast<std::size_t>(x / 5) * 50 + static_cast<std::size_t>(y / 5);
                // Pools are 25 x 25 blocks, the first at x 25 to 49 and y 50 to 74. Their front is
                // emptied for the fluid, but the back wall stays.
                const bool pool = (x / 25) % 3 == 1 && (y / 25) % 4 == 2;
                cell[0] = pool ? -1 : patchItem[patch];
                cell[2] = patchColor[patch];
                cell[3] = 4;
                cell[5] = patchColor[patch];
                if (next() % 9 == 0) {
                    cell[6] = next() % 2 ? 208 : 209;
                    cell[7] = static_cast<int>(next() % 4);
                }
                // Block column 1 gets item 121 and column 4 gets 122, so neighbouring pools along
                // x alternate.
                if (pool) cell[8] = (x / 25) % 2 ? 121 : 122;
            }
        for (int i = 0; i < placements; ++i) {
            const int x = static_cast<int>(next() % LevelData::kWidth), y = static_cast<int>(next() % LevelData::kHeight);
            auto p = std::make_unique<Placement>();
            p->type = objects[next() % std::size(objects)];
            area->SetPlacement(x, y, std::move(p));
        }
        area->startPos = {5, 5};
        AutoTile(*area);
    }
    return areas;
}

// Each area is compressed separately, and the areas themselves are left unchanged.
LevelFile ToLevelFile(const FixtureAreas& areas, const std::string& name) {
    LevelFile file;
    file.levelName = name;
    file.creator = "fixture";
    file.mainData = SaveLoad::CompressLevelData(areas.main);
    file.subData = SaveLoad::CompressLevelData(areas.sub);
    return file;
}

// The level takes its name from the file name without folder and extension. An empty file is valid
// and gives two empty areas. Parse errors carry the line number but not the path.
std::optional<LevelFile> LoadFixtureFile(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path.string();
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto areas = ParseFixture(text.str(), error);
    if (!areas) return std::nullopt;
    return ToLevelFile(*areas, path.stem().string());
}

} // namespace scenes
