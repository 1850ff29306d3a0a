// Touch projections onto the layer grids, strokes of the current tool, grabbing and
// dropping map objects, the camera's calibration to the screen and scrolling.
#include "_Scripts/_World/WorldEditor.h"

#include <algorithm>

#include "_Scripts/_World/WorldGame.h"
#include "_Scripts/_World/WorldObject.h"
#include "_Scripts/_World/WorldTool.h"
#include "_Scripts/data/GameVar.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"

using namespace kvx;

namespace {

// The index must not be negative: -1 would wrap to a huge value.
constexpr std::size_t U(int v) { return static_cast<std::size_t>(v); }

void ShowGroup(const Handle<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->SetActive(on);
}

} // namespace

// ---- projections ---------------------------------------------------------------------------

bool WorldEditor::GetTouch() const {
    if (touchControls) return Input::touchCount() > 0;
    return Input::GetMouseButton(0) || Input::GetMouseButton(1);
}

void WorldEditor::SetGrid(int layer) {
    currentGrid = std::clamp(layer, 0, 3);
    // Taking the new grid's cell as the last one keeps a change of grid from looking like a drag
    // in OnTouchUpdate.
    lastTouchPosG = touchPosG[U(currentGrid)];
}

Vector3 WorldEditor::PointerWorld() const {
    const Camera* c = cam.get();
    if (!c) return {};
    // The depth is the camera's distance to the plane z = 0: a camera at z -10 passes 10.
    const Vector3 w = c->ScreenToWorldPoint({touchPos.x, touchPos.y, -c->transform().position().z});
    return {w.x, w.y, 0};
}

Vector2Int WorldEditor::GetOffsetGrid(float offset) const {
    const Vector3 w = PointerWorld();
    // Cells are 2 units wide. World point (5, 4) gives cell (2, 1) at offset 0.5 but (2, 0) at
    // offset 2.5. Flooring puts -0.5 in cell -1, where truncation would pull it onto the map.
    return {Mathf::FloorToInt(w.x * 0.5f), Mathf::FloorToInt((w.y - offset) * 0.5f)};
}

void WorldEditor::UpdateTouchPos() {
    if (touchControls) {
        // With no finger down, the last position and its cells stay as they were.
        if (Input::touchCount() == 0) return;
        touchPos = Input::GetTouch(0).position;
    } else {
        touchPos = Input::mousePosition();
    }
    for (int i = 0; i < 4; ++i) touchPosG[U(i)] = GetOffsetGrid(static_cast<float>(i) + 0.5f);
    touchLayer = GetLayerAboveGround();
    // Uses the grid of the topmost ground under the pointer: layer 3 reads grid 2, while layers 0
    // and 1 both read grid 0.
    touchPosGT = touchLayer >= 2 ? touchPosG[U(touchLayer - 1)] : touchPosG[0];
}

const WorldItem* WorldEditor::GetWorldItem(int x, int y, int z) const {
    return worldData ? WorldGame::GetWorldItem(x, y, z, worldData->ground) : nullptr;
}

std::array<const WorldItem*, 4> WorldEditor::GetWorldItems() const {
    std::array<const WorldItem*, 4> out{};
    // The grids are shifted against each other, so one pointer position can mean a different cell
    // on each layer.
    for (int i = 0; i < 4; ++i) out[U(i)] = GetWorldItem(touchPosG[U(i)].x, touchPosG[U(i)].y, i);
    return out;
}

// Searches from the top, so the highest ground under the pointer wins even with gaps below it.
// Ground on layer 2 returns 3; no ground returns 0.
int WorldEditor::GetLayerAboveGround() const {
    const auto items = GetWorldItems();
    for (int i = 3; i >= 0; --i)
        if (WorldGame::IsGround(items[U(i)])) return i + 1;
    return 0;
}

int WorldEditor::GetLayerAboveGround(int x, int y) const {
    return worldData ? WorldGame::GetLayerAboveGround(worldData->ground, x, y) : 0;
}

// ---- strokes ---------------------------------------------------------------------------------

bool WorldEditor::TouchInCanvas() const {
    if (touchPos.x <= toolBarX) return false;
    // When set, this check replaces the event system's altogether.
    if (overUserInterface) return !overUserInterface(touchPos);
    const EventSystem* es = EventSystem::current();
    if (!es) return true;
    if (touchControls) {
        if (Input::touchCount() == 0) return true;
        return !es->IsPointerOverGameObject(Input::GetTouch(0).fingerId);
    }
    return !es->IsPointerOverGameObject();
}

// Turns this frame's input into at most one start, one update and one release. The release needs
// touching, so a press that OnTouchStart turned down has no later effect.
void WorldEditor::UpdateStrokes() {
    bool press = false, release = false;
    if (touchControls) {
        if (Input::touchCount() > 0) {
            const Touch t = Input::GetTouch(0);
            press = t.phase == TouchPhase::Began;
            release = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        }
    } else {
        // Comes before OnTouchStart, so the stroke's first touch already goes to the tool chosen
        // here.
        if (Input::GetMouseButtonDown(1)) SetToolErase();  // a temporary eraser
        press = Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1);
        if (Input::GetMouseButtonUp(1)) {
            UnsetToolErase();
            release = true;
        }
        release = release || Input::GetMouseButtonUp(0);
    }
    if (press) OnTouchStart();
    if (touching && !release) {
        UpdateTouchPos();
        if (TouchInCanvas()) OnTouchUpdate();
        else release = true;
    }
    if (release && touching && releaseDelay <= 0) OnTouchRelease();
}

void WorldEditor::OnTouchStart() {
    UpdateTouchPos();
    // Returning before touching is set makes the whole stroke ignored, even if the pointer later
    // moves onto the map.
    if (!TouchInCanvas()) return;
    touchTime = 0;
    touching = true;
    lastTouchPosG = touchPosG[0];
    firstTouchPosGT = touchPosGT;
    firstTouchLayer = touchLayer;
    ShowGroup(arrowButtons, false);
    ShowGroup(topButtons, false);
    // Called last, so the tool finds the stroke's first cell, layer and timer already set.
    if (WorldTool* t = currentTool.get()) t->OnFirstTouch(touchPosGT);
}

void WorldEditor::OnTouchUpdate() {
    // A carried object follows the pointer freely, and the tool gets no drags meanwhile.
    if (grabbing) {
        if (WorldObject* o = grabObject.get()) o->transform().SetPosition(PointerWorld());
        return;
    }
    UpdateTouchPos();
    touchTime += Time::deltaTime();
    const bool still = touchPosGT == firstTouchPosGT;
    // An object is picked up either by holding still for more than 0.2 seconds or by leaving its
    // cell sooner than that. The quick move grabs from the first cell, as the pointer is already
    // elsewhere. If nothing is there, the stroke goes on as a drag.
    if (touchTime > kGrabTime && still && GrabObject(touchPosGT)) return;
    if (touchTime <= kGrabTime && !still && GrabObject(firstTouchPosGT)) return;
    // The tool hears of a drag when the cell on the current grid changes, not on every frame.
    if (touchPosG[U(currentGrid)] != lastTouchPosG)
        if (WorldTool* t = currentTool.get()) t->OnDrag();
    lastTouchPosG = touchPosG[U(currentGrid)];
}

void WorldEditor::OnTouchRelease() {
    touching = false;
    // The next stroke starts on grid 0 again, matching the cell OnTouchStart stores as the last
    // one.
    currentGrid = 0;
    ShowGroup(arrowButtons, true);
    ShowGroup(topButtons, true);
    if (grabbing) {
        UpdateTouchPos();
        ReleaseObject(touchPosGT);
    } else {
        const int layer = GetLayerAboveGround();
        // Without a grab, the object on the cell where the stroke ended is tapped before the
        // tool's own release. An open text keyboard suppresses the tap.
        if (layer > 0 && !currentKeyboard && worldData) {
            const Vector2Int c = touchPosG[U(layer - 1)];
            if (worldData->Placement(c.x, c.y))
                if (WorldGame* hub = worldGame.get())
                    if (WorldObject* o = hub->GetWorldObject(c.x, c.y)) o->Tap();
        }
        if (WorldTool* t = currentTool.get()) t->OnRelease();
    }
    if (WStartObject* s = startPoint.get()) s->UpdateStartPos();
}

// ---- grabbing -----------------------------------------------------------------------------------

bool WorldEditor::GrabObject(Vector2Int cell) {
    WorldGame* hub = worldGame.get();
    if (!hub || !worldData) return false;
    WorldObject* object = hub->GetWorldObject(Vector3Int{cell.x, cell.y, firstTouchLayer});
    // The start point can be grabbed only where no map object was found. It has no placement, so
    // the steps for carried data below skip it.
    const bool isStart = !object && cell.x == worldData->startX && cell.y == worldData->startY;
    if (isStart) object = startPoint.get();
    if (!object) return false;
    grabObject = object;
    object->transform().SetLocalScale({1.5f, 1.5f, 1});
    object->transform().SetPosition(PointerWorld());
    object->SetLayer(50);
    if (!isStart) {
        // The object owns its placement while carried and the map cell is empty. ReleaseObject
        // must hand the placement back to the map.
        object->carried = std::move(worldData->placements[U(cell.x)][U(cell.y)]);
        hub->RemoveWorldObject(object->pos);
    }
    ShowGroup(arrowButtons, false);
    ShowGroup(topButtons, false);
    Sound(1);
    grabbing = true;
    return true;
}

void WorldEditor::ReleaseObject(Vector2Int cell) {
    WorldGame* hub = worldGame.get();
    WorldObject* object = grabObject.get();
    const int layer = GetLayerAboveGround();
    // A drop outside the map lands on the nearest edge cell: (-3, 40) becomes (0, 31) on a 32 x 32
    // map.
    const Vector2Int d{std::clamp(cell.x, 0, kSize - 1), std::clamp(cell.y, 0, kSize - 1)};
    // Cleared before the early returns, so a vanished object cannot leave the editor in the
    // grabbing state.
    grabbing = false;
    grabObject = nullptr;
    if (!object || !hub || !worldData) return;
    WStartObject* start = startPoint.get();
    if (object == start) {
        // The start cell moves; whatever stood there goes.
        hub->DespawnWorldObject(Vector3Int{d.x, d.y, layer});
        worldData->placements[U(d.x)][U(d.y)].reset();
        start->SetStartPos(d);
        start->UpdateStartPos();
        start->transform().SetLocalScale({1, 1, 1});
        return;
    }
    // The placement and the source cell must be taken out before the object is destroyed; a new
    // object is made from the placement instead of moving this one.
    std::unique_ptr<WorldPlacement> placement = std::move(object->carried);
    const Vector3Int from = object->pos;
    Destroy(&object->gameObject());
    if (!placement) return;
    auto* tool = dynamic_cast<WObjectTool*>(objectTool.get());
    // A drop onto a cell the rules allow replaces what stands there; a refused drop
    // puts the object back where it was picked up, so it is never lost.
    const int kept = placement->posZ;
    // CanPlace gets the placement with the target layer already in it; a refusal restores the old
    // layer below.
    placement->posZ = layer;
    if (tool && tool->CanPlace(d, layer, *placement, true)) {
        hub->DespawnWorldObject(Vector3Int{d.x, d.y, layer});
        worldData->placements[U(d.x)][U(d.y)].reset();
        if (tool->PlaceObject(d, layer, placement)) return;
    }
    placement->posZ = kept;
    // The way back needs the source cell to be on the grid and still empty, so nothing there is
    // overwritten.
    if (WorldData::OnGrid(from.x, from.y) && !worldData->placements[U(from.x)][U(from.y)]) {
        worldData->placements[U(from.x)][U(from.y)] = std::move(placement);
        PlaceTile(from.x, from.y, kept);
    }
}

// ---- camera ------------------------------------------------------------------------------------------

void WorldEditor::CalibrateScreen() {
    Camera* c = cam.get();
    if (!c) return;
    const int w = c->pixelWidth(), h = c->pixelHeight();
    if (w <= 0 || h <= 0) return;  // a minimised window keeps the last limits
    lastScreenW = w;
    lastScreenH = h;
    const Vector3 p = c->transform().position();
    // The camera positions a step search would find, taken from the view's extent: the
    // map's top-right corner (64, 64.5) at the screen's top-right corner, and its bottom-
    // left corner (0, 0.5) on the bottom edge just right of the tool bar.
    const float depth = -p.z;
    // Measures a viewport point relative to the camera, so the limits do not depend on where the
    // camera stands now.
    auto offset = [&](float vx, float vy) {
        const Vector3 wpt = c->ViewportToWorldPoint({vx, vy, depth});
        return Vector3{wpt.x - p.x, wpt.y - p.y, 0};
    };
    // The tool bar's share of the screen width: at 1920 x 1080 the canvas is about 2133 units
    // wide, the share about 0.159 and toolBarX 306 pixels.
    const float a = kToolBarUnits / (static_cast<float>(w) / static_cast<float>(h) * kReferenceHeight);
    const Vector3 topRight = offset(1, 1), bottomLeft = offset(a, 0);
    cameraMax = {64 - topRight.x, 64.5f - topRight.y, p.z};
    cameraMin = {0 - bottomLeft.x, 0.5f - bottomLeft.y, p.z};
    // Adds 3/32 of the vertical range as room above the map: a range of 32 gains 3 units.
    cameraMax.y += (cameraMax.y - cameraMin.y) * 0.03125f * 3;
    toolBarX = a * static_cast<float>(w);
    // Jumps to the lower left limit, so a caller that wants to keep the view must save the
    // position first.
    c->transform().SetPosition(cameraMin);
}

void WorldEditor::CheckForResize() {
    Camera* c = cam.get();
    if (!c) return;
    const int w = c->pixelWidth(), h = c->pixelHeight();
    if (w <= 0 || h <= 0 || (w == lastScreenW && h == lastScreenH)) return;
    GameVar::aspectRatio = static_cast<float>(w) / static_cast<float>(h);
    GameVar::aspectRatioR = static_cast<float>(h) / static_cast<float>(w);
    // Read before CalibrateScreen overwrites the stored size. On the first calibration there is no
    // earlier view to keep.
    const bool calibrated = lastScreenW > 0 && lastScreenH > 0;
    const Vector3 kept = c->transform().position(), keptMin = cameraMin;
    CalibrateScreen();
    // The map point at the view's lower left corner beside the tool bar stays there: a view
    // shown from its start keeps the start clear of the bar at the new size.
    if (calibrated) c->transform().SetPosition({kept.x - keptMin.x + cameraMin.x, kept.y - keptMin.y + cameraMin.y, kept.z});
    // Scrolling by nothing just applies the limits, which the kept position may now exceed.
    Scroll(0, 0);
}

void WorldEditor::SetCameraPosition(Vector3 p) {
    if (Camera* c = cam.get()) c->transform().SetPosition(p);
    Scroll(0, 0);
}

void WorldEditor::Scroll(float x, float y) {
    Camera* c = cam.get();
    if (!c) return;
    const float dt = Time::deltaTime();
    // An input of 1 moves 25 units a second whatever the frame rate.
    Vector3 p = c->transform().position() + Vector3(x * 25 * dt, y * 25 * dt, 0);
    // On a screen wider or taller than the map the lower limit wins.
    p.x = std::max(cameraMin.x, std::min(p.x, cameraMax.x));
    p.y = std::max(cameraMin.y, std::min(p.y, cameraMax.y));
    c->transform().SetPosition(p);
}
