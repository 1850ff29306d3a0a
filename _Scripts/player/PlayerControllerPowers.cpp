// PlayerController: the hand powers the action button fires (fire, ice and acid shots,
// the boomerang, the sword, the magnet), the bur shield, the removal of every power, the
// speed boost, the ladders the hero stands in and the upgrades it starts with.
#include <algorithm>
#include <cmath>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/objects/fluids/FloatingLog.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/PlayRenderer.h"
#include "_Scripts/player/Boomerang.h"
#include "_Scripts/player/Ladder.h"
#include "_Scripts/player/PlayerController.h"
#include "_Scripts/player/Powerup.h"
#include "_Scripts/player/Projectile.h"
#include "_Scripts/player/Sword.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

namespace {
// Shots and muzzle flashes appear this far from the hero's position, on the side it faces.
constexpr float kShotAhead = 0.75f;
constexpr float kBeamRange = 50;
constexpr float kCarried = 1.2f;  // held this close, the magnet keeps the object
constexpr float kPullSpeed = 8;
constexpr float kAttachSpeed = 14;

Vector3 V3(Vector2 v) { return {v.x, v.y, 0}; }

// The collider's own object is searched first, then the object of the body it is attached to, so a
// part's own component wins over the body's. Null when neither has a T.
template <class T>
T* OnObjectOrBody(const Collider& c) {
    if (T* t = c.gameObject().GetComponent<T>()) return t;
    if (RigidBody* b = c.attachedRigidbody())
        if (T* t = b->gameObject().GetComponent<T>()) return t;
    return nullptr;
}
} // namespace

// ---- shots -------------------------------------------------------------------------------

namespace {
// A shot effect ahead of the hero, pointing along its facing, at the hero's scale.
GameObject* PlaceShot(PlayerController& hero, Game& g, int effect) {
    // direction supplies the sign. With right at (1, 0, 0) and direction -1, along is (-1, 0, 0)
    // and the shot starts 0.75 to the left of the hero.
    const Vector3 along = hero.transform().right() * static_cast<float>(hero.direction);
    const Vector3 at = hero.transform().position() + along * kShotAhead;
    GameObject* shot = g.Effect(effect, at, hero.transform().localScale());
    if (!shot) return nullptr;
    shot->transform().SetUp(along);
    // The owner is set only on effects that carry a Projectile; others are still placed and
    // returned.
    if (Projectile* p = shot->GetComponent<Projectile>()) p->owner = &hero.gameObject();
    return shot;
}
void MuzzleFlash(PlayerController& hero, Game& g, int effect) {
    const Vector3 at = hero.transform().position() + hero.transform().right() * static_cast<float>(hero.direction) * kShotAhead;
    // Parented to the hero so that the flash moves with it, while the shot from PlaceShot is left
    // unparented here.
    if (GameObject* fx = g.Effect(effect, at)) fx->transform().SetParent(&hero.transform(), true);
}
} // namespace

void PlayerController::ShootFire() {
    Game* g = hub();
    if (!g) return;
    g->Sound(9);
    PlaceShot(*this, *g, 1);
    MuzzleFlash(*this, *g, 17);
}

void PlayerController::ShootIce() {
    Game* g = hub();
    if (!g) return;
    g->Sound(10);
    PlaceShot(*this, *g, 2);
}

void PlayerController::ShootAcid() {
    Game* g = hub();
    if (!g) return;
    g->Sound(9);
    PlaceShot(*this, *g, 20);
    MuzzleFlash(*this, *g, 21);
}

// ---- boomerang and sword ---------------------------------------------------------------------

void PlayerController::Boomerang() {
    // Only one boomerang is tracked at a time: while the handle still resolves, the action recalls
    // it instead of throwing another. The leading :: is needed because this method's name hides
    // the class inside PlayerController.
    if (::Boomerang* b = boomerang.get()) {
        b->Recall();
        return;
    }
    const GameObject* templ = boomerangTemplate.get();
    if (!templ) return;
    const Vector3 along = transform().right() * static_cast<float>(direction);
    GameObject* made = Instantiate(*templ, transform().position() + along * 0.5f, Quaternion::identity());
    made->transform().SetLocalScale(transform().localScale());
    made->SetActive(true);
    ::Boomerang* b = made->GetComponent<::Boomerang>();
    // A template without the component gives nothing to throw, so the copy is destroyed rather
    // than left in the scene.
    if (!b) {
        Destroy(made);
        return;
    }
    // The owner and the handle are set before Throw, so both are in place when the flight begins.
    b->player = this;
    boomerang = b;
    b->Throw(along, direction);
}

void PlayerController::SwingSword() {
    Sword* s = sword.get();
    if (!s) return;
    // The sword is moved to the facing side on every swing, since the hero may have turned since
    // the last one.
    s->transform().SetLocalPosition({static_cast<float>(direction) * 0.5f, 0.2f, 0});
    s->Slash(direction == 1);
}

// ---- magnet ----------------------------------------------------------------------------------

void PlayerController::MagnetEffectPosition(float x, float y) {
    if (GameObject* beam = magnetEffect.get()) beam->transform().SetLocalPosition({x, y, 0});
}

// Dividing by the hero's scale cancels it, so the beam keeps the asked length at any hero size: a
// y of 4 at scale 2 becomes a local 2. A scale of zero uses a factor of 1 to avoid the division.
void PlayerController::MagnetEffectScale(float x, float y) {
    GameObject* beam = magnetEffect.get();
    if (!beam) return;
    const float s = transform().localScale().x;
    beam->transform().SetLocalScale(Vector3(x, y, 1) * (s != 0 ? 1 / s : 1.0f));
}

// Enabled, exactly one side is lit: right for direction 1, left otherwise. Disabled, both go dark.
void PlayerController::SetCircle(bool enabled) {
    const bool toRight = enabled && direction == 1;
    if (GameObject* r = rightCircle.get()) r->SetActive(toRight);
    if (GameObject* l = leftCircle.get()) l->SetActive(enabled && !toRight);
}

namespace {
// Beam along the hero's right vector times `facing`, starting half a unit ahead.
void AimBeam(PlayerController& hero, int facing) {
    GameObject* beam = hero.magnetEffect.get();
    if (!beam) return;
    beam->SetActive(true);
    hero.MagnetEffectPosition(static_cast<float>(facing) * 0.5f, 0);
    beam->transform().SetUp(hero.transform().right() * static_cast<float>(facing));
}
} // namespace

// Pressing again while grabbing or attached lets go. A magnet in the Empty state passes this test
// and casts again, which is what lets MagnetUpdate repeat the search through this same method. The
// ray then leads to one of three states: Empty, Grab or Attach.
void PlayerController::Magnet() {
    if (useMagnet && (magnetType == MagnetType::Grab || magnetType == MagnetType::Attach)) {
        EndMagnet();
        return;
    }
    Game* g = hub();
    if (g) g->Sound(33);
    const Vector3 p3 = transform().position();
    const Vector2 along = Vector2(transform().right().x, transform().right().y) * static_cast<float>(direction);
    // A layer must be in both masks to stop the ray.
    const std::uint32_t mask = ignorePlayer & static_cast<std::uint32_t>(GameVar::uiMask);
    const RaycastHit hit = Physics::Raycast({p3.x, p3.y}, along, kBeamRange, mask, QueryTriggers::Ignore);
    AimBeam(*this, direction);
    // The facing at the time of the cast is kept, so turning during the pull doesn't swing the
    // beam away from its target.
    magnetDir = direction;
    // Drops any earlier target and stays in the Empty state. The timer is armed only once it has
    // run out, so the repeated calls from MagnetUpdate can't extend a search past its 0.2 seconds.
    auto searching = [&](float beamLength) {
        useMagnet = true;
        magnetObject.reset();
        magnetRB.reset();
        magnetEnemy.reset();
        magnetDist = 0;
        attachPoint = {};
        magnetType = MagnetType::Empty;
        if (magnetTime <= 0) {
            magnetTime = 0.2f;
            MagnetEffectScale(1, beamLength);
        }
    };
    if (!hit) {
        searching(0.5f);
        return;
    }
    Enemy* enemy = OnObjectOrBody<Enemy>(*hit.collider);
    // Enemies hurt by the magnet are dealt with before the grab test, so they are never carried.
    // magnetDeath is set first so that it already holds while TakeDamage runs.
    if (enemy && enemy->magnetDamage) {
        searching(hit.distance - 0.8f);
        enemy->magnetDeath = true;
        enemy->TakeDamage(1, 0, false);
        return;
    }
    RigidBody* body = hit.rigidbody;
    PlayObject* po = body ? body->gameObject().GetComponent<PlayObject>() : nullptr;
    if (body && po) {
        const bool dynamic = body->bodyType() == RigidBodyType::Dynamic;
        // A body that is not dynamic needs the object's own permission, unless a balloon
        // holds it that took it dynamic.
        const auto* balloon = dynamic_cast<const ICarrier*>(po->balloon.get());
        const bool balloonLoad = balloon && balloon->CarriesDynamic();
        // An enemy needs forceMagnet even when its body is dynamic, and noGrab overrules
        // everything. A frozen enemy is the exception: with a dynamic body and neither flag set it
        // is refused here, yet frozenEnemy still lets it be taken.
        const bool refused = (!dynamic && !po->forceMagnet && !balloonLoad) || (enemy && !po->forceMagnet) || po->noGrab;
        const bool frozenEnemy = enemy && enemy->frozen && !po->noGrab;
        if (!refused || frozenEnemy) {
            // Remembers that the body must stay kinematic on release; EndMagnet reads it. This
            // covers frozen enemies and bodies that weren't dynamic when taken.
            magnetFrozen = refused || !dynamic;
            magnetEnemy = enemy;
            useMagnet = true;
            magnetObject = &body->gameObject();
            magnetRB = body;
            // Measured to the body's position rather than to the hit point, because MagnetUpdate
            // places the body at this distance.
            magnetDist = Vector3::Distance(p3, body->transform().position());
            // One second to bring the object within kCarried. At 8 units a second that covers
            // about 8 units, so something 6 away arrives after 0.6 seconds, while something 10
            // away is let go on the way.
            magnetTime = 1;
            magnetType = MagnetType::Grab;
            attachPoint = {};
            MagnetEffectScale(1, hit.distance - 0.8f);
            // While held, the body is placed by MagnetUpdate instead of by forces, and the
            // collider that was hit is switched off. The collider is remembered so that EndMagnet
            // can enable it again.
            body->SetBodyType(RigidBodyType::Kinematic);
            hit.collider->SetEnabled(false);
            magnetCollider = hit.collider;
            po->heldByMagnet = true;
            magnetX = po->xPos;
            magnetY = po->yPos;
            magnetMain = po->fromMain;
            return;
        }
    }
    PlayMode* p = pm();
    if (p && p->levelData) {
        // The hit point lies on the block's edge, so it is pushed 0.2 into the block before the
        // cell lookup. A wall face at x = 5 hit from the left has normal (-1, 0), which gives x =
        // 5.2.
        const Vector2 behind = hit.point - hit.normal * 0.2f;
        const Vector2 cell = p->GetGridedPos(behind);
        const int block = p->levelData->Block(static_cast<int>(cell.x), static_cast<int>(cell.y), 0);
        if (block >= 0 && std::find(metalBlocks.begin(), metalBlocks.end(), block) != metalBlocks.end()) {
            if (clawed) UnClaw();
            useMagnet = true;
            magnetObject.reset();
            magnetRB.reset();
            magnetEnemy.reset();
            magnetDist = hit.distance;
            // Nothing renews this second while attached, so at 14 units a second the hero covers
            // at most about 14 units before the magnet ends.
            magnetTime = 1;
            magnetType = MagnetType::Attach;
            attachPoint = hit.point;
            MagnetEffectScale(1, hit.distance - 0.5f);
            // Kinematic, so gravity can't bend the flight to the block; EndMagnet makes the body
            // dynamic again.
            if (RigidBody* own = rb.get()) own->SetBodyType(RigidBodyType::Kinematic);
            return;
        }
    }
    // A surface that is neither grabbable nor metal counts as a miss, and the search goes on.
    searching(0.5f);
}

void PlayerController::MagnetUpdate() {
    const float dt = Time::deltaTime();
    magnetTime -= dt;
    const bool holding = static_cast<bool>(magnetObject);
    // Renewed every frame while the object is close, so carrying has no time limit. Otherwise the
    // timer ends a search, a pull or a flight that takes too long.
    if (holding && magnetDist < kCarried) {
        magnetTime = 10;
    } else if (magnetTime <= 0) {
        EndMagnet();
        return;
    }
    // The held object can be destroyed while the timer still has time left, so the handles are
    // checked each frame. The Grab case below relies on this when it uses magnetRB unchecked.
    if (magnetType == MagnetType::Grab && (!magnetObject || !magnetRB)) {
        EndMagnet();
        return;
    }
    // During a flight or a pull the beam keeps the direction of the cast. Once the object is
    // carried it follows the hero's facing, so turning round moves the object to the other side.
    int a = direction;
    if (magnetType == MagnetType::Attach) a = magnetDir;
    else if (magnetType == MagnetType::Grab) a = magnetDist >= kCarried ? magnetDir : direction;
    AimBeam(*this, a);
    const Vector3 r3 = transform().right();
    const Vector2 along = Vector2(r3.x, r3.y) * static_cast<float>(a);
    const Vector3 p3 = transform().position();
    const std::uint32_t mask = ignorePlayer & static_cast<std::uint32_t>(GameVar::uiMask);
    const RaycastHit hit = Physics::Raycast({p3.x, p3.y}, along, kBeamRange, mask, QueryTriggers::Ignore);
    // The beam stops short of the held object or of the surface ahead; with neither, it keeps its
    // last length.
    if (holding) MagnetEffectScale(1, magnetDist - 0.8f);
    else if (hit) MagnetEffectScale(1, hit.distance - 0.5f);

    switch (magnetType) {
    case MagnetType::Attach: {
        if (RigidBody* body = rb.get()) {
            body->SetVelocity(Vector2(r3.x, r3.y) * kAttachSpeed * static_cast<float>(magnetDir));
            body->SetAngularVelocity(0);
        }
        // Ends the magnet near the recorded hit point, before the hero's centre reaches the
        // surface.
        if (Vector2::Distance({p3.x, p3.y}, attachPoint) < 0.7f) EndMagnet();
        break;
    }
    case MagnetType::Grab: {
        // At a frame time of 0.02 the object comes 0.16 closer: 3 becomes 2.84. Below 1.2 it snaps
        // to 1.1, and each later frame returns it there, which keeps it under kCarried.
        magnetDist -= kPullSpeed * dt;
        if (magnetDist < kCarried) magnetDist = 1.1f;
        RigidBody* held = magnetRB.get();
        held->SetVelocity({0, 0});
        held->SetAngularVelocity(0);
        const Vector3 at = p3 + V3(along) * magnetDist;
        // Body and transform are both written so that they agree within the same frame.
        held->SetPosition({at.x, at.y});
        held->SetRotation(transform().eulerAngles().z);
        held->transform().SetPosition(at);
        held->transform().SetRotation(transform().rotation());
        if (Enemy* e = magnetEnemy.get()) e->direction = direction;
        break;
    }
    case MagnetType::Empty:
        // With the type Empty this call can't take the release branch. A target found now is moved
        // from the next update on.
        Magnet();  // the beam searches every frame until its time runs out
        break;
    }
}

void PlayerController::HandleMagnetControls() {
    if (!JumpHeld()) return;
    Jump();
    RigidBody* body = rb.get();
    if (!body) return;
    const Vector2 v = body->velocity();
    // Holding jump can't carry the hero above maxHeight: the upward speed is cut and the sideways
    // speed kept. Under water or while freeFall runs, the cut doesn't apply.
    if (Height() > maxHeight && v.y > 0 && !underWater && freeFall <= 0) body->SetVelocity({v.x, 0});
}

// Also ends a search that found nothing, as each handle is tested before use. magnetType keeps its
// last value, so useMagnet is what tells whether the magnet is on.
void PlayerController::EndMagnet() {
    SetCircle(false);
    useMagnet = false;
    magnetTime = 0;
    if (GameObject* beam = magnetEffect.get()) beam->SetActive(false);
    if (RigidBody* body = rb.get()) body->SetBodyType(RigidBodyType::Dynamic);
    if (magnetType == MagnetType::Grab || magnetType == MagnetType::Attach) {
        SetCrushDelay(0.5f);
        if (magnetType == MagnetType::Attach) {
            SetBodyRotation(0);
            coyote = 0.2f;
        }
    }
    if (GameObject* held = magnetObject.get()) {
        if (PlayObject* po = held->GetComponent<PlayObject>()) po->heldByMagnet = false;
        if (Collider* c = magnetCollider.get()) c->SetEnabled(true);
        if (RigidBody* body = magnetRB.get()) {
            // Bodies taken as frozen or not dynamic stay kinematic; the others fall again.
            if (!magnetFrozen) body->SetBodyType(RigidBodyType::Dynamic);
            body->SetAngularVelocity(0);
        }
        // A log let go lies level and floats again.
        if (auto* log = held->GetComponent<FloatingLog>()) {
            if (RigidBody* body = magnetRB.get()) body->SetRotation(0);
            held->transform().SetRotation(Quaternion::identity());
            log->UnFreeze();
        }
    }
    magnetFrozen = false;
    // The handles are cleared last because the release steps above still need them.
    magnetObject.reset();
    magnetRB.reset();
    magnetEnemy.reset();
    magnetCollider.reset();
    magnetX = magnetY = -1;
}

// ---- bur shield, removal, boost -------------------------------------------------------------

void PlayerController::SetBurPower() {
    hasBur = true;
    if (GameObject* b = burSprite.get()) b->SetActive(true);
}

void PlayerController::EndBurPower() {
    hasBur = false;
    if (GameObject* b = burSprite.get()) b->SetActive(false);
}

void PlayerController::RemoveAllPowers() {
    transform().SetLocalScale(Vector3::one());
    // A slot counts as filled only when its string is longer than one character. This decides the
    // sound and effect alone; the clearing below runs either way.
    const bool anyPower = handUpgrade.size() > 1 || bottomUpgrade.size() > 1 || armorUpgrade.size() > 1 ||
                          jumpUpgrade.size() > 1 || wheelUpgrade.size() > 1;
    if (anyPower)
        if (Game* g = hub()) {
            g->Sound(26);
            if (GameObject* fx = g->Effect(18, transform().position(), Vector3(1.3f, 1.3f, 1.3f)))
                fx->transform().SetParent(&transform(), true);
        }
    // The magnet is ended before the slots are emptied, so a held object is released and the
    // hero's body is dynamic again.
    if (useMagnet) EndMagnet();
    storedHands.clear();
    currentHand = -1;
    for (const auto* o : {&handAnimation, &bottomAnimation, &armorAnimation, &jumpAnimation, &wheelAnimation})
        if (GameObject* obj = o->get()) obj->SetActive(false);
    for (std::string* s : {&handUpgrade, &bottomUpgrade, &armorUpgrade, &jumpUpgrade, &wheelUpgrade}) s->clear();
    // Health above maxHealth is cut down, lower health is left as it is. The two updates follow
    // once the slots are empty.
    health = std::min(health, maxHealth);
    UpdateHealth();
    UpdateMass();
}

// Boost adds up only in one direction and is capped at 30: 20 plus 15 gives 30. A push the other
// way drops the old boost first, so the same 15 then gives 15.
void PlayerController::AddBoost(float newBoost, int newBoostDir) {
    if (newBoostDir != boostDir) boost = 0;
    boostDir = newBoostDir;
    boost = std::min(30.0f, boost + newBoost);
}

void PlayerController::UpdateBoost() {
    const float dt = Time::deltaTime();
    // Above 10 both lines apply and the boost falls by 20 a second, below that by 10. A full 30
    // takes about one second to reach 10 and another to reach zero.
    if (boost > 10) boost -= 10 * dt;
    if (boost > 0) boost = std::max(0.0f, boost - 10 * dt);
}

// ---- ladders and the action button -----------------------------------------------------------

void PlayerController::AddLadder(Ladder& ladder) {
    // A ladder already listed is not added twice, so OpenLadders opens it once.
    for (const auto& l : ladders)
        if (l.get() == &ladder) return;
    ladders.emplace_back(&ladder);
}

void PlayerController::RemoveLadder(Ladder& ladder) {
    // Handles whose ladder no longer exists are swept out along with the one asked for.
    std::erase_if(ladders, [&](const Handle<Ladder>& l) { return !l || l.get() == &ladder; });
}

void PlayerController::PerformAction(int code) {
    switch (code) {
    case 4: ShootFire(); break;
    case 5: ShootIce(); break;
    case 9: Magnet(); break;
    case 10: OpenLadders(); break;
    case 11: ShootAcid(); break;
    case 12: Boomerang(); break;
    case 13: SwingSword(); break;
    default: break;
    }
}

void PlayerController::OpenLadders() {
    // The list is moved to a local first, so a ladder that adds or removes itself during Open
    // can't disturb the loop. The clear is needed because a moved-from container has no guaranteed
    // content.
    const auto open = std::move(ladders);
    ladders.clear();
    for (const auto& l : open)
        if (Ladder* ladder = l.get()) ladder->Open();
}

// ---- upgrades at spawn -------------------------------------------------------------------------

bool PlayerController::GivePower(int item) {
    const Item* entry = GameVar::GetItem(item);
    PlayMode* p = pm();
    ObjectTemplates* templates = p && p->pr ? p->pr->templates.get() : nullptr;
    const GameObject* templ = entry && templates ? templates->PlayTemplate(item) : nullptr;
    const Powerup* power = templ ? templ->GetComponent<Powerup>() : nullptr;
    if (!power) {
        Log::Warning("Play: the level's upgrade item " + std::to_string(item) + " is no power; the slot stays empty");
        return false;
    }
    power->AddPlayerPower(*this, 0);
    return true;
}

void PlayerController::SetStartPowers(const PlayerStatus* status) {
    if (!status) {
        for (std::string* s : {&handUpgrade, &bottomUpgrade, &armorUpgrade, &jumpUpgrade, &wheelUpgrade}) s->clear();
        return;
    }
    // Stored hands come from the level's file: only hand powers of the catalogue are kept.
    storedHands.clear();
    for (const int item : status->storedHands) {
        const Item* entry = GameVar::GetItem(item);
        PlayMode* p = pm();
        ObjectTemplates* templates = p && p->pr ? p->pr->templates.get() : nullptr;
        const GameObject* templ = entry && templates ? templates->PlayTemplate(item) : nullptr;
        const Powerup* power = templ ? templ->GetComponent<Powerup>() : nullptr;
        if (power && power->type == "Hand") {
            // Repeats are skipped without a warning and the first order is kept: hand items 7, 3,
            // 7 become 7, 3.
            if (std::find(storedHands.begin(), storedHands.end(), item) == storedHands.end()) storedHands.push_back(item);
        } else {
            Log::Warning("Play: stored hand item " + std::to_string(item) + " is no hand power; dropped");
        }
    }
    // The first stored hand takes precedence. If storing is off, or no item passed the filter, the
    // single hand upgrade is used instead.
    if (status->storeHands && !storedHands.empty()) GivePower(storedHands.front());
    else if (status->handUpgrade > 0) GivePower(status->handUpgrade);
    for (const int item : {status->bottomUpgrade, status->armorUpgrade, status->jumpUpgrade, status->wheelUpgrade})
        if (item > 0) GivePower(item);
}
