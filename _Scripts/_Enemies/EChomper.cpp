/*
 * Runs a head that slides along a line out of its root cell and clamps onto dynamic bodies.
 * EnemyStart finds the root and either anchors the body as kinematic or sets it loose; EnemyUpdate
 * then handles the grip first, the root check next and the stem's travel last. The stem object's
 * local y scale is the one store of the stem's length: grabbing, shooting and the head's position
 * all read it. Contacts only record what is grabbed, and the next update moves it. Once loose is
 * set, the stem logic stops and no new grab starts.
 */
#include "_Scripts/_Enemies/EChomper.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tilemap/TileBase.h"

using namespace kvx;

namespace {
constexpr float kHoldOffset = 0.25f;
constexpr float kShotOffset = 0.75f;
constexpr int kBehind = -5, kBehindStem = -6, kFront = 2, kFrontStem = 1;
} // namespace

float EChomper::StemLength() const {
    const GameObject* s = stem.get();
    return s ? s->transform().localScale().y : 0;
}

// True only while the grabbed object still exists and carries a PlayerController; Freeze relies on
// it.
bool EChomper::HoldsHero() const {
    const GameObject* g = grabbed.get();
    return grabbing && g && g->GetComponent<PlayerController>();
}

void EChomper::Head(const std::string& frames, float seconds) {
    if (SpriteAnimation* anim = sa.get()) anim->Animate(frames, seconds, -1);
}

void EChomper::EnemyStart() {
    loose = false;
    delay = 0;
    scaleTo = -1;
    startAngle = transform().eulerAngles().z;
    if (GameObject* s = stem.get()) s->transform().SetLocalScale({1, 0, 1});
    const PlayObject* p = po.get();
    if (p && p->spawned) loose = true;

    // The root: the cell one unit behind its own cell.
    PlayMode* pm = Session();
    const Vector2 up = Up();
    Vector2 own = Position2();
    // A placed chomper takes its cell from the placement's coordinates, a spawned one snaps its
    // current position to the grid. Without a session the raw position is used and rootCell is not
    // set here.
    if (pm) {
        const Vector3 w = p && !p->spawned ? pm->GetWorldPos(Vector2(static_cast<float>(p->xPos), static_cast<float>(p->yPos)))
                                          : pm->GetWorldPos(pm->GetGridedPos(Position2()));
        own = {w.x, w.y};
    }
    // Rounding turns a nearly exact quarter-turn direction into a whole cell step: up (0, 1) puts
    // the root one cell below, up (1, 0) one cell to the left.
    rootPoint = own - Vector2(std::round(up.x), std::round(up.y));
    if (pm) {
        const Vector2 c = pm->GetGridedPos(rootPoint);
        rootCell = {static_cast<int>(c.x), static_cast<int>(c.y)};
    }

    // Placed against an object rather than a block: nothing to root in.
    const LevelData* area = pm ? pm->levelData : nullptr;
    const Item* front = area ? GameVar::GetItem(area->Block(rootCell.x, rootCell.y, 0)) : nullptr;
    if (front && !front->playObject.empty()) {
        ComeLoose();
    } else if (!loose) {
        // While rooted, EnemyUpdate writes the position itself, so gravity and contacts must not
        // move the body.
        if (RigidBody* body = rb.get()) {
            body->SetBodyType(RigidBodyType::Kinematic);
            body->SetGravityScale(0);
        }
    }
    if (loose) ComeLoose();

    // The stem's length: its placement's first option (a spawned one's, what its spawner
    // held); 0 here becomes the short default at its first step.
    float length = 0;
    if (p) {
        const Placement* placed = p->spawned ? p->inner : p->placement;
        if (placed && !placed->optionData.empty() && std::isfinite(placed->optionData[0]))
            length = std::clamp(placed->optionData[0], 0.0f, kMaxLength);
    }
    maxLength = length;
}

// Hides the stem and hands the head over to physics. It does not touch the grip; the failed root
// check in EnemyUpdate calls StopGrab itself.
void EChomper::ComeLoose() {
    if (GameObject* s = stem.get()) s->SetActive(false);
    if (RigidBody* body = rb.get()) {
        body->SetBodyType(RigidBodyType::Dynamic);
        body->SetGravityScale(1);
    }
    loose = true;
}

// The root needs a ground tile with a collider or an ice-map tile without one; an ice tile that
// has a collider breaks it. With no session there is nothing to test, so the root counts as
// holding.
bool EChomper::RootHolds() const {
    const PlayMode* pm = Session();
    if (!pm) return true;
    const ChunkMap* ground = pm->groundMap.get();
    const ChunkMap* ice = pm->iceMap.get();
    const bool hasGround = ground && ground->GetTile(rootCell.x, rootCell.y);
    const bool hasIce = ice && ice->GetTile(rootCell.x, rootCell.y);
    if (!hasGround && !hasIce) return false;
    if (hasGround && ground->GetColliderType(rootCell.x, rootCell.y) == TileColliderType::None) return false;
    if (hasIce && ice->GetColliderType(rootCell.x, rootCell.y) != TileColliderType::None) return false;
    return true;
}

void EChomper::EnemyUpdate() {
    if (health <= 0) return;
    const float dt = Time::fixedDeltaTime();
    if (const PlayObject* p = po.get(); p && (p->balloon.get() || p->pogoStick.get() || p->propeller.get()) && !loose) ComeLoose();
    if (SpriteAnimation* s = stemAnimation.get()) s->Animate("01234321", 0.1f, -1);

    if (!grabbing) {
        Head("0102", 0.1f);
        // The exact comparison works because the travel step below assigns scaleTo itself on
        // arrival instead of stopping near it.
        if (boneMode && (StemLength() == maxLength || loose)) UpdateShoot();
    } else {
        // The held object can vanish between steps, so the grip is dropped before anything touches
        // it.
        GameObject* g = grabbed.get();
        if (!g || g->destroyed()) {
            Head("0102", 0.1f);
            grabbing = false;
            grabbed = nullptr;
            return;
        }
        // The release happens as soon as the length drops below 0, not when the stem reaches its
        // end at -1. ChomperGrab refuses below 0 too, so the body is not caught again on the way
        // in.
        if (StemLength() < 0 && !loose) {
            Head("0102", 0.1f);
            StopGrab();
        } else {
            if (RigidBody* body = g->GetComponent<RigidBody>()) {
                // Speed is cleared and the position rewritten on each step, or leftover motion and
                // gravity would pull the body out of the mouth.
                body->SetVelocity({0, 0});
                body->SetAngularVelocity(0);
                if (!loose) body->SetBodyType(RigidBodyType::Kinematic);
                const Vector2 at = Position2() + Up() * kHoldOffset;
                body->SetPosition(at);
            }
            // The transform is moved along with the body, so an object without a RigidBody is held
            // as well; its own z is kept.
            const Vector2 at = Position2() + Up() * kHoldOffset;
            g->transform().SetPosition({at.x, at.y, g->transform().position().z});
            Head("1", 0.01f);
        }
    }

    if (maxLength == 0) maxLength = kDefaultLength;

    if (!loose && !RootHolds()) {
        ComeLoose();
        StopGrab();
    }
    if (loose) {
        const PlayObject* p = po.get();
        // A placed chomper's angle comes from its quarter turns, so rotInt 1 gives -90 degrees. It
        // is rewritten on each step so that the falling head does not tumble.
        const float angle = p && !p->spawned ? static_cast<float>(p->rotInt) * -90.0f : startAngle;
        transform().SetEulerAngles({0, 0, angle});
        if (RigidBody* body = rb.get()) {
            body->SetRotation(angle);
            body->SetAngularVelocity(0);
        }
        return;
    }

    // The target flips between -1 and maxLength. The longest trip, from -1 to 8 at 5 per second,
    // takes 1.8 s and so ends before the next flip.
    delay += dt;
    if (delay > kSwitchSeconds) {
        scaleTo = scaleTo == -1 ? maxLength : -1;
        delay = 0;
    }
    // Runs after the timer on purpose: a holding tile overrides the flip on each step, while the
    // timer keeps counting underneath.
    if (const PlayMode* pm = Session())
        if (const ChunkMap* ground = pm->groundMap.get()) {
            const TileBase* t = ground->GetTile(rootCell.x, rootCell.y).get();
            const Game* g = Hub();
            if (t && g && t == g->BlockTile(kInTile)) scaleTo = -1;
            else if (t && g && t == g->BlockTile(kOutTile)) scaleTo = maxLength;
        }

    GameObject* s = stem.get();
    if (!s) return;
    float y = StemLength();
    y = std::abs(scaleTo - y) <= kStemSpeed * dt ? scaleTo : y + (scaleTo > y ? 1 : -1) * kStemSpeed * dt;
    s->transform().SetLocalScale({1, y, 1});
    // Below 0 the head is inside the root cell, so head and stem drop to negative sorting orders;
    // the stem stays one order under the head in both cases.
    const bool behind = y < 0;
    if (SpriteRenderer* r = sr.get()) r->SetSortingOrder(behind ? kBehind : kFront);
    if (SpriteRenderer* r = stemRenderer.get()) r->SetSortingOrder(behind ? kBehindStem : kFrontStem);
    // Length -1 puts the head on the root's centre, 0 in the cell in front of it, and 2 three
    // units out.
    const Vector2 at = rootPoint + Up() * (y + 1);
    transform().SetPosition({at.x, at.y, transform().position().z});
    if (RigidBody* body = rb.get()) body->SetPosition(at);
    // The stem is centred between head and block: at length 2 the offset is -1.5, halfway between
    // -0.5 and -2.5.
    s->transform().SetLocalPosition({0, -y * 0.5f - 0.5f, 0});
}

// The countdown runs only while EnemyUpdate calls this, so a shot delay left over from one
// extension carries into the next.
void EChomper::UpdateShoot() {
    shootDelay -= Time::fixedDeltaTime();
    if (shootDelay > 0) return;
    shootDelay = kShootDelay;
    const GameObject* templ = ammo.get();
    if (!templ) return;
    const Vector2 at = Position2() + Up() * kShotOffset;
    GameObject* shot = Instantiate(*templ, {at.x, at.y, transform().position().z}, transform().rotation());
    shot->transform().SetLocalScale(transform().localScale());
    shot->SetActive(true);
    if (Game* g = Hub()) g->AddToObjects(shot);
}

void EChomper::OnCollisionStay(const Collision& contact) {
    const Collider* other = contact.collider;
    const RigidBody* body = other ? other->attachedRigidbody() : nullptr;
    // A held body is made kinematic, so it no longer passes this test.
    if (body && body->bodyType() == RigidBodyType::Dynamic) ChomperGrab(body->gameObject());
}

void EChomper::ChomperGrab(GameObject& grabObject) {
    if (grabbing || loose || StemLength() < 0) return;
    if (grabObject.CompareTag("Vine Chunk")) return;
    if (const PlayObject* p = grabObject.GetComponent<PlayObject>(); p && p->noGrab) return;
    // Chompers do not grab each other.
    if (const Enemy* e = grabObject.GetComponent<Enemy>(); e && e->IsChomper()) return;
    grabbed = &grabObject;
    grabbing = true;
}

// May be called repeatedly, with or without a grip. OnCollisionStay passes on only dynamic bodies,
// so Dynamic is the type to give back.
void EChomper::StopGrab() {
    if (GameObject* g = grabbed.get(); g && !g->destroyed())
        if (RigidBody* body = g->GetComponent<RigidBody>()) {
            body->SetBodyType(RigidBodyType::Dynamic);
            body->SetEnabled(true);
        }
    grabbed = nullptr;
    grabbing = false;
}

void EChomper::EnemyDeath() {
    StopGrab();
    // Makes ChomperGrab refuse contacts that still arrive after death.
    loose = true;
}

void EChomper::Freeze() {
    // A chomper holding the hero ignores the freeze.
    if (HoldsHero()) return;
    if (RigidBody* body = rb.get()) {
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
        body->SetBodyType(RigidBodyType::Kinematic);
    }
    if (SpriteAnimation* anim = sa.get()) anim->StopAnimation();
    if (SpriteRenderer* r = sr.get(); r && frozenSprites[0]) r->SetSprite(frozenSprites[0]);
    if (SpriteAnimation* anim = stemAnimation.get()) anim->StopAnimation();
    if (SpriteRenderer* r = stemRenderer.get(); r && frozenSprites[1]) r->SetSprite(frozenSprites[1]);
    frozen = true;
}
