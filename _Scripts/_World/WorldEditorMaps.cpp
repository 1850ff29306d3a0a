// Drawing the current map cell by cell: auto-tiled ground on five layers, paths with their
// links and ladders, toppers, decorations, shadows, the fluid around the map and its shore
// under land, the grid, and the map objects.
#include "_Scripts/_World/WorldEditor.h"

#include "_Scripts/_World/WorldGame.h"
#include "_Scripts/_World/WorldObject.h"
#include "_Scripts/data/AssetCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/tilemap/Tile.h"
#include "engine/tilemap/Tilemap.h"

using namespace kvx;

namespace {

// A negative int turns into a huge index here, so the range has to be checked before the call.
constexpr std::size_t U(int v) { return static_cast<std::size_t>(v); }

// A handle without a tilemap is passed over, so the remaining maps are still drawn.
void Set(const Handle<Tilemap>& map, Vector3Int cell, const std::shared_ptr<TileBase>& tile) {
    if (Tilemap* m = map.get()) m->SetTile(cell, tile);
}

bool IsGroundNumber(int number) {
    const WorldItem* item = WorldItem::Get(number);
    return item && item->itemType == WorldItemType::Ground;
}

// Reads -1 off the grid, which lets PlacePath ask about neighbours across the border without a
// bounds check of its own. The slot is not checked.
int TopperAt(const WorldData& d, int x, int y, int slot) {
    return WorldData::OnGrid(x, y) ? d.toppers[U(x)][U(y)][U(slot)] : -1;
}

// Turns an edge mask into a tile id by way of the set's piece index. A piece outside the set gives
// -1, which TileOf answers with none_.
int PieceTile(const TileSet& set, int mask) {
    const int piece = set.GetTileFull(mask);
    return piece >= 0 && static_cast<std::size_t>(piece) < set.tiles.size() ? set.tiles[U(piece)] : -1;
}

} // namespace

// Makes a tile on the first request for its id and hands out the kept one afterwards. The result
// refers into tileCache_, which a later call with a higher id may reallocate, so take a copy when
// more calls follow, as the fluid methods do.
const std::shared_ptr<TileBase>& WorldEditor::TileOf(int tileId) {
    if (tileId < 0) return none_;
    const auto i = U(tileId);
    // Both vectors grow together: id 7 on a cache of 5 entries makes each 8 long, with the new
    // entries marked as not made yet.
    if (i >= tileCache_.size()) {
        tileCache_.resize(i + 1);
        tileCached_.resize(i + 1, 0);
    }
    // The mark is separate from the tile, so an id for which MakeTile gave null is not tried again
    // on each draw.
    if (!tileCached_[i]) {
        tileCached_[i] = 1;
        tileCache_[i] = std::static_pointer_cast<TileBase>(AssetCatalogue::Tiles().MakeTile(tileId));
    }
    return tileCache_[i];
}

// Redraws one layer of one cell, along with the cell's toppers and object. The checks here cover
// PlaceLayer, PlaceToppers and PlaceObject, which index the map without testing the range
// themselves.
void WorldEditor::PlaceTile(int x, int y, int z) {
    if (!worldData || !WorldData::OnGrid(x, y) || z < 0 || z >= WorldData::kGroundLayers) return;
    PlaceToppers(x, y);
    PlaceObject(x, y);
    PlaceLayer(x, y, z);
}

// The item's type picks the drawing method. Types other than ground, path and decoration leave the
// tilemaps as they are.
void WorldEditor::PlaceLayer(int x, int y, int z) {
    const int number = worldData->ground[U(x)][U(y)][U(z)];
    const WorldItem* item = WorldItem::Get(number);
    if (number < 0 || !item) {
        // An empty layer (or a number the catalogue lacks, refused at load) shows nothing.
        Set(groundMaps[U(z)], {x, y, 0}, none_);
        Set(groundMapsT[U(z)], {x, y, 0}, none_);
        // Layer 0 carries no paths, so the path map for layer z sits at z - 1.
        if (z >= 1) Set(pathMaps[U(z - 1)], {x, y, 0}, none_);
        return;
    }
    switch (item->itemType) {
    case WorldItemType::Ground: PlaceGround(x, y, z, *item); break;
    case WorldItemType::Path: PlacePath(x, y, z, *item); break;
    case WorldItemType::Decoration: PlaceDecoration(x, y, z, *item); break;
    default: break;
    }
}

// The order is up, down, left, right, as GetEdges receives it. A neighbour off the grid reads as
// -1, the same as an empty layer.
std::array<int, 4> WorldEditor::AdjacentTypes(int x, int y, int z) const {
    auto at = [&](int ax, int ay) {
        return worldData && WorldData::OnGrid(ax, ay) ? worldData->ground[U(ax)][U(ay)][U(z)] : -1;
    };
    return {at(x, y + 1), at(x, y - 1), at(x - 1, y), at(x + 1, y)};
}

// One mask serves both tile sets, so the two maps show the same piece. Only this cell is drawn:
// when its content changes the edges of its neighbours, the caller has to place those again.
void WorldEditor::PlaceGround(int x, int y, int z, const WorldItem& item) {
    const int mask = item.tileSet.GetEdges(AdjacentTypes(x, y, z), {0, 0, 0, 0}, {0, 0, 0, 0}, 0);
    Set(groundMaps[U(z)], {x, y, 0}, TileOf(PieceTile(item.tileSet, mask)));
    Set(groundMapsT[U(z)], {x, y, 0}, TileOf(PieceTile(item.tileSetT, mask)));
    if (z >= 1 && z <= 3) Set(gridMaps[U(z)], {x, y, 0}, gridTile);
    if (bulk_) return;  // the whole-map draw does the shore and the shadows once, after the ground
    FluidEmpty(x, y);
    UpdateShadow(x, y, z);
    // UpdateShadow looks one layer up at the cell itself, the one above, the one to the left and
    // the one up-left. Seen from the ground cell, that touches four cells a layer lower: ground at
    // (5, 5) on layer 2 affects (5, 5), (6, 5), (5, 4) and (6, 4) on layer 1. For layer 0 these
    // calls return at once.
    UpdateShadow(x, y, z - 1);
    UpdateShadow(x + 1, y, z - 1);
    UpdateShadow(x, y - 1, z - 1);
    UpdateShadow(x + 1, y - 1, z - 1);
}

// The mask has 8 for up, 4 for down, 2 for left and 1 for right. It starts from the cell's stored
// connections, and ladders add their direction: a stored 2 with an up ladder on this cell gives
// 10. A ladder on a neighbour counts too if it leads here, so the neighbouring path opens towards
// it.
void WorldEditor::PlacePath(int x, int y, int z, const WorldItem& item) {
    if (z < 1) return;
    const WorldData& d = *worldData;
    int mask = d.connections[U(x)][U(y)];
    if (TopperAt(d, x, y, 1) == WorldItem::kLadderUp) mask |= 8;
    if (TopperAt(d, x, y - 1, 1) == WorldItem::kLadderUp) mask |= 4;
    if (TopperAt(d, x - 1, y, 3) == WorldItem::kLadderRight) mask |= 2;
    if (TopperAt(d, x + 1, y, 2) == WorldItem::kLadderLeft) mask |= 1;
    Set(pathMaps[U(z - 1)], {x, y, 0}, TileOf(PieceTile(item.tileSet, mask & 15)));
}

// Uses the middle piece whatever the neighbours hold, so no mask is needed.
void WorldEditor::PlaceDecoration(int x, int y, int z, const WorldItem& item) {
    Set(groundMaps[U(z)], {x, y, 0}, TileOf(item.tileSet.fullMM));
    Set(groundMapsT[U(z)], {x, y, 0}, TileOf(item.tileSetT.fullMM));
}

// Finds the highest filled layer from 3 down and draws on the map above it: with ground on layers
// 0 and 1 the toppers go on map 2. Starting at 3 keeps t + 1 within the five ground maps. The slot
// becomes the tile's z, so several toppers share a cell. Empty slots are skipped, not erased;
// ClearTopperTiles does that.
void WorldEditor::PlaceToppers(int x, int y) {
    int t = -1;
    for (int z = 3; z >= 0 && t < 0; --z)
        if (worldData->Ground(x, y, z) >= 0) t = z;
    if (t < 0) return;
    for (int s = 0; s < WorldData::kTopperSlots; ++s) {
        const WorldItem* item = WorldItem::Get(worldData->toppers[U(x)][U(y)][U(s)]);
        if (!item) continue;
        Set(groundMaps[U(t + 1)], {x, y, s}, TileOf(item->tileSet.fullMM));
        Set(groundMapsT[U(t + 1)], {x, y, s}, TileOf(item->tileSetT.fullMM));
    }
}

// A negative type means there is nothing to spawn, and a type for which the template function
// returns null is skipped.
void WorldEditor::PlaceObject(int x, int y) {
    const WorldPlacement* p = worldData->Placement(x, y);
    WorldGame* hub = worldGame.get();
    if (!p || p->type < 0 || !hub || !worldObjectTemplate) return;
    if (const GameObject* t = worldObjectTemplate(p->type)) hub->SpawnWorldObject(*t, {x, y, p->posZ}, p->type);
}

// The shadow on layer z comes from the ground on layer z + 1, so z stops at 3. A cell without
// ground of its own carries no shadow.
void WorldEditor::UpdateShadow(int x, int y, int z) {
    if (z < 0 || z > 3 || !WorldData::OnGrid(x, y) || !worldData) return;
    const auto& g = worldData->ground;
    auto G = [&](int a, int b, int c) { return WorldGame::IsGround(WorldGame::GetWorldItem(a, b, c, g)); };
    if (!G(x, y, z)) {
        Set(shadowMaps[U(z)], {x, y, 0}, none_);
        return;
    }
    const bool above = G(x, y, z + 1), up = G(x, y + 1, z + 1), left = G(x - 1, y, z + 1), ul = G(x - 1, y + 1, z + 1);
    int tile = -1;
    // The order of the cases matters, as the first match wins. Ground directly above overrides the
    // neighbours; ground up and up-left but not left gives 3; up and left together give 5 whether
    // or not up-left is filled.
    if (above) tile = 0;
    else if (up && !left && !ul) tile = 1;
    else if (left && !up && !ul) tile = 2;
    else if (up && ul && !left) tile = 3;
    else if (left && ul && !up) tile = 4;
    else if (left && up) tile = 5;
    else if (ul) tile = 6;
    if (tile >= 0) Set(shadowMaps[U(z)], {x, y, 0}, shadowTiles[U(tile)]);
}

void WorldEditor::ClearShadow(int x, int y, int z) {
    if (z < 0 || z > 3 || !WorldData::OnGrid(x, y)) return;
    Set(shadowMaps[U(z)], {x, y, 0}, none_);
}

// Here z is the layer the toppers stand on, one above the highest ground. Slot 0 is also where
// PlaceGround draws, so a ground tile on that layer goes as well.
void WorldEditor::ClearTopperTiles(int x, int y, int z) {
    if (z < 0 || z >= WorldData::kGroundLayers) return;
    for (int s = 0; s < WorldData::kTopperSlots; ++s) {
        Set(groundMaps[U(z)], {x, y, s}, none_);
        Set(groundMapsT[U(z)], {x, y, s}, none_);
    }
}

// ---- fluid ----------------------------------------------------------------------------------------

void WorldEditor::SetFluid(int index) {
    currentFluid = WorldItem::Get(index);
    // An unknown index falls back to the default fluid. If that is missing too, none_ is drawn,
    // which empties the fluid maps.
    if (!currentFluid) currentFluid = WorldItem::Get(WorldItem::kDefaultFluid);
    const std::shared_ptr<TileBase> body = currentFluid ? TileOf(currentFluid->tileSet.fullMM) : none_;
    const std::shared_ptr<TileBase> edge = currentFluid ? TileOf(currentFluid->tileSet.fullTM) : none_;
    Tilemap* bodyMap = fluidMaps[0].get();
    Tilemap* edgeMap = fluidMaps[1].get();
    // From six columns left of the map: the view at its lower limit shows the strip under
    // the tool bar, which world play uncovers, and that strip must be fluid too.
    for (int a = -6; a <= 65; ++a) {
        if (edgeMap) edgeMap->SetTile({a, 33, 0}, edge);
        for (int b = -2; b <= 32; ++b) {
            if (bodyMap) bodyMap->SetTile({a, b, 0}, body);
            // In a whole-map draw LoadWorldTiles works out the shore itself once the cells are
            // drawn.
            if (!bulk_) UpdateFluid(a, b);
        }
    }
}

void WorldEditor::UpdateFluid(int x, int y) {
    if (!worldData || !WorldData::OnGrid(x, y)) return;
    if (worldData->ground[U(x)][U(y)][0] < 0) FluidFill(x, y);
    else FluidEmpty(x, y);
}

// The shore edge belongs in a fluid cell with land directly above it. The edge one cell lower
// goes, because this cell is no longer land.
void WorldEditor::FluidFill(int x, int y) {
    if (!worldData || !WorldData::OnGrid(x, y)) return;
    const std::shared_ptr<TileBase> edge = currentFluid ? TileOf(currentFluid->tileSet.fullTM) : none_;
    const bool landAbove = y < kSize - 1 && worldData->ground[U(x)][U(y + 1)][0] >= 0;
    Set(fluidMaps[1], {x, y, 0}, landAbove ? edge : none_);
    Set(fluidMaps[1], {x, y - 1, 0}, none_);
}

// The reverse of FluidFill: land has no edge itself but gives one to the cell below, unless that
// is land too. At y = 0 the edge lands on row -1, in the fluid strip outside the grid.
void WorldEditor::FluidEmpty(int x, int y) {
    if (!worldData || !WorldData::OnGrid(x, y)) return;
    const std::shared_ptr<TileBase> edge = currentFluid ? TileOf(currentFluid->tileSet.fullTM) : none_;
    Set(fluidMaps[1], {x, y, 0}, none_);
    const bool landBelow = y >= 1 && worldData->ground[U(x)][U(y - 1)][0] >= 0;
    Set(fluidMaps[1], {x, y - 1, 0}, landBelow ? none_ : edge);
}

// ---- whole map ---------------------------------------------------------------------------------------

void WorldEditor::ClearWorldTiles() {
    // Layer 4 too: the toppers of a cell with ground up to layer 3 stand in its stacked
    // slots, which redrawing the next map's cells would not reach.
    for (int i = 0; i < WorldData::kGroundLayers; ++i)
        for (auto* maps : {&groundMaps, &groundMapsT})
            if (Tilemap* m = (*maps)[U(i)].get()) m->ClearAllTiles();
    for (int i = 0; i < 4; ++i) {
        for (auto* maps : {&pathMaps, &shadowMaps})
            if (Tilemap* m = (*maps)[U(i)].get()) m->ClearAllTiles();
        if (i >= 1)
            if (Tilemap* m = gridMaps[U(i)].get()) m->ClearAllTiles();
    }
    for (auto& f : fluidMaps)
        if (Tilemap* m = f.get()) m->ClearAllTiles();
}

// Tiles and spawned objects must be cleared first, as SetWorld and SetWorldPlay do, because empty
// topper slots and absent placements are skipped here and would leave the former map's behind.
void WorldEditor::LoadWorldTiles() {
    if (!worldData) return;
    // Cell by cell as PlaceTile draws them, with each cell's toppers and object once and the
    // shore and shadows in one pass after all the ground: the same tiles, each written once.
    bulk_ = true;
    // Comes first because the shore pass below takes its edge tile from currentFluid.
    SetFluid(worldData->fluidType);
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) {
            PlaceToppers(x, y);
            PlaceObject(x, y);
            for (int z = 0; z < WorldData::kGroundLayers; ++z) PlaceLayer(x, y, z);
        }
    // From here on, a single PlaceTile has to update the shore and shadows itself again.
    bulk_ = false;
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) {
            UpdateFluid(x, y);
            for (int z = 0; z < 4; ++z) UpdateShadow(x, y, z);
        }
}

// Shows another map without making it the edited one: worldData points at it only while it is
// drawn, and worldDataIndex stays put. Unlike SetWorld, a map that does not exist is ignored, not
// created.
void WorldEditor::SetWorldPlay(int index) {
    if (index < 0 || index >= kMaps || !worldDatas[U(index)]) return;
    WorldData* kept = worldData;
    worldData = worldDatas[U(index)].get();
    if (WorldGame* hub = worldGame.get()) hub->ClearWorldObjects();
    ClearWorldTiles();
    LoadWorldTiles();
    // Runs before worldData is put back, while it still points at the map being shown.
    if (WStartObject* s = startPoint.get()) s->UpdateStartPos();
    worldData = kept;
}

// Only the objects are switched; the grid tiles stay in their maps, so no redraw is needed.
void WorldEditor::SetGridActive(bool active) {
    for (int i = 1; i < 4; ++i)
        if (Tilemap* m = gridMaps[U(i)].get()) m->gameObject().SetActive(active);
    if (GameObject* b = backGrid.get()) b->SetActive(active);
}
