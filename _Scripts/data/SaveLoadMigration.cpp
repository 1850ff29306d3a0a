// Migration of the legacy files: the routine that moves them into "/OLD" and writes them
// again in the current formats, and the conversion of the oldest level layout.
#include <cmath>
#include <string>
#include <vector>

#include "Challenge Generation/ChallengeHat.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/Level.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/LoadOld.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/core/Log.h"
#include "engine/io/Storage.h"

namespace {

// Converts the legacy levels, profile, progress files and hats, keeping the originals under
// "/OLD". MigrateOldFiles runs a Migration over several frames: Begin secures the profiles, Slot,
// Progress and Hat each handle one file, and End removes the legacy profile if nothing failed. A
// level is converted by ConvertLevel, which spreads the stored rows over a grid, translates the
// old numbers cell by cell through the conversion tables, and then adds platforms and level-wide
// settings. The item catalogue must be loaded before any of this, because the converted numbers
// are looked up in it.
constexpr std::string_view kOldFolder = "/OLD";

// Expects a path with its leading slash, as the two parts are joined without a separator: "/a"
// becomes "/OLD/a".
std::string OldCopy(std::string_view path) { return std::string(kOldFolder) + std::string(path); }

// Empties the table first, so filling it again leaves no rows of an earlier conversion behind.
void Fill(SaveLoad::ConversionTable& table, std::initializer_list<std::pair<int, int>> rows) {
    table.clear();
    for (const auto& [from, to] : rows) table[from] = to;
}

// An empty result means that the table has no row for the key. That differs from a stored -1,
// which is a known old number that has no item now; callers report the first and silently skip the
// second.
std::optional<int> Lookup(const SaveLoad::ConversionTable& table, int key) {
    auto it = table.find(key);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

// Turns degrees into quarter turns counted the other way round, (360 - degrees) / 90, so 90 gives
// 3 and 270 gives 1. Zero, and any angle that is not one of the three listed, gives 0.
int BlockTurn(int degrees) {
    switch (degrees) {
    case 90: return 3;
    case 180: return 2;
    case 270: return 1;
    default: return 0;
    }
}

// The item of a conversion result, logged when the catalogue lacks it.
const Item* CatalogueItem(int number) {
    // The pointer is null for an unlisted number, so every caller has to test it before using the
    // item.
    const Item* item = GameVar::GetItem(number);
    if (!item) kvx::Log::Warning("Old level: item " + std::to_string(number) + " is not in the catalogue");
    return item;
}

// Builds all seven tables in its constructor, so one object on the stack serves a whole level
// conversion.
struct Tables {
    SaveLoad::ConversionTable kinds, shapes, blocks, enemies, decorations, turns, platforms;
    Tables() {
        SaveLoad::SetGroundConversion(kinds, shapes);
        SaveLoad::SetBlockConversion(blocks);
        SaveLoad::SetEnemyConversion(enemies);
        SaveLoad::SetDecorConversion(decorations, turns);
        SaveLoad::SetPlatformConversion(platforms);
    }
};

} // namespace

// ---- tables -------------------------------------------------------------------------------

void SaveLoad::SetGroundConversion(ConversionTable& kinds, ConversionTable& shapes) {
    // A stored ground number packs both keys as kind * 20 + shape. That is why the kinds run from
    // 0 to 9 and the shapes cover exactly 0 to 19.
    Fill(kinds, {{0, 0}, {1, 8}, {2, 10}, {3, 25}, {4, 27}, {5, 29}, {6, 31}, {7, 33}, {8, 35}, {9, 37}});
    Fill(shapes, {{0, 16}, {1, 1},   {2, 17},  {3, 3},   {4, 4},   {5, 5},   {6, 18},
                  {7, 7},  {8, 19},  {9, 0},   {10, 9},  {11, 2},  {12, 11}, {13, 15},
                  {14, 12}, {15, 6}, {16, 10}, {17, 8},  {18, 14}, {19, 13}});
}

void SaveLoad::SetBlockConversion(ConversionTable& table) {
    // Rows that give -1 are old numbers to drop without a warning. Several old numbers may share
    // an item: 70 and 71 both become 77, and CreatePlacement keeps them apart through the first
    // option value.
    Fill(table, {{-1, -1}, {0, 4},    {1, 2},   {2, 3},    {3, 48},   {4, -1},  {5, -1},   {6, -1},   {7, 19},
                 {8, 21},  {9, 22},   {10, -1}, {11, -1},  {12, 71},  {13, 72}, {14, 74},  {15, 20},  {16, 50},
                 {17, -1}, {18, 76},  {19, 51}, {20, 23},  {21, 7},   {22, 81}, {23, 82},  {24, 115}, {25, 116},
                 {26, 112}, {27, 113}, {28, 114}, {29, 84}, {30, 92}, {31, 93}, {32, 91},  {33, 5},   {34, 5},
                 {35, 98}, {36, 99},  {37, 100}, {38, 101}, {39, 102}, {40, 78}, {41, 125}, {42, 52},  {43, 49},
                 {44, 53}, {45, 42},  {46, 43}, {47, 132}, {48, 44},  {49, 133}, {50, 12},  {51, 97},  {52, 107},
                 {53, 108}, {54, 95}, {55, 96}, {56, 56},  {57, 110}, {58, 24}, {59, 14},  {60, 15},  {61, 16},
                 {62, 17}, {63, 13},  {64, 73}, {65, 57},  {66, 104}, {67, 105}, {68, 117}, {69, 103}, {70, 77},
                 {71, 77}, {72, 119}, {73, 120}, {74, 58}, {75, 80},  {76, 111}, {77, 59},  {78, 123}, {79, 124},
                 {80, 45}, {81, 46},  {82, 134}, {83, 47}, {84, 135}, {85, 106}, {86, 109}, {87, 18}});
}

void SaveLoad::SetEnemyConversion(ConversionTable& table) {
    Fill(table, {{0, 60}, {1, 61}, {2, -1}, {3, 62}, {4, 63}, {5, 64}, {6, 65}, {7, 66}, {8, 67}, {9, 68}, {10, 69},
                 {11, 70}});
}

void SaveLoad::SetDecorConversion(ConversionTable& decorations, ConversionTable& turns) {
    // The keys are decoration numbers after ConvertDecorData has taken off 100, so stored 100, 101
    // and 102 become 83, 94 and 79.
    Fill(decorations, {{0, 83}, {1, 94}, {2, 79}});
    turns.clear();
    // Turns keep their number; the table serves as a range check, since a turn outside 0 to 15 is
    // not found and its decoration is rejected.
    for (int turn = 0; turn < 16; ++turn) turns[turn] = turn;
}

void SaveLoad::SetPlatformConversion(ConversionTable& table) { Fill(table, {{0, 6}, {1, 54}, {2, 55}, {3, 118}}); }

// ---- one cell -------------------------------------------------------------------------------

std::optional<std::array<int, 2>> SaveLoad::ConvertGroundData(const ConversionTable& kinds, const ConversionTable& shapes,
                                                               const OldLevelGrid& grid, int x, int y) {
    // Splits the packed number: 47 gives kind 47 / 20 = 2 and shape 47 % 20 = 7, so the result is
    // item 10 with piece 7. If either half is not in its table the whole ground is rejected, never
    // half converted.
    const int a = grid.Int(x, y, 0);
    auto item = Lookup(kinds, a / 20);
    auto piece = Lookup(shapes, a % 20);
    if (!item || !piece) return std::nullopt;
    return std::array<int, 2>{*item, *piece};
}

std::optional<std::array<int, 3>> SaveLoad::ConvertBlockData(const ConversionTable& blocks, const OldLevelGrid& grid,
                                                              int x, int y) {
    // The result is item, turn and colour, in the order that both CreatePlacement and the cell
    // values expect. The item may be -1, which the caller must test before using it as a catalogue
    // number.
    auto item = Lookup(blocks, grid.Int(x, y, 1));
    if (!item) return std::nullopt;
    return std::array<int, 3>{*item, BlockTurn(grid.Int(x, y, 5)), grid.Int(x, y, 11)};
}

std::optional<std::array<int, 3>> SaveLoad::ConvertDecorData(const ConversionTable& decorations,
                                                              const ConversionTable& turns, const OldLevelGrid& grid,
                                                              int x, int y) {
    // Decorations share value 1 with the blocks and start at 100, so the offset comes off before
    // the lookup. Their turn is read from value 6 as a ready index, not from value 5 in degrees as
    // for blocks.
    auto item = Lookup(decorations, grid.Int(x, y, 1) - 100);
    auto turn = Lookup(turns, grid.Int(x, y, 6));
    if (!item || !turn) return std::nullopt;
    return std::array<int, 3>{*item, *turn, grid.Int(x, y, 11)};
}

std::array<int, 2> SaveLoad::ConvertIconData(const OldLevelGrid& grid, int x, int y) {
    // The old icon number is shifted down by 2: a stored 5 becomes arrow piece 3.
    return {Item::kArrow, grid.Int(x, y, 4) - 2};
}

Placement SaveLoad::CreatePlacement(const OldLevelGrid& grid, std::array<int, 3> blockValues,
                                    const ConversionTable& blocks, const ConversionTable& enemies, const Item& item, int x,
                                    int y) {
    // Starts from the item's defaults, so whatever the old layout does not supply below keeps its
    // default value.
    Placement p = item.GetDefaultPlacement();
    // Only the turn and the colour are taken from blockValues; the item number in front is not
    // read, since the caller has already resolved it to `item`.
    p.rotation = blockValues[1];
    p.color = blockValues[2];
    if (!p.optionData.empty()) {
        if (p.type == 77) {
            // Old numbers 70 and 71 were merged into type 77, so the difference moves into the
            // first option: 71 gives 1. The old option value then goes to the second place, if the
            // item has one.
            p.optionData[0] = static_cast<float>(grid.Int(x, y, 1) - 70);
            if (p.optionData.size() > 1) p.optionData[1] = grid.Get(x, y, 6);
        } else {
            p.optionData[0] = grid.Get(x, y, 6);
        }
    }
    if (item.isDoor) {
        // For a door, values 9 and 10 are the coordinates of the other end. Value 10 means
        // something else for an enemy, where it is the held object.
        p.otherX = grid.Int(x, y, 9);
        p.otherY = grid.Int(x, y, 10);
        p.linked = true;
    }
    if (item.canContainObjects || item.canContainEnemies) {
        // The held object is in value 10 for enemies and in value 6 for other containers. Numbers
        // from 100 up are enemies and 1 to 99 are blocks: 103 looks up enemy 3 and gives item 62,
        // while 24 gives item 115. Anything below 1 means that nothing is held.
        const int k = grid.Int(x, y, item.itemType == ItemType::Enemy ? 10 : 6);
        std::optional<int> held;
        if (k >= 100) held = Lookup(enemies, k - 100);
        else if (k >= 1) held = Lookup(blocks, k);
        else held = -1;
        // A missing table row is logged, while -1 passes quietly and leaves the container with its
        // default content.
        if (!held) kvx::Log::Warning("Old level: held object " + std::to_string(k) + " is not in the tables");
        else if (*held >= 0)
            if (const Item* inner = CatalogueItem(*held)) {
                Placement innerPlacement = inner->GetDefaultPlacement();
                p.SetInner(&innerPlacement);
            }
    }
    return p;
}

// ---- a whole level --------------------------------------------------------------------------

OldLevelGrid SaveLoad::DecompressOldLevel(std::span<const float> compData) {
    OldLevelGrid grid;
    // Whole rows only: the division drops an incomplete row at the end, so the reads below stay
    // inside the data.
    const std::size_t rows = compData.size() / Level::kRowValues;
    std::size_t offGrid = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        const float* row = compData.data() + r * Level::kRowValues;
        // Each row carries its own position in values 20 and 21, so rows may come in any order. If
        // two name the same cell, the later one overwrites all the copied values.
        const int x = OldLevelGrid::ToInt(row[20]);
        const int y = OldLevelGrid::ToInt(row[21]);
        // The position comes from the file and is used as an index, so it must be checked before
        // the grid is touched.
        if (x < 0 || x >= OldLevelGrid::kSize || y < 0 || y >= OldLevelGrid::kSize) {
            ++offGrid;
            continue;
        }
        for (int v = 0; v < OldLevelGrid::kValues; ++v) grid.At(x, y, v) = row[v];
        // Shifts the stored fluid number so that 0, no fluid, becomes -1 like the other empty
        // marks. It runs after the row is copied, so a repeated cell is shifted from its fresh
        // value and not twice.
        grid.At(x, y, 12) -= 1;
    }
    if (offGrid) kvx::Log::Warning("Old level: " + std::to_string(offGrid) + " stored cells off the grid skipped");
    return grid;
}

LevelFile SaveLoad::ConvertLevel(const Level& level) {
    // Everything stored goes into `main`; the old layout has one area, and `sub` is only given
    // empty marks and fixed settings.
    const OldLevelGrid grid = DecompressOldLevel(level.compData);
    const Tables t;
    LevelData main;
    LevelData sub;
    main.FillEmptyMarks();
    sub.FillEmptyMarks();
    std::size_t unknown = 0;  // old numbers the tables or the catalogue lack

    for (int x = 0; x < OldLevelGrid::kSize; ++x) {
        for (int y = 0; y < OldLevelGrid::kSize; ++y) {
            int* cell = main.Cell(x, y);
            // Ground is converted first because blocks and decorations further down write over the
            // same cell values.
            if (grid.Get(x, y, 0) > -1) {
                if (auto ground = ConvertGroundData(t.kinds, t.shapes, grid, x, y)) {
                    cell[0] = (*ground)[0];
                    cell[1] = (*ground)[1];
                } else {
                    ++unknown;
                }
            }
            const float block = grid.Get(x, y, 1);
            // Value 1 holds blocks below 100 and decorations from 100 up, so a cell gets at most
            // one of the two.
            if (block > -1 && block < 100) {
                if (auto values = ConvertBlockData(t.blocks, grid, x, y)) {
                    // A known number without an item is left out here and does not count as
                    // unknown.
                    if ((*values)[0] >= 0) {
                        if (const Item* item = CatalogueItem((*values)[0])) {
                            // An object becomes a placement and leaves the ground in the cell as
                            // it is, whereas a block replaces the ground's item and piece and also
                            // sets the colour.
                            if (item->itemType == ItemType::Object) {
                                main.SetPlacement(x, y, std::make_unique<Placement>(
                                                            CreatePlacement(grid, *values, t.blocks, t.enemies, *item, x, y)));
                            } else if (item->itemType == ItemType::Block) {
                                cell[0] = (*values)[0];
                                cell[1] = (*values)[1];
                                cell[2] = (*values)[2];
                            }
                        } else {
                            ++unknown;
                        }
                    }
                } else {
                    ++unknown;
                }
            }
            if (grid.Get(x, y, 3) > -1) {
                // An enemy uses the same turn and colour values as a block. It is looked up
                // separately from value 1, so a cell can hold both a block and an enemy.
                std::array<int, 3> values{-1, BlockTurn(grid.Int(x, y, 5)), grid.Int(x, y, 11)};
                if (auto enemy = Lookup(t.enemies, grid.Int(x, y, 3))) {
                    values[0] = *enemy;
                    if (*enemy >= 0) {
                        if (const Item* item = CatalogueItem(*enemy)) {
                            main.SetPlacement(x, y, std::make_unique<Placement>(
                                                        CreatePlacement(grid, values, t.blocks, t.enemies, *item, x, y)));
                        } else {
                            ++unknown;
                        }
                    }
                } else {
                    ++unknown;
                }
            }
            if (block >= 100) {
                if (auto decoration = ConvertDecorData(t.decorations, t.turns, grid, x, y)) {
                    // Overwrites the ground converted above; when the conversion fails, that
                    // ground stays.
                    cell[0] = (*decoration)[0];
                    cell[1] = (*decoration)[1];
                    cell[2] = (*decoration)[2];
                } else {
                    ++unknown;
                }
            }
            if (grid.Get(x, y, 4) > -1) {
                const auto icon = ConvertIconData(grid, x, y);
                cell[6] = icon[0];
                cell[7] = icon[1];
            }
            // The number is already shifted by DecompressOldLevel: a stored 3 arrives as 2 and
            // gives the third fluid, counted from kFirstFluid, and a stored 0 arrives as -1.
            const int fluid = grid.Int(x, y, 12);
            cell[8] = fluid >= 0 ? Item::kFirstFluid + fluid : -1;
        }
    }

    for (int i = 0; i < OldLevelGrid::kSize; ++i) {
        // Value 2 is not data of the cell here: column i describes platform i, with its number at
        // y = 0 and the four parts of its key at y = 1 to 4. Number 1 with 3, 4, 5 and 6 gives
        // item 54 under the key "3,4,5,6".
        if (!(grid.Get(i, 0, 2) > -1)) continue;
        auto itemNumber = Lookup(t.platforms, grid.Int(i, 0, 2));
        const Item* item = itemNumber && *itemNumber >= 0 ? CatalogueItem(*itemNumber) : nullptr;
        if (!item) {
            ++unknown;
            continue;
        }
        const std::string key = std::to_string(grid.Int(i, 1, 2)) + "," + std::to_string(grid.Int(i, 2, 2)) + "," +
                                std::to_string(grid.Int(i, 3, 2)) + "," + std::to_string(grid.Int(i, 4, 2));
        // When two platforms have the same key, the first one is kept.
        if (!main.platforms.ContainsKey(key)) main.platforms.Set(key, item->GetDefaultPlacement());
    }
    if (unknown)
        kvx::Log::Warning("Old level \"" + level.levelName.value_or("") + "\": " + std::to_string(unknown) +
                          " old numbers without a conversion left out");

    // Value 18 of the first four cells in row y = 0 holds settings of the whole level. The water
    // level is read as a float, the others as integers.
    main.waterLevel = grid.Get(0, 0, 18);
    main.waterType = grid.Int(1, 0, 18);
    main.background = grid.Int(2, 0, 18);
    main.timer = grid.Int(3, 0, 18);
    main.startPos = {level.startX, level.startY};
    main.defaultStatus = EnvironmentStatus::GetDefaultStatus();
    main.playerStatus.reset();

    sub.waterLevel = -1;
    sub.waterType = -1;
    sub.background = 2;
    sub.defaultStatus = EnvironmentStatus::GetDefaultStatus();

    return LevelFile(level.levelName.value_or(""), level.creator.value_or(""), "", main, sub);
}

// ---- the routine ------------------------------------------------------------------------------

namespace {

// The work of one run of the migration. Ordered so that quitting at any frame loses
// nothing: the migrated profile is saved before anything is deleted, each level is listed
// in it before its legacy file goes, and the legacy profile, which makes the title screen
// start the migration, is removed last.
struct Migration {
    kvx::Storage& folder = SaveLoad::Folder();
    PlayerProfile profile;
    bool complete = true;  // every write succeeded: the legacy profile may go

    // Steps 1 and 2; false when the migrated profile cannot be saved (nothing is touched).
    bool Begin() {
        // Stays empty if the saved profile cannot be read, in which case the run starts over from
        // the legacy profile, which is still in place until End.
        std::optional<PlayerProfile> current;
        // A copy in "/OLD" marks a migration that began: its saved profile holds what was
        // converted before it was cut off.
        if (folder.FileExists(OldCopy(LoadOld::kProfilePath)) && folder.FileExists(SaveLoad::kProfilePath))
            current = SaveLoad::LoadFromFile<PlayerProfile>(SaveLoad::kProfilePath);
        if (current) {
            kvx::Log::Info("Resuming the migration of old files");
            profile = std::move(*current);
        } else if (std::optional<PlayerProfile> legacy = LoadOld::LoadProfile()) {
            profile = std::move(*legacy);
        } else {
            // The player's levels are still worth converting; they go into the current
            // profile (a new one when there is none).
            kvx::Log::Error("The old profile cannot be read; it is kept in /OLD");
            profile = SaveLoad::LoadProfile();
        }
        // The result is not tested here, because without the folder the copy below fails and stops
        // the run.
        if (!folder.FolderExists(kOldFolder)) folder.CreateFolder(kOldFolder);
        if (!folder.Copy(LoadOld::kProfilePath, OldCopy(LoadOld::kProfilePath))) {
            kvx::Log::Error("Cannot keep the old profile in /OLD; the migration waits for the next start");
            return false;
        }
        if (!SaveLoad::SaveProfile(profile)) {
            kvx::Log::Error("Cannot save the migrated profile; the migration waits for the next start");
            return false;
        }
        return true;
    }

    void Slot(int i) {
        const std::string path = LoadOld::LevelPath(i);
        if (folder.FileExists(path)) {
            // The copy comes before any conversion, since every later branch that deletes the
            // legacy file relies on it.
            if (!folder.Copy(path, OldCopy(path))) {
                kvx::Log::Error("Cannot keep " + path + " in /OLD; it stays for the next start");
                complete = false;
            } else {
                // Stays true for a level that cannot be read: its copy is in /OLD, and trying
                // again at each start would not help, so the file is removed and does not hold up
                // the migration.
                bool done = true;
                if (std::optional<LevelFile> level = LoadOld::LoadLevel(i)) {
                    // Not added to the list by SaveLevel, which would load and save a profile of
                    // its own. The entry goes into this run's profile instead, as the later saves
                    // of that profile would otherwise overwrite it.
                    done = SaveLoad::SaveLevel(i, *level, false);
                    if (done) {
                        profile.LevelList().Set(i, level->levelName.value_or(""));
                        done = SaveLoad::SaveProfile(profile);
                    }
                    if (!done) kvx::Log::Error("Cannot write the migrated level " + std::to_string(i));
                } else {
                    kvx::Log::Error("Old level " + SaveLoad::Padded(i, 2) + " cannot be read; it is kept in /OLD");
                }
                // Reached with `done` only when both the level and the profile naming it are
                // saved. Otherwise the file stays, and clearing `complete` keeps the legacy
                // profile so that the next start tries this slot again.
                if (done) folder.Delete(path);
                else complete = false;
            }
        }
        // The old pictures go whether or not the level was converted, and also when a resumed run
        // finds the level file already gone. Slot 7 has "/Thumb_07.png" and "/Big_07.png".
        for (const std::string& preview : {"/Thumb_" + SaveLoad::Padded(i, 2) + ".png", "/Big_" + SaveLoad::Padded(i, 2) + ".png"})
            if (folder.FileExists(preview)) folder.Delete(preview);
    }

    void Progress(int i) {
        const std::string path = LoadOld::ChallengeProgressPath(i);
        if (!folder.FileExists(path)) return;
        // Progress files are moved, not converted; the delete follows only a successful copy.
        if (folder.Copy(path, OldCopy(path))) {
            folder.Delete(path);
        } else {
            kvx::Log::Error("Cannot keep " + path + " in /OLD; it stays for the next start");
            complete = false;
        }
    }

    void Hat(int number) {
        const std::string path = LoadOld::SpecialHatPath(number);
        if (!folder.FileExists(path)) return;
        // Old and new hats share one path, so the content has to tell them apart. The test must
        // precede the copy, or a resumed run would replace the legacy hat in /OLD with the
        // converted one.
        if (LoadOld::IsContainerFile(path)) return;  // written again before the migration was cut off
        if (!folder.Copy(path, OldCopy(path))) {
            kvx::Log::Error("Cannot keep " + path + " in /OLD; it stays for the next start");
            complete = false;
            return;
        }
        if (std::optional<ChallengeHat> hat = LoadOld::LoadSpecialHat(number)) {
            // Written over the legacy file in one step, so the hat is never without a file.
            if (!SaveLoad::SaveToFile(*hat, path)) {
                kvx::Log::Error("Cannot write the migrated hat " + std::to_string(number));
                complete = false;
            }
        } else {
            kvx::Log::Error("Old hat " + std::to_string(number) + " cannot be read; it is kept in /OLD");
            // Nothing was written over the unreadable hat, so it is removed here; the copy made
            // above remains.
            folder.Delete(path);
        }
    }

    void End() {
        // These fields are dropped only in the last step, so the profiles saved after each slot
        // still carry them if the run is cut off.
        profile.levelNames.reset();
        profile.levelDescriptions.reset();
        profile.levelNumbers.reset();
        // A failed save also clears `complete`, which keeps the legacy profile and makes the next
        // start run the migration again.
        if (!SaveLoad::SaveProfile(profile)) complete = false;
        if (complete) folder.Delete(LoadOld::kProfilePath);
        else kvx::Log::Warning("Some old files could not be migrated; the next start tries again");
    }
};

} // namespace

kvx::Routine SaveLoad::MigrateOldFiles(std::function<void()> finishStart) {
    // Must come first: converting a level looks up its items in the catalogue. It runs even when
    // there is nothing to migrate.
    GameVar::LoadItems();
    // Lives in the coroutine's frame, so the profile and the `complete` flag survive every wait
    // below.
    Migration m;
    if (Folder().FileExists(LoadOld::kProfilePath) && m.Begin()) {
        for (int i = 0; i < 100; ++i) {
            // One file per frame keeps the program responsive. The first slot needs no wait; with
            // two hats the run waits 99 + 3 + 2 + 1 = 105 times.
            if (i > 0) co_await kvx::NextFrame{};
            m.Slot(i);
        }
        for (int i = 0; i < 3; ++i) {
            co_await kvx::NextFrame{};
            m.Progress(i);
        }
        const std::vector<int> hats = m.profile.SpecialHats();
        for (int number : hats) {
            co_await kvx::NextFrame{};
            m.Hat(number);
        }
        co_await kvx::NextFrame{};
        m.End();
    }
    // Reached on every path, whether there was no legacy profile, Begin gave up or the run ended,
    // so the start goes on in each case. An empty function is skipped, as calling it would throw.
    if (finishStart) finishStart();
}
