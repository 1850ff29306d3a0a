// LevelEditor: the pointer (mouse buttons or one finger) with its gesture rules, the edit
// keys, and the view: the grid moves under a fixed camera whose depth is the zoom.
#include <algorithm>
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/editor/LevelEditor.h"
#include "_Scripts/editor/Toolbar.h"
#include "_Scripts/editor/Undo.h"
#include "_Scripts/play/Game.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"

using namespace kvx;

namespace {
// At 1920 by 1080 the interface is 2133.3 units wide, so one row takes 170 / 2133.3 = 0.08 of the
// width, about 153 pixels, and two rows about 306.
constexpr float kStripUnits = 170;  // palette strip width per row, in a 1200-unit-high interface
// Depths are negative z values: -20 is the farthest view and -6 the closest.
constexpr float kMinDepth = -20, kMaxDepth = -6;
// kQuickDrag is used twice by GrabGesture, as a distance in world units and as a time in seconds.
// The hold window is 50 ms wide, about three frames at 60 frames a second.
constexpr float kQuickDrag = 0.2f, kHoldFrom = 0.2f, kHoldTo = 0.25f;

KeyCode Key(int code) { return static_cast<KeyCode>(code); }
} // namespace

// ---- coordinates -------------------------------------------------------------------------

Vector2 LevelEditor::ScreenToWorld(Vector2 screenPos) const {
    // With no camera, or a ray that does not meet the plane in front of it, the result is (0, 0),
    // which a caller cannot tell from a real hit on the origin.
    const Camera* cam = camera.get();
    if (!cam) return {};
    const Ray ray = cam->ScreenPointToRay({screenPos.x, screenPos.y, 0});
    float enter = 0;
    if (!castPlane.Raycast(ray, enter) || enter <= 0) return {};
    const Vector3 p = ray.GetPoint(enter);
    return {p.x, p.y};
}

Vector2 LevelEditor::GetPointerCoords() const {
    if (touchControls && Input::touchCount() > 0) return Input::GetTouch(0).position;
    return Input::mousePosition();
}

Vector2 LevelEditor::GetPointerPos() const { return ScreenToWorld(GetPointerCoords()); }

Vector2Int LevelEditor::GetGridedPos(Vector2 oldPos) const {
    // The grid moves, so its position is taken off before rounding. Flooring keeps points left of
    // the grid out of cell 0: with the grid at x = -3.5, world x = -4.2 gives -0.7 and so cell -1,
    // where truncation would give 0.
    const Vector3 g = mainGrid ? mainGrid->position() : Vector3{};
    return {Mathf::FloorToInt(oldPos.x - g.x), Mathf::FloorToInt(oldPos.y - g.y)};
}

// Unlike GetGridedPos this leaves the grid's position out, so the result stays in the space of the
// argument.
Vector2 LevelEditor::GetGridedPos2(Vector2 oldPos) { return {std::floor(oldPos.x), std::floor(oldPos.y)}; }

// touchStart is stored in screen pixels and converted on each call, so the start cell changes if
// the view scrolls or zooms during a press.
Vector2Int LevelEditor::GetGridedStartPos() const { return GetGridedPos(ScreenToWorld(touchStart)); }
Vector2Int LevelEditor::GetGridedTouchPos() const { return GetGridedPos(GetPointerPos()); }

// The inverse of GetGridedPos, aimed at the cell's centre: with the grid at x = -3.5, cell 0 gives
// -3.0, which floors back to cell 0.
Vector3 LevelEditor::GetWorldPos(Vector2Int cell) const {
    const Vector3 g = mainGrid ? mainGrid->position() : Vector3{};
    return {static_cast<float>(cell.x) + g.x + 0.5f, static_cast<float>(cell.y) + g.y + 0.5f, 0};
}

void LevelEditor::UpdateScreenCorners() {
    const Camera* cam = camera.get();
    if (!cam) return;
    const float w = static_cast<float>(cam->pixelWidth()), h = static_cast<float>(cam->pixelHeight());
    if (w <= 0 || h <= 0) return;
    // The corners are taken 5 pixels inside the screen and are not clipped to the level, so they
    // can be negative or beyond the last cell; users of them must clip.
    bottomLeft = GetGridedPos(ScreenToWorld({5, 5}));
    topRight = GetGridedPos(ScreenToWorld({w - 5, h - 5}));
    if (Game* g = hub()) {
        g->bottomLeft = Vector2(bottomLeft);
        g->topRight = Vector2(topRight);
    }
}

// ---- view ----------------------------------------------------------------------------------

void LevelEditor::CalibrateScreen() {
    // Works out the range of grid positions for the present camera depth and window size, so it
    // must run after either changes. It also moves the grid to its start position; callers that
    // want to keep the view save the position first and restore it afterwards.
    Camera* cam = camera.get();
    Transform* grid = mainGrid.get();
    if (!cam || !grid) return;
    const int w = cam->pixelWidth(), h = cam->pixelHeight();
    if (w <= 0 || h <= 0) return;  // a minimised window keeps the last limits
    lastScreenW = w;
    lastScreenH = h;
    // The same limits a step search would find, taken straight from the corner rays:
    // cell (249, 249) at the top-right corner, cell (0, 0) at the strip's edge and the bottom.
    auto worldAt = [&](float vx, float vy) {
        const Ray ray = cam->ViewportPointToRay({vx, vy, 0});
        float enter = 0;
        if (!castPlane.Raycast(ray, enter)) return Vector3{};
        const Vector3 p = ray.GetPoint(enter);
        return Vector3{p.x, p.y, 0};
    };
    // This is the lowest grid position allowed. If the top-right corner lies at world (10, 6) and
    // the level is 250 cells wide and high, the grid may go down to (-240, -244).
    gridMax = worldAt(1, 1) - Vector3(kSize, kSize, 0);
    const float a = static_cast<float>(w) / static_cast<float>(h) * 1200.0f;
    for (int row = 0; row < 2; ++row) {
        // Row 0 stands for a one-row strip and row 1 for two rows. The same fraction gives the
        // grid limit in world units and the strip's edge in pixels, so both stay in step.
        const float frac = kStripUnits * static_cast<float>(row + 1) / a;
        gridZero[static_cast<std::size_t>(row)] = worldAt(frac, 0);
        toolBarX[static_cast<std::size_t>(row)] = frac * static_cast<float>(w);
    }
    grid->SetPosition(gridZero[1]);
}

void LevelEditor::CheckScreenBounds() {
    Transform* grid = mainGrid.get();
    if (!grid) return;
    Vector3 p = grid->position();
    // rowCount must be 0 or 1, the two entries that CalibrateScreen fills.
    const Vector3 zero = gridZero[static_cast<std::size_t>(rowCount)];
    // The upper limit is applied first and the lower one second. If the view is larger than the
    // level the two cross, and the lower limit wins, which pins the level's far corner to the top
    // right.
    if (p.x > zero.x) p.x = zero.x;
    if (p.x < gridMax.x) p.x = gridMax.x;
    if (p.y > zero.y) p.y = zero.y;
    if (p.y < gridMax.y) p.y = gridMax.y;
    p.z = 0;
    grid->SetPosition(p);
    physicsDirty_ = true;
}

void LevelEditor::CheckForResize() {
    const Camera* cam = camera.get();
    Transform* grid = mainGrid.get();
    if (!cam || !grid) return;
    const int w = cam->pixelWidth(), h = cam->pixelHeight();
    // CalibrateScreen stores the new size, so this passes once per change of size.
    if (w <= 0 || h <= 0 || (w == lastScreenW && h == lastScreenH)) return;
    GameVar::aspectRatio = static_cast<float>(w) / static_cast<float>(h);
    GameVar::aspectRatioR = static_cast<float>(h) / static_cast<float>(w);
    // CalibrateScreen moves the grid, so the old position is put back and then clamped to the new
    // limits before anything is drawn.
    const Vector3 kept = grid->position();
    CalibrateScreen();
    grid->SetPosition(kept);
    CheckScreenBounds();
    RenderFullScreen();
}

void LevelEditor::Scroll(Vector2 amount) {
    Transform* grid = mainGrid.get();
    const Camera* cam = camera.get();
    if (!grid || !cam) return;
    const float z = cam->transform().position().z;
    const float dt = Time::deltaTime();
    // z is negative, so the grid moves in the sign of amount, and faster the farther out the
    // camera is: at depth -10 a full step is 20 units a second.
    grid->SetPosition(grid->position() + Vector3(-dt * 2 * amount.x * z, -dt * 2 * amount.y * z, 0));
    CheckScreenBounds();
    UpdateDrawnWindow();
}

void LevelEditor::Zoom(int direction) {
    Camera* cam = camera.get();
    Transform* grid = mainGrid.get();
    if (!cam || !grid) return;
    const float depth = std::clamp(cam->transform().position().z + static_cast<float>(direction), kMinDepth, kMaxDepth);
    // Depth must be set before CalibrateScreen, whose corner rays depend on it. Keeping x and y at
    // 0 leaves all sideways movement to the grid.
    cam->transform().SetPosition({0, 0, depth});
    const Vector3 kept = grid->position();
    CalibrateScreen();
    grid->SetPosition(kept);
    CheckScreenBounds();
    newCameraPos = cam->transform().position();
    zoom = depth;
    RenderFullScreen();
}

void LevelEditor::UpdateZoom() {
    if (const Toolbar* bar = toolBarMenu.get(); bar && bar->open) return;
    // Just the sign of the wheel counts, so a frame zooms by one unit at most, however fast the
    // wheel turns.
    const float wheel = Input::mouseScrollDelta().y;
    if (wheel > 0) Zoom(1);
    else if (wheel < 0) Zoom(-1);
}

// ---- keys ----------------------------------------------------------------------------------

bool LevelEditor::ScrollKey(int code) {
    const bool held = Input::GetKey(Key(code));
    const auto stale = std::find(keysHeldFromPlay_.begin(), keysHeldFromPlay_.end(), code);
    if (stale == keysHeldFromPlay_.end()) return held;
    // A listed key reads as not pressed until it has been seen released; that frame still returns
    // false, and the next press scrolls as usual.
    if (!held) keysHeldFromPlay_.erase(stale);
    return false;
}

void LevelEditor::UpdateKeyInput() {
    if (keyboard || freeKeyboard.get()) return;
    // Both bindings are asked every frame, so a key held from play is forgotten once let go.
    const auto either = [this](int a, int b) { return ScrollKey(a) | ScrollKey(b); };
    // The grid moves against the key: Up lowers it, which brings higher cells into view.
    if (either(C_Up_1, C_Up_2)) Scroll({0, -1});
    if (either(C_Down_1, C_Down_2)) Scroll({0, 1});
    if (either(C_Left_1, C_Left_2)) Scroll({1, 0});
    if (either(C_Right_1, C_Right_2)) Scroll({-1, 0});
    if (Input::GetKeyDown(Key(C_Start_1))) PlayModeAtStart();
    else if (Input::GetKeyDown(Key(C_Here_1))) SwitchToPlayMode();
    if (Input::GetKeyDown(Key(C_Undo_1))) Undo();
    if (Input::GetKeyDown(Key(C_Item_1)))
        if (Toolbar* bar = toolBarMenu.get()) {
            if (bar->open) bar->CloseToolbar();
            else bar->OpenToolbar();
        }
    if (Input::GetKeyDown(Key(C_Copy_1))) {
        // Either key leaves whichever of the two modes is active, so going from copy to paste
        // takes two presses.
        if (copyMode || pasteMode) EndCopy();
        else CopyButton();
    }
    if (Input::GetKeyDown(Key(C_Paste_1))) {
        if (copyMode || pasteMode) EndCopy();
        else PasteButton();
    }
    if (Input::GetKeyDown(KeyCode::Escape)) EscapeKey();
}

// ---- pointer -------------------------------------------------------------------------------

bool LevelEditor::OverInterface(Vector2 screen, int pointer) const {
    // When this callback is set it decides alone and the event system is not asked.
    if (overUserInterface) return overUserInterface(screen);
    const EventSystem* es = EventSystem::current();
    return es && es->IsPointerOverGameObject(pointer);
}

void LevelEditor::UpdateTouch() {
    const float dt = Time::deltaTime();
    if (touchControls) {
        // A second finger suspends the press without reporting a release. pressOnGrid_ is kept, so
        // when one finger remains on the grid the press goes on with its old start and time.
        if (Input::touchCount() != 1) {
            firstTouchFrame = lastTouchFrame = touching = false;
            return;
        }
        const Touch t = Input::GetTouch(0);
        if (OverInterface(t.position, t.fingerId)) {
            firstTouchFrame = touching = false;
            if (t.phase == TouchPhase::Began) pressOnGrid_ = false;
            return;
        }
        const bool inArea = t.position.x > toolBarX[static_cast<std::size_t>(rowCount)];
        firstTouchFrame = t.phase == TouchPhase::Began && inArea;
        if (firstTouchFrame) pressOnGrid_ = true;
        else if (t.phase == TouchPhase::Began) pressOnGrid_ = false;
        // A touch that began on the strip or a widget never becomes a tool touch.
        touching = inArea && pressOnGrid_;
        // This needs the value of touching from the line above, which is then cleared. UpdateTool
        // therefore sees a release as lastTouchFrame set and touching clear.
        lastTouchFrame = (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) && touching;
        touchPos = t.position;
        if (lastTouchFrame) {
            firstTouchFrame = touching = false;
        } else if (firstTouchFrame) {
            touchStart = touchPos;
            touchTime = 0;
            usedTool = false;
            if (::Undo* u = undo.get()) u->StartStep();
        }
        touchTime += dt;
        return;
    }

    UpdateZoom();
    UpdateKeyInput();
    lastTouchFrame = Input::GetMouseButtonUp(0) || Input::GetMouseButtonUp(1) || Input::GetMouseButtonUp(2);
    // Button releases are handled here because the return for "no button held" below would skip
    // them.
    if (Input::GetMouseButtonUp(1) && tool == kErase) SetTool(kErase, nullptr);
    if (Input::GetMouseButtonUp(2) && tool == kEditObjects) SetTool(kEditObjects, nullptr);
    const bool held = Input::GetMouseButton(0) || Input::GetMouseButton(1) || Input::GetMouseButton(2);
    const Vector2 mouse = Input::mousePosition();
    const bool down = Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1) || Input::GetMouseButtonDown(2);
    // Returning before touchPos is updated leaves it at the last held position, and UpdateTool
    // compares that with the start cell on release.
    if (!held || OverInterface(mouse, -1)) {
        firstTouchFrame = touching = false;
        if (down) pressOnGrid_ = false;
        return;
    }
    const bool inArea = mouse.x > toolBarX[static_cast<std::size_t>(rowCount)];
    firstTouchFrame = down && inArea;
    if (firstTouchFrame) pressOnGrid_ = true;
    else if (down) pressOnGrid_ = false;
    // A press that began on the strip or a widget never becomes a tool press.
    touching = inArea && pressOnGrid_;
    touchPos = mouse;
    if (Input::GetMouseButtonDown(1) && firstTouchFrame && tool != kErase) SetTool(kErase, nullptr);
    if (Input::GetMouseButtonDown(2) && tool != kEditObjects) {
        SetTool(kEditObjects, nullptr);
        if (!firstTouchFrame) {
            touchTime += dt;
            return;
        }
    }
    if (firstTouchFrame) {
        touchStart = touchPos;
        touchTime = 0;
        usedTool = false;
        if (::Undo* u = undo.get()) u->StartStep();
    }
    touchTime += dt;
}

void LevelEditor::UpdateTool() {
    // The delay is counted in calls of this method, not in seconds.
    if (rotDelay > 0) --rotDelay;
    SyncPlatformColliders();
    const Vector2Int s = GetGridedStartPos();
    const Vector2Int p = GetGridedPos(ScreenToWorld(touchPos));
    if (!touching) {
        lastShape = -1;
        lastStick = 0;
        // A release turns the icon if the press ended in its start cell, no tool was used and
        // nothing was grabbed.
        if (lastTouchFrame && p == s && !usedTool && tool != kErase && tool != kEditObjects && rotDelay <= 0 &&
            !grabbing)
            CheckForRotate(s);
        return;
    }
    if (tool == kErase) {
        EraseTool();
        return;
    }
    if (tool == kEditObjects) {
        EditTool();
        return;
    }
    // Moving the time to 0.25 ends both tests in GrabGesture, so one press cannot grab twice.
    if (!usedTool && GrabGesture() && CheckForGrab()) touchTime = kHoldTo;
    if (grabbing) return;
    // A rotatable icon under the start never draws, so that releasing it turns it.
    if (levelData && InGridBounds(s.x, s.y)) {
        const Item* icon = GameVar::GetItem(levelData->Block(s.x, s.y, 6));
        if (levelData->Block(s.x, s.y, 6) >= 0 && icon && icon->canRotate) return;
    }
    UseTool();
}

bool LevelEditor::GrabGesture() const {
    // True for a quick drag or a short hold. Moving 0.3 units within 0.1 s is a drag; staying in
    // the cell until 0.22 s is a hold; a first move at 0.3 s is neither, and goes on to the tool.
    const Vector2Int s = GetGridedStartPos();
    const Vector2Int p = GetGridedPos(ScreenToWorld(touchPos));
    const Vector2 a = ScreenToWorld(touchPos), b = ScreenToWorld(touchStart);
    const bool moved = (a - b).magnitude() > kQuickDrag || p != s;
    if (moved && touchTime < kQuickDrag) return true;
    return p == s && touchTime > kHoldFrom && touchTime < kHoldTo;
}
