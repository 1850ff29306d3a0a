// LevelEditor: choosing a tool, the placing tools with their occupancy rules, proxies by
// cell, and undo.
#include <algorithm>
#include <array>
#include <cmath>

#include "_Scripts/data/AssetCatalogue.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/editor/EditMenu.h"
#include "_Scripts/editor/EditorObject.h"
#include "_Scripts/editor/EditorSpeaker.h"
#include "_Scripts/editor/LevelEditor.h"
#include "_Scripts/editor/Undo.h"
#include "_Scripts/play/Game.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Font.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/tilemap/Tile.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/ui/Text.h"

using namespace kvx;

namespace {
Vector3Int C(Vector2Int p) { return {p.x, p.y, 0}; }
// A negative number marks an empty slot, so it gives null without asking the catalogue. Callers
// test the result for null before they read the item.
const Item* KnownItem(int number) { return number >= 0 ? GameVar::GetItem(number) : nullptr; }
} // namespace

// ---- choosing ------------------------------------------------------------------------------

void LevelEditor::SetTool(const std::string& newTool, const Placement* placement) {
    Sound(18);
    // Pressing Erase or Edit Objects while it is already the tool means going back. The open menu
    // is left alone in that case and closed in the others.
    const bool toggledBack = (newTool == kErase && tool == kErase) || (newTool == kEditObjects && tool == kEditObjects);
    if (!toggledBack)
        if (::EditMenu* m = editMenu.get()) m->CloseMenu();
    // Copies are taken before the members change, because a caller may pass a reference to tool or
    // lastTool, or a pointer into the current placement, and the assignments below would alter it
    // halfway.
    std::string next = newTool;
    std::optional<Placement> nextPlacement = placement ? std::optional<Placement>(*placement) : std::nullopt;
    const bool back = (newTool == kErase && tool == kErase) || (newTool == kEditObjects && tool == kEditObjects);
    if (back) {
        // The previous painting tool returns together with its placement. With tool "12", a first
        // press of Erase stores "12" in lastTool, and a second press restores it.
        tool = lastTool;
        toolPlacement = toolPlacementL;
    } else {
        // Erase and Edit Objects are not remembered. Going from "12" to Erase to Edit Objects
        // keeps "12" in lastTool, so leaving by a second press lands on a tool that places
        // something.
        if (tool != kErase && tool != kEditObjects) {
            lastTool = tool;
            toolPlacementL = toolPlacement;
        }
        tool = next;
        toolPlacement = std::move(nextPlacement);
    }
    if (Text* t = toolText.get()) {
        // The label shows the item's type name when the placement leads to a known item, and
        // otherwise the tool string itself, as for Erase.
        const Item* it = toolPlacement ? KnownItem(toolPlacement->type) : nullptr;
        t->SetText(it ? it->GetType() : tool);
    }
}

void LevelEditor::SelectItem(int number) {
    // An unknown number leaves the current tool as it was.
    const Item* it = KnownItem(number);
    if (!it) return;
    const Placement p = it->GetDefaultPlacement();
    // The tool is chosen by number here, not through a palette button, so the link to the last
    // button is dropped before the switch.
    toolButton.reset();
    SetTool(std::to_string(number), &p);
}

// ---- occupancy -----------------------------------------------------------------------------

bool LevelEditor::IsTileFilled(Vector2Int pos) const {
    // A cell outside the grid, or a missing level, counts as not filled. Callers that go on to
    // write a cell must check the bounds themselves.
    if (!InGridBounds(pos.x, pos.y) || !levelData) return false;
    // The data decides, not the maps: a cell off the drawn window, or one whose item
    // draws nothing, is filled all the same.
    if (!fore) return levelData->Block(pos.x, pos.y, 3) >= 0;
    // The front has two kinds of content, an item number in slot 0 and a placed object kept apart
    // from it. Either one fills the cell.
    return levelData->Block(pos.x, pos.y, 0) >= 0 || levelData->Placement(pos.x, pos.y) != nullptr;
}

// Tests a rectangle of offsets around pos after turning it by rot quarter turns, and stops at the
// first filled cell.
bool LevelEditor::IsTileFilled(Vector2Int pos, int rot, Vector2Int lower, Vector2Int upper) const {
    for (int x = lower.x; x <= upper.x; ++x)
        for (int y = lower.y; y <= upper.y; ++y) {
            Vector2Int o{x, y};
            // One pass turns the offset clockwise by 90 degrees: (0, 2) becomes (2, 0), then (0,
            // -2). Masking with 3 keeps the number of turns between 0 and 3, so rot 5 turns once.
            for (int r = 0; r < (rot & 3); ++r) o = {o.y, -o.x};
            if (IsTileFilled(pos + o)) return true;
        }
    return false;
}

// Stricter than IsTileFilled on the front, since fluid in slot 8 counts as well. On the background
// both give the same answer.
bool LevelEditor::IsTileOccupied(Vector2Int pos) const {
    if (!InGridBounds(pos.x, pos.y) || !levelData) return false;
    if (!fore) return levelData->Block(pos.x, pos.y, 3) >= 0;
    return IsTileFilled(pos) || levelData->Block(pos.x, pos.y, 8) >= 0;
}

// True as soon as one cell of the unrotated rectangle is occupied. Cells beyond the grid do not
// count, and an empty rectangle gives false.
bool LevelEditor::IsTileOccupied(Vector2Int pos, Vector2Int lower, Vector2Int upper) const {
    for (int x = lower.x; x <= upper.x; ++x)
        for (int y = lower.y; y <= upper.y; ++y)
            if (IsTileOccupied(pos + Vector2Int{x, y})) return true;
    return false;
}

// Tells whether an object may stand on a front cell, which can hold scenery as long as nothing
// there collides. Unlike IsTileFilled, a cell outside the grid is refused, so a footprint hanging
// over the edge does not fit.
bool LevelEditor::TileHasSpace(Vector2Int pos) const {
    if (!InGridBounds(pos.x, pos.y) || !levelData) return false;
    if (levelData->Placement(pos.x, pos.y)) return false;
    const int front = levelData->Block(pos.x, pos.y, 0);
    const Item* it = KnownItem(front);
    // This test must precede the null check below: an empty cell also has no item, but it is free,
    // while an unknown number is not.
    if (front < 0) return true;
    if (!it) return false;  // unknown content is kept, never built over
    // An item with a play object takes the cell for itself.
    if (!it->playObject.empty()) return false;
    // Blocks and ground collide; decoration and the start block do not.
    if (it->itemType == ItemType::Decoration || front == Item::kStartBlock) return true;
    if (it->itemType == ItemType::Ground || it->itemType == ItemType::Slope || it->itemType == ItemType::Block) {
        // An item without a tile of its own is judged by the middle piece of its tile set. The
        // cell is free when that tile has no collider; a tile that cannot be made counts as solid.
        const std::shared_ptr<Tile> t = AssetCatalogue::Tiles().MakeTile(it->tile >= 0 ? it->tile : it->tileSet.fullMM);
        return t && t->colliderType == TileColliderType::None;
    }
    return true;
}

// The whole footprint must have space, so one blocked cell or one cell outside the grid refuses
// it.
bool LevelEditor::TileHasSpace(Vector2Int pos, Vector2Int lower, Vector2Int upper) const {
    for (int x = lower.x; x <= upper.x; ++x)
        for (int y = lower.y; y <= upper.y; ++y)
            if (!TileHasSpace(pos + Vector2Int{x, y})) return false;
    return true;
}

GameObject* LevelEditor::GetObject(Vector2 screenPos) const {
    // Colliders follow their objects only when synced; a sync walks every body, so it
    // runs only after the grid or a proxy moved.
    if (physicsDirty_) {
        // The flag is cleared after the sync, so repeated pointer tests in one frame do not walk
        // the bodies again. Code that moves or adds a collider must set physicsDirty_, or the
        // query answers for the old positions.
        Physics::SyncTransforms();
        physicsDirty_ = false;
    }
    // At most eight colliders are looked at; the first acceptable one is returned, without sorting
    // by depth.
    std::array<Collider*, 8> hits{};
    ContactFilter filter;
    filter.SetLayerMask(mapMask);
    const int n = Physics::OverlapPoint(ScreenToWorld(screenPos), filter, hits);
    const ::EditorObject* dragged = grabObject.get();
    for (int i = 0; i < n; ++i) {
        // A removed proxy lives until the end of the frame, and the dragged one sits
        // under the pointer: neither is what the pointer is on.
        const ::EditorObject* proxy = hits[static_cast<std::size_t>(i)]->GetComponentInParent<::EditorObject>();
        // A hit with no proxy above it is still accepted, so the result can be an object that is
        // not an editor proxy.
        if (proxy && (proxy->dead || proxy == dragged)) continue;
        return &hits[static_cast<std::size_t>(i)]->gameObject();
    }
    return nullptr;
}

::EditorObject* LevelEditor::GetProxy(Vector2 screenPos) const {
    // The search goes upwards from the collider, because the collider may sit on a child of the
    // proxy. Null means either no hit or a hit that belongs to no proxy.
    GameObject* hit = GetObject(screenPos);
    return hit ? hit->GetComponentInParent<::EditorObject>() : nullptr;
}

bool LevelEditor::ObjectUnderPointer() const { return GetObject(touchPos) != nullptr; }

int LevelEditor::GetWallRotation(Vector2Int pos) const {
    const int offset = fore ? 0 : 3;
    // The index is the rotation in clockwise quarter turns that puts the item's foot on that
    // neighbour: 0 below, 1 left, 2 above, 3 right. Reordering the array would turn items away
    // from their wall.
    const Vector2Int n[4] = {{pos.x, pos.y - 1}, {pos.x - 1, pos.y}, {pos.x, pos.y + 1}, {pos.x + 1, pos.y}};
    bool offered[4] = {};
    for (int d = 0; d < 4; ++d) {
        // On the front a neighbour's placed object counts as its item, as in auto-tiling.
        const Placement* placed = fore ? levelData->Placement(n[d].x, n[d].y) : nullptr;
        const Item* it = KnownItem(placed ? placed->type : levelData->Block(n[d].x, n[d].y, offset));
        offered[d] = it && it->stickTo;
    }
    // The side used last wins while it still offers a hold, so a row dragged past a corner keeps
    // its facing. With holds below and left, lastStick 1 gives 1, but lastStick 2 falls through to
    // the order below and gives 0.
    if (lastStick >= 0 && lastStick < 4 && offered[lastStick]) return lastStick;
    // Floor first, then ceiling, left and right. With nothing to hold on to, the item stands
    // upright at 0.
    for (int d : {0, 2, 1, 3})
        if (offered[d]) return d;
    return 0;
}

// Turns an arrow along the drag, from the last arrow's cell to pos: 0 up, 1 right, 2 down, 3 left.
// The result 0 is ambiguous, so nextTo tells the caller whether the last arrow really is a direct
// neighbour.
int LevelEditor::GetArrowRotation(Vector2Int pos) {
    nextTo = false;
    if (firstTouchFrame) return 0;
    const Vector2Int l = lastArrowPos;
    nextTo = true;
    // With the last arrow at (4, 7) and pos (5, 7), the last test matches and gives 1, to the
    // right. A diagonal or a jump matches none, and nextTo goes back to false.
    if (l == Vector2Int{pos.x, pos.y - 1}) return 0;
    if (l == Vector2Int{pos.x, pos.y + 1}) return 2;
    if (l == Vector2Int{pos.x + 1, pos.y}) return 3;
    if (l == Vector2Int{pos.x - 1, pos.y}) return 1;
    nextTo = false;
    return 0;
}

// ---- dispatch ------------------------------------------------------------------------------

void LevelEditor::UseTool() {
    // Erase and Edit Objects are set without a placement, so they end here.
    if (!toolPlacement || !levelData) return;
    const Item* it = KnownItem(toolPlacement->type);
    if (!it) return;
    ++autoChanges;
    // Raises the autosave timer to at least half a second, so a save does not fall into the middle
    // of a stroke. A longer wait is kept.
    if (autoSaveTime < 0.5f) autoSaveTime = 0.5f;
    const Vector2Int p = GetGridedPos(ScreenToWorld(touchPos));
    // The cell under the pointer is stored before any tool writes to it. Tools that change a
    // further cell must store that one themselves, as BlockTool and DoorTool do.
    if (::Undo* u = undo.get()) u->StoreData(*levelData, p.x, p.y);
    switch (it->itemType) {
    case ItemType::Ground:
    case ItemType::Decoration: GroundTool(); break;
    case ItemType::Slope: SlopeTool(); break;
    case ItemType::Block:
    case ItemType::Icon: BlockTool(); break;
    case ItemType::Object:
    case ItemType::Enemy: ObjectTool(); break;
    case ItemType::Fluid: FluidTool(); break;
    case ItemType::Platform:
        // The camera-lock zone is placed on its cell like an object; its rectangle record
        // follows the placement.
        if (it->number == Item::kCameraLock) {
            ObjectTool();
            break;
        }
        // Platforms live in a list outside the cells and need their own undo copy, taken while
        // usedTool is still false and therefore before the stroke's first change.
        if (!usedTool)
            if (::Undo* u = undo.get()) u->StorePlatforms(*levelData);
        PlatformTool();
        break;
    }
}

void LevelEditor::GroundTool() {
    const Vector2Int p = GetGridedPos(ScreenToWorld(touchPos));
    if (!InGridBounds(p.x, p.y)) return;
    const Item& it = *KnownItem(toolPlacement->type);
    // A cell keeps item, shape or rotation, and colour in slots 0 to 2 for the front and 3 to 5
    // for the background. Slots 6 and 7 hold an icon and its rotation, and slot 8 the fluid.
    const int offset = fore ? 0 : 3;
    int* cell = levelData->Cell(p.x, p.y);
    // A filled cell is refused, except where IsSlope recognises a slope of this same ground, which
    // may be painted back to a full piece.
    if (IsTileFilled(p) && !it.IsSlope(cell[offset], cell[offset + 1])) return;
    if (ObjectUnderPointer()) return;
    const int color = toolPlacement->color;
    // The neighbours' types, shapes and colours give the edge pattern, and the pattern picks the
    // index of the piece in the tile set. The index, not the tile, is what the cell stores.
    const int edges = it.tileSet.GetEdges(AdjacentTypes(p.x, p.y, offset), AdjacentShapes(p.x, p.y, offset),
                                          AdjacentColors(p.x, p.y, offset), color);
    const int piece = it.tileSet.GetTileFull(edges);
    // Compared before the cell is overwritten, so that holding the pointer on a finished cell
    // makes no sound and does not mark the level as edited.
    const bool same = cell[offset] == it.number && cell[offset + 1] == piece && cell[offset + 2] == color;
    cell[offset] = it.number;
    cell[offset + 1] = piece;
    cell[offset + 2] = color;
    if (!same) {
        Sound(31);
        usedTool = true;
        MarkEdited();
    }
    Tilemap* map = fore ? MapFor(it.specialMap) : backMap.get();
    // A piece outside the tile set leaves the data written but draws nothing.
    if (map && piece >= 0 && piece < static_cast<int>(it.tileSet.tiles.size())) {
        map->SetTile(C(p), TileOf(it.tileSet.tiles[static_cast<std::size_t>(piece)]));
        RotateTile(*map, p, 0);
        ColorTile(*map, p, color);
    }
    // The neighbours' edges depend on this cell, so they are recomputed after it is written.
    // Refreshing earlier would fit them to the old content.
    RefreshGround(p.x, p.y + 1, offset);
    RefreshGround(p.x, p.y - 1, offset);
    RefreshGround(p.x - 1, p.y, offset);
    RefreshGround(p.x + 1, p.y, offset);
}

void LevelEditor::SlopeTool() {
    const Vector2Int p = GetGridedPos(ScreenToWorld(touchPos));
    if (!InGridBounds(p.x, p.y)) return;
    // A slope item works on the ground numbered directly before it. Tool 12 reads the tile set of
    // item 11 and writes 11 into the cell, with the slope kept in the shape slot.
    const Item* g = KnownItem(toolPlacement->type - 1);
    if (!g) return;
    const int offset = fore ? 0 : 3;
    const int color = toolPlacement->color;
    int* cell = levelData->Cell(p.x, p.y);
    const bool filled = IsTileFilled(p);
    const bool corner = g->IsCorner(cell[offset], cell[offset + 1]) && cell[offset + 2] == color;
    // A filled cell is reshaped if it is a corner of this ground in the same colour. Otherwise it
    // depends on the shape written last, which has to lie in 0 to 15.
    if (filled && !corner && (lastShape < 0 || lastShape > 15)) return;
    // Existing content must be this ground or its slope item in the same colour, so that a slope
    // does not replace foreign blocks.
    if (cell[offset] >= 0 && ((cell[offset] != g->number && cell[offset] != g->number + 1) || cell[offset + 2] != color))
        return;
    if (ObjectUnderPointer()) return;
    const int edges = g->tileSet.GetEdges(AdjacentTypes(p.x, p.y, offset), AdjacentShapes(p.x, p.y, offset),
                                          AdjacentColors(p.x, p.y, offset), color);
    const int s = g->tileSet.GetTileSlope(edges);
    const bool same = cell[offset] == g->number && cell[offset + 1] == s && cell[offset + 2] == color;
    if (!same) {
        Sound(31);
        MarkEdited();
    }
    // Set even when nothing changed, unlike in GroundTool.
    usedTool = true;
    cell[offset] = g->number;
    cell[offset + 1] = s;
    cell[offset + 2] = color;
    if (Tilemap* map = groundMap.get(); map && s >= 0 && s < static_cast<int>(g->tileSet.tiles.size())) {
        map->SetTile(C(p), TileOf(g->tileSet.tiles[static_cast<std::size_t>(s)]));
        ColorTile(*map, p, color);
    }
    const Vector2Int n[4] = {{p.x, p.y + 1}, {p.x, p.y - 1}, {p.x - 1, p.y}, {p.x + 1, p.y}};
    for (const Vector2Int c : n) {
        // The new shape decides how the neighbours are fitted: above 15 they are refreshed as
        // plain ground, otherwise as slopes.
        if (s > 15) RefreshGround(c.x, c.y, offset);
        else RefreshSlope(c.x, c.y, offset);
    }
    // Kept for the next cell of the stroke, where the filled test above reads it.
    lastShape = s;
}

void LevelEditor::BlockTool() {
    const Vector2Int p = GetGridedPos(ScreenToWorld(touchPos));
    const Item& it = *KnownItem(toolPlacement->type);
    const int offset = fore ? 0 : 3;
    // On the background layer an item needs its background flag.
    if (!fore && !it.background) return;
    if (ObjectUnderPointer()) return;
    int r = 0;
    if (it.wallStick) {
        r = GetWallRotation(p);
    } else if (it.arrowStick) {
        // Without this, a pointer resting on the new arrow, or crossing one of the same kind,
        // would work out a rotation again and turn it.
        if (p == lastArrowPos || levelData->Block(p.x, p.y, 0) == it.number) return;
        r = GetArrowRotation(p);
        // Drawing a chain turns the previous arrow towards the new cell as well. Dragging from (4,
        // 7) to (5, 7) gives r = 1, and both arrows end up pointing right. The previous cell is
        // stored for undo first, since UseTool stored the pointer's cell.
        if (nextTo && levelData->Block(lastArrowPos.x, lastArrowPos.y, 0) == it.number) {
            if (::Undo* u = undo.get()) u->StoreData(*levelData, lastArrowPos.x, lastArrowPos.y);
            toolPlacement->rotation = r;
            levelData->Cell(lastArrowPos.x, lastArrowPos.y)[1] = r;
            RefreshTile(lastArrowPos);
        }
    }
    toolPlacement->rotation = r;
    // Icons skip the filled test because they have slots of their own and can lie over a block.
    // The state for the next cell is updated on success alone, so a refused cell does not break a
    // chain.
    if (PlaceBlock(p, *toolPlacement, it.itemType != ItemType::Icon)) {
        lastArrowPos = p;
        usedTool = true;
        lastStick = r;
        Sound(31);
    }
    RefreshGround(p.x, p.y + 1, offset);
    RefreshGround(p.x, p.y - 1, offset);
    RefreshGround(p.x - 1, p.y, offset);
    RefreshGround(p.x + 1, p.y, offset);
}

// Writes one block or icon into the data and draws it, and returns true if the cell was written.
// It takes its rotation and colour from placement, so the caller must set these first.
bool LevelEditor::PlaceBlock(Vector2Int pos, Placement& placement, bool checkForFilled) {
    if (!InGridBounds(pos.x, pos.y) || !levelData) return false;
    const Item* it = KnownItem(placement.type);
    if (!it) return false;
    const bool icon = it->itemType == ItemType::Icon;
    if (checkForFilled && IsTileFilled(pos)) return false;
    // The same icon is refused even with another rotation.
    if (icon && levelData->Block(pos.x, pos.y, 6) == placement.type) return false;
    if (it->itemType != ItemType::Block && !icon) return false;
    // An item that cannot be dragged goes down on the first frame of a touch, so one stroke places
    // one. Dropping a grabbed item comes later in the touch and is let through.
    if (!it->canDrag && !firstTouchFrame && !grabbing) return false;
    int* cell = levelData->Cell(pos.x, pos.y);
    const int offset = fore ? 0 : 3;
    if (icon) {
        cell[6] = placement.type;
        cell[7] = placement.rotation;
    } else {
        cell[offset] = placement.type;
        cell[offset + 1] = placement.rotation;
        cell[offset + 2] = placement.color;
    }
    MarkEdited();
    Tilemap* map = icon ? iconMap.get() : (fore ? MapFor(it->specialMap) : backMap.get());
    // Items with evenOdd alternate by row: y = 7 is odd and takes fullMM, y = 8 takes fullTM. The
    // choice affects the drawing and is not stored.
    const int tileId = it->evenOdd ? ((pos.y & 1) ? it->tileSet.fullMM : it->tileSet.fullTM) : it->tile;
    if (map && TileOf(tileId)) {
        map->SetTile(C(pos), TileOf(tileId));
        // Rotation counts clockwise quarter turns while positive angles run anticlockwise, hence
        // the minus: 3 becomes -270 degrees.
        RotateTile(*map, pos, static_cast<float>(placement.rotation) * -90.0f);
        if (!icon) ColorTile(*map, pos, placement.color);
    }
    RefreshGround(pos.x, pos.y - 1, offset);
    RefreshGround(pos.x, pos.y + 1, offset);
    RefreshGround(pos.x - 1, pos.y, offset);
    RefreshGround(pos.x + 1, pos.y, offset);
    return true;
}

void LevelEditor::ObjectTool() {
    if (!fore) return;
    Vector2Int p = GetGridedPos(ScreenToWorld(touchPos));
    const Item& it = *KnownItem(toolPlacement->type);
    // Keeps nine cells to either side and five above and below inside the grid, whose coordinates
    // run from 0 to 249. A pointer at (2, 247) places the zone at (9, 244).
    if (it.number == Item::kCameraLock) p = {std::clamp(p.x, 9, 240), std::clamp(p.y, 5, 244)};
    if (!InGridBounds(p.x, p.y) || ObjectUnderPointer()) return;
    // TileHasSpace lets the start block pass, so it is refused separately here, but just for the
    // object's own cell.
    if (!TileHasSpace(p, it.lowerBound, it.upperBound) || levelData->Block(p.x, p.y, 0) == Item::kStartBlock ||
        (!it.canDrag && !firstTouchFrame))
        return;
    usedTool = true;
    Sound(31);
    if (it.number == Item::kWarpPotMain || it.number == Item::kWarpPotSub) {
        PotTool(p);
        return;
    }
    Placement placed(*toolPlacement);
    if (it.isDoor) {
        DoorTool(it, placed, p);
        return;
    }
    // The rotation is set on the copy, so the tool's own placement stays as it was chosen.
    placed.rotation = it.wallStick ? GetWallRotation(p) : 0;
    levelData->SetPlacement(p.x, p.y, std::make_unique<Placement>(placed));
    MarkEdited();
    if (it.number == Item::kCameraLock) {
        // The platform list is stored before the record is written, or undo would keep the new
        // rectangle.
        if (::Undo* u = undo.get()) u->StorePlatforms(*levelData);
        SetCameraLockRecord(p, true);
    }
    // An item with a tile is drawn in the front map and gets no proxy; the others are shown by an
    // object of their own.
    if (it.tile >= 0) {
        if (Tilemap* m = frontMap.get(); m && TileOf(it.tile)) m->SetTile(C(p), TileOf(it.tile));
    } else {
        PlaceObject(p, placed);
    }
    // A placed object counts as its item when neighbouring ground is fitted, so the ground around
    // it has to be recomputed.
    RefreshGround(p.x, p.y + 1, 0);
    RefreshGround(p.x, p.y - 1, 0);
    RefreshGround(p.x - 1, p.y, 0);
    RefreshGround(p.x + 1, p.y, 0);
}

void LevelEditor::PotTool(Vector2Int p) {
    // A warp pot exists in both areas at the same cell, so the area that is not being edited has
    // to accept it too. Pots already there are replaced.
    LevelData& other = main ? *subData : *mainData;
    // The other area's cell is not shown: refuse rather than overwrite what is there.
    if (const Placement* there = other.Placement(p.x, p.y);
        there && there->type != Item::kWarpPotMain && there->type != Item::kWarpPotSub)
        return;
    const int otherFront = other.Block(p.x, p.y, 0);
    // The other area may hold nothing, the start block or a decoration at this cell. An unknown
    // item is refused like a solid one.
    if (otherFront >= 0 && otherFront != Item::kStartBlock) {
        const Item* o = KnownItem(otherFront);
        if (!o || o->itemType != ItemType::Decoration) return;
    }
    const Item* mainPot = KnownItem(Item::kWarpPotMain);
    const Item* subPot = KnownItem(Item::kWarpPotSub);
    // Both items are looked up before either area is written, so the pair is not left half placed.
    if (!mainPot || !subPot) return;
    // Which pot the tool holds does not matter: the main area gets the main pot and the sub area
    // the sub pot. Just the edited area gets a proxy.
    mainData->SetPlacement(p.x, p.y, std::make_unique<Placement>(mainPot->GetDefaultPlacement()));
    subData->SetPlacement(p.x, p.y, std::make_unique<Placement>(subPot->GetDefaultPlacement()));
    MarkEdited();
    PlaceObject(p, *levelData->Placement(p.x, p.y));
}

// Places two doors side by side, each holding the other's cell. ObjectTool has already tested the
// left one, p.
void LevelEditor::DoorTool(const Item& item, const Placement& placement, Vector2Int p) {
    const Vector2Int q{p.x + 1, p.y};
    // The second door needs the column to the right, so p may be at most 248 and q at most 249.
    if (p.x > 248 || p.y > 248 || !TileHasSpace(q, item.lowerBound, item.upperBound)) return;
    if (::Undo* u = undo.get()) u->StoreData(*levelData, q.x, q.y);
    Sound(31);
    auto a = std::make_unique<Placement>(placement);
    auto b = std::make_unique<Placement>(placement);
    a->linked = b->linked = true;
    a->SetOtherPos(q);
    b->SetOtherPos(p);
    // The level data takes ownership and leaves a and b empty, so the proxies below are made from
    // the stored placements.
    levelData->SetPlacement(p.x, p.y, std::move(a));
    levelData->SetPlacement(q.x, q.y, std::move(b));
    MarkEdited();
    PlaceObject(p, *levelData->Placement(p.x, p.y));
    PlaceObject(q, *levelData->Placement(q.x, q.y));
}

void LevelEditor::FluidTool() {
    const Vector2Int p = GetGridedPos(ScreenToWorld(touchPos));
    if (!fore || !InGridBounds(p.x, p.y)) return;
    int* cell = levelData->Cell(p.x, p.y);
    if (cell[8] != toolPlacement->type) MarkEdited();
    // Fluid has its own slot and is written without an occupancy test, so it can share a cell with
    // other content.
    cell[8] = toolPlacement->type;
    // The sound follows the redraw of the pointed cell; changes to the four neighbours stay
    // silent.
    const bool changed = RefreshFluid(p);
    RefreshFluid({p.x, p.y + 1});
    RefreshFluid({p.x, p.y - 1});
    RefreshFluid({p.x - 1, p.y});
    RefreshFluid({p.x + 1, p.y});
    if (changed) Sound(31);
}

// ---- two-point objects --------------------------------------------------------------------

std::string LevelEditor::PlatformKey(Vector2Int a, Vector2Int b) {
    // The key depends on the order of the ends: (3, 5) and (7, 5) give "3,5,7,5", swapped they
    // give "7,5,3,5". The commas keep 1, 12 apart from 11, 2.
    return std::to_string(a.x) + "," + std::to_string(a.y) + "," + std::to_string(b.x) + "," + std::to_string(b.y);
}

void LevelEditor::PlatformTool() {
    // One object per touch; dragging on does not lay a row of them.
    if (!firstTouchFrame) return;
    const Item& it = *KnownItem(toolPlacement->type);
    const Vector2Int p = GetGridedPos(ScreenToWorld(touchPos));
    // Half the size beyond the middle cell, rounded up: a width of 4 gives 1.5 and so 2.
    const int hx = static_cast<int>(std::ceil((it.size.x - 1) * 0.5f)), hy = static_cast<int>(std::ceil((it.size.y - 1) * 0.5f));
    // A new object spans its cell and one cell either side.
    const int reach = std::max(hx, 1);
    if (p.x < reach || p.x > 249 - reach || p.y < hy || p.y > 249 - hy) return;
    if (IsTileFilled(p, 0, it.lowerBound, it.upperBound) || ObjectUnderPointer()) return;
    usedTool = true;
    Sound(31);
    // The level counts as edited if the object was registered, which AddPlatform refuses for a
    // duplicate.
    if (AddPlatform({p.x - 1, p.y}, {p.x + 1, p.y}, it.number, toolPlacement->color)) MarkEdited();
}

// Registers an object between two cells and draws it. It returns false, with nothing changed, for
// an unknown type, an end outside the grid or a key already in use.
bool LevelEditor::AddPlatform(Vector2Int left, Vector2Int right, int type, int color) {
    const Item* it = KnownItem(type);
    if (!it || !levelData || !InGridBounds(left.x, left.y) || !InGridBounds(right.x, right.y)) return false;
    const std::string key = PlatformKey(left, right);
    if (levelData->platforms.Find(key)) return false;  // a duplicate is never registered
    Placement record = it->GetDefaultPlacement();
    record.color = color;
    levelData->platforms.Add(key, record);
    // platformData is derived from the list, so it is rebuilt after every addition or removal
    // here, and before the new object is drawn.
    platformData.Rebuild(levelData->platforms, true);
    DrawPlatform(key, *levelData->platforms.Find(key));
    return true;
}

void LevelEditor::RemovePlatform(const std::string& key) {
    if (!levelData) return;
    levelData->platforms.Remove(key);
    platformData.Rebuild(levelData->platforms, true);
    if (auto found = platformProxies.find(key); found != platformProxies.end()) {
        if (::EditorObject* o = found->second.get()) {
            // Destruction waits until the end of the frame. Until then the mark makes GetObject
            // look past the proxy, so the place is free at once.
            o->dead = true;
            Destroy(&o->gameObject());
        }
        platformProxies.erase(found);
    }
}

// ---- proxies -------------------------------------------------------------------------------

EditorObject* LevelEditor::PlaceObject(Vector2Int pos, const Placement& placement) {
    const std::uint32_t key = CellKey(pos);
    // A live proxy is returned unchanged, even if placement is of another type. To replace one,
    // remove it first. An entry whose object is gone falls through and is overwritten below.
    if (auto found = editorObjectPos.find(key); found != editorObjectPos.end())
        if (::EditorObject* o = found->second.get()) return o;  // never a second proxy on one cell
    const GameObject* templ = editorTemplate ? editorTemplate(placement.type) : nullptr;
    Transform* grid = mainGrid.get();
    // Without a template or grid there is nothing to show, so callers must expect null. The level
    // data is not touched.
    if (!templ || !grid) return nullptr;
    GameObject* obj = Instantiate(*templ, grid);
    obj->SetActive(true);
    // Half a cell is added because a cell's coordinates name its lower left corner; cell (4, 7)
    // has its middle at (4.5, 7.5).
    obj->transform().SetLocalPosition({static_cast<float>(pos.x) + 0.5f, static_cast<float>(pos.y) + 0.5f, 0});
    obj->transform().SetLocalRotation(Quaternion::Euler(0, 0, static_cast<float>(placement.rotation) * -90.0f));
    ::EditorObject* proxy = obj->GetComponent<::EditorObject>();
    if (!proxy) proxy = obj->AddComponent<::EditorObject>();
    // Cell and item are filled in before the extras are added, since the speaker label reads the
    // cell from the proxy.
    proxy->cell = pos;
    proxy->item = placement.type;
    if (placement.type == Item::kCameraLock) AddCameraLockFrame(*proxy);
    if (placement.type == Item::kSpeaker) AddSpeakerLabel(*proxy, placement);
    DressProxy(*proxy, placement);
    // Objects belong to the front, so one created while the background is edited starts hidden.
    if (!fore) proxy->SetVisible(false);
    physicsDirty_ = true;
    // The list and the cell index must both know the proxy; the index is what prevents a second
    // one on this cell.
    editorObjects.emplace_back(proxy);
    editorObjectPos[key] = proxy;
    return proxy;
}

void LevelEditor::AddSpeakerLabel(::EditorObject& proxy, const Placement& placement) {
    auto* speaker = proxy.gameObject().AddComponent<EditorSpeaker>();
    speaker->editor = this;
    speaker->cell = proxy.cell;
    speaker->icon = proxy.gameObject().GetComponentInChildren<SpriteRenderer>();
    // Loaded on the first speaker and shared by the labels of later ones.
    static const std::shared_ptr<Font> font = Font::Load(Font::kDejaVuSans, 32);
    GameObject* label = GameObject::Create("Note", &proxy.transform());
    label->SetLayer(proxy.gameObject().layer());
    label->transform().SetLocalPosition({0, 0, -0.01f});
    auto* text = label->AddComponent<TextRenderer>();
    text->SetFont(font);
    text->SetPixelsPerUnit(80);
    text->SetColor({0.1f, 0.1f, 0.1f, 1});
    // The note is sorted three steps above the icon, or at 20 when the proxy has no sprite.
    text->SetSortingOrder(speaker->icon ? speaker->icon->sortingOrder() + 3 : 20);
    speaker->note = text;
    // Comes last, once the icon and the note it works with are assigned.
    speaker->Show(placement);
}

void LevelEditor::Undo() {
    // Ignored during a grab, when the data and the object in hand may not agree.
    if (grabbing || !levelData) return;
    // The leading colons are needed: inside this class, Undo alone names the method.
    if (::Undo* u = undo.get()) u->GoBack(*levelData);
}
