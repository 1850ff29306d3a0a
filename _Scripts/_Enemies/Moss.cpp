/*
 * Runs each moss as a set of timers over a table in the session that maps a cell index to its
 * moss. Start claims the cell, and Update then handles the boss link, the grab, fire, bur charging
 * and growth in that order, where burning out or charging ends the frame early. Growth goes from
 * UpPhase to SpreadOut, which either spawns a neighbour or hands over to TryThorns for an attack.
 * Mosses coordinate their attacks through the boss's shootTime and goldTime and through the stalk
 * and thorn count held in Game. UnRender gives the cell and the boss link back.
 */
#include "_Scripts/_Enemies/Moss.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "_Scripts/_Enemies/EPlantBoss.h"
#include "_Scripts/_Enemies/PlantThorns.h"
#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/PlatformData.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/objects/fire/Fire.h"
#include "_Scripts/objects/fire/FireInput.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/PlayRenderer.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

Moss::Templates Moss::templates;

namespace {
constexpr float kLeafEvery = 0.1f;
constexpr float kLeafSpread = 0.2f;
constexpr float kFireSeconds = 1.5f;
// The hero is held when at most 1.6 from the moss's centre and between 0.5 and 1.1 above it.
constexpr float kGrabReach = 1.6f, kGrabBelow = 0.5f, kGrabAbove = 1.1f;
const Color kGoldTint{1, 0.7f, 0.1f, 1};

Game* Hub() { return GameVar::g.get(); }
PlayMode* Session() {
    Game* g = Hub();
    return g ? g->playMode.get() : nullptr;
}
PlayerController* Hero() {
    Game* g = Hub();
    return g ? dynamic_cast<PlayerController*>(g->player.get()) : nullptr;
}
bool Filled(const ChunkMap* map, int x, int y) { return map && map->GetExactlyTile(x, y); }
// A tile without a collider counts as filled but not as solid.
bool FilledSolid(const ChunkMap* map, int x, int y) {
    return Filled(map, x, y) && map->GetColliderType(x, y) != TileColliderType::None;
}
} // namespace

// An entry whose object is gone or already marked destroyed counts as no moss, so a stale entry
// doesn't hold its cell.
Moss* Moss::At(const PlayMode& pm, int x, int y) {
    const auto it = pm.mosses.find(PlatformData::GetIndex(x, y));
    if (it == pm.mosses.end()) return nullptr;
    GameObject* o = it->second.get();
    return o && !o->destroyed() ? o->GetComponent<Moss>() : nullptr;
}

Moss* Moss::Spawn(GameObject& spawner, int x, int y, int newPhase) {
    PlayMode* pm = Session();
    PlayRenderer* pr = pm ? pm->pr.get() : nullptr;
    std::vector<const GameObject*> kinds;
    for (const auto& h : templates.mosses)
        if (const GameObject* t = h.get()) kinds.push_back(t);
    // Empty template handles were skipped above, so the random pick below is made among usable
    // ones; Range leaves out its upper bound, which keeps the index inside the list.
    if (!pr || kinds.empty() || !PlayMode::InGridBounds(x, y)) return nullptr;
    const GameObject* templ = kinds[static_cast<std::size_t>(Random::Range(0, static_cast<int>(kinds.size())))];
    PlayObject* p = pr->SpawnObject(spawner, *templ, 1);
    if (!p) return nullptr;
    Moss* m = p->GetComponent<Moss>();
    // Position, cell and phase are filled in before the object is activated, because Start
    // registers the moss under the cell it finds in its PlayObject and draws the phase it finds
    // here.
    p->transform().SetPosition(pm->GetWorldPos(Vector2(static_cast<float>(x), static_cast<float>(y))));
    p->xPos = x;
    p->yPos = y;
    if (m) m->phase = newPhase;
    p->gameObject().SetActive(true);
    return m;
}

EPlantBoss* Moss::Boss() const {
    GameObject* b = Game::plantBoss.get();
    return b && !b->destroyed() ? b->GetComponent<EPlantBoss>() : nullptr;
}

void Moss::Start() {
    po = GetComponent<PlayObject>();
    const PlayObject* p = po.get();
    const Placement* placed = p ? p->placement : nullptr;
    // Option 0 (cut to whole numbers) other than 0 keeps it still; a value that is no
    // number counts as 0.
    const float still = placed && !placed->optionData.empty() && std::isfinite(placed->optionData[0]) ? placed->optionData[0] : 0;
    // Truncation makes 0.9 and -0.5 count as 0, so such a moss spreads, while 1 keeps it still.
    spread = std::trunc(still) == 0;
    xPos = p ? p->xPos : 0;
    yPos = p ? p->yPos : 0;
    index = PlatformData::GetIndex(xPos, yPos);
    PlayMode* pm = Session();
    if (pm && At(*pm, xPos, yPos)) {
        // Must be set before Remove: it tells UnRender that the table entry for this cell belongs
        // to the moss that was here first.
        blocked = true;
        Remove();
        return;
    }
    if (pm) pm->mosses[index] = &gameObject();
    phaseDelay = Random::Range(3.0f, 6.0f);
    // Gives 0, 1 or 2. A moss spawned at phase 0 with a maximum of 1 spreads but never becomes
    // solid, and one that starts at the default phase 2 is at or past its maximum from the
    // beginning.
    maxPhase = Random::Range(0, 3);
    SetPhase();
}

// A phase without a picture keeps the one already shown. The collider is on from phase 2 upwards.
void Moss::SetPhase() {
    if (SpriteRenderer* r = sr.get(); r && phase >= 0 && phase < static_cast<int>(phases.size()) && phases[static_cast<std::size_t>(phase)])
        r->SetSprite(phases[static_cast<std::size_t>(phase)]);
    if (Collider* c = col.get()) c->SetEnabled(phase > 1);
}

void Moss::Remove() {
    if (PlayObject* p = po.get()) p->ForcedUnRender();
    else Destroy(&gameObject());
}

// Both UnRender and OnDestroy come through here; linked makes sure one Subscribe is matched by one
// Unsubscribe.
void Moss::Unlink() {
    if (EPlantBoss* b = plantBoss.get(); b && linked) b->Unsubscribe(*this);
    linked = false;
}

void Moss::UnRender() {
    Unlink();
    if (blocked) return;
    if (PlayMode* pm = Session()) {
        const auto it = pm->mosses.find(index);
        // Erases the entry when it is dead or this moss's own, so that another moss registered on
        // the cell stays in the table.
        if (it != pm->mosses.end() && (!it->second.get() || it->second.get() == &gameObject())) pm->mosses.erase(it);
    }
}

void Moss::Update() {
    const Game* g = Hub();
    if (!g || !g->playing || GameVar::paused || blocked) return;
    const float dt = Time::deltaTime();
    // plantBoss is not set in Start, so the link is made on the first running frame that finds it.
    if (EPlantBoss* b = plantBoss.get(); b && !linked) {
        b->Subscribe(*this);
        linked = true;
    }
    if (grabTime > 0) {
        grabTime -= dt;
        if (PlayerController* hero = Hero()) {
            // Both the transform and the body are pinned and the speed is zeroed on each frame of
            // the hold, so neither gravity nor input can carry the hero away.
            hero->transform().SetPosition(grabPos);
            if (RigidBody* body = hero->Body()) {
                body->SetPosition({grabPos.x, grabPos.y});
                body->SetVelocity({0, 0});
            }
        }
        if (grabTime <= 0)
            if (GameObject* v = grabVine.get()) v->SetActive(false);
    }
    FireInput* f = fi.get();
    if (flameBlock > 0) {
        flameBlock -= dt;
        // Fire arriving during the block is discarded rather than stored, so the moss needs to be
        // touched by fire again afterwards.
        if (f) f->flaming = false;
    }
    if (f && f->flaming && !flaming && flameBlock <= 0) Light();
    // The moss lasts as long as its fire object. If Light could not make one, the moss goes in
    // this same frame.
    if (flaming && !newFire) {
        Remove();
        return;
    }
    // A charging moss neither grows nor spreads; phaseDelay stands still until the bur is away.
    if (buring > 0) {
        UpdateBur();
        return;
    }
    if (spread) {
        phaseDelay -= dt;
        if (phaseDelay <= 0) UpPhase();
    }
}

void Moss::Light() {
    flaming = true;
    Game* g = Hub();
    if (g) g->Sound(Fire::kIgniteSound);
    PlayMode* pm = Session();
    if (pm)
        if (const GameObject* templ = pm->fireObject.get()) {
            GameObject* o = Instantiate(*templ, transform().position(), Quaternion::identity());
            // The fire is set up before it is activated, with this moss's cell as its position.
            if (auto* fire = o->GetComponent<Fire>()) {
                fire->noTile = true;
                fire->strength = 1;
                fire->duration = kFireSeconds;
                fire->firePos = {xPos, yPos};
            }
            o->SetActive(true);
            if (g) g->AddToObjects(o);
            newFire = o;
        }
    // A burnt placed moss does not come back when its cell streams in again.
    if (PlayObject* p = po.get(); p && !p->spawned) Enemy::RetirePlacement(xPos, yPos);
    if (!pm) return;
    static constexpr std::array<Vector2Int, 4> kSides{{{0, 1}, {0, -1}, {-1, 0}, {1, 0}}};
    // Each neighbour draws its own block of 1.2 or 1.7 seconds, one below and one above the 1.5
    // given to this fire as its duration, so a patch does not catch all at once. A neighbour
    // already burning goes on, since its own flaming flag is left alone.
    for (const Vector2Int d : kSides)
        if (Moss* m = At(*pm, xPos + d.x, yPos + d.y)) m->flameBlock = Random::Range(0, 2) == 1 ? 1.7f : 1.2f;
}

void Moss::UpPhase() {
    phaseDelay = Random::Range(2.0f, 4.0f);
    // Below its maximum a moss still spreads half of the time instead of growing, so reaching the
    // last stage takes a varying number of turns.
    if (phase >= maxPhase || Random::Range(0, 2) == 1) {
        SpreadOut();
        return;
    }
    ++phase;
    SetPhase();
}

// Needs a cell in the grid with no moss and a solid tile in the front or the ice map.
bool Moss::CanSpread(int x, int y) const {
    const PlayMode* pm = Session();
    if (!pm || !PlayMode::InGridBounds(x, y) || At(*pm, x, y)) return false;
    return FilledSolid(pm->frontMap.get(), x, y) || FilledSolid(pm->iceMap.get(), x, y);
}

// The counterpart of CanSpread: both maps must be empty here, so a cell with a tile that has no
// collider suits neither.
bool Moss::CanThorn(int x, int y) const {
    const PlayMode* pm = Session();
    if (!pm || !PlayMode::InGridBounds(x, y) || At(*pm, x, y)) return false;
    return !Filled(pm->frontMap.get(), x, y) && !Filled(pm->iceMap.get(), x, y);
}

void Moss::SpreadOut() {
    const PlayMode* pm = Session();
    // Barred from attacking while its last thorn patch stands, before the last stage, or when the
    // session has no boss.
    const bool barred = thorn.get() || phase < 2 || !(pm && pm->boss.get());
    // A barred moss always tries to spread. Otherwise three turns in four try to spread first and
    // one goes straight to an attack; a moss with no open neighbour attacks on either roll.
    if (barred || Random::Range(0, 4) != 2) {
        std::vector<Vector2Int> open;
        for (const Vector2Int d : {Vector2Int{0, -1}, Vector2Int{0, 1}, Vector2Int{-1, 0}, Vector2Int{1, 0}})
            if (CanSpread(xPos + d.x, yPos + d.y)) open.push_back({xPos + d.x, yPos + d.y});
        if (!open.empty()) {
            const Vector2Int c = open[static_cast<std::size_t>(Random::Range(0, static_cast<int>(open.size())))];
            Spawn(gameObject(), c.x, c.y, 0);
            return;
        }
        if (barred) return;
    }
    TryThorns();
}

// The point half a unit from the centre towards a neighbouring cell: from x = 10, the cell to the
// right gives 10.5.
Vector3 Moss::Border(Vector2Int pos) const {
    const Vector3 p = transform().position();
    return {p.x + static_cast<float>(pos.x - xPos) * 0.5f, p.y + static_cast<float>(pos.y - yPos) * 0.5f, p.z};
}

void Moss::TryThorns() {
    EPlantBoss* boss = Boss();
    const PlayerController* hero = Hero();
    if (!boss || !hero) return;
    const Vector3 hp = hero->transform().position(), mp = transform().position();
    std::vector<Vector2Int> candidates;
    // One cell above or below and one beside, each on the hero's side; a tie counts as below or
    // left. This keeps attacks on the faces turned to the hero.
    const Vector2Int vertical{xPos, hp.y > mp.y ? yPos + 1 : yPos - 1};
    const Vector2Int horizontal{hp.x > mp.x ? xPos + 1 : xPos - 1, yPos};
    if (CanThorn(vertical.x, vertical.y)) candidates.push_back(vertical);
    if (CanThorn(horizontal.x, horizontal.y)) candidates.push_back(horizontal);
    if (candidates.empty()) return;
    const Vector2Int pos = candidates[static_cast<std::size_t>(Random::Range(0, static_cast<int>(candidates.size())))];

    // Choices are tried in order: bur, stalk, thorns. With shootTime at 1 or more a bur has one
    // chance in three, and it is certain once goldTime reaches 10.
    if (boss->shootTime >= kBurStart && (Random::Range(0, 3) == 1 || boss->goldTime >= kGoldEvery)) {
        burPos = pos;
        buring = kBurCharge;
        goldBur = boss->goldTime >= kGoldEvery;
        // Reset when charging starts, so that another moss does not begin a second gold bur during
        // the two seconds of charge.
        if (goldBur) boss->goldTime = 0;
        return;
    }
    if (!Game::stalk.get() && boss->needStalk) {
        SpawnStalk(pos);
        return;
    }
    // The patch raises the count in its own Start and lowers it when it goes, so nothing is
    // adjusted here.
    if (Game::thornCount >= kMaxThorns) return;
    const GameObject* templ = templates.plantThorns.get();
    if (!templ) return;
    GameObject* t = Instantiate(*templ, Border(pos), Quaternion::identity());
    t->transform().SetUp({static_cast<float>(pos.x - xPos), static_cast<float>(pos.y - yPos), 0});
    // Linked before activation, because a patch that finds no moss removes itself in its first
    // Update.
    if (auto* thorns = t->GetComponent<PlantThorns>()) thorns->moss = this;
    t->SetActive(true);
    thorn = t;
}

void Moss::SpawnStalk(Vector2Int pos) {
    const GameObject* templ = templates.stalkTemplate.get();
    if (!templ) return;
    GameObject* s = Instantiate(*templ, Border(pos), Quaternion::identity());
    s->transform().SetUp({static_cast<float>(pos.x - xPos), static_cast<float>(pos.y - yPos), 0});
    s->SetActive(true);
    // Filling this handle stops the other mosses from raising a second stalk while this one
    // exists.
    Game::stalk = s;
}

// Counts the charge down and marks the threatened side with a leaf every 0.1 seconds, scattered up
// to 0.2 each way. A gold charge tints its leaves.
void Moss::UpdateBur() {
    const float dt = Time::deltaTime();
    buring -= dt;
    if (buring <= 0) {
        buring = 0;
        ShootBur();
        return;
    }
    leafTime += dt;
    if (leafTime < kLeafEvery) return;
    leafTime = 0;
    Game* g = Hub();
    if (!g) return;
    Vector3 at = Border(burPos);
    at.x += Random::Range(-kLeafSpread, kLeafSpread);
    at.y += Random::Range(-kLeafSpread, kLeafSpread);
    if (GameObject* leaf = g->Effect(kLeafEffect, at); leaf && goldBur)
        if (auto* r = leaf->GetComponentInChildren<SpriteRenderer>(true)) r->SetColor(kGoldTint);
}

void Moss::ShootBur() {
    // The boss may be gone by now: the bur still flies, but there are no timers to keep.
    EPlantBoss* boss = Boss();
    // Several mosses can charge at once, since shootTime is reset at the shot and not at the
    // start. One ready 0.2 seconds after another's bur waits 0.3 more and checks again, with
    // goldBur kept for the retry.
    if (boss && boss->shootTime < kBurGap) {
        buring = kBurGap - boss->shootTime;
        return;
    }
    if (boss) boss->shootTime = 0;
    const int effect = goldBur ? kGoldBurEffect : kBurEffect;
    if (goldBur) {
        goldBur = false;
        if (boss) boss->goldTime = 0;
    }
    Game* g = Hub();
    if (!g) return;
    g->Sound(kBurSound);
    const Vector3 at = Border(burPos);
    GameObject* bur = g->Effect(effect, at);
    if (!bur) return;
    if (const PlayerController* hero = Hero()) {
        const Vector3 hp = hero->transform().position();
        const Vector3 aim{hp.x - at.x, hp.y - at.y, 0};
        // A zero direction cannot be aimed along, so the bur then keeps the rotation it was made
        // with.
        if (aim.sqrMagnitude() > 0) bur->transform().SetUp(aim);
    }
}

void Moss::GrabPlayer() {
    if (phase < 2) return;
    PlayerController* hero = Hero();
    if (!hero) return;
    const Vector3 hp = hero->transform().position(), mp = transform().position();
    const float dy = hp.y - mp.y;
    // A hero 1 above and 1 to the side is 1.41 away and is caught; 1 above and 1.3 to the side is
    // 1.64 away and is not.
    if ((Vector2(hp.x, hp.y) - Vector2(mp.x, mp.y)).magnitude() > kGrabReach || dy < kGrabBelow || dy > kGrabAbove) return;
    grabTime = kGrabSeconds;
    // The hero is held where it stood, not drawn in; Update keeps it there and hides the vine when
    // the time is up.
    grabPos = hp;
    if (GameObject* v = grabVine.get()) {
        v->SetActive(true);
        v->transform().SetUp({hp.x - mp.x, hp.y - mp.y, 0});
    }
}
