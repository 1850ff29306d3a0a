/*
 * Leaves a trail of blocks or objects in the grid cells it passes through. Start settles what is
 * laid: the inner placement if it is acceptable, else `objectTemplate`, else stone or ice blocks.
 * Update waits until the maker sits squarely on the grid, lets CheckCircle look for obstacles and
 * fills the cell once through SpawnItem. The maker's scale sets how many cells it needs and fills,
 * and it leaves play when it stops moving.
 */
#include "_Scripts/objects/fire/IceMaker.h"

#include <cmath>

#include "_Scripts/data/AssetCatalogue.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/objects/hazards/HazardSupport.h"
#include "_Scripts/objects/power/ButtonTop.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/tilemap/Tile.h"
#include "scenes/GameLayers.h"

using namespace kvx;

std::uint32_t IceMaker::mask = ~(1u << GameLayers::UI);

namespace {
constexpr float kRest = 1e-10f, kTurn = 1e-5f;
bool Refused(int number) { return number == 205 || number == 206 || number == 207; }
} // namespace

void IceMaker::Start() {
    // A layer number taken as a mask would select unrelated layers; the test wants
    // whatever solid sits at the maker's centre.
    mask = ~(1u << GameLayers::UI);
    po = gameObject().GetComponent<PlayObject>();
    PlayMode* pm = hazards::Session();
    PlayObject* own = po.get();
    inner_ = own ? own->inner : nullptr;
    // A replacement takes the place of the inner object only when one is found; otherwise the
    // original placement stays.
    if (pm && inner_ && pm->replaceBlocks)
        if (const Placement* r = pm->GetReplacement(inner_->type, 0, 0)) inner_ = r;
    if (inner_) {
        item = inner_->GetItem();
        PlayRenderer* pr = pm ? pm->pr.get() : nullptr;
        GameObject* templ = item && pr && pr->templates ? pr->templates->PlayTemplate(item->number) : nullptr;
        mainObject = templ;
        const RigidBody* body = templ ? templ->GetComponent<RigidBody>() : nullptr;
        // Things that would move under physics are turned down. Clearing `item` matters as much as
        // clearing `mainObject`: `inner_` keeps its value, and SpawnItem uses it only while `item`
        // is set.
        if ((body && body->bodyType() == RigidBodyType::Dynamic) || (item && Refused(item->number))) {
            item = nullptr;
            mainObject = nullptr;
        }
    }
    if (!mainObject.get() && objectTemplate.get()) mainObject = objectTemplate;
    if (own) own->SetArrowMove(transform().up(), transform().localScale().x);
}

void IceMaker::Update() {
    if (GameVar::paused) return;
    PlayObject* own = po.get();
    PlayMode* pm = hazards::Session();
    if (!own || !pm) return;
    if (own->moveVelocity.sqrMagnitude() < kRest) own->ForcedUnRender();
    const Vector3 v = own->moveVelocity;
    // Skipped near zero, where the velocity has no usable direction to turn to.
    if (v.magnitude() >= kTurn) transform().SetUp(v.normalized());
    const float s = transform().localScale().x;
    const float f = own->moveSpeed >= 2 ? kFastMargin : kMargin;
    const Vector3 p = transform().position();
    // The four corners of a square around the centre, as cells: a lower left, b lower right, c
    // upper left, d upper right.
    const Vector3 a = pm->GetGridedPos(Vector3(p.x - f * s, p.y - f * s, 0));
    const Vector3 b = pm->GetGridedPos(Vector3(p.x + f * s, p.y - f * s, 0));
    const Vector3 c = pm->GetGridedPos(Vector3(p.x - f * s, p.y + f * s, 0));
    const Vector3 d = pm->GetGridedPos(Vector3(p.x + f * s, p.y + f * s, 0));
    // At scale 1 all corners must share one cell. With a margin of 0.4 and the grid origin at 0, a
    // centre at x = 3.5 spans 3.1 to 3.9 and passes, while 3.7 spans 3.3 to 4.1 and waits. At
    // scale 2 the corners must fall in the four cells of a 2 by 2 square.
    if (s == 1 && !(a == b && a == c && a == d)) return;
    if (s == 2 && !(b == a + Vector3(1, 0, 0) && c == a + Vector3(0, 1, 0) && d == b + Vector3(0, 1, 0))) return;
    CheckCircle();
    // Shifted down and left so that a scale 2 maker, whose centre lies on a grid corner, gets the
    // lower left of its four cells: centred on (4, 4) with a shift between 0 and 1, it gets cell
    // (3, 3). The spawn methods build up and right from there.
    const Vector3 cell = pm->GetGridedPos(Vector3(p.x - kCorner, p.y - kCorner, 0));
    const Vector3Int place{static_cast<int>(cell.x), static_cast<int>(cell.y), 0};
    const ChunkMap* front = pm->frontMap.get();
    const ChunkMap* ice = pm->iceMap.get();
    const bool taken = (front && pm->GetTileBase(*front, p)) || (ice && pm->GetTileBase(*ice, p));
    // The maker stays within one cell for many frames, and `lastPlace` keeps it from filling that
    // cell again. It is set only after a spawn, so a blocked cell is tried again on later frames.
    if (!canSpawn || place == lastPlace || taken) return;
    SpawnItem(place.x, place.y);
    lastPlace = place;
}

void IceMaker::CheckCircle() {
    const Vector3 p = transform().position();
    ContactFilter filter;
    filter.SetLayerMask(mask).SetTriggers(QueryTriggers::Collide);
    checks.fill(nullptr);
    const int n = Physics::OverlapCircle({p.x, p.y}, kReach * transform().localScale().x, filter, checks);
    canSpawn = true;
    for (int i = 0; i < n; ++i) {
        const Collider* col = checks[static_cast<std::size_t>(i)];
        // Triggers, the maker itself and its children do not block. Button tops are let through
        // below, so a cell with a button in it can still be filled.
        if (!col || col->isTrigger() || &col->gameObject() == &gameObject() || col->transform().IsChildOf(&transform())) continue;
        if (col->gameObject().GetComponent<ButtonTop>()) continue;
        canSpawn = false;
    }
}

void IceMaker::SpawnItem(int x, int y) {
    GameObject* templ = mainObject.get();
    if (!templ) {
        if (stone) SpawnBlock(x, y, kStoneBlock, kStoneSound);
        else SpawnBlock(x, y, kIceBlock, kIceSound);
        return;
    }
    hazards::Sound(kStoneSound);
    PlayMode* pm = hazards::Session();
    PlayRenderer* pr = pm ? pm->pr.get() : nullptr;
    if (!pr) return;
    // Cut to a whole number, so a scale of 1.9 counts as 1.
    const float size = static_cast<float>(static_cast<int>(transform().localScale().x));
    // The inner placement only when it was taken; a refused one gives way to the template.
    PlayObject* made = item && inner_ ? pr->SpawnObject(gameObject(), nullptr, *inner_, size) : pr->SpawnObject(gameObject(), *templ, size);
    if (!made) return;
    const Vector3 o = pm->GridOrigin();
    // The centre of the covered area, not of the first cell: at scale 2, cell (3, 3) and origin 0
    // give (4, 4).
    const Vector3 at{x + o.x + 0.5f * transform().localScale().x, y + o.y + 0.5f * transform().localScale().y, 0};
    made->transform().SetPosition(at);
    if (RigidBody* body = made->GetComponent<RigidBody>()) body->SetPosition({at.x, at.y});
}

void IceMaker::SpawnBlock(int x, int y, int blockNumber, int soundNumber) {
    PlayMode* pm = hazards::Session();
    Game* g = hazards::Hub();
    if (!pm || !pm->levelData) return;
    // The map and the block number both have to follow `stone`; SpawnItem picks the number by the
    // same flag.
    ChunkMap* map = stone ? pm->frontMap.get() : pm->iceMap.get();
    const Item* block = GameVar::GetItem(blockNumber);
    const std::shared_ptr<TileBase> tile = block ? AssetCatalogue::Tiles().MakeTile(block->tile) : nullptr;
    const int w = static_cast<int>(transform().localScale().x), h = static_cast<int>(transform().localScale().y);
    for (int i = x; i < x + w; ++i)
        for (int j = y; j < y + h; ++j) {
            // Cells past the edge are left out one by one, so a scale 2 maker at the border still
            // fills those inside.
            if (!PlayMode::InGridBounds(i, j)) continue;
            pm->levelData->Cell(i, j)[0] = blockNumber;
            if (map) map->SetTile(i, j, tile);
            if (g) {
                g->SetTileUpdate();
                g->Sound(soundNumber);
            }
        }
}
