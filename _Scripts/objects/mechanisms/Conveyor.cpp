/*
 * Lays a belt between two grid cells and keeps its loose parts in step with it. SetPoints turns
 * the cells into the object's position, turn and y scale; that scale is the shared length, which
 * ApplyScales reads back to size the middle sprite and the two runs. Start detaches the movers in
 * play or switches them off otherwise, and FixedUpdate does nothing until it has run. Update
 * refreshes scales and looks on each unpaused frame, while FixedUpdate drives the movers'
 * velocities.
 */
#include "_Scripts/objects/mechanisms/Conveyor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {
GameObject* ObjectOf(RigidBody* b) { return b ? &b->gameObject() : nullptr; }
} // namespace

// Without a game hub the belt counts as not playing, so its ends keep their parent and show the
// arrows.
bool Conveyor::Playing() const {
    const Game* g = power::Hub();
    return g && g->playing;
}

// Ends 5 apart give 4. Neighbouring cells, 1 apart, would give 0 and are raised to 0.1, so the
// length does not vanish. additionalScale is added after that floor.
float Conveyor::LengthFor(float distance) const { return std::max(distance - 1, kMinLength) + additionalScale; }

Vector2 Conveyor::Axis() const {
    const Vector3 u = transform().up();
    return {u.x, u.y};
}

// Cells (2,3) and (2,7) with the grid origin at zero have centres (2.5,3.5) and (2.5,7.5): the
// belt lies at (2.5,5.5), points straight up and gets length 3 for a distance of 4.
void Conveyor::SetPoints(Vector2Int a, Vector2Int b) {
    first = a;
    second = b;
    const PlayMode* pm = power::Session();
    const Vector3 origin = pm ? pm->GridOrigin() : Vector3();
    const Vector3 pa = origin + Vector3(a.x + 0.5f, a.y + 0.5f, 0);
    const Vector3 pb = origin + Vector3(b.x + 0.5f, b.y + 0.5f, 0);
    Vector3 mid = (pa + pb) * 0.5f;
    mid.z = 0;
    transform().SetPosition(mid);
    const Vector3 d = pb - pa;
    const float distance = d.magnitude();
    // Ends on one cell keep the template's turn: there is no direction to face.
    if (distance > 1e-6f) transform().SetUp(d * (1 / distance));
    // Only the turn about z is kept, so the belt stays flat in the play plane.
    const Vector3 e = transform().eulerAngles();
    transform().SetEulerAngles({0, 0, e.z});
    transform().SetLocalScale({1, LengthFor(distance), 1});
    // In play the ends stand on their cells apart from the stretched body.
    const bool playing = Playing();
    // Runs after the belt has its own pose and scale, because the ends copy its rotation. In play
    // an end leaves its parent before it is placed, so the belt's stretch no longer reaches it.
    auto placeEnd = [&](GameObject* end, Vector3 p) {
        if (!end) return;
        if (playing && end->transform().parent()) end->transform().SetParent(nullptr, false);
        end->transform().SetPosition(p);
        end->transform().SetRotation(transform().rotation());
        if (playing) end->transform().SetLocalScale({1, 1, 1});
    };
    placeEnd(leftEnd.get(), pa);
    placeEnd(rightEnd.get(), pb);
    ApplyScales();
}

void Conveyor::Start() {
    move = 0;
    // At the default speed of 2 this is about -171.9. FixedUpdate multiplies it by the direction,
    // so reversing the belt also reverses the wheels.
    moveAngle = speed / (2 * std::numbers::pi_v<float>) * -540;
    const bool playing = Playing();
    for (RigidBody* b : {topMover.get(), bottomMover.get(), leftMover.get(), rightMover.get()}) {
        GameObject* o = ObjectOf(b);
        if (!o) continue;
        // The movers must be free objects before they are posed below; as children they would
        // inherit the belt's stretch.
        if (playing) o->transform().SetParent(nullptr, true);
        else o->SetActive(false);
    }
    for (RigidBody* run : {topMover.get(), bottomMover.get()})
        if (run) {
            run->transform().SetPosition(transform().position());
            run->transform().SetRotation(transform().rotation());
        }
    // Undoes whatever stretch a wheel kept from the belt when it was detached.
    for (RigidBody* wheel : {leftMover.get(), rightMover.get()})
        if (wheel) wheel->transform().SetLocalScale({1, 1, 1});
    ApplyScales();
    started_ = true;
}

// For length 4 the middle gets y scale 0.25, which cancels the belt's stretch, and its sprite is
// tiled to size 4 instead. The runs get 5, reaching from end centre to end centre.
void Conveyor::ApplyScales() {
    const float length = transform().localScale().y;
    GameObject* m = middle.get();
    if (length != 0) {
        if (m) m->transform().SetLocalScale({1, 1 / length, 1});
        for (RigidBody* run : {topMover.get(), bottomMover.get()})
            if (run) run->transform().SetLocalScale({1, length + 1, 1});
    } else {
        // A zero length cannot be inverted, so the middle is flattened and the runs fall back to
        // unit scale.
        if (m) m->transform().SetLocalScale({1, 0, 1});
        for (RigidBody* run : {topMover.get(), bottomMover.get()})
            if (run) run->transform().SetLocalScale({1, 1, 1});
    }
    if (m)
        if (auto* sr = m->GetComponent<SpriteRenderer>()) sr->SetSize({1, length});
}

void Conveyor::Update() {
    if (GameVar::paused) return;
    ApplyScales();
    if (Playing()) {
        // Wheels and ends are separate free objects in play, so each wheel has to be put back on
        // its end by hand.
        if (RigidBody* w = leftMover.get(); w && leftEnd) w->transform().SetPosition(leftEnd->transform().position());
        if (RigidBody* w = rightMover.get(); w && rightEnd) w->transform().SetPosition(rightEnd->transform().position());
        // The same four frames are played in opposite order, so the pattern runs the way the belt
        // moves.
        const char* frames = direction == -1 ? "0123" : "3210";
        for (SpriteAnimation* a : {midSprite.get(), leftSprite.get(), rightSprite.get()})
            if (a) a->Animate(frames, kFrameTime, -1);
    } else {
        auto show = [](GameObject* end, const std::shared_ptr<Sprite>& s) {
            if (!end || !s) return;
            if (auto* sr = end->GetComponent<SpriteRenderer>()) sr->SetSprite(s);
        };
        show(leftEnd.get(), leftArrow);
        show(rightEnd.get(), rightArrow);
    }
}

void Conveyor::FixedUpdate() {
    // Before Start the movers are still attached and moveAngle is unset.
    if (!started_ || !Playing()) return;
    const Vector2 u = Axis();
    const float dir = static_cast<float>(direction);
    if (RigidBody* top = topMover.get()) top->SetVelocity(u * (speed * dir));
    if (RigidBody* bottom = bottomMover.get()) bottom->SetVelocity(u * (speed * -dir));
    for (RigidBody* wheel : {leftMover.get(), rightMover.get()})
        if (wheel) wheel->SetAngularVelocity(moveAngle * dir);
    // The counter goes 0, 1, 2 and wraps. Both runs return to the belt's centre on 2, yet their
    // velocities were set just above, so what touches them still meets a moving surface.
    if (move == 2) {
        const Vector3 p = transform().position();
        for (RigidBody* run : {topMover.get(), bottomMover.get()})
            if (run) run->SetPosition({p.x, p.y});
    }
    move = (move + 1) % 3;
}

void Conveyor::CleanUp() {
    for (RigidBody* b : {topMover.get(), bottomMover.get(), leftMover.get(), rightMover.get()})
        if (GameObject* o = ObjectOf(b)) Destroy(o);
    // An end that still has a parent goes with that parent; only a detached one needs destroying
    // here.
    for (GameObject* end : {leftEnd.get(), rightEnd.get()})
        if (end && end->transform().parent() == nullptr) Destroy(end);
}

// Destroying the object leads to OnDestroy, whose CleanUp removes the detached parts.
void Conveyor::Dispose() { Destroy(&gameObject()); }
