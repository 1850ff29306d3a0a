#pragma once
// A small text form of a level for tests, benchmarks and the headless play tool: a
// picture of cells, one character a cell, plus lines of settings and placed objects.
//
//   # a comment
//   area main            the lines below describe the main area (or: area sub)
//   background 1         also: music, weather, dark, gravity, timer, water <level> <type>
//   key X 0 2 0 3        character X puts item 2, shape 0, colour 3 into layer group 0
//                        (0 front, 3 back, 6 icon, 8 fluid); several key lines add up
//   map 0 0              the picture follows; its bottom-left character is cell (0, 0)
//   ..@..........
//   ####B##oo#####
//   end
//   place 10 3 123       a placed object: x y item [rotation colour [options...]]
//   link 2 3 9 3 92      a two-point object between two cells: x1 y1 x2 y2 item [colour]
//   door 4 1 20 1 112    a door pair, each half leading to the other: x1 y1 x2 y2 item [item2]
//   inner 10 3 164       what the object placed on x y holds: x y item [colour]
//   modifier 10 3 16     a modifier on the object placed on x y: x y item [rotation [options...]]
//   npc 10 3 2 5 1       a character placement's head, body and hostile flag: x y head body enemy
//   text 10 3 Hello!     the text of the object placed on x y (the rest of the line)
//
// Built-in characters: '.' and ' ' empty, '@' the start cell, '#' ground (auto-tiled),
// '/' and '\' ground slopes, 'B' stone, 'M' metal, 'K' brick, 'I' ice, 'W' wood, '='
// wood semi, 'R' red and 'G' green switch blocks, 'r' and 'g' their semi blocks, 'o'
// coin, 'P' power arrow (pointing up), 'H' stone with the phase marker, '%' brick back wall, '>' red
// and '<' green arrows, '~' water, 'L' lava, 'A' acid, 'q' quicksand.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/LevelFile.h"

namespace scenes {

struct FixtureAreas {
    LevelData main;
    LevelData sub;
};

// An empty area as a new level starts: empty marks, no fluid, background 2, default
// statuses (the main area with its player settings).
LevelData EmptyArea(bool mainArea);

// Null with the line and reason in `error` for text that does not parse.
std::optional<FixtureAreas> ParseFixture(std::string_view text, std::string* error = nullptr);
// The areas packed as a level file named `name`.
LevelFile ToLevelFile(const FixtureAreas& areas, const std::string& name);
std::optional<LevelFile> LoadFixtureFile(const std::filesystem::path& path, std::string* error = nullptr);

// The densest level a player can make: every cell of both areas holds a front tile
// (ground with slopes, blocks, ice, semi blocks, coins), a back wall, icons here and
// there and pools of fluid, and each area `placements` placed objects.
FixtureAreas DenseLevel(int placements = 2000);

// Ground shapes of every auto-tiled cell from its neighbours.
void AutoTile(LevelData& area);

} // namespace scenes
