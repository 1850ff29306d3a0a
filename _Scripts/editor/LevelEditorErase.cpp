// LevelEditor: the eraser and the cell erasers, removing proxies with their partners,
// turning by a tap, sign texts and the edit tool that opens the property menu.
#include <algorithm>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/editor/EditMenu.h"
#include "_Scripts/editor/EditorObject.h"
#include "_Scripts/editor/Keyboard.h"
#include "_Scripts/editor/LevelEditor.h"
#include "_Scripts/editor/Undo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/input/Input.h"
#include "engine/tilemap/Tilemap.h"

using namespace kvx;

namespace {
// Erases, turns, retexts or opens for editing what stands in a cell, keeping the level data, the
// tilemaps and the proxies in step. The eraser looks for a proxy under the touch first and
// otherwise clears the touched cell on the current layer. Erasing a placement ends in
// ClearEditorObject, which handles one cell and leaves partners to its callers. A layer's block,
// rotation and colour sit at cell indices 0 to 2 for the front and 3 to 5 for the back, hence the
// offset of 0 or 3. Undo snapshots must be taken before the data they cover is changed.
const Item* KnownItem(int number) { return number >= 0 ? GameVar::GetItem(number) : nullptr; }
Vector3Int C(Vector2Int p) { return {p.x, p.y, 0}; }
bool IsPot(int type) { return type == Item::kWarpPotMain || type == Item::kWarpPotSub; }
} // namespace

// Refreshes the four side neighbours but not the cell itself, so callers change the cell's data
// first. The offset picks the layer: 0 is the front, 3 the back.
void LevelEditor::RefreshAround(Vector2Int pos, int offset) {
    RefreshGround(pos.x, pos.y - 1, offset);
    RefreshGround(pos.x, pos.y + 1, offset);
    RefreshGround(pos.x - 1, pos.y, offset);
    RefreshGround(pos.x + 1, pos.y, offset);
}

// ---- the eraser ------------------------------------------------------------------------------

void LevelEditor::EraseTool() {
    if (!levelData) return;
    const Vector2Int p = GetGridedPos(ScreenToWorld(touchPos));
    // The snapshot comes before either way of erasing, because both change the cell.
    if (::Undo* u = undo.get()) u->StoreData(*levelData, p.x, p.y);
    if (fore)
        if (::EditorObject* proxy = GetProxy(touchPos)) {
            // Platforms are kept as keyed records outside the cells, so the cell snapshot above
            // does not cover them.
            if (!proxy->platformKey.empty())
                if (::Undo* u = undo.get()) u->StorePlatforms(*levelData);
            EraseObject(*proxy);
            usedTool = true;
            MarkEdited();
            return;
        }
    // The extra test catches a front cell that holds nothing but an icon, whose number is at index
    // 6.
    if (IsTileOccupied(p, {0, 0}, {0, 0}) || (fore && levelData->Block(p.x, p.y, 6) >= 0)) {
        Sound(19);
        EraseByLayer(p.x, p.y);
        usedTool = true;
        MarkEdited();
    }
}

// Erases what a proxy stands for: a keyed platform record, or the placement in its cell along with
// a pot's or door's other half. The proxy must not be used after the call.
void LevelEditor::EraseObject(::EditorObject& eraseObj) {
    Sound(19);
    if (!eraseObj.platformKey.empty()) {
        // Removing the record destroys its proxy.
        const std::string key = eraseObj.platformKey;
        // The key is a copy because the proxy that owns the string goes away during the removal. A
        // proxy without a record in this level is taken out by itself.
        if (levelData && levelData->platforms.Find(key)) RemovePlatform(key);
        else RemoveEditorObject(&eraseObj);
        return;
    }
    const Vector2Int pos = eraseObj.cell;
    if (const Placement* p = levelData ? levelData->Placement(pos.x, pos.y) : nullptr) {
        // The two pot halves share one cell position, one in the main area and one in the sub
        // area. The other area is cleared only if it holds a pot there, so an unrelated placement
        // survives.
        if (IsPot(p->type)) {
            LevelData& other = main ? *subData : *mainData;
            if (const Placement* o = other.Placement(pos.x, pos.y); o && IsPot(o->type)) other.SetPlacement(pos.x, pos.y, nullptr);
        }
        if (p->linked) {
            // With a door at (2, 3) linked to (7, 3), the placement at (7, 3) is cleared only if
            // its own link says (2, 3).
            const Vector2Int q = p->OtherPos();
            const Placement* partner = levelData->Placement(q.x, q.y);
            // Only a partner that links back is the other half of this door.
            if (partner && partner->linked && partner->OtherPos() == pos) ClearEditorObject(GetEditorObject(q), q);
        }
    }
    // The object's own cell goes last, since the pot and link tests above still read its
    // placement.
    ClearEditorObject(&eraseObj, pos);
    RefreshAround(pos, 0);
}

// Erases by cell instead of by proxy, so it also works for a placement that has none. It follows
// pots and doors as EraseObject does, and redraws the cells' tiles as well.
void LevelEditor::EraseObjectAt(Vector2Int pos) {
    if (!levelData || !InGridBounds(pos.x, pos.y)) return;
    const Placement* p = levelData->Placement(pos.x, pos.y);
    ::EditorObject* proxy = GetEditorObject(pos);
    // A placement drawn as a tile has no proxy; it goes all the same.
    if (!proxy && !p) return;
    if (p && p->linked) {
        const Vector2Int q = p->OtherPos();
        const Placement* partner = levelData->Placement(q.x, q.y);
        if (partner && partner->linked && partner->OtherPos() == pos) {
            ClearEditorObject(GetEditorObject(q), q);
            RefreshTile(q);
        }
    }
    // The pot test needs the placement, so it has to run before this cell is cleared below.
    if (p && IsPot(p->type)) {
        LevelData& other = main ? *subData : *mainData;
        if (const Placement* o = other.Placement(pos.x, pos.y); o && IsPot(o->type)) other.SetPlacement(pos.x, pos.y, nullptr);
    }
    ClearEditorObject(proxy, pos);
    RefreshTile(pos);
    RefreshAround(pos, 0);
}

// Clears the placement of a single cell: snapshot, camera-lock record, proxy, data, then picture.
// A null proxy is fine and the rest still happens. The tile is removed only where no front block
// is set, so a real block in the same cell keeps its picture.
void LevelEditor::ClearEditorObject(::EditorObject* eo, Vector2Int pos) {
    if (!levelData || !InGridBounds(pos.x, pos.y)) return;
    if (::Undo* u = undo.get()) u->StoreData(*levelData, pos.x, pos.y);
    // The zone's rectangle has to go while the placement is still there to tell its type, and its
    // snapshot is taken before that.
    if (const Placement* p = levelData->Placement(pos.x, pos.y); p && p->type == Item::kCameraLock) {
        if (::Undo* u = undo.get()) u->StorePlatforms(*levelData);
        SetCameraLockRecord(pos, false);
    }
    if (eo) {
        // RemoveEditorObject refuses the dragged proxy, so the grab has to let go of it first.
        if (eo == grabObject.get()) {
            // The dragged proxy is never kept in the lists; it is simply gone now.
            grabObject.reset();
            grabbing = false;
        }
        RemoveEditorObject(eo);
    }
    levelData->SetPlacement(pos.x, pos.y, nullptr);
    // A placement shown as a tile leaves its picture behind otherwise.
    if (Tilemap* m = frontMap.get(); m && levelData->Block(pos.x, pos.y, 0) < 0) m->SetTile(C(pos), nullptr);
}

// Takes a proxy out of the list and the cell index and destroys its game object, leaving the level
// data alone. Null and the proxy being dragged are ignored.
void LevelEditor::RemoveEditorObject(::EditorObject* eo) {
    if (!eo || eo == grabObject.get()) return;
    // Handles whose object is already gone are swept out in the same pass.
    std::erase_if(editorObjects, [&](const Handle<::EditorObject>& h) { return h.get() == eo || !h.get(); });
    // The index entry goes only if it still names this proxy, as another one may have taken over
    // the cell.
    if (auto found = editorObjectPos.find(CellKey(eo->cell)); found != editorObjectPos.end() && found->second.get() == eo)
        editorObjectPos.erase(found);
    // The mark makes GetEditorObject turn the proxy down even if a handle still leads to it.
    eo->dead = true;
    Destroy(&eo->gameObject());
    physicsDirty_ = true;
}

::EditorObject* LevelEditor::GetEditorObject(Vector2Int pos) const {
    const auto found = editorObjectPos.find(CellKey(pos));
    if (found == editorObjectPos.end()) return nullptr;
    ::EditorObject* o = found->second.get();
    // An index entry counts only if its proxy exists, is not marked dead and agrees that it stands
    // in this cell.
    return o && !o->dead && o->cell == pos ? o : nullptr;
}

// ---- cell erasers ------------------------------------------------------------------------------

void LevelEditor::EraseFore(int xPos, int yPos, bool clearData) {
    if (!InGridBounds(xPos, yPos) || !levelData) return;
    // The block may be drawn on any of these maps, so all three are cleared without asking which.
    for (Tilemap* m : {frontMap.get(), iceMap.get(), semiMap.get()})
        if (m) m->SetTile(C({xPos, yPos}), nullptr);
    // Without clearData only the picture goes; the block's number, rotation and colour stay in the
    // level.
    if (!clearData) return;
    int* cell = levelData->Cell(xPos, yPos);
    // A block number of -1 means empty; rotation and colour go back to 0.
    cell[0] = -1;
    cell[1] = cell[2] = 0;
    RefreshAround({xPos, yPos}, 0);
}

// Clears the block of the current layer only. It neither stores undo nor refreshes the neighbours,
// so CheckForGrab does both around the call.
void LevelEditor::EraseBlock(int xPos, int yPos) {
    if (!InGridBounds(xPos, yPos) || !levelData) return;
    const int offset = fore ? 0 : 3;
    if (fore) {
        for (Tilemap* m : {frontMap.get(), iceMap.get(), semiMap.get()})
            if (m) m->SetTile(C({xPos, yPos}), nullptr);
    } else if (Tilemap* b = backMap.get()) {
        b->SetTile(C({xPos, yPos}), nullptr);
    }
    int* cell = levelData->Cell(xPos, yPos);
    cell[offset] = -1;
    cell[offset + 1] = cell[offset + 2] = 0;
}

void LevelEditor::EraseByLayer(int xPos, int yPos) {
    if (!InGridBounds(xPos, yPos) || !levelData) return;
    int* cell = levelData->Cell(xPos, yPos);
    const int offset = fore ? 0 : 3;
    if (fore) {
        for (Tilemap* m : {frontMap.get(), iconMap.get(), iceMap.get(), semiMap.get(), waterMap.get(), lavaMap.get()})
            if (m) m->SetTile(C({xPos, yPos}), nullptr);
        // Index 6 is the icon and 7 its rotation. The values are emptied before the neighbours'
        // fluid is refreshed.
        cell[6] = -1;
        cell[7] = 0;
        cell[8] = -1;
        RefreshFluid({xPos, yPos + 1});
        RefreshFluid({xPos, yPos - 1});
        RefreshFluid({xPos - 1, yPos});
        RefreshFluid({xPos + 1, yPos});
        // A placement drawn as a tile has no proxy: it goes with the cell. One with a
        // proxy (a door half, a pot) goes with its partner, a camera-lock zone with its rectangle.
        if (const Placement* p = levelData->Placement(xPos, yPos);
            p && (p->linked || IsPot(p->type) || p->type == Item::kCameraLock))
            EraseObjectAt({xPos, yPos});
        else
            levelData->SetPlacement(xPos, yPos, nullptr);
    } else if (Tilemap* b = backMap.get()) {
        b->SetTile(C({xPos, yPos}), nullptr);
    }
    cell[offset] = -1;
    cell[offset + 1] = cell[offset + 2] = 0;
    // EraseObjectAt may have refreshed the neighbours while the block number was still set, so
    // they are refreshed again now that it is gone.
    RefreshAround({xPos, yPos}, offset);
}

// ---- turning by a tap ----------------------------------------------------------------------

void LevelEditor::PlayNote(const Placement& speaker, float seconds) {
    // Missing options count as 0: the data {4, 7} gives sample 4, note 7 and octave 0.
    auto option = [&](std::size_t i) {
        return i < speaker.optionData.size() ? static_cast<int>(speaker.optionData[i]) : 0;
    };
    // With an empty sample table there is nothing to check against, and any number from 0 up is
    // passed on.
    const int sample = option(0), note = option(1), octave = option(2);
    // A sample number from a file is only an index when the table has it.
    if (sample < 0 || (!GameVar::samples.empty() && sample >= static_cast<int>(GameVar::samples.size()))) return;
    if (speakerSound) speakerSound(sample, note, octave, seconds);
}

// Gives a tap to the first taker and returns true if there was one: speaker, sign text, proxy,
// block, then icon. The order decides what a cell with several of them does.
bool LevelEditor::CheckForRotate(Vector2Int pos) {
    if (!touchControls && Input::GetMouseButtonUp(2)) return false;
    if (!InGridBounds(pos.x, pos.y) || !levelData) return false;
    if (Placement* p = levelData->Placement(pos.x, pos.y); p && fore) {
        const Item* it = KnownItem(p->type);
        if (p->type == Item::kSpeaker) {
            PlayNote(*p, 0.3f);
            return true;
        }
        const ::EditMenu* menu = editMenu.get();
        // While the edit menu is shown the sign does not open its text, and the tap goes on to the
        // turning below.
        if (it && it->storeText && !(menu && menu->IsShown())) {
            EnterSignText(pos.x, pos.y);
            return true;
        }
    }
    // The proxy is looked up by the touch point, not by pos. It uses up the tap even if
    // RotateObject then finds that the item cannot turn; platform proxies are passed over.
    if (fore)
        if (::EditorObject* proxy = GetProxy(touchPos); proxy && proxy->platformKey.empty()) {
            RotateObject(*proxy);
            return true;
        }
    const int offset = fore ? 0 : 3;
    if (const int block = levelData->Block(pos.x, pos.y, offset); block >= 0) {
        const Item* it = KnownItem(block);
        if (!it || !it->canRotate) return false;  // an icon under a fixed block stays as it is
        RotateBlock(pos);
        return true;
    }
    // Icons belong to the front layer, so a tap on an empty back cell ends here.
    if (!fore) return false;
    const Item* icon = KnownItem(levelData->Block(pos.x, pos.y, 6));
    if (!icon || !icon->canRotate) return false;
    RotateIcon(pos);
    return true;
}

void LevelEditor::RotateObject(::EditorObject& obj) {
    Sound(31);
    Placement* p = levelData ? levelData->Placement(obj.cell.x, obj.cell.y) : nullptr;
    const Item* it = p ? KnownItem(p->type) : nullptr;
    if (!it || !it->canRotate) return;
    // The press opened a step; the turn goes into it so that undo takes it back.
    if (::Undo* u = undo.get()) u->StoreData(*levelData, obj.cell.x, obj.cell.y);
    // Rotation counts quarter turns from 0 to 3, so 3 wraps to 0. The angle is -90 degrees for
    // each, which makes rotation 2 come out as -180.
    p->rotation = (p->rotation + 1) % 4;
    obj.transform().SetLocalRotation(Quaternion::Euler(0, 0, static_cast<float>(p->rotation) * -90.0f));
    physicsDirty_ = true;
    MarkEdited();
}

// Expects a cell inside the grid and a loaded level, both of which CheckForRotate has tested.
void LevelEditor::RotateBlock(Vector2Int pos) {
    Sound(31);
    const int offset = fore ? 0 : 3;
    if (::Undo* u = undo.get()) u->StoreData(*levelData, pos.x, pos.y);
    int* cell = levelData->Cell(pos.x, pos.y);
    cell[offset + 1] = (cell[offset + 1] + 1) % 4;
    const Item* it = KnownItem(cell[offset]);
    Tilemap* map = fore && it ? MapFor(it->specialMap) : groundMap.get();
    if (map) RotateTile(*map, pos, static_cast<float>(cell[offset + 1]) * -90.0f);
    MarkEdited();
}

// Works like RotateBlock, but on the icon's rotation at index 7 and on the icon map, with the same
// preconditions.
void LevelEditor::RotateIcon(Vector2Int pos) {
    Sound(31);
    if (::Undo* u = undo.get()) u->StoreData(*levelData, pos.x, pos.y);
    int* cell = levelData->Cell(pos.x, pos.y);
    cell[7] = (cell[7] + 1) % 4;
    if (Tilemap* m = iconMap.get()) RotateTile(*m, pos, static_cast<float>(cell[7]) * -90.0f);
    MarkEdited();
}

// ---- sign texts ----------------------------------------------------------------------------

void LevelEditor::EnterSignText(int x, int y) {
    // Only one keyboard is open at a time; a second request is ignored.
    if (freeKeyboard.get() || !levelData) return;
    Placement* p = levelData->Placement(x, y);
    KVXText* hidden = hiddenEntryText.get();
    if (!p || !hidden || !spawnFreeKeyboard) return;
    // Makes sure there is a first entry, because PollSignText writes only into an existing one.
    if (!p->texts || p->texts->empty()) p->texts = std::vector<std::optional<std::string>>{std::string()};
    hidden->SetText((*p->texts)[0].value_or(""));
    // The cell is remembered rather than the placement, which may be gone by the time the text is
    // polled.
    signX = x;
    signY = y;
    Keyboard* k = spawnFreeKeyboard();
    if (!k) return;
    freeKeyboard = k;
    const Item* it = KnownItem(p->type);
    // The item's own limit applies when it is above 0; otherwise the keyboard keeps its own.
    k->maxLength = it && it->textMax > 0 ? it->textMax : k->maxLength;
    k->EnableFreeMode(hidden);
}

void LevelEditor::PollSignText() {
    Keyboard* k = freeKeyboard.get();
    if (!k || !levelData) return;
    KVXText* hidden = hiddenEntryText.get();
    Placement* p = levelData->Placement(signX, signY);
    // The sign may have gone while its text was typed (undo): the text has nowhere to go.
    if (!hidden || !p || !p->texts || p->texts->empty()) return;
    const std::string typed = hidden->text();
    // Writing only on a difference keeps an unchanged text from marking the level as edited. A
    // missing text compares as empty, so it stays missing until something is typed.
    if ((*p->texts)[0].value_or("") != typed) {
        (*p->texts)[0] = typed;
        MarkEdited();
    }
}

// ---- the edit tool -------------------------------------------------------------------------

void LevelEditor::EditTool() {
    // Acting on the first frame alone keeps a held touch from opening the menu again and again.
    if (!firstTouchFrame || !levelData) return;
    const Vector2Int p = GetGridedPos(ScreenToWorld(touchPos));
    ::EditMenu* menu = editMenu.get();
    if (!menu) return;
    if (::EditorObject* proxy = fore ? GetProxy(touchPos) : nullptr; proxy && proxy->platformKey.empty()) {
        Placement* placed = levelData->Placement(proxy->cell.x, proxy->cell.y);
        const Item* it = placed ? KnownItem(placed->type) : nullptr;
        // A proxy whose item has no menu data does not end the search; the block in the touched
        // cell is tried next.
        if (it && it->HasMenuData()) {
            if (::Undo* u = undo.get()) {
                // The step is opened before the menu gets the live placement. The touched cell and
                // the proxy's own cell can differ, so both are stored.
                u->StartStep();
                u->StoreData(*levelData, p.x, p.y);
                u->StoreData(*levelData, proxy->cell.x, proxy->cell.y);
            }
            menu->OpenMenu(placed, proxy, proxy->cell);
            return;
        }
    }
    const Item* it = KnownItem(levelData->Block(p.x, p.y, fore ? 0 : 3));
    if (it && it->HasMenuData()) {
        if (::Undo* u = undo.get()) {
            u->StartStep();
            u->StoreData(*levelData, p.x, p.y);
        }
        // A block has no placement or proxy, so the menu gets only its cell.
        menu->OpenMenu(nullptr, nullptr, p);
    }
}
