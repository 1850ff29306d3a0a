/*
 * Steers the rat in two modes, split by digging. On foot, EnemyUpdate probes the blocks ahead,
 * turns or eats, then moves by the shared walk; a side contact with ground goes from
 * OnCollisionStay through CheckDigging to StartDigging. Underground it is hidden, kinematic and
 * without colliders, so DigUpdate finds the way by block lookups and overlap circles until
 * StopDigging restores it. Both modes share direction.
 */
#include "_Scripts/_Enemies/ERat.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {
constexpr float kLookUp = 0.15f, kLookAhead = 0.51f;
constexpr float kDigAhead = 0.6f;
constexpr float kSideNormal = 0.2f;
constexpr float kEnterStep = 0.5f, kLeaveStep = 0.3f;
constexpr float kOpenRadius = 0.35f, kSmallOpenRadius = 0.175f;
constexpr float kPuffLife = 0.5f;
} // namespace

void ERat::EnemyStart() {
    transform().SetEulerAngles({0, 0, 0});
    if (RigidBody* body = rb.get()) body->SetRotation(0);
    delay = kStartDelay;
    checkMask = Layers::GetMask({"Map"});
}

Vector2Int ERat::CellAt(Vector2 world) const {
    const PlayMode* pm = Session();
    if (!pm) return {-1, -1};
    const Vector2 c = pm->GetGridedPos(world);
    return {static_cast<int>(c.x), static_cast<int>(c.y)};
}

// Gives -1 without a session or level data. IsMetal and IsCheese refuse negative numbers, so the
// rat then treats the spot as neither.
int ERat::BlockAt(Vector2 world) const {
    const PlayMode* pm = Session();
    if (!pm || !pm->levelData) return -1;
    const Vector2Int c = CellAt(world);
    return pm->levelData->Block(c.x, c.y, 0);
}

bool ERat::IsMetal(int block) const {
    return block >= 0 && std::find(metalBlocks.begin(), metalBlocks.end(), block) != metalBlocks.end();
}
bool ERat::IsCheese(int block) const {
    return block >= 0 && std::find(cheeseBlocks.begin(), cheeseBlocks.end(), block) != cheeseBlocks.end();
}

void ERat::EnemyUpdate() {
    const Game* g = Hub();
    if (!g || !g->playing || minecart) return;
    const float dt = Time::fixedDeltaTime();
    // It doesn't walk or probe during the start delay; the step that ends the delay also lifts the
    // body's constraints.
    if (delay > 0) {
        delay -= dt;
        if (delay <= 0)
            if (RigidBody* body = rb.get()) body->SetConstraints(RigidBodyConstraints::None);
        return;
    }
    const Vector2 p = Position2(), up = Up(), right = Right();
    const float ahead = kLookAhead * transform().localScale().x * static_cast<float>(direction);
    bool turned = false;
    // The probes sit 0.15 above and below its middle, on the side it is heading for: at scale 1
    // and direction -1 the reach is -0.51.
    for (const Vector2 look : {p + up * kLookUp + right * ahead, p - up * kLookUp + right * ahead}) {
        int block = BlockAt(look);
        bool metal = IsMetal(block);
        if (IsCheese(block)) {
            EatCheese(CellAt(look));
            // Eaten cheese also counts as metal, so a walking rat turns back from it, while a
            // digging one goes on through the gap.
            metal = true;
        }
        if (metal && !digging) {
            direction = -direction;
            flipDelay = kFlipDelay;
            turned = true;
            // Metal at both probes would otherwise turn it twice and leave it heading for the
            // metal.
            break;
        }
    }
    if (!turned && digging) {
        DigUpdate();
        return;
    }
    CheckStuck();
    FixWalkAngle();
    if (SpriteAnimation* anim = sa.get()) anim->Animate(direction == 1 ? "4567" : "0123", 0.1f, -1);
    if (grounded) Walk();
    else AirStep();
}

void ERat::EatCheese(Vector2Int cell) {
    Game* g = Hub();
    PlayMode* pm = Session();
    if (g) g->Sound(kDigSound);
    if (pm) {
        // Tile and block number have to go together: BlockAt reads the level data, not this map,
        // so a number left behind would be eaten again.
        if (ChunkMap* map = pm->groundMap.get()) map->SetTile(cell.x, cell.y, nullptr);
        pm->ClearBlock(cell.x, cell.y);
    }
    const Vector3 p = transform().position();
    Puff(cheeseDirtTemplate.get(), {p.x + static_cast<float>(direction) * kDigAhead, p.y, p.z});
    if (g) g->SetTileUpdate();
}

void ERat::Puff(const GameObject* templ, Vector3 at) {
    if (!templ) return;
    GameObject* puff = Instantiate(*templ, at, Quaternion::identity());
    const Vector3 s = transform().localScale();
    // A little larger than the rat itself: scale 1 gives a puff of 1.25.
    puff->transform().SetLocalScale({s.x + 0.25f, s.y + 0.25f, 1});
    puff->SetActive(true);
    Destroy(puff, kPuffLife);
}

void ERat::SpawnEffect() {
    const Vector3 p = transform().position();
    Puff(dirtTemplate.get(), {p.x, p.y - 0.1f, p.z});
}

void ERat::DigUpdate() {
    const float dt = Time::fixedDeltaTime();
    effectTime -= dt;
    if (effectTime <= 0) {
        if (Game* g = Hub()) g->Sound(kDigSound);
        SpawnEffect();
        effectTime = boneMode ? kBonePuffInterval : kPuffInterval;
    }
    flipDelay = std::max(0.0f, flipDelay - dt);
    const Vector2 p = Position2();
    if (IsMetal(BlockAt({p.x + static_cast<float>(direction) * kDigAhead, p.y}))) {
        direction = -direction;
        flipDelay = kFlipDelay;
    }
    const float r = transform().localScale().x < 0.8f ? kSmallOpenRadius : kOpenRadius;
    std::array<Collider*, 4> found{};
    // Its own colliders are off while it digs, so anything found is the level or another object.
    const int near = Physics::OverlapCircle(p, r, GameVar::uiFilter, found);
    ContactFilter maps;
    maps.SetLayerMask(checkMask).SetTriggers(QueryTriggers::Ignore);
    const int inMap = Physics::OverlapCircle(p, r, maps, found);
    // Both circles have to be empty, or it would get its colliders back on top of something.
    if (near == 0 && inMap == 0) {
        StopDigging();
        return;
    }
    // It has left the map's ground but something else is in the way, so it turns back. flipDelay
    // gives it 0.2 s to get clear, 0.4 units at speed 2; without that it would turn again every
    // step.
    if (inMap == 0 && flipDelay <= 0) {
        direction = -direction;
        flipDelay = kFlipDelay;
    }
    const float speed = boneMode ? kBoneDigSpeed : kDigSpeed;
    if (RigidBody* body = rb.get()) body->SetVelocity({static_cast<float>(direction) * speed, 0});
}

// `colliders` has to list all of the rat's colliders: one left out stays on and may be found by
// the circles in DigUpdate.
void ERat::SetHidden(bool hidden) {
    if (SpriteRenderer* r = sr.get()) r->SetEnabled(!hidden);
    if (SpriteRenderer* r = ssr.get()) r->SetEnabled(!hidden);
    if (GameObject* s = shadow.get()) s->SetActive(!hidden);
    for (auto& h : colliders)
        if (Collider* c = h.get()) c->SetEnabled(!hidden);
}

void ERat::StartDigging() {
    SetHidden(true);
    // Taken before the angle is reset below, so the half-unit step into the wall follows the tilt
    // the rat had.
    const Vector2 step = Right() * (kEnterStep * static_cast<float>(direction));
    const Vector3 p = transform().position();
    const Vector3 to{p.x + step.x, p.y + step.y, p.z};
    transform().SetEulerAngles({0, 0, 0});
    transform().SetPosition(to);
    if (RigidBody* body = rb.get()) {
        // Kinematic, so gravity doesn't pull it down while its colliders are off.
        body->SetBodyType(RigidBodyType::Kinematic);
        body->SetRotation(0);
        body->SetPosition({to.x, to.y});
    }
    digging = true;
    effectTime = 0.01f;
}

void ERat::StopDigging() {
    SetHidden(false);
    const Vector2 step = Right() * (kLeaveStep * static_cast<float>(direction));
    const Vector3 p = transform().position();
    const Vector3 to{p.x + step.x, p.y + step.y, p.z};
    transform().SetPosition(to);
    if (RigidBody* body = rb.get()) {
        // Dynamic again, with the velocity cleared so that the digging speed isn't carried into
        // the open.
        body->SetBodyType(RigidBodyType::Dynamic);
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
        body->SetPosition({to.x, to.y});
    }
    digging = false;
}

void ERat::CheckDigging(const Collision& contact) {
    if (!contact.collider || !contact.collider->gameObject().CompareTag("Ground")) return;
    const float x = transform().position().x;
    for (const ContactPoint& cp : contact.contacts) {
        // Contacts behind it don't count, so it digs only the way it is heading.
        if (direction == 1 && cp.point.x < x) continue;
        if (direction == -1 && cp.point.x > x) continue;
        // Only a steep side counts: an upright wall with normal (-1, 0) passes, while a 45 degree
        // slope doesn't, as 0.71 isn't above 0.71 + 0.2.
        if (std::abs(cp.normal.x) > std::abs(cp.normal.y) + kSideNormal) {
            StartDigging();
            return;
        }
    }
}

void ERat::OnCollisionStay(const Collision& contact) {
    if (!digging && !dead) CheckDigging(contact);
}
