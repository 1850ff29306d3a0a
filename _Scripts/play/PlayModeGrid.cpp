// PlayMode: conversions between world positions and grid cells, cell tests, block
// changes of the working copy and the challenge replacement lookup.
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tilemap/Tile.h"

using namespace kvx;

namespace {
// Translates between world positions and grid cells and answers questions about the working copy
// of the level. World positions are measured from the grid's origin and rounded down, and the cell
// lookups build on that. Challenge replacements are kept under text keys of type, rotation and
// color, such as "5,2,3"; BuildReplacements fills them and GetReplacement searches from exact to
// general.
std::string ReplacementKey(int type, int rotation, int color) {
    return std::to_string(type) + "," + std::to_string(rotation) + "," + std::to_string(color);
}
} // namespace

Vector3 PlayMode::GridOrigin() const {
    const Transform* g = mainGrid.get();
    return g ? g->position() : Vector3();
}

Vector2 PlayMode::GetGridedPos(Vector2 w) const {
    const Vector3 o = GridOrigin();
    // Rounding down rather than towards zero keeps cells left of the origin apart: -0.3 becomes
    // cell -1, where a plain cast would give 0.
    return {std::floor(w.x - o.x), std::floor(w.y - o.y)};
}

Vector3 PlayMode::GetGridedPos(Vector3 w) const {
    const Vector2 c = GetGridedPos(Vector2(w.x, w.y));
    return {c.x, c.y, 0};
}

Vector2 PlayMode::GetGridedPos2(Vector2 p) { return {std::floor(p.x), std::floor(p.y)}; }

Vector2 PlayMode::GetHalfGridPos(Vector2 w) const {
    const Vector3 o = GridOrigin();
    // Doubling before rounding gives steps of half a cell: 2.7 becomes 5.4, then 5, then 2.5.
    return {std::floor(2 * (w.x - o.x)) / 2, std::floor(2 * (w.y - o.y)) / 2};
}

Vector2Int PlayMode::GetPlayerGrid() const {
    const PlayHero* hero = player.get();
    // Without a hero the cell is -1, -1, so callers have to expect it before using it as an index.
    if (!hero) return {-1, -1};
    const Vector3 p = hero->transform().position();
    const Vector2 c = GetGridedPos(Vector2(p.x, p.y));
    return {static_cast<int>(c.x), static_cast<int>(c.y)};
}

Vector3 PlayMode::GetWorldPos(Vector2 cell) const {
    const Vector3 o = GridOrigin();
    // The half added on each axis gives the middle of the cell, so GetGridedPos leads back to the
    // same cell.
    return {cell.x + o.x + 0.5f, cell.y + o.y + 0.5f, 0};
}

bool PlayMode::InLoadZone(int x, int y) const {
    // The bounds are checked first because the flags lie in one flat array, column after column,
    // where a bad y would land in another column.
    if (!InGridBounds(x, y)) return false;
    return loadZoned[static_cast<std::size_t>(x) * kSize + y];
}

void PlayMode::ClearBlock(int x, int y) {
    // Only the first layer is emptied; other layers of the cell stay.
    if (levelData && InGridBounds(x, y)) levelData->Cell(x, y)[0] = -1;
}

bool PlayMode::PhaseBlock(int x, int y) const { return levelData && levelData->Block(x, y, 6) == 294; }

bool PlayMode::BreakableBlock(int x, int y) const {
    if (!levelData) return false;
    // One bombable item in either of these two layers is enough.
    for (int layer : {0, 6})
        if (const Item* it = GameVar::GetItem(levelData->Block(x, y, layer)); it && it->bombable) return true;
    return false;
}

std::shared_ptr<TileBase> PlayMode::GetTileBase(const ChunkMap& map, int x, int y) const { return map.GetTile(x, y); }
// The names cross over here: this GetTile asks the map for GetExactlyTile, while GetTileBase asks
// for GetTile.
std::shared_ptr<TileBase> PlayMode::GetTile(const ChunkMap& map, int x, int y) const { return map.GetExactlyTile(x, y); }
std::shared_ptr<TileBase> PlayMode::GetTileBase(const ChunkMap& map, Vector3 w) const {
    const Vector3 c = GetGridedPos(w);
    return map.GetTile(static_cast<int>(c.x), static_cast<int>(c.y));
}
std::shared_ptr<TileBase> PlayMode::GetTile(const ChunkMap& map, Vector3 w) const {
    const Vector3 c = GetGridedPos(w);
    return map.GetExactlyTile(static_cast<int>(c.x), static_cast<int>(c.y));
}

void PlayMode::BuildReplacements(const std::vector<Placement>& before, const std::vector<Placement>& after) {
    replacements.clear();
    // A challenge record comes from the server: lists of unequal length pair up to the
    // shorter one, and a key named twice keeps its first partner.
    if (before.size() != after.size())
        Log::Warning("Challenge replacements: " + std::to_string(before.size()) + " entries to replace but " +
                     std::to_string(after.size()) + " replacements; the extra entries are ignored");
    const std::size_t n = std::min(before.size(), after.size());
    int repeated = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Placement& b = before[i];
        if (!replacements.emplace(ReplacementKey(b.type, b.rotation, b.color), after[i]).second) ++repeated;
    }
    if (repeated > 0)
        Log::Warning("Challenge replacements: " + std::to_string(repeated) + " repeated entries; the first of each is used");
}

const Placement* PlayMode::GetReplacement(int index, int rotation, int color) const {
    // A -1 in a key stands for any value, and the first match wins. Item 5 with rotation 2 and
    // color 3 tries "5,2,3", "5,-1,-1", "-1,2,-1" and "-1,-1,3"; a mix such as "5,2,-1" is not
    // looked up.
    for (const std::string& key : {ReplacementKey(index, rotation, color), ReplacementKey(index, -1, -1),
                                   ReplacementKey(-1, rotation, -1), ReplacementKey(-1, -1, color)}) {
        auto it = replacements.find(key);
        // The pointer leads into the table itself and ends with the next BuildReplacements, which
        // clears it.
        if (it != replacements.end()) return &it->second;
    }
    return nullptr;
}

void PlayMode::UpdateColorBlocks() {
    if (PlayRenderer* r = pr.get()) r->UpdateColorBlocks();
}
