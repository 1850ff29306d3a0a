/*
 * Reads the placement once at the start to choose looks, hostility and mode, then runs one of
 * three behaviours on each step. Walking and following share Move, which uses the inherited ground
 * and air movement. Following falls back to the standing behaviour when a friendly character is
 * close enough, so changes to UpdateIdle affect both modes.
 */
#include "_Scripts/_Enemies/ENPC.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/_Enemies/NPCSprite.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"

using namespace kvx;

void ENPC::EnemyStart() {
    const PlayObject* p = po.get();
    if (!p || !p->placement) return;
    const Placement& placed = *p->placement;
    if (NPCSprite* pic = npcSprite.get()) {
        pic->SetBody(placed.npcBody);
        pic->SetHead(placed.npcHead);
        pic->ShowPlacement(placed);
    }
    isEnemy = placed.npcEnemy;
    // Any other number leaves it doing nothing, as the editor never writes one.
    mode = static_cast<int>(Option(0, kStand, -1, 3));
    damageType = isEnemy ? "Top" : "Solid";
    walkSpeed = isEnemy ? kHostileSpeed : kFriendlySpeed;
}

void ENPC::EnemyUpdate() {
    const Game* g = Hub();
    if (!g || !g->playing || minecart) return;
    switch (mode) {
    case kStand: UpdateIdle(); break;
    case kWalk: UpdateWalk(); break;
    case kFollow: UpdateFollow(); break;
    default: break;
    }
}

void ENPC::UpdateIdle() {
    FixWalkAngle();
    if (SpriteAnimation* anim = sa.get()) anim->StopAnimation();
    bobTime += Time::fixedDeltaTime();
    // The head changes height every 0.2 seconds, so a full bob down and up takes about 0.4.
    if (bobTime >= kBobInterval) {
        bobTime = 0;
        bobbed = !bobbed;
        if (NPCSprite* pic = npcSprite.get())
            if (Transform* neck = pic->neck.get()) neck->SetLocalPosition({0, bobbed ? -kBobDepth : 0, 0});
    }
    direction = FacingTowardsHero();
    RigidBody* body = rb.get();
    if (!body) return;
    body->AddForce({0, -kStandPress});
    if (!grounded) {
        transform().SetEulerAngles({0, 0, 0});
        body->SetRotation(0);
    }
    Vector2 v = body->velocity();
    // On a conveyor the sideways speed is capped and not braked, or the brake would work against
    // the belt. Elsewhere it fades by 5 a second, so a walk at 2 stops in 0.4 seconds.
    if (onConvey > 0) v.x = std::clamp(v.x, -kConveyCap, kConveyCap);
    else v.x = Mathf::MoveTowards(v.x, 0, kStandBrake * Time::fixedDeltaTime());
    body->SetVelocity(v);
    forceConvey = true;
}

void ENPC::UpdateWalk() {
    if (NPCSprite* pic = npcSprite.get())
        if (Transform* neck = pic->neck.get()) neck->SetLocalPosition({0, 0, 0});
    CheckStuck();
    CheckForLedges(0.4f, 1);
    Move();
}

void ENPC::UpdateFollow() {
    const PlayerController* hero = Hero();
    // Height is ignored, so a hero straight above counts as close. Without a hero the distance is
    // 0: a friendly character stands, while a hostile one keeps moving, as it does at any
    // distance.
    const float dx = hero ? std::abs(hero->transform().position().x - transform().position().x) : 0;
    if (dx > kFollowDistance || isEnemy) {
        forceConvey = false;
        direction = FacingTowardsHero();
        Move();
    } else {
        UpdateIdle();
    }
}

void ENPC::Move() {
    FixWalkAngle();
    if (SpriteAnimation* anim = sa.get()) anim->Animate("1230", 0.1f, -1);
    if (grounded) Walk();
    else AirStep();
}

void ENPC::SetEnemyColor(Color color) {
    if (NPCSprite* pic = npcSprite.get()) pic->SetColor(color);
}

// A balloon carrying the character is made kinematic along with it, so the two stop together. The
// body parts have their own freeze, since stopping the main animation does not cover them.
void ENPC::Freeze() {
    if (RigidBody* body = rb.get()) {
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
        body->SetBodyType(RigidBodyType::Kinematic);
    }
    if (const PlayObject* p = po.get())
        if (auto* balloon = dynamic_cast<ICarrier*>(p->balloon.get())) balloon->CarryKinematic();
    if (SpriteAnimation* anim = sa.get()) anim->StopAnimation();
    if (NPCSprite* pic = npcSprite.get()) pic->Freeze();
    frozen = true;
}
