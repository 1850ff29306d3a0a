// LevelEditor: the edit tile maps. Only the cells around the view are on the maps; ground
// and decoration are auto-tiled from their neighbours and the chosen piece is written
// back into the shape layer, so the stored level holds what it shows.
#include <algorithm>

#include "_Scripts/data/AssetCatalogue.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/editor/EditorObject.h"
#include "_Scripts/editor/LevelEditor.h"
#include "_Scripts/play/Game.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/tilemap/Tile.h"
#include "engine/tilemap/TileBase.h"
#include "engine/tilemap/Tilemap.h"

using namespace kvx;

namespace {

constexpr int kLayerObject = Item::kLayerObject;
// The gap between drawing at 4 and erasing beyond 6 means that scrolling back and forth by a cell
// or two does not erase and redraw the same edge. The clear margin must stay above the keep margin
// so that a full clear reaches kept cells.
constexpr int kDrawMargin = 4;   // cells drawn beyond the screen corners
constexpr int kKeepMargin = 6;   // drawn cells kept until they are this far out
constexpr int kClearMargin = 7;  // a whole clear reaches this far

Vector3Int C(int x, int y) { return {x, y, 0}; }

// Null means either an empty slot (a negative number) or a number with no item, so callers need
// one test for both.
const Item* KnownItem(int number) { return number >= 0 ? GameVar::GetItem(number) : nullptr; }

struct Rect {
    int x0, y0, x1, y1;  // inclusive; empty when x1 < x0 or y1 < y0
    bool Empty() const { return x1 < x0 || y1 < y0; }
    bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// A rectangle wholly outside the level comes out inverted and so counts as empty: x from -9 to -3
// becomes 0 to -3.
Rect Clip(Rect r) {
    return {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, LevelEditor::kSize - 1),
            std::min(r.y1, LevelEditor::kSize - 1)};
}

// Every cell of a that is not in b, row by row; rows that b covers only visit the parts
// left and right of it, so the cost follows the difference, not the rectangle.
template <class F>
void ForEachOutside(Rect a, Rect b, F&& f) {
    if (a.Empty()) return;
    for (int y = a.y0; y <= a.y1; ++y) {
        // With b empty or not reaching this row, the whole row is outside it.
        if (b.Empty() || y < b.y0 || y > b.y1) {
            for (int x = a.x0; x <= a.x1; ++x) f(x, y);
            continue;
        }
        // For a from 0 to 10 and b from 3 to 7 this visits 0 to 2 and the next loop 8 to 10. If b
        // lies wholly to one side, one loop takes the full row and the other nothing, so no cell
        // is visited twice.
        for (int x = a.x0; x <= std::min(a.x1, b.x0 - 1); ++x) f(x, y);
        for (int x = std::max(a.x0, b.x1 + 1); x <= a.x1; ++x) f(x, y);
    }
}

Rect Bounding(Rect a, Rect b) {
    // An empty rectangle must not take part: the marker (0, 0, -1, -1) would otherwise stretch the
    // result to the origin.
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

Rect Intersect(Rect a, Rect b) {
    // Rectangles that do not meet give an inverted result, which Empty() recognises.
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

} // namespace

// Builds each tile on first use and keeps it under its id. A later call may resize the cache, so
// copy the pointer if it has to outlive another call.
const std::shared_ptr<TileBase>& LevelEditor::TileOf(int tileId) {
    if (tileId < 0) return none_;
    const auto i = static_cast<std::size_t>(tileId);
    if (i >= tileCache_.size()) {
        tileCache_.resize(i + 1);
        tileCached_.resize(i + 1, false);
    }
    if (!tileCached_[i]) {
        // The separate flag also records a tile that came back null, so a failed id is not built
        // again for every cell.
        tileCached_[i] = true;
        tileCache_[i] = std::static_pointer_cast<TileBase>(AssetCatalogue::Tiles().MakeTile(tileId));
    }
    return tileCache_[i];
}

Tilemap* LevelEditor::MapFor(MapType type) const {
    switch (type) {
    case MapType::Back: return backMap.get();
    case MapType::Ice: return iceMap.get();
    case MapType::Icon: return iconMap.get();
    case MapType::Water:
    // Water and sand share one map, so a cell cannot show both.
    case MapType::Sand: return waterMap.get();
    case MapType::Lava: return lavaMap.get();
    case MapType::Semi: return semiMap.get();
    default: return frontMap.get();
    }
}

void LevelEditor::ColorTile(Tilemap& map, Vector2Int pos, int color) {
    const Vector3Int c = C(pos.x, pos.y);
    // Flags are cleared before the colour is set, and the lock for colour 0 is added last, so a
    // lock left from an earlier tile is gone when the new colour arrives.
    map.SetTileFlags(c, TileFlags::None);
    const Game* g = hub();
    // A colour index outside the palette, or no hub at all, falls back to white.
    if (g && color >= 0 && color < static_cast<int>(g->tileColors.size()))
        map.SetColor(c, g->tileColors[static_cast<std::size_t>(color)]);
    else map.SetColor(c, Color::white());
    if (color == 0) map.AddTileFlags(c, TileFlags::LockColor);
}

void LevelEditor::RotateTile(Tilemap& map, Vector2Int pos, float rotation) {
    // Callers pass quarter turns times -90, so a stored 1 turns the tile clockwise by 90 degrees
    // and 3 gives -270.
    map.SetTransformMatrix(C(pos.x, pos.y), Matrix4x4::Rotate(Quaternion::Euler(0, 0, rotation)));
}

// ---- one cell ----------------------------------------------------------------------------

void LevelEditor::SetMapTile(int xPos, int yPos) {
    if (!InGridBounds(xPos, yPos) || !levelData) return;
    // Cells are indexed column by column: with 250 cells a side, (2, 5) is 2 * 250 + 5 = 505. Code
    // that reads or writes rendered has to use the same order.
    const std::size_t r = static_cast<std::size_t>(xPos) * kSize + static_cast<std::size_t>(yPos);
    if (rendered[r]) return;
    // Empty cells are marked too. To draw a cell again its mark must first be dropped, as
    // RefreshTile does.
    rendered[r] = true;
    // The tile layers come before the placement lookup because PlaceTile can turn an object number
    // in the cell into a placement, which is then drawn in the same pass.
    PlaceTile(xPos, yPos, 0);
    PlaceTile(xPos, yPos, 3);
    if (const Placement* p = levelData->Placement(xPos, yPos)) {
        const Item* it = KnownItem(p->type);
        // A placement with modifiers needs an editor object even if its item has a tile; one
        // without modifiers is drawn as a plain tile where possible. The position check prevents a
        // second object for the same cell.
        if (!p->Modifiers().empty()) {
            if (!editorObjectPos.contains(CellKey({xPos, yPos}))) PlaceObject({xPos, yPos}, *p);
        } else if (it && it->tile >= 0) {
            if (Tilemap* m = frontMap.get(); m && TileOf(it->tile)) {
                m->SetTile(C(xPos, yPos), TileOf(it->tile));
                RotateTile(*m, {xPos, yPos}, static_cast<float>(p->rotation) * -90.0f);
                ColorTile(*m, {xPos, yPos}, p->color);
            }
        } else if (!editorObjectPos.contains(CellKey({xPos, yPos}))) {
            PlaceObject({xPos, yPos}, *p);
        }
    }
    if (const std::vector<std::uint32_t>* keys = platformData.GetPlatforms(xPos, yPos))
        for (const std::uint32_t packed : *keys) {
            // A platform already marked as rendered is skipped, so cells that share one do not
            // draw it again.
            if (platformData.IsPlatformRendered(packed)) continue;
            const std::array<int, 4>& c = PlatformData::GetCoords4(packed);
            const std::string key = PlatformKey({c[0], c[1]}, {c[2], c[3]});
            if (const Placement* record = levelData->platforms.Find(key)) DrawPlatform(key, *record);
        }
    PlaceIcon(xPos, yPos);
    RefreshFluid({xPos, yPos});
}

void LevelEditor::PlaceTile(int xPos, int yPos, int offset) {
    // The caller must have checked bounds and levelData. Offset 0 is the main layer and 3 the back
    // layer; each holds an item number, a shape and a colour in that order.
    int* cell = levelData->Cell(xPos, yPos);
    const int a = cell[offset];
    if (a < 0) return;
    // An object number does not stay in the cell: the slot is emptied and a default placement
    // takes over, which SetMapTile draws next.
    if (a == kLayerObject) {
        cell[offset] = -1;
        if (const Item* it = KnownItem(kLayerObject))
            levelData->SetPlacement(xPos, yPos, std::make_unique<Placement>(it->GetDefaultPlacement()));
        return;
    }
    const Item* it = KnownItem(a);
    if (!it) return;  // an unknown item keeps its data and shows nothing
    Tilemap* map = offset == 0 ? MapFor(it->specialMap) : backMap.get();
    if (!map) return;
    // For ground, slopes and decoration the shape is an index into the tile set; for blocks it is
    // a number of quarter turns.
    const int shape = cell[offset + 1];
    const int color = cell[offset + 2];
    std::shared_ptr<TileBase> tile;
    float rotation = 0;
    switch (it->itemType) {
    case ItemType::Ground:
    case ItemType::Slope:
    case ItemType::Decoration:
        if (shape >= 0 && shape < static_cast<int>(it->tileSet.tiles.size()))
            tile = TileOf(it->tileSet.tiles[static_cast<std::size_t>(shape)]);
        break;
    case ItemType::Block:
        // Items with evenOdd alternate by row: row 4 uses fullTM and row 5 fullMM.
        tile = it->evenOdd ? TileOf((yPos & 1) ? it->tileSet.fullMM : it->tileSet.fullTM) : TileOf(it->tile);
        rotation = static_cast<float>(shape) * -90.0f;
        break;
    default: return;
    }
    if (!tile) return;
    map->SetTile(C(xPos, yPos), tile);
    RotateTile(*map, {xPos, yPos}, rotation);
    ColorTile(*map, {xPos, yPos}, color);
}

void LevelEditor::PlaceIcon(int xPos, int yPos) {
    // Slot 6 holds the icon's number and slot 7 its quarter turns.
    const int icon = levelData->Block(xPos, yPos, 6);
    const Item* it = KnownItem(icon);
    Tilemap* map = iconMap.get();
    if (!it || !map || !TileOf(it->tile)) return;
    map->SetTile(C(xPos, yPos), TileOf(it->tile));
    RotateTile(*map, {xPos, yPos}, static_cast<float>(levelData->Block(xPos, yPos, 7)) * -90.0f);
}

bool LevelEditor::RefreshFluid(Vector2Int pos) {
    if (!InGridBounds(pos.x, pos.y) || !levelData) return false;
    const int f = levelData->Block(pos.x, pos.y, 8);
    const Item* it = KnownItem(f);
    if (!it) return false;
    const bool lava = it->specialMap == MapType::Lava;
    Tilemap* map = lava ? lavaMap.get() : waterMap.get();
    Tilemap* other = lava ? waterMap.get() : lavaMap.get();
    // A cell with the same fluid above it shows the body piece, otherwise the surface piece. A
    // change in one cell can therefore alter the cell below it.
    const bool body = levelData->Block(pos.x, pos.y + 1, 8) == f;
    const std::shared_ptr<TileBase>& tile = TileOf(body ? it->tileSet.fullMM : it->tileSet.fullTM);
    // The other fluid map is cleared so that a cell changed from water to lava does not show both.
    if (other) other->SetTile(C(pos.x, pos.y), nullptr);
    if (!map) return false;
    // The comparison must come before SetTile; afterwards the old tile could no longer be told
    // from the new one.
    const bool changed = map->PeekTile(C(pos.x, pos.y)) != tile.get();
    map->SetTile(C(pos.x, pos.y), tile);
    return changed;
}

// ---- auto-tiling -------------------------------------------------------------------------

std::array<int, 4> LevelEditor::AdjacentTypes(int xPos, int yPos, int offset) const {
    // The order is up, down, left, right. AdjacentShapes and AdjacentColors use the same order,
    // and GetEdges receives the three arrays together, so change all of them or none.
    const Vector2Int n[4] = {{xPos, yPos + 1}, {xPos, yPos - 1}, {xPos - 1, yPos}, {xPos + 1, yPos}};
    std::array<int, 4> out{};
    for (int i = 0; i < 4; ++i) {
        const Vector2Int c = n[i];
        if (!InGridBounds(c.x, c.y)) {
            out[static_cast<std::size_t>(i)] = -1;
            continue;
        }
        // On the main layer a placement takes precedence over the number stored in the cell.
        const Placement* p = offset == 0 ? levelData->Placement(c.x, c.y) : nullptr;
        out[static_cast<std::size_t>(i)] = p ? p->type : levelData->Block(c.x, c.y, offset);
    }
    return out;
}

std::array<int, 4> LevelEditor::AdjacentShapes(int xPos, int yPos, int offset) const {
    const Vector2Int n[4] = {{xPos, yPos + 1}, {xPos, yPos - 1}, {xPos - 1, yPos}, {xPos + 1, yPos}};
    std::array<int, 4> out{};
    for (int i = 0; i < 4; ++i)
        out[static_cast<std::size_t>(i)] =
            InGridBounds(n[i].x, n[i].y) ? TileSet::GetShape(levelData->Block(n[i].x, n[i].y, offset + 1)) : 0;
    return out;
}

std::array<int, 4> LevelEditor::AdjacentColors(int xPos, int yPos, int offset) const {
    const Vector2Int n[4] = {{xPos, yPos + 1}, {xPos, yPos - 1}, {xPos - 1, yPos}, {xPos + 1, yPos}};
    std::array<int, 4> out{};
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = levelData->Block(n[i].x, n[i].y, offset + 2);
    return out;
}

void LevelEditor::RefreshGround(int xPos, int yPos, int offset) {
    if (!InGridBounds(xPos, yPos) || !levelData) return;
    int* cell = levelData->Cell(xPos, yPos);
    const Item* it = KnownItem(cell[offset]);
    if (!it || (it->itemType != ItemType::Ground && it->itemType != ItemType::Decoration)) return;
    // Stored pieces above 15 are left as they are; automatic tiling replaces those up to 15.
    if (cell[offset + 1] > 15) return;
    const int edges = it->tileSet.GetEdges(AdjacentTypes(xPos, yPos, offset), AdjacentShapes(xPos, yPos, offset),
                                           AdjacentColors(xPos, yPos, offset), cell[offset + 2]);
    const int piece = it->tileSet.GetTileFull(edges);
    // The piece is stored before the rendered test, so cells outside the view also keep the right
    // shape and appear correctly when scrolled in.
    cell[offset + 1] = piece;
    if (!rendered[static_cast<std::size_t>(xPos) * kSize + static_cast<std::size_t>(yPos)]) return;
    Tilemap* map = offset == 3 ? backMap.get() : MapFor(it->specialMap);
    if (!map || piece < 0 || piece >= static_cast<int>(it->tileSet.tiles.size())) return;
    map->SetTile(C(xPos, yPos), TileOf(it->tileSet.tiles[static_cast<std::size_t>(piece)]));
    ColorTile(*map, {xPos, yPos}, cell[offset + 2]);
}

void LevelEditor::RefreshSlope(int xPos, int yPos, int offset) {
    if (!InGridBounds(xPos, yPos) || !levelData || !toolPlacement) return;
    int* cell = levelData->Cell(xPos, yPos);
    const int a = cell[offset];
    const Item* it = KnownItem(a);
    // Applies when the tool's item number is one above the ground's, such as tool 13 over ground
    // 12, and both have the same colour. Other cells keep their piece.
    if (!it || toolPlacement->type != a + 1 || it->itemType != ItemType::Ground || cell[offset + 1] > 15 ||
        cell[offset + 2] != toolPlacement->color)
        return;
    const int edges = it->tileSet.GetEdges(AdjacentTypes(xPos, yPos, offset), AdjacentShapes(xPos, yPos, offset),
                                           AdjacentColors(xPos, yPos, offset), cell[offset + 2]);
    const int piece = it->tileSet.GetTileSlope(edges);
    cell[offset + 1] = piece;
    Tilemap* map = offset == 3 ? backMap.get() : frontMap.get();
    if (!map || piece < 0 || piece >= static_cast<int>(it->tileSet.tiles.size())) return;
    map->SetTile(C(xPos, yPos), TileOf(it->tileSet.tiles[static_cast<std::size_t>(piece)]));
    ColorTile(*map, {xPos, yPos}, cell[offset + 2]);
}

// ---- erasing and redrawing ---------------------------------------------------------------

void LevelEditor::Erase(int xPos, int yPos, bool clearData) {
    if (!InGridBounds(xPos, yPos)) return;
    for (Tilemap* m : {frontMap.get(), backMap.get(), iconMap.get(), iceMap.get(), semiMap.get(), waterMap.get(),
                       lavaMap.get()})
        if (m) m->SetTile(C(xPos, yPos), nullptr);
    // Without clearData the maps alone are emptied. The rendered mark is not touched in either
    // case, so callers that want the cell drawn again reset it.
    if (!clearData || !levelData) return;
    int* cell = levelData->Cell(xPos, yPos);
    // Empty item slots hold -1, because 0 is a valid item number; shape, colour and rotation slots
    // go back to 0.
    cell[0] = cell[3] = cell[6] = cell[8] = -1;
    cell[1] = cell[2] = cell[4] = cell[5] = cell[7] = 0;
    // The neighbours are retiled after the slots are cleared, since their edges are computed from
    // this cell's data.
    for (int offset : {0, 3}) {
        RefreshGround(xPos, yPos - 1, offset);
        RefreshGround(xPos, yPos + 1, offset);
        RefreshGround(xPos - 1, yPos, offset);
        RefreshGround(xPos + 1, yPos, offset);
    }
    RefreshFluid({xPos, yPos + 1});
    RefreshFluid({xPos, yPos - 1});
    RefreshFluid({xPos - 1, yPos});
    RefreshFluid({xPos + 1, yPos});
}

void LevelEditor::RefreshTile(Vector2Int pos) {
    if (!InGridBounds(pos.x, pos.y)) return;
    Erase(pos.x, pos.y, false);
    // The mark has to be dropped before SetMapTile, which returns at once for a rendered cell.
    rendered[static_cast<std::size_t>(pos.x) * kSize + static_cast<std::size_t>(pos.y)] = false;
    SetMapTile(pos.x, pos.y);
    // This cell's own piece and those of its four neighbours depend on each other's types, so all
    // five are computed again on both layers.
    for (int offset : {0, 3}) {
        RefreshGround(pos.x, pos.y, offset);
        RefreshGround(pos.x, pos.y + 1, offset);
        RefreshGround(pos.x, pos.y - 1, offset);
        RefreshGround(pos.x - 1, pos.y, offset);
        RefreshGround(pos.x + 1, pos.y, offset);
    }
}

void LevelEditor::DrawRect(int x0, int y0, int x1, int y1) {
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y) SetMapTile(x, y);
}

void LevelEditor::EraseRect(int x0, int y0, int x1, int y1) {
    // Clipping is needed here because rendered is indexed directly; DrawRect can do without it, as
    // SetMapTile checks each cell.
    const Rect r = Clip({x0, y0, x1, y1});
    for (int x = r.x0; x <= r.x1; ++x)
        for (int y = r.y0; y <= r.y1; ++y) {
            const std::size_t i = static_cast<std::size_t>(x) * kSize + static_cast<std::size_t>(y);
            if (!rendered[i]) continue;
            Erase(x, y, false);
            rendered[i] = false;
        }
}

void LevelEditor::RemoveAllEditorObjects() {
    for (auto& h : editorObjects)
        if (::EditorObject* o = h.get()) {
            // The object is marked dead before Destroy, while it certainly still exists.
            o->dead = true;
            Destroy(&o->gameObject());
        }
    editorObjects.clear();
    // The position index has to be emptied along with the list: SetMapTile creates no object for a
    // cell still found in it.
    editorObjectPos.clear();
    for (auto& [key, h] : platformProxies)
        if (::EditorObject* o = h.get()) {
            o->dead = true;
            Destroy(&o->gameObject());
        }
    platformProxies.clear();
    // Without this, platforms would count as drawn and SetMapTile would skip them although their
    // proxies are gone.
    platformData.platformRendered.clear();
}

void LevelEditor::ClearScreen() {
    UpdateScreenCorners();
    // After a jump or a zoom the drawn cells may lie far from the present view, so the area
    // cleared covers both the old window and the new one.
    const Rect around = Bounding(
        Rect{drawnMin.x, drawnMin.y, drawnMax.x, drawnMax.y},
        Rect{bottomLeft.x - kClearMargin, bottomLeft.y - kClearMargin, topRight.x + kClearMargin, topRight.y + kClearMargin});
    EraseRect(around.x0, around.y0, around.x1, around.y1);
    RemoveAllEditorObjects();
    // Both records become empty rectangles, so the next UpdateDrawnWindow treats its whole window
    // as new.
    drawnMin = {0, 0};
    drawnMax = {-1, -1};
    lastDrawn_ = {0, 0, -1, -1};
}

void LevelEditor::RenderFullScreen() {
    ClearScreen();
    UpdateDrawnWindow();
}

// Erases what has moved too far out and draws what has come in, so a small scroll costs a few rows
// or columns. With the right corner at 20, cells are drawn to column 24; moving it to 18 keeps
// them all, since the keep limit is 24, and moving it to 17 erases column 24.
void LevelEditor::UpdateDrawnWindow() {
    if (!levelData) return;
    UpdateScreenCorners();
    const Rect window = Clip({bottomLeft.x - kDrawMargin, bottomLeft.y - kDrawMargin, topRight.x + kDrawMargin,
                              topRight.y + kDrawMargin});
    const Rect keep = Clip({bottomLeft.x - kKeepMargin, bottomLeft.y - kKeepMargin, topRight.x + kKeepMargin,
                            topRight.y + kKeepMargin});
    const Rect drawn{drawnMin.x, drawnMin.y, drawnMax.x, drawnMax.y};
    const Rect last{lastDrawn_[0], lastDrawn_[1], lastDrawn_[2], lastDrawn_[3]};
    // Cells that left the kept margin go, with their proxies; a jump of any size
    // reaches every drawn cell because `drawn` bounds them all.
    ForEachOutside(drawn, keep, [&](int x, int y) {
        const std::size_t i = static_cast<std::size_t>(x) * kSize + static_cast<std::size_t>(y);
        if (!rendered[i]) return;
        Erase(x, y, false);
        rendered[i] = false;
        EraseProxyAt({x, y});
    });
    // Cells of the last window can be left out: any that are still in the new window also lie
    // inside the keep margin, so the pass above did not erase them.
    ForEachOutside(window, last, [&](int x, int y) { SetMapTile(x, y); });
    // The bounding box may take in cells that were never drawn, which is harmless because erasing
    // tests rendered. It must not leave out a drawn cell, as that one would stay on the maps.
    const Rect now = Bounding(Intersect(drawn, keep), window);
    drawnMin = {now.x0, now.y0};
    drawnMax = {now.x1, now.y1};
    lastDrawn_ = {window.x0, window.y0, window.x1, window.y1};
}

void LevelEditor::EraseProxyAt(Vector2Int cell) {
    auto it = editorObjectPos.find(CellKey(cell));
    if (it == editorObjectPos.end()) return;
    if (::EditorObject* o = it->second.get()) {
        o->dead = true;
        Destroy(&o->gameObject());
        // Handles whose object no longer exists are removed in the same pass.
        std::erase_if(editorObjects, [&](const Handle<::EditorObject>& h) { return h.get() == o || !h.get(); });
    }
    // The entry goes even if its object was already gone; otherwise SetMapTile would find it and
    // create no new object when the cell returns to view.
    editorObjectPos.erase(it);
}
