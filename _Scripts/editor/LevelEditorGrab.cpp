// LevelEditor: picking up a placed object or a block, dragging it, and the drop that
// decides by the two items' flags whether the thing moves, goes inside the object found
// there, attaches to it as a modifier, takes it over, changes its size, or is deleted.
#include <algorithm>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/editor/EditorModifier.h"
#include "_Scripts/editor/EditorObject.h"
#include "_Scripts/editor/EditorSprite.h"
#include "_Scripts/editor/LevelEditor.h"
#include "_Scripts/editor/Undo.h"
#include "_Scripts/play/Game.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tilemap/Tilemap.h"

using namespace kvx;

namespace {
// Lifts a placed object or a block out of the level, carries it with the pointer and settles it
// where the touch ends. CheckForGrab removes it from the level data and keeps a clone in
// grabPlacement, UpdateGrabbing moves its picture, and EndGrab decides what becomes of it. The
// string grabType tells objects, blocks and platform ends apart. Undo is one step opened at the
// grab, to which the drop adds the cells it touches. The last functions put things inside or onto
// a placement and draw them on its proxy.
const Item* KnownItem(int number) { return number >= 0 ? GameVar::GetItem(number) : nullptr; }
bool IsPot(int type) { return type == Item::kWarpPotMain || type == Item::kWarpPotSub; }
constexpr int kGrowPotion = 104, kRestorePotion = 105, kShrinkPotion = 421;
constexpr int kGiantBalloon = 169, kGiantBubble = 170, kChest = 226, kGiftBox = 227;
constexpr int kTag = 326, kLoadAttachment = 472, kBalloonRide = 379, kPropellerRide = 380;
// Base sorting order of a carried object; the drop subtracts the same value to restore the old
// orders.
constexpr int kLiftedOrder = 30;

// A missing game or an index outside the table gives white, which leaves a colour unchanged when
// multiplied with it.
Color TileColor(int index) {
    const Game* g = GameVar::g.get();
    if (!g || index < 0 || index >= static_cast<int>(g->tileColors.size())) return Color::white();
    return g->tileColors[static_cast<std::size_t>(index)];
}
// A thumbnail colour that is practically transparent becomes mid grey, and the result is opaque in
// every case. An alpha of 0.005 gives the grey, while 0.5 keeps its colour with alpha 1.
Color Thumb(const Item* it) {
    Color c = it ? it->thumbnailColor : Color::white();
    if (c.a <= 0.01f) c = {0.7f, 0.7f, 0.7f, 1};
    c.a = 1;
    return c;
}
} // namespace

// ---- the grab ------------------------------------------------------------------------------

bool LevelEditor::CheckForGrab() {
    // Tries a platform end, then a proxy, then the block at the start of the touch. The result is
    // true only if something was picked up.
    if (grabbing || !levelData) return false;
    // A two-point object's end handle: that end is dragged.
    if (GameObject* hit = fore ? GetObject(touchStart) : nullptr; hit && hit->CompareTag("Platform"))
        return GrabPlatformEnd(*hit);
    ::EditorObject* proxy = fore ? GetProxy(touchStart) : nullptr;
    if (proxy && proxy->platformKey.empty()) {
        const Vector2Int c = proxy->cell;
        const Placement* p = levelData->Placement(c.x, c.y);
        // A proxy whose cell holds nothing stands for nothing: it is never picked up.
        if (!p) return false;
        const Item* it = KnownItem(p->type);
        // If the item cannot be grabbed, the search goes on to the block in the start cell.
        if (it && it->canGrab) {
            grabObject = proxy;
            // A clone keeps the door link that a plain copy would lose, and the drop needs it to
            // find the partner.
            grabPlacement = p->Clone();
            if (::Undo* u = undo.get()) {
                u->StartStep();
                u->StoreData(*levelData, c.x, c.y);
                // The partner is stored too, because the drop either points it to the new cell or
                // clears it.
                if (p->linked) u->StoreData(*levelData, p->otherX, p->otherY);
            }
            // The zone's rectangle leaves with it and comes back where it is dropped.
            if (p->type == Item::kCameraLock) {
                if (::Undo* u = undo.get()) u->StorePlatforms(*levelData);
                // The record goes after its snapshot; EndGrab sets it again for the cell where the
                // zone lands.
                SetCameraLockRecord(c, false);
            }
            grabType = "object";
            Sound(1);
            auto renderers = proxy->gameObject().GetComponentsInChildren<SpriteRenderer>();
            // The first renderer's order is the base and the others keep their distance from it.
            // Orders 5 and 7 become 30 and 32, and the drop turns them back into 5 and 7.
            grabLayer = renderers.empty() ? 0 : renderers.front()->sortingOrder();
            for (auto* r : renderers) r->SetSortingOrder(kLiftedOrder + (r->sortingOrder() - grabLayer));
            // A one-cell object is drawn half as large again while carried; the drop sets the
            // scale back to 1.
            if (it->size == Vector2(1, 1) && !it->noEditorGrow) proxy->transform().SetLocalScale({1.5f, 1.5f, 1});
            if (IsPot(p->type)) {
                LevelData& other = main ? *subData : *mainData;
                // The pot's half in the other area goes as well. DropObject creates a new one at
                // the cell where this half lands.
                if (const Placement* o = other.Placement(c.x, c.y); o && IsPot(o->type)) other.SetPlacement(c.x, c.y, nullptr);
            }
            // The placement is taken out last, since the steps above read it through p. From here
            // on grabPlacement holds the object.
            levelData->SetPlacement(c.x, c.y, nullptr);
            // Only the cell index forgets the proxy. Its cell field keeps the old position until
            // DropObject changes it.
            editorObjectPos.erase(CellKey(c));
            RefreshAround(c, 0);
            touchTime = 0.25f;
            grabbing = true;
            proxy->grabbing = true;
            return true;
        }
    }
    // Blocks only: ground and slopes are painted by dragging, never picked up.
    const Vector2Int s = GetGridedStartPos();
    // Only the block path indexes the cell array directly, so the start cell has to be inside the
    // grid.
    if (!InGridBounds(s.x, s.y)) return false;
    const int offset = fore ? 0 : 3;
    const int* cell = levelData->Cell(s.x, s.y);
    const Item* it = KnownItem(cell[offset]);
    if (!it || !it->canGrab || it->itemType != ItemType::Block) return false;
    if (::Undo* u = undo.get()) {
        u->StartStep();
        u->StoreData(*levelData, s.x, s.y);
    }
    grabType = "block";
    Sound(1);
    // A block has no placement of its own, so a default one carries its rotation and colour during
    // the drag.
    grabPlacement = it->GetDefaultPlacement();
    grabPlacement->rotation = cell[offset + 1];
    grabPlacement->color = cell[offset + 2];
    // Blocks have no proxy to move, so a shared sprite in the block's colour and rotation follows
    // the pointer.
    if (SpriteRenderer* g = grabSprite.get()) {
        g->gameObject().SetActive(true);
        g->SetColor(Thumb(it) * TileColor(grabPlacement->color));
        g->transform().SetRotation(Quaternion::Euler(0, 0, static_cast<float>(grabPlacement->rotation) * -90.0f));
    }
    // Comes after the undo snapshot and the reading of rotation and colour, because it empties the
    // cell they come from.
    EraseBlock(s.x, s.y);
    RefreshAround(s, offset);
    touchTime = 0.25f;
    grabbing = true;
    return true;
}

void LevelEditor::UpdateGrabbing() {
    if (!grabbing) return;
    // The end of the touch is the drop, at wherever the pointer is then.
    if (!touching) {
        EndGrab();
        return;
    }
    const Vector2 w = GetPointerPos();
    if (grabType == "platform") {
        UpdatePlatformGrab(w);
        return;
    }
    if (SpriteRenderer* g = grabSprite.get()) g->transform().SetPosition({w.x, w.y, 0});
    if (::EditorObject* o = grabObject.get()) {
        // Depth is kept, so that dragging moves the object only in the plane.
        const float z = o->transform().position().z;
        o->transform().SetPosition({w.x, w.y, z});
        physicsDirty_ = true;
    }
}

// ---- the drop ------------------------------------------------------------------------------

void LevelEditor::EndGrab() {
    if (grabType == "platform") {
        grabType.clear();
        rotDelay = 2;
        EndPlatformGrab();
        return;
    }
    // A copy, because the member is cleared before the drop is carried out.
    const std::string type = grabType;
    grabType.clear();
    rotDelay = 2;
    // With no level or nothing carried there is nothing to settle, so only the grab ends.
    if (!levelData || !grabPlacement) {
        grabbing = false;
        return;
    }
    // An own clone, since the clearing and resetting below would otherwise take the data away
    // while it is still needed.
    const Placement dragged = grabPlacement->Clone();
    const Item* dItem = KnownItem(dragged.type);
    // A pointer at (-1, 4) is brought to (0, 4). A camera-lock zone is then pushed further in, by
    // its reach on both axes.
    const Vector2Int pointer = GetGridedPos(GetPointerPos());
    // The pointer may be over the palette strip: the nearest cell of the grid.
    Vector2Int t{std::clamp(pointer.x, 0, kSize - 1), std::clamp(pointer.y, 0, kSize - 1)};
    // A camera-lock zone stays where its whole rectangle fits on the grid.
    if (dragged.type == Item::kCameraLock)
        t = {std::clamp(t.x, kLockReachX, kSize - 1 - kLockReachX), std::clamp(t.y, kLockReachY, kSize - 1 - kLockReachY)};
    ::Undo* u = undo.get();
    // Joins the step opened at the grab, so one undo takes back both the lifting and the drop.
    if (u) u->StoreData(*levelData, t.x, t.y);

    if (type == "block") {
        if (SpriteRenderer* g = grabSprite.get()) g->gameObject().SetActive(false);
        const Placement* target = levelData->Placement(t.x, t.y);
        const Item* tItem = target ? KnownItem(target->type) : nullptr;
        // A block goes inside only if it may be contained and the target takes objects. Otherwise
        // it is placed as a block.
        if (target && dItem && dItem->containable && tItem && tItem->canContainObjects) {
            InsertObject(t.x, t.y, dragged);
        } else {
            Placement block(dragged);
            // A failed place leaves the block gone; the grab's undo step brings it back.
            if (PlaceBlock(t, block, true) && dragged.type == Item::kStartBlock) {
                // The start block decides where the level starts, so the editor's and the level's
                // start points move with it.
                startPoint = t;
                levelData->startPos = t;
            }
        }
        MarkEdited();
        grabbing = false;
        grabPlacement.reset();
        return;
    }

    ::EditorObject* proxy = grabObject.get();
    grabbing = false;
    // Whatever the drop decides, a camera-lock zone that ends up on the target cell is
    // registered there.
    struct LockDrop {
        LevelEditor& e;
        int type;
        Vector2Int t;
        // Runs at each return below, once the level data is settled. It asks the cell itself,
        // because the dragged zone may have been deleted instead of placed.
        ~LockDrop() {
            if (type != Item::kCameraLock || !e.levelData) return;
            if (const Placement* at = e.levelData->Placement(t.x, t.y); at && at->type == Item::kCameraLock)
                e.SetCameraLockRecord(t, true);
        }
    } lockDrop{*this, dragged.type, t};
    // Without a proxy or a known item the drop cannot be decided, and the grab is simply ended.
    if (!proxy || !dItem) {
        grabObject.reset();
        grabPlacement.reset();
        return;
    }
    // Cell (3, 4) has its centre at (3.5, 4.5).
    proxy->transform().SetLocalPosition({static_cast<float>(t.x) + 0.5f, static_cast<float>(t.y) + 0.5f,
                                         proxy->transform().localPosition().z});
    // Measured for the item's whole turned footprint before anything is put down, but used only at
    // the end: going inside or attaching does not need a free space.
    const bool filled = IsTileFilled(t, dragged.rotation, dItem->lowerBound, dItem->upperBound);
    proxy->grabbing = false;
    for (auto* r : proxy->gameObject().GetComponentsInChildren<SpriteRenderer>())
        r->SetSortingOrder(grabLayer + (r->sortingOrder() - kLiftedOrder));
    proxy->transform().SetLocalScale({1, 1, 1});
    physicsDirty_ = true;
    MarkEdited();
    const Vector2Int partnerCell = dragged.OtherPos();
    // Ends the grab's hold on the data. It has to come after DropObject, which recognises the
    // dragged proxy by grabObject and reads grabPlacement.
    auto finish = [&] {
        grabObject.reset();
        grabPlacement.reset();
    };

    // Onto its own partner: the door goes.
    if (dragged.linked && t == partnerCell) {
        // Both halves go, the dragged one first and then the one in the target cell.
        DestroyGrabObject(proxy);
        ClearEditorObject(GetEditorObject(partnerCell), partnerCell);
        RefreshTile(partnerCell);
        finish();
        return;
    }
    // An object dropped back on the cell it came from finds no placement, since the grab took it
    // out, and reaches the plain drop below.
    if (const Placement* target = levelData->Placement(t.x, t.y)) {
        const Item* tItem = KnownItem(target->type);
        const bool enemy = dItem->itemType == ItemType::Enemy;
        // Enemies and other objects are allowed inside by separate flags of the target.
        const bool holds = tItem && (enemy ? tItem->canContainEnemies : tItem->canContainObjects);
        // A chest or gift box takes whatever does not forbid it; other targets need both a
        // containable item and their matching flag.
        if (!dItem->blockContain && (target->type == kChest || target->type == kGiftBox || (dItem->containable && holds))) {
            DestroyGrabObject(proxy);
            InsertObject(t.x, t.y, dragged);
            finish();
            return;
        }
        // Checked after the container case, so a modifier that can go inside the target does that
        // instead of attaching.
        if (!dItem->editorModifier.empty()) {
            DestroyGrabObject(proxy);
            AttachModifier(t.x, t.y, dragged);
            finish();
            return;
        }
        // Here the roles are swapped: the dropped object takes over the cell, and the ride that
        // was there becomes its modifier.
        if ((target->type == kBalloonRide || target->type == kPropellerRide) && !dItem->noModifier) {
            // A copy, because clearing the cell removes the ride's placement. The cell must be
            // empty before the drop, and the object must be in it before the ride can attach.
            const Placement old(*target);
            ClearEditorObject(GetEditorObject(t), t);
            DropObject(*proxy, t);
            AttachModifier(t.x, t.y, old);
            finish();
            return;
        }
    }
    const Item* front = KnownItem(levelData->Block(t.x, t.y, 0));
    // A modifier needs a placement to hang on, so a front block that has a play object is first
    // turned into one.
    if (front && !front->playObject.empty() && !dItem->editorModifier.empty() && !levelData->Placement(t.x, t.y)) {
        DestroyGrabObject(proxy);
        ConvertToPlacement(t.x, t.y);
        AttachModifier(t.x, t.y, dragged);
        finish();
        return;
    }
    // No special case applied and the place is taken, so the dragged object is deleted. A door's
    // other half goes with it, so that it is not left linking to nothing.
    if (levelData->Placement(t.x, t.y) || filled) {
        DestroyGrabObject(proxy);
        if (dragged.linked) ClearEditorObject(GetEditorObject(partnerCell), partnerCell);
    } else {
        DropObject(*proxy, t);
    }
    RefreshAround(t, 0);
    finish();
}

// Settles a proxy and its data in a cell the caller has made sure is free. Level data, cell index
// and the proxy's own cell all name the new position afterwards. For the dragged proxy the data
// comes from the grab, since its old cell is already empty.
void LevelEditor::DropObject(::EditorObject& eo, Vector2Int pos) {
    // Clone: a plain copy drops the door's link.
    const Placement moved = grabObject.get() == &eo && grabPlacement ? grabPlacement->Clone()
                            : levelData->Placement(eo.cell.x, eo.cell.y) ? levelData->Placement(eo.cell.x, eo.cell.y)->Clone()
                                                                         : Placement();
    // Removes the old entry only if it is this proxy's, so that another object now in that cell
    // stays findable.
    if (auto found = editorObjectPos.find(CellKey(eo.cell)); found != editorObjectPos.end() && found->second.get() == &eo)
        editorObjectPos.erase(found);
    eo.cell = pos;
    levelData->SetPlacement(pos.x, pos.y, std::make_unique<Placement>(moved.Clone()));
    editorObjectPos[CellKey(pos)] = &eo;
    // The proxy may still be listed from before the grab, so it is added only when missing.
    if (std::none_of(editorObjects.begin(), editorObjects.end(), [&](const Handle<::EditorObject>& h) { return h.get() == &eo; }))
        editorObjects.emplace_back(&eo);
    eo.transform().SetLocalPosition({static_cast<float>(pos.x) + 0.5f, static_cast<float>(pos.y) + 0.5f, 0});
    physicsDirty_ = true;
    // The pot's other half follows to the same cell of the other area, afresh.
    if (moved.type == Item::kWarpPotMain) {
        if (const Item* sub = KnownItem(Item::kWarpPotSub)) subData->SetPlacement(pos.x, pos.y, std::make_unique<Placement>(sub->GetDefaultPlacement()));
    } else if (moved.type == Item::kWarpPotSub) {
        if (const Item* m = KnownItem(Item::kWarpPotMain)) mainData->SetPlacement(pos.x, pos.y, std::make_unique<Placement>(m->GetDefaultPlacement()));
    }
    if (moved.linked) {
        const Vector2Int q = moved.OtherPos();
        // The partner must be told the new cell. If a door moves from (2, 3) to (5, 3), its
        // partner at (9, 3) still says (2, 3) until this line's branch corrects it.
        if (Placement* partner = levelData->Placement(q.x, q.y); partner && partner->linked) {
            if (::Undo* u = undo.get()) u->StoreData(*levelData, q.x, q.y);
            partner->SetOtherPos(pos);
        }
    }
}

// Clears with the proxy's own cell, which is still the one it was lifted from, so the target cell
// is untouched. The grab's handle is let go on the way.
void LevelEditor::DestroyGrabObject(::EditorObject* obj) {
    if (!obj) return;
    ClearEditorObject(obj, obj->cell);
}

// ---- inside, sizes, modifiers --------------------------------------------------------------

void LevelEditor::InsertObject(int xPos, int yPos, const Placement& placement) {
    ::EditorObject* container = GetEditorObject({xPos, yPos});
    Placement* target = levelData ? levelData->Placement(xPos, yPos) : nullptr;
    // Both the proxy and the placement are needed; without either the call does nothing.
    if (!container || !target) return;
    const Item* tItem = KnownItem(target->type);
    // Size potions act on enemies and on items marked for it, and are used up by changing the
    // flags. Grown and shrunk are never both set here. A potion that would change nothing, such as
    // a grow potion on a grown enemy, falls through and is put inside like any other object.
    if (tItem && (tItem->itemType == ItemType::Enemy || tItem->insertionGrow) && !tItem->noSizeChange) {
        if (placement.type == kGrowPotion && !target->grown) {
            target->grown = true;
            target->shrunk = false;
            return;
        }
        if (placement.type == kRestorePotion && (target->grown || target->shrunk)) {
            target->grown = target->shrunk = false;
            return;
        }
        if (placement.type == kShrinkPotion && !target->shrunk) {
            target->shrunk = true;
            target->grown = false;
            return;
        }
    }
    // These two take nothing inside, so the call ends without storing the dropped object.
    if (target->type == kGiantBalloon || target->type == kGiantBubble) return;
    target->SetInner(&placement);
    AddEditorSprite(*container, placement);
}

::EditorObject* LevelEditor::ConvertToPlacement(int xPos, int yPos) {
    if (!levelData || !InGridBounds(xPos, yPos)) return nullptr;
    int* cell = levelData->Cell(xPos, yPos);
    const Item* it = KnownItem(cell[0]);
    // Only a block with a play object, in a cell without a placement, can be converted. Anything
    // else gives null and changes nothing.
    if (!it || it->playObject.empty() || levelData->Placement(xPos, yPos)) return nullptr;
    Placement p = it->GetDefaultPlacement();
    // Rotation and colour are read before the cell is emptied, so the placement looks as the block
    // did.
    p.rotation = cell[1];
    p.color = cell[2];
    cell[0] = -1;
    cell[1] = cell[2] = 0;
    if (Tilemap* m = frontMap.get()) m->SetTile({xPos, yPos, 0}, nullptr);
    levelData->SetPlacement(xPos, yPos, std::make_unique<Placement>(p));
    // The proxy is made from the placement stored in the level, not from the local copy.
    return PlaceObject({xPos, yPos}, *levelData->Placement(xPos, yPos));
}

// Turns a whole placement into a modifier of the one in the cell, taking along its inner object,
// options and texts. The cell needs both a placement and a proxy.
void LevelEditor::AttachModifier(int xPos, int yPos, const Placement& placement) {
    ModifierPlacement m(placement.type, placement.rotation, placement.color,
                        placement.inner ? std::make_unique<Placement>(*placement.inner) : nullptr);
    m.optionData = placement.optionData;
    m.texts = placement.texts;
    ::EditorObject* proxy = GetEditorObject({xPos, yPos});
    Placement* target = levelData ? levelData->Placement(xPos, yPos) : nullptr;
    if (!proxy || !target) return;
    const Item* tItem = KnownItem(target->type);
    // An item that refuses modifiers still accepts these two types.
    if (tItem && tItem->noModifier && placement.type != kTag && placement.type != kLoadAttachment) return;
    target->AddModifier(std::move(m));
    // Uses the original placement, because the modifier built from it has been moved away.
    AddEditorModifier(*proxy, placement.type, placement.rotation, placement.color);
}

// The same from single values, for a modifier without options or texts. The inner placement is
// copied, so the caller keeps its own.
void LevelEditor::AttachModifier(int xPos, int yPos, int mType, int mRot, int mColor, const Placement* mInner) {
    ::EditorObject* proxy = GetEditorObject({xPos, yPos});
    Placement* target = levelData ? levelData->Placement(xPos, yPos) : nullptr;
    if (!proxy || !target) return;
    const Item* tItem = KnownItem(target->type);
    if (tItem && tItem->noModifier && mType != kTag && mType != kLoadAttachment) return;
    target->AddModifier(mType, mRot, mColor, mInner ? std::make_unique<Placement>(*mInner) : nullptr);
    AddEditorModifier(*proxy, mType, mRot, mColor);
}

// Adds only the picture and the proxy's note of it; the modifier in the level data is the caller's
// business. Returns null if the item is no modifier or no template is available.
GameObject* LevelEditor::AddEditorModifier(::EditorObject& container, int mType, int mRot, int mColor) {
    const Item* it = KnownItem(mType);
    if (mType < 0 || !it || it->editorModifier.empty() || !modifierTemplate) return nullptr;
    const GameObject* templ = modifierTemplate(mType);
    if (!templ) return nullptr;
    GameObject* o = Instantiate(*templ, &container.transform());
    o->SetActive(true);
    // A small depth offset sets the picture apart from the container; the inner object's sprite
    // uses twice that.
    o->transform().SetLocalPosition({0, 0, -0.01f});
    o->transform().SetLocalRotation(Quaternion::Euler(0, 0, static_cast<float>(mRot) * -90.0f));
    o->transform().SetLocalScale({0.8f, 0.8f, 1});
    for (auto* r : o->GetComponentsInChildren<SpriteRenderer>()) r->SetColor(Thumb(it));
    if (auto* m = o->GetComponent<EditorModifier>()) m->SetType(mType, mRot, mColor);
    container.AddModifier(mType, mRot, o);
    return o;
}

GameObject* LevelEditor::AddEditorSprite(::EditorObject& container, const Placement& placement) {
    if (!editorSprite) return nullptr;
    GameObject* o = Instantiate(*editorSprite, &container.transform());
    o->SetActive(true);
    o->transform().SetLocalPosition({0, 0, -0.02f});
    o->transform().SetLocalScale({0.55f, 0.55f, 1});
    for (auto* r : o->GetComponentsInChildren<SpriteRenderer>())
        r->SetColor(Thumb(KnownItem(placement.type)) * TileColor(placement.color));
    if (auto* marker = o->GetComponent<EditorSprite>()) marker->editor = this;
    // A proxy shows one inner object, so the picture of the previous one is destroyed when a new
    // one comes.
    if (GameObject* old = container.editorSprite.get()) Destroy(old);
    container.editorSprite = o;
    return o;
}

// Gives a proxy the look its placement describes: colour, then modifier pictures, then the inner
// object. It reads the data and does not change it.
void LevelEditor::DressProxy(::EditorObject& proxy, const Placement& placement) {
    for (auto* r : proxy.gameObject().GetComponentsInChildren<SpriteRenderer>()) {
        // Only the first renderer directly below the proxy is tinted; one on the proxy itself or
        // deeper down is passed over.
        if (r->gameObject().transform().parent() != &proxy.transform()) continue;
        // Colour 0 leaves the sprite as it is.
        if (placement.color > 0) r->SetColor(Thumb(KnownItem(placement.type)) * TileColor(placement.color));
        break;
    }
    // Follows the tinting, because these pictures become direct children of the proxy as well.
    for (const ModifierPlacement& m : placement.Modifiers()) AddEditorModifier(proxy, m.type, m.rotation, m.color);
    if (placement.inner) AddEditorSprite(proxy, *placement.inner);
}
