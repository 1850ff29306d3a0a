/*
 * Flies the head in a straight line along its up axis, turns it on contact and gives it a tail of
 * separate segment objects. EnemyStart picks the first heading and builds the tail; then
 * EnemyUpdate keeps up the speed and calls Poll every pollRate seconds. Poll shifts the path
 * points in posList and notes where each segment is, while lerp tells how much of the time between
 * two polls has passed.
 */
#include "_Scripts/_Enemies/ERiko.h"

#include <cmath>

#include "_Scripts/_Enemies/Follower.h"
#include "_Scripts/play/DamageDealer.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/Modifiers.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

int ERiko::TailLength() const {
    return static_cast<int>(std::trunc(Option(0, static_cast<float>(kDefaultLength), 0, static_cast<float>(kMaxLength))));
}

void ERiko::PointUp(Vector2 dir) {
    if (dir.sqrMagnitude() <= 0) return;
    // Zero is up and positive turns go left, so (1, 1) gives -45 and (-1, -1) gives 135.
    const float angle = std::atan2(-dir.x, dir.y) * 180.0f / 3.14159265f;
    transform().SetEulerAngles({0, 0, angle});
    if (RigidBody* body = rb.get()) body->SetRotation(angle);
}

void ERiko::EnemyStart() {
    // The time to fly followDist at scale 1: a distance of 0.5 at speed 2 gives 0.25 s. A speed of
    // 0 falls back to 1 instead of being divided by.
    pollRate = flySpeed > 0 ? followDist / flySpeed : 1;
    const Vector3 p = transform().position();
    if (const PlayerController* hero = Hero()) {
        const Vector3 h = hero->transform().position();
        PointUp({h.x < p.x ? -1.0f : 1.0f, h.y < p.y ? -1.0f : 1.0f});
    } else {
        PointUp({1, 1});
    }
    if (SpriteAnimation* anim = sa.get()) anim->Animate("01", 0.15f, -1);
    lerp = 0;

    length = TailLength();
    tailChunks.clear();
    // The points all start on the head, so the tail begins bunched up and has a path to spread
    // along only as polls fill it in.
    posList.assign(static_cast<std::size_t>(length), p);
    const GameObject* templ = tailTemplate.get();
    if (!templ) {
        length = 0;
        posList.clear();
        return;
    }
    const PlayObject* own = po.get();
    const int order = sr ? sr->sortingOrder() : 0;
    Game* g = Hub();
    for (int i = 0; i < length; ++i) {
        GameObject* seg = Instantiate(*templ, p, Quaternion::identity());
        seg->SetActive(true);
        auto* f = seg->GetComponent<Follower>();
        // Each behind the one before it.
        if (auto* r = seg->GetComponent<SpriteRenderer>()) r->SetSortingOrder(order - 1 - i);
        if (own && own->invisible) HideObject::HideAllRends(seg);
        if (f) {
            f->riko = this;
            f->index = i;
            f->flySpeed = flySpeed;
            f->followDist = followDist;
            f->startPos = p;
        }
        // Added even when null, so that place i in tailChunks stays segment i.
        tailChunks.emplace_back(f);
        objects.emplace_back(seg);
        if (g) g->AddToObjects(seg);
    }
}

void ERiko::EnemyUpdate() {
    const Game* g = Hub();
    if (!g || !g->playing || minecart) return;
    if (RigidBody* body = rb.get()) body->SetVelocity(Up() * (flySpeed * transform().localScale().x));
    pollTime += Time::fixedDeltaTime();
    lerp = pollRate > 0 ? pollTime / pollRate : 1;
    if (pollTime >= pollRate) Poll();
}

void ERiko::Poll() {
    lerp = 0;
    // Goes from the back so that each point takes the old value of the one before it; from the
    // front, point 0 would be copied into all of them. A list of one or none is left alone.
    for (std::size_t n = posList.size(); n-- > 1;) posList[n] = posList[n - 1];
    const Vector2 up = Up();
    if (!posList.empty()) posList[0] = transform().position() + Vector3(up.x, up.y, 0) * (followDist * kLeadFactor);
    for (const Handle<Follower>& h : tailChunks)
        if (Follower* f = h.get()) {
            const RigidBody* body = f->rb.get();
            const Vector2 at = body ? body->position() : Vector2{f->transform().position().x, f->transform().position().y};
            // The segment's real place, so its next stretch can start there even if it hasn't
            // reached its point.
            f->startPos = {at.x, at.y, 0};
        }
    pollTime = 0;
}

// Heads away from the contact. In a corner both axes are set by it; with one side touched, the
// free axis goes towards the hero, so a floor contact with the hero to the left gives (-1, 1). A
// contact inside the dead zone on both axes gives (0, 0), which PointUp ignores.
Vector2 ERiko::BounceDirection(float dx, float dy, bool heroLeft, bool heroBelow) {
    const bool left = dx < -kDeadZone, right = dx > kDeadZone, above = dy > kDeadZone, below = dy < -kDeadZone;
    if (left && above) return {1, -1};
    if (right && above) return {-1, -1};
    if (left && below) return {1, 1};
    if (right && below) return {-1, 1};
    if (above || below) return {heroLeft ? -1.0f : 1.0f, above ? -1.0f : 1.0f};
    if (left || right) return {left ? 1.0f : -1.0f, heroBelow ? -1.0f : 1.0f};
    return {0, 0};
}

void ERiko::OnCollisionStay(const Collision& contact) {
    if (frozen || dead || contact.contacts.empty()) return;
    if (Game* g = Hub()) g->Sound(kBounceSound);
    const Vector3 p = transform().position();
    const Vector2 at = contact.contacts.front().point;
    const PlayerController* hero = Hero();
    const Vector3 h = hero ? hero->transform().position() : p;
    PointUp(BounceDirection(at.x - p.x, at.y - p.y, h.x < p.x, h.y < p.y));
}

void ERiko::Freeze() {
    if (noFreeze) return;
    if (DamageDealer* d = dd.get()) d->disabled = true;
    if (Collider* c = activeCol.get()) c->SetEnabled(false);
    if (Collider* c = frozenCol.get()) c->SetEnabled(true);
    Enemy::Freeze();
}

void ERiko::MakeInvisible() {
    for (const Handle<Follower>& h : tailChunks)
        if (Follower* f = h.get()) HideObject::HideAllRends(&f->gameObject());
}

void ERiko::OnDisable() {
    Enemy::OnDisable();
    // The segments are objects of their own, so they are switched off along with the head by hand.
    for (const Handle<Follower>& h : tailChunks)
        if (Follower* f = h.get()) f->gameObject().SetActive(false);
}

void ERiko::OnEnable() {
    // Before EnemyStart there is no tail to restore. Afterwards path and segments are gathered at
    // the head, or the tail would reappear where it was left.
    if (tailChunks.empty()) return;
    const Vector3 p = transform().position();
    for (Vector3& point : posList) point = p;
    for (const Handle<Follower>& h : tailChunks)
        if (Follower* f = h.get()) {
            f->gameObject().SetActive(true);
            f->PlaceAt(p);
        }
}
