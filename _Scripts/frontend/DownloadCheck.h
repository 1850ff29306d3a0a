#pragma once
// What a downloaded file must hold before the game uses it, beyond decoding: the
// stored data can be well-formed JSON under a valid hash and still describe things the
// game cannot build. A file that fails counts as unusable, like one that does not decode.
//
// - a level: both areas present and readable as areas (grid shapes, placements on the
//   grid), every item layer -1 or a catalogue number;
// - a world: at most eight maps, each map's ground and topper items -1 or world-item
//   numbers, its objects world items, its start cell on the map;
// - a challenge: the replaced and replacing objects pair up one to one, each a
//   catalogue item.
// With no catalogue loaded, item numbers are not judged.
class LevelFile;
class WorldFile;
class Challenge;

class DownloadCheck {
public:
    static bool UsableLevel(const LevelFile& file);
    static bool UsableWorld(const WorldFile& file);
    static bool UsableChallenge(const Challenge& challenge);
};
