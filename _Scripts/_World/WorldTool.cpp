/*
 * Turns touches in the world editor into changes of the map data and redraws the tiles concerned.
 * A stroke begins with OnFirstTouch, which finds the top ground of the touched column, fixes the
 * working layer and shows the matching grid; OnDrag then keeps to that layer, so a stroke stays
 * level over uneven ground. The touched cell is read from touchPosG by the grid one level below
 * the working layer, as the same touch can mean different cells at different heights. Data is
 * written before the tiles are redrawn.
 */
#include "_Scripts/_World/WorldTool.h"

#include "_Scripts/_World/WorldEditor.h"
#include "_Scripts/_World/WorldGame.h"
#include "_Scripts/data/WorldData.h"
#include "_Scripts/data/WorldItem.h"
#include "engine/tilemap/Tilemap.h"

using namespace kvx;

namespace {

constexpr int kPlaceSound = 31;
constexpr int kEraseSound = 19;

constexpr std::size_t U(int v) { return static_cast<std::size_t>(v); }

// Returns a writable reference without any bounds check, so position and layer must be tested
// first; GroundAt is the checked way to read.
int& Layer(WorldData& d, Vector2Int p, int z) { return d.ground[U(p.x)][U(p.y)][U(z)]; }

} // namespace

// ---- shared helpers ------------------------------------------------------------------------

WorldData* WorldTool::Data() const {
    const WorldEditor* e = editor.get();
    return e ? e->worldData : nullptr;
}

const WorldItem* WorldTool::Item() const {
    const WorldEditor* e = editor.get();
    return e ? e->currentItem : nullptr;
}

// Returns -1 without an item, which in the ground array means empty, so the tools test Item()
// before writing this number.
int WorldTool::ItemNumber() const {
    const WorldItem* item = Item();
    return item ? item->number : -1;
}

void WorldTool::Sound(int number) const {
    if (const WorldEditor* e = editor.get()) e->Sound(number);
}

// Searches from 3 downwards, so the layer above the result is at most 4. Paths and decorations are
// passed over, as they are not ground; -1 means the column has none.
int WorldTool::HighestGround() const {
    const WorldEditor* e = editor.get();
    if (!e) return -1;
    const auto items = e->GetWorldItems();
    for (int i = 3; i >= 0; --i)
        if (WorldGame::IsGround(items[U(i)])) return i;
    return -1;
}

// The four neighbours are redrawn too, because a change here can alter their edges. They are
// passed on without a grid check, even at the border.
void WorldTool::Redraw5(Vector2Int pos, int z) const {
    WorldEditor* e = editor.get();
    if (!e) return;
    e->PlaceTile(pos.x, pos.y, z);
    e->PlaceTile(pos.x, pos.y + 1, z);
    e->PlaceTile(pos.x, pos.y - 1, z);
    e->PlaceTile(pos.x - 1, pos.y, z);
    e->PlaceTile(pos.x + 1, pos.y, z);
}

bool WorldTool::IsStartCell(Vector2Int pos) const {
    const WorldData* d = Data();
    return d && d->startX == pos.x && d->startY == pos.y;
}

// Covers the whole column whatever the layer, since a cell holds a single placement.
bool WorldTool::HasObject(Vector2Int pos) const {
    const WorldData* d = Data();
    return d && d->Placement(pos.x, pos.y) != nullptr;
}

// Gives -1 for an empty cell as well as for missing data or a position out of range, so callers
// need just one test for a value of 0 or more.
int WorldTool::GroundAt(Vector2Int pos, int z) const {
    const WorldData* d = Data();
    if (!d || !WorldData::OnGrid(pos.x, pos.y) || z < 0 || z >= WorldData::kGroundLayers) return -1;
    return d->ground[U(pos.x)][U(pos.y)][U(z)];
}

bool WorldTool::IsGroundItem(int number) const {
    const WorldItem* item = WorldItem::Get(number);
    return item && item->itemType == WorldItemType::Ground;
}

bool WorldTool::IsPathItem(int number) const { return WorldItem::IsPathItem(number); }

// ---- ground ------------------------------------------------------------------------------------

void WGroundTool::OnFirstTouch(Vector2Int pos) {
    WorldEditor* e = editor.get();
    if (!e) return;
    // Touching an occupied cell blocks the whole stroke, not just this cell.
    if (HasObject(pos) || IsStartCell(pos)) {
        canDrag = false;
        return;
    }
    canDrag = true;
    const int i = HighestGround();
    if (i == 3) return;  // nothing over a full column; drags keep the last stroke's layer
    if (i < 0) {
        layer = 0;
        e->SetGrid(0);
        placePos = e->touchPosG[0];
    } else {
        // With the top ground on layer 1, the new block goes on layer 2 and its cell is read from
        // grid 1. An empty column starts at layer 0, using grid 0.
        layer = i + 1;
        e->SetGrid(i);
        placePos = e->touchPosG[U(i)];
    }
    const WorldItem* item = Item();
    PlaceBlock(placePos, layer);
    if (item && item->isBridge)
        for (int m = layer - 1; m >= 0; --m) PlaceSupport(placePos, m);
}

void WGroundTool::OnDrag() {
    WorldEditor* e = editor.get();
    if (!e || !canDrag) return;
    // Picks the same grid as the first touch did: layers 0 and 1 use grid 0, layer 2 uses grid 1.
    placePos = e->touchPosG[U(layer <= 1 ? 0 : layer - 1)];
    PlaceColumn();
}

// Fills down to layer 0 so that no dragged block floats. On an empty cell with layer 2, plain
// ground writes layers 2, 1 and 0, and layers that already hold ground stay as they are. A bridge
// gets supports below instead.
void WGroundTool::PlaceColumn() {
    const WorldItem* item = Item();
    if (item && item->isBridge) {
        PlaceBlock(placePos, layer);
        for (int m = layer - 1; m >= 0; --m) PlaceSupport(placePos, m);
    } else {
        for (int m = layer; m >= 0; --m) PlaceBlock(placePos, m);
    }
}

// Callers must have checked position and layer. Links and toppers are stored per cell, not per
// layer, so a new block on any layer drops them for the whole cell.
void WGroundTool::Write(Vector2Int pos, int z, int number) {
    WorldEditor* e = editor.get();
    WorldData* d = Data();
    if (!e || !d) return;
    Layer(*d, pos, z) = number;
    d->ClearConnections(pos.x, pos.y);
    d->ClearToppers(pos.x, pos.y);
    e->ClearTopperTiles(pos.x, pos.y, z);
    Redraw5(pos, z);
}

void WGroundTool::PlaceBlock(Vector2Int pos, int z) {
    if (!WorldData::OnGrid(pos.x, pos.y) || z < 0 || z >= WorldData::kGroundLayers || !Item()) return;
    // Existing ground is kept, but a path or decoration on this layer is replaced.
    if (IsGroundItem(GroundAt(pos, z)) || IsStartCell(pos) || HasObject(pos)) return;
    Sound(kPlaceSound);
    Write(pos, z, ItemNumber());
}

// The support is the item numbered one above the bridge: bridge 40 on layer 2 puts 41 on layers 1
// and 0. Other ground is left alone, while a block of the same bridge further down is turned into
// a support. Makes no sound, since the top block already did.
void WGroundTool::PlaceSupport(Vector2Int pos, int z) {
    if (!WorldData::OnGrid(pos.x, pos.y) || z < 0 || z >= WorldData::kGroundLayers || !Item()) return;
    const int there = GroundAt(pos, z);
    if ((IsGroundItem(there) && there != ItemNumber()) || IsStartCell(pos) || HasObject(pos)) return;
    Write(pos, z, ItemNumber() + 1);
}

// ---- path ----------------------------------------------------------------------------------------

void WPathTool::OnFirstTouch(Vector2Int) {
    WorldEditor* e = editor.get();
    if (!e) return;
    const int i = HighestGround();
    if (i < 0) {
        // Marks a stroke that began off the ground; placing, dragging and releasing all refuse
        // this layer.
        layer = -1;
    } else {
        layer = i + 1;
        e->SetGrid(i);
        placePos = e->touchPosG[U(i)];
    }
    first = true;
    // Forgotten so that a new stroke is not linked to the end of the previous one.
    lastPos = {};
    firstPos = {placePos.x, placePos.y, layer};
    PlaceBlock(placePos, layer);
}

void WPathTool::OnDrag() {
    WorldEditor* e = editor.get();
    if (!e || layer <= 0) return;
    placePos = e->touchPosG[U(layer - 1)];
    // From here on PlaceBlock links an existing path cell to the last laid one instead of to all
    // its neighbours of the same type.
    first = false;
    PlaceBlock(placePos, layer);
}

// Handles a tap: if the touch ends on the cell where it began, that cell is joined to all
// neighbouring cells of its type. A drag that ends elsewhere keeps just the links it drew.
void WPathTool::OnRelease() {
    WorldEditor* e = editor.get();
    if (!e || layer < 1) return;
    placePos = e->touchPosG[U(layer - 1)];
    if (!WorldData::OnGrid(placePos.x, placePos.y)) return;
    if (PathCell{placePos.x, placePos.y, layer} != firstPos) return;
    if (GroundAt(placePos, layer) != ItemNumber()) return;
    if (ConnectToType(firstPos.x, firstPos.y, firstPos.z)) Redraw5(placePos, layer);
}

// An existing path cell is linked, not replaced, and anything else on the layer stops the placing.
// A new cell needs ground directly beneath it.
void WPathTool::PlaceBlock(Vector2Int pos, int z) {
    WorldData* d = Data();
    if (!d || !Item() || !WorldData::OnGrid(pos.x, pos.y) || z < 1 || z >= WorldData::kGroundLayers) return;
    const int there = GroundAt(pos, z);
    if (there >= 0) {
        if (!IsPathItem(there)) return;
        const bool linked = first ? ConnectToType(pos.x, pos.y, z) : ConnectToPrevious(pos.x, pos.y, z);
        if (linked) Redraw5(pos, z);
        return;
    }
    if (!IsGroundItem(GroundAt(pos, z - 1))) return;
    Sound(kPlaceSound);
    Layer(*d, pos, z) = ItemNumber();
    ConnectToPrevious(pos.x, pos.y, z);
    Redraw5(pos, z);
    // Only a newly laid cell becomes the one to link from; crossing an existing path leaves
    // lastPos unchanged.
    lastPos = {pos.x, pos.y, z};
}

// Links two path cells that are direct neighbours on the same layer and sets the bit on both
// sides: 1 right, 2 left, 4 down, 8 up. From (4,4) to (5,4) dx is -1, so the new cell gets 2 and
// the old one 1. A diagonal or a skipped cell gives false and changes nothing.
bool WPathTool::ConnectToPrevious(int x, int y, int z) {
    WorldData* d = Data();
    if (!d || !WorldData::OnGrid(x, y) || !WorldData::OnGrid(lastPos.x, lastPos.y)) return false;
    if (z != lastPos.z || z < 1) return false;
    if (!IsPathItem(GroundAt({x, y}, z)) || !IsPathItem(GroundAt({lastPos.x, lastPos.y}, z))) return false;
    int& self = d->connections[U(x)][U(y)];
    int& prev = d->connections[U(lastPos.x)][U(lastPos.y)];
    const int dx = lastPos.x - x, dy = lastPos.y - y;
    if (dx == 1 && dy == 0) {
        self |= 1;
        prev |= 2;
    } else if (dx == -1 && dy == 0) {
        self |= 2;
        prev |= 1;
    } else if (dx == 0 && dy == 1) {
        self |= 8;
        prev |= 4;
    } else if (dx == 0 && dy == -1) {
        self |= 4;
        prev |= 8;
    } else {
        return false;
    }
    return true;
}

// Borrows lastPos to present each neighbour in turn as the previous cell, then puts it back so
// that a running stroke is not disturbed.
bool WPathTool::ConnectToType(int x, int y, int z) {
    const PathCell kept = lastPos;
    bool linked = false;
    const Vector2Int around[] = {{x, y + 1}, {x, y - 1}, {x - 1, y}, {x + 1, y}};
    for (const Vector2Int n : around) {
        if (!WorldData::OnGrid(n.x, n.y) || GroundAt(n, z) != ItemNumber()) continue;
        lastPos = {n.x, n.y, z};
        // The call stands first because with linked in front, the short circuit would skip the
        // remaining neighbours after the first success.
        linked = ConnectToPrevious(x, y, z) || linked;
    }
    lastPos = kept;
    return linked;
}

// ---- toppers ----------------------------------------------------------------------------------------

void WTopperTool::OnFirstTouch(Vector2Int) {
    WorldEditor* e = editor.get();
    placing = false;
    if (!e) return;
    const int i = HighestGround();
    // A column topped at layer 3 is refused, which keeps the redraw one layer above the topper
    // within layer 4.
    if (i < 0 || i == 3) return;
    layer = i + 1;
    e->SetGrid(i);
    placePos = e->touchPosG[U(i)];
    placing = true;
    PlaceBlock(placePos, layer);
}

void WTopperTool::OnDrag() {
    WorldEditor* e = editor.get();
    if (!e || !placing || layer < 1) return;
    PlaceBlock(e->touchPosG[U(layer - 1)], layer);
}

void WTopperTool::PlaceBlock(Vector2Int pos, int z) {
    WorldEditor* e = editor.get();
    WorldData* d = Data();
    const WorldItem* item = Item();
    if (!e || !d || !item || !WorldData::OnGrid(pos.x, pos.y) || z < 1) return;
    // The topper's own layer must be empty and the one below filled.
    if (d->Ground(pos.x, pos.y, z) >= 0 || d->Ground(pos.x, pos.y, z - 1) < 0) return;
    const int w = item->wallDirection;
    if (w < 0 || w >= WorldData::kTopperSlots) return;
    // Directions 1 to 3 need something to lean on at the same height: 1 above, 2 to the left, 3 to
    // the right. Direction 0 needs no neighbour.
    if (w == 3 && d->Ground(pos.x + 1, pos.y, z) < 0) return;
    if (w == 2 && d->Ground(pos.x - 1, pos.y, z) < 0) return;
    if (w == 1 && d->Ground(pos.x, pos.y + 1, z) < 0) return;
    Sound(kPlaceSound);
    d->toppers[U(pos.x)][U(pos.y)][U(w)] = item->number;
    Redraw5(pos, z);
    // The neighbours are also redrawn one layer higher, beyond what Redraw5 covers.
    e->PlaceTile(pos.x, pos.y + 1, z + 1);
    e->PlaceTile(pos.x, pos.y - 1, z + 1);
    e->PlaceTile(pos.x - 1, pos.y, z + 1);
    e->PlaceTile(pos.x + 1, pos.y, z + 1);
}

// ---- objects -------------------------------------------------------------------------------------------

void WObjectTool::OnFirstTouch(Vector2Int) {
    WorldEditor* e = editor.get();
    if (!e || !Item()) return;
    const int i = HighestGround();
    if (i < 0) return;
    layer = i + 1;
    e->SetGrid(i);
    placePos = e->touchPosG[U(i)];
    // PlaceObject takes this over only when it succeeds; otherwise it is freed when the function
    // ends.
    auto placement = std::make_unique<WorldPlacement>(ItemNumber(), layer);
    PlaceObject(placePos, layer, placement);
}

// Both kinds of object need ground on the layer below. An item bound to paths needs a path on its
// own layer, any other needs that layer empty. With overOccupant an object already in the cell
// does not count against it.
bool WObjectTool::CanPlace(Vector2Int pos, int z, const WorldPlacement& placement, bool overOccupant) const {
    if (!editor || !Data() || !WorldData::OnGrid(pos.x, pos.y) || z < 1 || z >= WorldData::kGroundLayers) return false;
    const WorldItem* item = placement.GetItem();
    if (!item) return false;
    const int there = GroundAt(pos, z);
    if (!item->onlyOnPath && there >= 0) return false;
    if (!IsGroundItem(GroundAt(pos, z - 1))) return false;
    if (item->onlyOnPath && !IsPathItem(there)) return false;
    return !IsStartCell(pos) && (overOccupant || !HasObject(pos));
}

// On success the caller's pointer is left empty; on refusal the caller still owns the placement.
// CanPlace has already ruled out a missing editor or missing data, so both are used unchecked
// below.
bool WObjectTool::PlaceObject(Vector2Int pos, int z, std::unique_ptr<WorldPlacement>& placement) {
    WorldEditor* e = editor.get();
    if (!placement || !CanPlace(pos, z, *placement, false)) return false;
    Sound(kPlaceSound);
    Data()->placements[U(pos.x)][U(pos.y)] = std::move(placement);
    e->PlaceTile(pos.x, pos.y, z);
    return true;
}

// ---- decorations ------------------------------------------------------------------------------------------

void WDecorationTool::OnFirstTouch(Vector2Int) {
    WorldEditor* e = editor.get();
    if (!e) return;
    const int i = HighestGround();
    if (i < 0) return;
    layer = i + 1;
    e->SetGrid(i);
    placePos = e->touchPosG[U(i)];
    PlaceBlock(placePos, layer);
}

void WDecorationTool::OnDrag() {
    WorldEditor* e = editor.get();
    if (!e || layer < 1) return;
    placePos = e->touchPosG[U(layer - 1)];
    PlaceBlock(placePos, layer);
}

void WDecorationTool::PlaceBlock(Vector2Int pos, int z) {
    WorldEditor* e = editor.get();
    WorldData* d = Data();
    if (!e || !d || !Item() || !WorldData::OnGrid(pos.x, pos.y) || z < 1 || z >= WorldData::kGroundLayers) return;
    if (GroundAt(pos, z) >= 0 || !IsGroundItem(GroundAt(pos, z - 1))) return;
    Sound(kPlaceSound);
    // Decorations share the ground array with blocks and paths, so one occupies its layer for them
    // too. Just its own tile is redrawn.
    Layer(*d, pos, z) = ItemNumber();
    e->PlaceTile(pos.x, pos.y, z);
}

// ---- eraser ------------------------------------------------------------------------------------------------

void WEraseTool::OnFirstTouch(Vector2Int pos) {
    WorldEditor* e = editor.get();
    const WorldData* d = Data();
    if (!e || !d || !WorldData::OnGrid(pos.x, pos.y)) return;
    // With the top ground on layer 2 this gives 3, and the touch is read on grid 2. Zero means
    // there is nothing to erase.
    layer = e->GetLayerAboveGround();
    if (layer == 0) return;
    objectMode = topperMode = false;
    touchLayer = layer - 1;
    if (HasObject(pos)) objectMode = true;
    const auto slots = d->Toppers(pos.x, pos.y);
    // The mode is settled here for the whole stroke, so a drag that began on toppers removes no
    // objects or ground. Toppers win over an object.
    if (slots[0] >= 0 || slots[1] >= 0 || slots[2] >= 0 || slots[3] >= 0) {
        topperMode = true;
        objectMode = false;
    }
    // Stays on the upper layer if a path or decoration lies there, so that goes first and the
    // ground needs another stroke.
    if (!objectMode && !topperMode && GroundAt(pos, layer) < 0) --layer;  // the ground itself
    e->SetGrid(touchLayer);
    Erase(pos);
}

void WEraseTool::OnDrag() {
    WorldEditor* e = editor.get();
    if (!e || touchLayer < 0 || touchLayer > 3) return;
    gridPos = e->touchPosG[U(touchLayer)];
    if (WorldData::OnGrid(gridPos.x, gridPos.y)) Erase(gridPos);
}

void WEraseTool::Erase(Vector2Int pos) {
    WorldEditor* e = editor.get();
    WorldData* d = Data();
    if (!e || !d || !WorldData::OnGrid(pos.x, pos.y)) return;
    const int x = pos.x, y = pos.y;
    if (objectMode) {
        const WorldPlacement* p = d->Placement(x, y);
        // Objects at another height than the first one are left alone during a drag.
        if (!p || p->posZ != layer) return;
        Sound(kEraseSound);
        // Despawned before the data is dropped; without a hub the data is still removed.
        if (WorldGame* hub = e->worldGame.get()) hub->DespawnWorldObject(Vector3Int{x, y, layer});
        d->placements[U(x)][U(y)].reset();
        return;
    }
    if (topperMode) {
        if (e->GetLayerAboveGround(x, y) != layer) return;
        auto& slots = d->toppers[U(x)][U(y)];
        for (int s = 0; s < WorldData::kTopperSlots; ++s) {
            if (slots[U(s)] < 0) continue;
            for (auto* maps : {&e->groundMaps, &e->groundMapsT})
                if (Tilemap* m = (*maps)[U(layer)].get()) m->SetTile({x, y, s}, nullptr);
            Sound(kEraseSound);
            slots[U(s)] = -1;
        }
        Redraw5(pos, layer);
        // Layer 4 is the highest, so above it there is nothing to redraw.
        if (layer <= 3) {
            e->PlaceTile(x, y + 1, layer + 1);
            e->PlaceTile(x, y - 1, layer + 1);
            e->PlaceTile(x - 1, y, layer + 1);
            e->PlaceTile(x + 1, y, layer + 1);
        }
        return;
    }
    const int z = layer;
    if (z < 0 || z >= WorldData::kGroundLayers || GroundAt(pos, z) < 0) return;
    // A column is taken down from the top: a layer with something above it stays, and so does a
    // cell with toppers or an object, which would otherwise hang in the air.
    if (z <= 3 && GroundAt(pos, z + 1) >= 0) return;
    const auto slots = d->Toppers(x, y);
    if (slots[0] >= 0 || slots[1] >= 0 || slots[2] >= 0 || slots[3] >= 0 || HasObject(pos)) return;
    Sound(kEraseSound);
    Layer(*d, pos, z) = -1;
    d->ClearConnections(x, y);
    Redraw5(pos, z);
    // Removing the lowest layer leaves the cell bare, so its fluid is worked out again.
    if (z == 0) e->UpdateFluid(x, y);
    if (z >= 1 && z <= 3)
        if (Tilemap* g = e->gridMaps[U(z)].get()) g->SetTile({x, y, 0}, nullptr);
    e->ClearShadow(x, y, z);
    e->UpdateShadow(x, y, z);
    // The removed block also affected shadows one layer down, on its own cell and those to the
    // right, below and diagonally between. For (4,4) on layer 2 these are (4,4), (5,4), (4,3) and
    // (5,3) on layer 1; each is cleared before it is rebuilt.
    for (const Vector2Int c : {Vector2Int{x, y}, Vector2Int{x + 1, y}, Vector2Int{x, y - 1}, Vector2Int{x + 1, y - 1}}) {
        e->ClearShadow(c.x, c.y, z - 1);
        e->UpdateShadow(c.x, c.y, z - 1);
    }
}
