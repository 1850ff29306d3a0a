// LevelEditor: copying a rectangle of up to 19 x 19 cells of the edited side into the
// clipboard and pasting it, as often as wanted, into either area; each paste is one undo
// step and never empties a layer or an object of its target.
#include <algorithm>
#include <cstdlib>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/editor/LevelEditor.h"
#include "_Scripts/editor/Undo.h"
#include "_Scripts/play/Game.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"

using namespace kvx;

namespace {
// Empty slots hold -1, so a negative number yields null here without a lookup. Callers must still
// test the result, as GetItem's own answer is passed on unchanged.
const Item* KnownItem(int number) { return number >= 0 ? GameVar::GetItem(number) : nullptr; }
bool Shown(const Handle<GameObject>& h) { return h.get() && h->activeSelf(); }
// A handle that holds no object is passed over, so callers can switch interface parts without
// testing whether the scene has them.
void Show(const Handle<GameObject>& h, bool on) {
    if (GameObject* o = h.get()) o->SetActive(on);
}
// Objects that a copy leaves out (they come in pairs or stand for a cell of their own).
bool NotCopied(int type) { return type == 112 || type == 113 || type == 114 || type == 296; }
} // namespace

// The two button groups are switched together. UpdateCopy and UpdatePaste hide them while the
// pointer works on the grid; EndCopy and PasteData bring them back.
void LevelEditor::SetMoveButtons(bool newSet) {
    Show(otherMoveButtons, newSet);
    Show(editorButtons, newSet);
}

// Refused during a grab, because the drag is still using the pointer. The copyDelay of 3 makes the
// next three UpdateCopy calls return at once, so the press that hit this button does not
// immediately start a rectangle.
void LevelEditor::CopyButton() {
    if (grabbing) return;
    Sound(17);
    if (Text* t = toolText.get()) t->gameObject().SetActive(false);
    Show(copyText, true);
    Show(copyCancelButton, true);
    copyMode = true;
    copyDelay = 3;
}

// Reached from the button and also from CopyData straight after a copy. It needs a filled
// clipboard but does not change it, so the last copy can be brought back after EndCopy.
void LevelEditor::PasteButton() {
    if (grabbing || !copyHasData) return;
    Sound(17);
    if (Text* t = toolText.get()) t->gameObject().SetActive(false);
    Show(copyText, false);
    Show(pasteText, true);
    for (auto* h : {&cSpriteUp, &cSpriteDown, &cSpriteLeft, &cSpriteRight}) Show(*h, false);
    Show(pasteSpriteGroup, true);
    copyMode = false;
    pasteMode = true;
    Show(copyCancelButton, true);
    Show(pasteFinalButton, true);
    // CopyData arrives here just after UpdateCopy has shown these buttons again, so this later
    // call decides: they are hidden when paste mode opens.
    SetMoveButtons(false);
    // The preview starts in the cell under the camera; without a camera the world origin stands in
    // for it.
    const Vector3 cam = camera ? camera->transform().position() : Vector3{};
    pastePos = GetGridedPos(Vector2(cam.x, cam.y));
    if (GameObject* g = pasteSpriteGroup.get()) {
        const Vector3 w = GetWorldPos(pastePos);
        // Pieces sit half a cell inside the group (see CreatePasteSprite), so the group is moved
        // back by half a cell. The piece at 0, 0 then lands exactly on GetWorldPos(pastePos).
        g->transform().SetPosition({w.x - 0.5f, w.y - 0.5f, -0.1f});
    }
}

// Closes copy mode and paste mode alike. copyHasData, the copied cells and the preview pieces
// stay, which is what lets PasteButton work again later.
void LevelEditor::EndCopy() {
    Sound(13);
    for (auto* h : {&copyText, &pasteText, &cSpriteUp, &cSpriteDown, &cSpriteLeft, &cSpriteRight, &pasteSpriteGroup,
                    &copyCancelButton, &pasteFinalButton})
        Show(*h, false);
    if (Text* t = toolText.get()) t->gameObject().SetActive(true);
    SetMoveButtons(true);
    copyMode = pasteMode = false;
}

// Two counters hold this back differently: copyDelay stops the whole update, while copyDelay2
// stops just the pointer part, so the text and the frame still follow their values.
void LevelEditor::UpdateCopy() {
    if (copyDelay > 0) {
        --copyDelay;
        return;
    }
    // With commonSin running from -1 to 1 the grey moves between 0.25 and about 0.92, so the text
    // pulses but does not go black.
    const float grey = (commonSin + 1) / 3 + 0.25f;
    if (GameObject* c = copyText.get())
        for (auto* t : c->GetComponentsInChildren<Text>()) t->SetColor({grey, grey, grey, 1});
    const Vector3 a = GetWorldPos(cPos1), b = GetWorldPos(cPos2);
    // Both corner cells count, hence the + 1: corners at x 4 and x 7 give a width of 4. The
    // corners may lie in either order, so the distance is taken without its sign.
    const float w = static_cast<float>(std::abs(cPos2.x - cPos1.x) + 1), h = static_cast<float>(std::abs(cPos2.y - cPos1.y) + 1);
    const float mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    auto bar = [](Handle<GameObject>& o, Vector3 pos, Vector3 scale) {
        if (GameObject* g = o.get()) {
            g->transform().SetPosition(pos);
            g->transform().SetLocalScale(scale);
        }
    };
    bar(cSpriteUp, {mx, std::max(a.y, b.y), -0.1f}, {w, 1, 1});
    bar(cSpriteDown, {mx, std::min(a.y, b.y), -0.1f}, {w, 1, 1});
    bar(cSpriteLeft, {std::min(a.x, b.x), my, -0.1f}, {1, h, 1});
    bar(cSpriteRight, {std::max(a.x, b.x), my, -0.1f}, {1, h, 1});
    if (copyDelay2 > 0) {
        --copyDelay2;
        return;
    }
    const bool held = touchControls ? Input::touchCount() == 1 : Input::GetMouseButton(0);
    // On touch, held is tested first so that GetTouch(0) is asked for only when exactly one finger
    // is down.
    const bool began = touchControls ? held && Input::GetTouch(0).phase == TouchPhase::Began : Input::GetMouseButtonDown(0);
    const bool ended = touchControls ? Input::touchCount() == 1 && (Input::GetTouch(0).phase == TouchPhase::Ended)
                                     : Input::GetMouseButtonUp(0);
    // With the mouse, held is already false in the update that sees the release. Testing ended as
    // well lets that update through to CopyData.
    if (!held && !ended) return;
    const Vector2 screen = GetPointerCoords();
    if (began && OverInterface(screen, touchControls ? Input::GetTouch(0).fingerId : -1)) {
        // The next ten updates ignore the pointer, so a tap on a button that is let go within that
        // time neither starts nor finishes a rectangle.
        copyDelay2 = 10;
        return;
    }
    const Vector2Int p = GetGridedPos(GetPointerPos());
    if (began) {
        cPos1 = cPos2 = p;
        for (auto* h : {&cSpriteUp, &cSpriteDown, &cSpriteLeft, &cSpriteRight}) Show(*h, true);
        SetMoveButtons(false);
    } else if (ended) {
        // The release position itself is not used: cPos2 keeps the value of the last drag update,
        // which is already clamped.
        SetMoveButtons(true);
        CopyData();
    } else {
        // The second corner is held within kCopyReach of the first on both axes, in either
        // direction, which limits the rectangle to kCopyReach + 1 cells a side.
        cPos2 = {std::clamp(p.x, cPos1.x - kCopyReach, cPos1.x + kCopyReach),
                 std::clamp(p.y, cPos1.y - kCopyReach, cPos1.y + kCopyReach)};
    }
}

// Turns the rectangle into the clipboard: block slots and an optional object per cell, plus a
// preview piece for what was found. It then opens paste mode, even if the rectangle held nothing.
void LevelEditor::CopyData() {
    if (!levelData) return;
    const Vector2Int lo{std::min(cPos1.x, cPos2.x), std::min(cPos1.y, cPos2.y)};
    const Vector2Int hi{std::max(cPos1.x, cPos2.x), std::max(cPos1.y, cPos2.y)};
    // The corners are written back in sorted order, so from here on cPos1 is the lower one on both
    // axes.
    cPos1 = lo;
    cPos2 = hi;
    copyW = hi.x - lo.x + 1;
    copyH = hi.y - lo.y + 1;
    std::array<int, 12> empty;
    // -1 marks a slot as not copied. PasteData leaves the target alone where it finds that mark,
    // so cells skipped below need no further handling.
    empty.fill(-1);
    copyBlocks.assign(static_cast<std::size_t>(copyW * copyH), empty);
    copyPlacements.assign(static_cast<std::size_t>(copyW * copyH), std::nullopt);
    copyHasData = true;
    for (auto& h : pasteSprites)
        if (GameObject* o = h.get()) Destroy(o);
    pasteSprites.clear();
    for (int i = 0; i < copyW; ++i)
        for (int j = 0; j < copyH; ++j) {
            const int x = lo.x + i, y = lo.y + j;
            // Cells are stored column by column, and PasteData must use the same formula. In a
            // copy 3 wide and 4 high, i = 2 and j = 1 give 2 * 4 + 1 = 9.
            const std::size_t k = static_cast<std::size_t>(i * copyH + j);
            // Cells outside the grid and the start cell of the main area stay marked as empty. In
            // the other area the same coordinates are copied normally.
            if (!InGridBounds(x, y) || (main && Vector2Int{x, y} == startPoint)) continue;
            const Placement* placed = levelData->Placement(x, y);
            // Leaving the loop here drops the whole cell, its blocks as well as the warp pot. A
            // type listed in NotCopied loses just the object and keeps its blocks.
            if (placed && (placed->type == Item::kWarpPotMain || placed->type == Item::kWarpPotSub)) continue;
            const int* cell = levelData->Cell(x, y);
            std::array<int, 12>& b = copyBlocks[k];
            // Just the edited side is read. The slots of the other side keep -1, so a paste cannot
            // touch them.
            if (fore) {
                for (int l : {0, 1, 2, 6, 7}) b[static_cast<std::size_t>(l)] = cell[l];
                if (placed && !NotCopied(placed->type)) copyPlacements[k] = *placed;
            } else {
                for (int l : {3, 4, 5}) b[static_cast<std::size_t>(l)] = cell[l];
            }
            if (b[0] >= 0) CreatePasteSprite(i, j, b[0], b[1], b[2]);
            // Slots 6 and 7 carry a number and a rotation but no colour, so 0 is passed, which
            // means no tint.
            if (b[6] >= 0) CreatePasteSprite(i, j, b[6], b[7], 0);
            if (copyPlacements[k]) CreatePasteSprite(i, j, copyPlacements[k]->type, copyPlacements[k]->rotation, copyPlacements[k]->color);
            if (b[3] >= 0) CreatePasteSprite(i, j, b[3], b[4], b[5]);
        }
    PasteButton();
}

void LevelEditor::CreatePasteSprite(int x, int y, int number, int rotation, int color) {
    GameObject* group = pasteSpriteGroup.get();
    const Item* it = KnownItem(number);
    if (number < 0 || !group || !it) return;
    GameObject* o = GameObject::Create("Paste Piece", &group->transform());
    o->transform().SetLocalPosition({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0});
    // The rotation counts quarter turns clockwise: 1 becomes -90 degrees and 3 becomes -270.
    o->transform().SetLocalRotation(Quaternion::Euler(0, 0, static_cast<float>(rotation) * -90.0f));
    auto* sr = o->AddComponent<SpriteRenderer>();
    if (SpriteRenderer* t = grabSprite.get()) sr->SetSprite(t->sprite());
    Color c = it->thumbnailColor;
    // An item whose thumbnail colour is practically transparent would give an invisible piece, so
    // it is shown in light grey instead.
    if (c.a <= 0.01f) c = {0.7f, 0.7f, 0.7f, 1};
    const Game* g = hub();
    if (g && color > 0 && color < static_cast<int>(g->tileColors.size())) c = c * g->tileColors[static_cast<std::size_t>(color)];
    // Set after the tint, because the multiplication may change the alpha too.
    c.a = 0.6f;
    sr->SetColor(c);
    sr->SetSortingOrder(40);
    pasteSprites.emplace_back(o);
}

// Moves the preview and its target cell; the level is not written until PasteData runs.
void LevelEditor::UpdatePaste() {
    const float grey = (commonSin + 1) / 3 + 0.25f;
    if (GameObject* c = pasteText.get())
        for (auto* t : c->GetComponentsInChildren<Text>()) t->SetColor({grey, grey, grey, 1});
    const bool held = touchControls ? Input::touchCount() == 1 : Input::GetMouseButton(0);
    if (!held) return;
    const bool began = touchControls ? Input::GetTouch(0).phase == TouchPhase::Began : Input::GetMouseButtonDown(0);
    const Vector2 screen = GetPointerCoords();
    if (began && OverInterface(screen, touchControls ? Input::GetTouch(0).fingerId : -1)) {
        pasteDelay = 3;
        return;
    }
    // The held test above comes first, so this counter runs down only in updates where the pointer
    // is down.
    if (pasteDelay > 0) {
        --pasteDelay;
        return;
    }
    SetMoveButtons(false);
    pastePos = GetGridedPos(GetPointerPos());
    if (GameObject* g = pasteSpriteGroup.get()) {
        const Vector3 w = GetWorldPos(pastePos);
        g->transform().SetPosition({w.x - 0.5f, w.y - 0.5f, -0.1f});
    }
}

// The clipboard is only read here and paste mode stays on, so the same copy can be put down
// repeatedly. Each call opens its own undo step.
void LevelEditor::PasteData() {
    if (!levelData || !copyHasData) return;
    ::Undo* u = undo.get();
    if (u) u->StartStep();
    Sound(22);
    Game* g = hub();
    for (int i = 0; i < copyW; ++i)
        for (int j = 0; j < copyH; ++j) {
            const int x = pastePos.x + i, y = pastePos.y + j;
            // Cells beyond the grid are left out, and so are cells off the screen when a Game is
            // there to ask. A copy hanging over the edge is pasted in part.
            if (!InGridBounds(x, y) || (g && !g->InScreenBounds(x, y))) continue;
            const std::size_t k = static_cast<std::size_t>(i * copyH + j);
            const std::array<int, 12>& b = copyBlocks[k];
            // Must come before the first write to the cell, or the undo step would keep the new
            // content.
            if (u) u->StoreData(*levelData, x, y);
            int* cell = levelData->Cell(x, y);
            // The first slot of a group decides for the group, so number, rotation and colour are
            // taken over together or not at all.
            if (b[0] >= 0)
                for (int l : {0, 1, 2}) cell[l] = b[static_cast<std::size_t>(l)];
            if (b[6] >= 0)
                for (int l : {6, 7}) cell[l] = b[static_cast<std::size_t>(l)];
            if (b[3] >= 0)
                for (int l : {3, 4, 5}) cell[l] = b[static_cast<std::size_t>(l)];
            if (copyPlacements[k]) {
                // A fresh copy per paste: two pastes never share an object.
                if (::EditorObject* old = GetEditorObject({x, y})) RemoveEditorObject(old);
                // A camera-lock zone is its placement and its rectangle record: both come
                // and go together, and the step keeps the records once for the undo.
                const Placement* before = levelData->Placement(x, y);
                // Remembered as a plain bool because SetPlacement below replaces the object that
                // before points to.
                const bool wasLock = before && before->type == Item::kCameraLock;
                const bool isLock = copyPlacements[k]->type == Item::kCameraLock;
                if ((wasLock || isLock) && u) u->StorePlatforms(*levelData);
                if (wasLock && !isLock) SetCameraLockRecord({x, y}, false);
                levelData->SetPlacement(x, y, std::make_unique<Placement>(*copyPlacements[k]));
                if (isLock) SetCameraLockRecord({x, y}, true);
            }
        }
    MarkEdited();
    RenderFullScreen();
    // Goes one cell beyond the pasted area on every side. A copy 3 wide and 2 high at 5, 5
    // refreshes x 4 to 8 and y 4 to 7.
    for (int x = pastePos.x - 1; x <= pastePos.x + copyW; ++x)
        for (int y = pastePos.y - 1; y <= pastePos.y + copyH; ++y)
            if (InGridBounds(x, y)) {
                RefreshGround(x, y, 0);
                RefreshGround(x, y, 3);
            }
    SetMoveButtons(true);
}
