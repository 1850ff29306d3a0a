/*
 * Gives map objects their drawing order, their reaction to taps and their behaviour in play.
 * Objects read and write level, text and start data through the hub's current map, so most calls
 * do nothing to the data when there is no hub or map. Start leads to WorldStart, where a level dot
 * shows its level, a rocket checks its target and the start marker takes its place; the frame
 * update then drives a launched rocket. Taps are handed to the editor and have no effect without
 * one.
 */
#include "_Scripts/_World/WorldObject.h"

#include <cmath>

#include "_Scripts/_World/IWorldPlay.h"
#include "_Scripts/_World/WorldEditor.h"
#include "_Scripts/_World/WorldGame.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/SpriteAnimator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {

WorldGame* Hub() { return GameVar::wg.get(); }

// A missing sprite counts as order 0, so GetLayer then returns -1, the same as the base class
// default.
int OrderOf(const Handle<SpriteRenderer>& r) { return r ? r->sortingOrder() : 0; }
void SetOrder(const Handle<SpriteRenderer>& r, int order) {
    if (SpriteRenderer* s = r.get()) s->SetSortingOrder(order);
}

} // namespace

// The carried placement belongs to one object: a copy (a template instance) starts without.
WorldObject::WorldObject(const WorldObject& other)
    : Component(other), stopPlayer(other.stopPlayer), stopPath(other.stopPath), pos(other.pos),
      itemNumber(other.itemNumber) {}

WorldPlacement* WorldObject::placement() const {
    // The carried record comes first because the cell may by now be empty or hold another object's
    // placement.
    if (carried) return carried.get();
    WorldGame* hub = Hub();
    WorldData* data = hub ? hub->Data() : nullptr;
    return data ? data->Placement(pos.x, pos.y) : nullptr;
}

void WorldObject::Start() { WorldStart(); }

// ---- one-sprite objects ----------------------------------------------------------------------

int WSpriteObject::GetLayer() const { return OrderOf(sr) - 1; }
void WSpriteObject::SetLayer(int layer) { SetOrder(sr, layer + 1); }
void WSpriteObject::SetMaxLayer(int layer) { SetOrder(sr, layer); }

void WSign::Tap() {
    if (WorldEditor* e = GameVar::worldEditor.get()) e->EnterSignText(this);
}

// ---- level dot ---------------------------------------------------------------------------------

void WLevelDot::WorldStart() {
    // The animation must be registered before ShowLevel plays it by name.
    if (SpriteAnimator* a = portal.get()) a->AddAnimation("Spin", {0, 1, 2});
    if (HoldsLevel()) ShowLevel();
}

bool WLevelDot::HoldsLevel() const {
    const WorldPlacement* p = placement();
    // Level id 0 is a valid level; only negative values mean that the dot is empty.
    return p && p->levelNumber >= 0;
}

void WLevelDot::ShowLevel() {
    if (animate)
        if (SpriteAnimator* a = portal.get()) a->PlayAnimation("Spin", 0.2f, -1);
    if (SpriteRenderer* f = filledPortal.get()) f->gameObject().SetActive(true);
}

int WLevelDot::GetLayer() const {
    const SpriteAnimator* a = portal.get();
    const SpriteRenderer* r = a ? a->sr.get() : nullptr;
    return (r ? r->sortingOrder() : 0) - 1;
}

void WLevelDot::SetLayer(int layer) {
    if (SpriteAnimator* a = portal.get()) SetOrder(a->sr, layer + 1);
    // The filling is one step above the portal, so it is drawn over it.
    SetOrder(filledPortal, layer + 2);
}

// Here the given value is the highest order used. With 50, the portal gets 49 and the filling 50;
// a dot without a filling puts its portal at 50.
void WLevelDot::SetMaxLayer(int layer) {
    SpriteAnimator* a = portal.get();
    if (filledPortal) {
        if (a) SetOrder(a->sr, layer - 1);
        SetOrder(filledPortal, layer);
    } else if (a) {
        SetOrder(a->sr, layer);
    }
}

void WLevelDot::Tap() {
    if (WorldEditor* e = GameVar::worldEditor.get()) e->RequestLevel(this);
}

void WLevelDot::SetLevel(bool online, int levelId, const std::string& levelName, const std::string& creator) {
    WorldPlacement* p = placement();
    // The cell may have no record yet, so one is made from the dot's own item number and layer.
    // Off the grid or without a map the call ends before anything is shown.
    if (!p) {
        WorldGame* hub = Hub();
        WorldData* data = hub ? hub->Data() : nullptr;
        if (!data || !WorldData::OnGrid(pos.x, pos.y)) return;
        auto& slot = data->placements[static_cast<std::size_t>(pos.x)][static_cast<std::size_t>(pos.y)];
        slot = std::make_unique<WorldPlacement>(itemNumber, pos.z);
        p = slot.get();
    }
    p->online = online;
    p->levelNumber = levelId;
    // The order matters to readers of the list: entry 0 is the level name, entry 1 the creator.
    p->texts = std::vector<std::optional<std::string>>{levelName, creator};
    ShowLevel();
}

void WLevelDot::RemoveLevel() {
    // The display is cleared first, so the dot looks empty even when there is no map to update.
    if (animate)
        if (SpriteAnimator* a = portal.get()) a->StopAnimation(3);
    if (SpriteRenderer* f = filledPortal.get()) f->gameObject().SetActive(false);
    WorldPlacement* p = placement();
    if (!p) {
        WorldGame* hub = Hub();
        WorldData* data = hub ? hub->Data() : nullptr;
        if (!data || !WorldData::OnGrid(pos.x, pos.y)) return;
        // A cell without a record gets a fresh one for this item, so the dot itself stays on the
        // map.
        data->placements[static_cast<std::size_t>(pos.x)][static_cast<std::size_t>(pos.y)] =
            std::make_unique<WorldPlacement>(itemNumber, pos.z);
        return;
    }
    p->texts.reset();
    p->online = false;
    // This is what makes HoldsLevel false again.
    p->levelNumber = -1;
}

// ---- rocket ---------------------------------------------------------------------------------------

void WRocket::WorldStart() {
    WorldGame* hub = Hub();
    if (!hub || !hub->playing) return;  // the editor shows every rocket
    IWorldPlay* play = hub->worldPlay.get();
    const WorldMaps* maps = play ? play->WorldDatas() : nullptr;
    // Rocket numbers start at 1 and map slots at 0, so rocket 3 leads to slot 2. A number of 0
    // gives -1, which the range test below turns into no map.
    const int target = rocketNumber - 1;
    const WorldData* map = maps && target >= 0 && static_cast<std::size_t>(target) < maps->size()
                               ? (*maps)[static_cast<std::size_t>(target)].get()
                               : nullptr;
    if (map && map->isUsed && !map->CheckIfEmpty()) return;
    // Going through the hub also frees the cell in the registry. The object is destroyed by this
    // call, so it stays the last statement.
    hub->DespawnWorldObject(this);
}

void WRocket::Launch() {
    // A second launch during the flight would take the current height as the new start and put off
    // the fade.
    if (launching) return;
    const Vector3 p = transform().position();
    startX = p.x;
    startY = p.y;
    sinVal = 0;
    speed = 0.1f;
    launching = true;
    // One above the smoke puffs, which are drawn at 50.
    SetOrder(sr, 51);
    if (SpriteAnimator* a = sa.get()) {
        a->AddAnimation("Fire", {1, 2});
        a->PlayAnimation("Fire", 0.04f, -1);
    }
}

void WRocket::WorldUpdate() {
    if (!launching) return;
    WorldGame* hub = Hub();
    IWorldPlay* play = hub ? hub->worldPlay.get() : nullptr;
    if (!play) return;
    const float dt = Time::deltaTime();
    smokeTime += dt;
    // Speed starts at 0.1 and grows by 2 per second, so after one second the rocket climbs at
    // about 2.1 units per second.
    speed += 2 * dt;
    Vector3 p = transform().position();
    // A puff one unit below the rocket and a screen shake come together, a little over 0.2 seconds
    // apart.
    if (smokeTime > 0.2f) {
        smokeTime = 0;
        if (const GameObject* smoke = play->SmokeTemplate()) {
            GameObject* puff = Instantiate(*smoke, p - Vector3(0, 1, 0), Quaternion::identity());
            if (puff) {
                puff->SetActive(true);
                if (auto* r = puff->GetComponentInChildren<SpriteRenderer>(true)) r->SetSortingOrder(50);
                puff->transform().SetLocalScale({1.5f, 1.5f, 1});
            }
        }
        play->ScreenShake(0.8f);
    }
    sinVal += 40 * dt;
    // The sideways shake is measured from startX rather than the current x, so it stays within
    // 0.15 units and does not drift. Height builds on the current y.
    transform().SetPosition({startX + std::sin(sinVal) * 0.15f, p.y + speed * dt, 0});
    // From 15 units above the launch point this is repeated on each update until the fade is
    // complete.
    if (transform().position().y > startY + 15) play->SetBlackLevel(1);
    // The limit is just under 1 so that a fade ending slightly short through rounding still
    // counts. Launching is cleared before the move, so the switch is requested once per flight.
    if (play->FadeAlpha() >= 0.99f) {
        play->SetFadeColor(Color::white());
        launching = false;
        play->ShowPlayer(true);
        play->MoveToWorld(rocketNumber - 1);
    }
}

// ---- start marker -----------------------------------------------------------------------------------

void WStartObject::WorldStart() {
    UpdateStartPos();
    // Writes back the cell just read, so a valid map is unchanged by this.
    SetStartPos(startPos);
}

int WStartObject::GetLayer() const { return OrderOf(sprite) - 1; }
void WStartObject::SetLayer(int layer) { SetOrder(sprite, layer + 1); }
void WStartObject::SetMaxLayer(int layer) { SetOrder(sprite, layer); }

void WStartObject::UpdateStartPos() {
    WorldGame* hub = Hub();
    const WorldData* data = hub ? hub->Data() : nullptr;
    if (!hub || !data) return;
    startPos = {data->startX, data->startY};
    const int layer = hub->GetLayerAboveGround(startPos);
    Vector3 p = WorldGame::TileToWorldPos(Vector3Int{startPos.x, startPos.y, layer});
    // Without ground, layer 0 would place the marker one unit too low. For cell (3, 2) this turns
    // 4.51 into 5.51, the height of layer 1.
    if (layer == 0) p.y += 1;
    transform().SetPosition(p);
    // Matches the order of other objects on the layer: layer 2 gives 7, as SetLayer(6) does. Layer
    // 0 would give -1, so it uses 2 instead.
    SetOrder(sprite, layer == 0 ? 2 : 4 * layer - 1);
}

// Changes the data only; the sprite moves at the next UpdateStartPos. The cell is not checked here
// and must be on the grid, as ValidateWorldData rejects a map whose start cell is not.
void WStartObject::SetStartPos(Vector2Int cell) {
    startPos = cell;
    WorldGame* hub = Hub();
    if (WorldData* data = hub ? hub->Data() : nullptr) {
        data->startX = cell.x;
        data->startY = cell.y;
    }
}
