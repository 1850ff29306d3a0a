/*
 * Moves the figure cell by cell: a held direction passes through TryMove into MoveTo, which sets a
 * target, and Update glides there frame by frame. On arrival world play returns the object on the
 * cell, and the figure either rests or ContinueMove picks the next cell without input. During a
 * step gridPos already names the destination while the transform lags behind. The object's drawing
 * order is lowered while the figure stands on it and given back when it leaves.
 */
#include "_Scripts/_World/WorldPlayer.h"

#include <cmath>

#include "_Scripts/_World/WorldGame.h"
#include "_Scripts/_World/WorldObject.h"
#include "_Scripts/_World/WorldPlay.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/SpriteAnimator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {

// These three tables are indexed by the direction codes, and kBit has to match the bits GetMoves
// returns; a new order must be applied to all of them.
constexpr Vector2Int kStep[4] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
constexpr int kReverse[4] = {1, 0, 3, 2};
constexpr int kBit[4] = {8, 4, 2, 1};
constexpr float kWalkFrame = 0.08f;

bool Held(int code) { return code > 0 && Input::GetKey(static_cast<KeyCode>(code)); }

} // namespace

void WorldPlayer::Start() {
    if (SpriteAnimator* a = sa.get()) {
        a->AddAnimation("Walk", {1, 2, 3, 4});
        a->AddAnimation("Dance", {0, 8});
    }
    Dance();
}

// Squared distance below 1e-10 means within 0.00001 units, which absorbs rounding without a square
// root.
bool WorldPlayer::Standing() const { return (transform().position() - moveTarget).sqrMagnitude() < 1e-10f; }

void WorldPlayer::Update() {
    if (Standing()) {
        HandleControls();
        return;
    }
    transform().SetPosition(Vector3::MoveTowards(transform().position(), moveTarget, speed * Time::deltaTime()));
    // MoveTowards does not overshoot, so the last step lands on the target and the code below runs
    // once per arrival; the next frame takes the standing branch unless a new step began.
    if (!Standing()) return;
    // Must come before UpdateObjectLayer, which derives the object's order from the figure's
    // current one.
    SetLayer(newSortOrder);
    WorldPlay* play = worldPlay.get();
    currentObj = play ? play->SetCurrentPos(gridPos.x, gridPos.y) : nullptr;
    UpdateObjectLayer();
    if (WorldObject* o = currentObj.get(); o && o->stopPlayer) Dance();
    else ContinueMove();
}

void WorldPlayer::HandleControls() {
    WorldPlay* play = worldPlay.get();
    // The figure holds still while an online dot's level downloads.
    if (!play || play->PauseOpen() || play->Downloading()) return;
    const bool up = Held(WorldPlay::C_Up_1) || Held(WorldPlay::C_Up_2) || moveUp;
    const bool down = Held(WorldPlay::C_Down_1) || Held(WorldPlay::C_Down_2) || moveDown;
    const bool left = Held(WorldPlay::C_Left_1) || Held(WorldPlay::C_Left_2) || moveLeft;
    const bool right = Held(WorldPlay::C_Right_1) || Held(WorldPlay::C_Right_2) || moveRight;
    // Only the first held direction is tried, even when it is refused.
    const int dir = up ? kUp : down ? kDown : left ? kLeft : right ? kRight : -1;
    if (dir >= 0) TryMove(gridPos.x + kStep[dir].x, gridPos.y + kStep[dir].y, dir);
}

// A link counts when either of the two cells stores it: if (5,4) connects left, (4,4) gets the
// right bit 1 even without its own. Whether the neighbour is open is not checked here.
int WorldPlayer::GetMoves(int x, int y) const {
    const WorldPlay* play = worldPlay.get();
    const WorldData* d = play ? play->worldData : nullptr;
    if (!d || !WorldData::OnGrid(x, y)) return 0;
    constexpr int n = WorldData::kSize;
    int bits = 0;
    if (d->ConnectUp(x, y) || (y + 1 < n && d->ConnectDown(x, y + 1))) bits |= 8;
    if (d->ConnectDown(x, y) || (y - 1 >= 0 && d->ConnectUp(x, y - 1))) bits |= 4;
    if (d->ConnectLeft(x, y) || (x - 1 >= 0 && d->ConnectRight(x - 1, y))) bits |= 2;
    if (d->ConnectRight(x, y) || (x + 1 < n && d->ConnectLeft(x + 1, y))) bits |= 1;
    return bits;
}

// The cell must be the neighbour in the given direction; this is assumed, not tested. A refused
// step changes nothing.
void WorldPlayer::TryMove(int x, int y, int direction) {
    const WorldPlay* play = worldPlay.get();
    if (!play || !WorldData::OnGrid(x, y)) return;
    if (play->IsOpen(x, y) && (GetMoves(gridPos.x, gridPos.y) & kBit[direction])) MoveTo(x, y, direction);
}

// Layer 2 gives order 8, and the gaps of four leave room for an object just beneath the figure.
// Layer 0 uses order 3, and a walked step there is raised by one unit, while SetPoint asks for no
// lift.
Vector3 WorldPlayer::CellPos(int x, int y, bool lift, int* order) const {
    const WorldGame* hub = GameVar::wg.get();
    const int layer = hub ? hub->GetLayerAboveGround(Vector2Int{x, y}) : 0;
    Vector3 p = hub ? hub->TileToWorldPos(Vector2Int{x, y}) : WorldGame::TileToWorldPos(Vector3Int{x, y, 0});
    p.y += 0.2f;
    *order = 4 * layer;
    if (layer == 0) {
        if (lift) p.y += 1;
        *order = 3;
    }
    return p;
}

void WorldPlayer::MoveTo(int x, int y, int direction) {
    if (WorldPlay* play = worldPlay.get()) play->DisableObjectUI();
    // Gives the object being left its old drawing order; -1 marks that nothing is to be restored.
    if (WorldObject* o = currentObj.get(); o && prevLayer >= 0) {
        o->SetLayer(prevLayer);
        prevLayer = -1;
    }
    currentObj = nullptr;
    // Remembers the way back so that ContinueMove does not count it as an exit.
    backMove = kReverse[direction];
    gridPos = {x, y};
    moveTarget = CellPos(x, y, true, &newSortOrder);
    // Climbing in front happens at once; going behind waits for the arrival.
    if (const SpriteRenderer* r = sr.get(); r && newSortOrder > r->sortingOrder()) SetLayer(newSortOrder);
    if (SpriteAnimator* a = sa.get()) a->PlayAnimation("Walk", kWalkFrame, -1);
    if (direction == kLeft) SetFlipX(false);
    else if (direction == kRight) SetFlipX(true);
}

// Walks on only with exactly one exit besides the way back. After a step right, bits 3 (left and
// right) leave one exit and the walk goes on; bits 11 add up, making two, and the figure stops. At
// a crossing closed exits count too.
void WorldPlayer::ContinueMove() {
    const int bits = GetMoves(gridPos.x, gridPos.y);
    int count = 0, last = -1;
    for (int dir = 0; dir < 4; ++dir)
        if ((bits & kBit[dir]) && dir != backMove) {
            ++count;
            last = dir;
        }
    const WorldPlay* play = worldPlay.get();
    if (count == 1 && play && play->IsOpen(gridPos.x + kStep[last].x, gridPos.y + kStep[last].y))
        MoveTo(gridPos.x + kStep[last].x, gridPos.y + kStep[last].y, last);
    else Dance();
}

// Places the figure without walking: target and position are equal, so it stands at once, and
// world play is not told.
void WorldPlayer::SetPoint(int x, int y) {
    gridPos = {x, y};
    moveTarget = CellPos(x, y, false, &newSortOrder);
    transform().SetPosition(moveTarget);
    SetLayer(newSortOrder);
}

void WorldPlayer::UpdateObjectLayer() {
    WorldObject* o = currentObj.get();
    if (!o) return;
    prevLayer = o->GetLayer();
    if (const SpriteRenderer* r = sr.get()) o->SetMaxLayer(r->sortingOrder() - 1);
}

void WorldPlayer::SetLayer(int order) {
    if (SpriteRenderer* r = sr.get()) r->SetSortingOrder(order);
    if (SpriteRenderer* r = dsr.get()) r->SetSortingOrder(order);
}

void WorldPlayer::SetFlipX(bool flip) {
    for (SpriteRenderer* r : {sr.get(), dsr.get()}) {
        if (!r) continue;
        Transform& t = r->transform();
        const Vector3 s = t.localScale();
        // Taking the absolute value first makes repeated calls harmless; a plain negation would
        // flip back and forth.
        t.SetLocalScale({flip ? -std::abs(s.x) : std::abs(s.x), s.y, 1});
    }
}

void WorldPlayer::Dance() {
    if (SpriteAnimator* a = sa.get()) a->PlayAnimation("Dance", danceSpeed, -1);
}
