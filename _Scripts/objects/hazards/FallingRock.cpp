/*
 * Contact callbacks decide whether the rock trembles, and Update turns that into motion and a
 * count. `shaking` is the link: OnCollisionStay sets it, OnCollisionExit and Collapse clear it,
 * and Update puts `shakeTime` back to 0 when it finds it false.
 */
#include "_Scripts/objects/hazards/FallingRock.h"

#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/Grounder.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

namespace {
// The hero whose ground sensor this collider's object carries, if any.
PlayerController* SensorHero(const Collision& contact) {
    if (!contact.collider) return nullptr;
    const auto* sensor = contact.collider->gameObject().GetComponent<Grounder>();
    return sensor ? sensor->player.get() : nullptr;
}
} // namespace

void FallingRock::Start() {
    shakeDirection = 1;
    po = GetComponent<PlayObject>();
}

void FallingRock::OnCollisionStay(const Collision& contact) {
    if (GameVar::paused || contact.contacts.empty()) return;
    const PlayerController* hero = SensorHero(contact);
    if (!hero || hero->transform().localScale().x < kSmallHero) return;
    const Vector3 c = transform().position();
    const Vector2 d = contact.contacts.front().point - Vector2(c.x, c.y);
    // A contact 0.5 above and 0.3 right of the centre gives about 59 degrees and counts as the
    // top; 0.3 above and 0.5 right gives about 31 and does not.
    const float angle = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
    if (GameObject* p = pointer.get()) p->transform().SetEulerAngles({0, 0, angle});
    if (OnTop(angle)) shaking = true;
}

void FallingRock::OnCollisionExit(const Collision& contact) {
    if (SensorHero(contact)) shaking = false;
}

void FallingRock::Update() {
    if (GameVar::paused) return;
    GameObject* pic = image.get();
    if (!shaking) {
        shakeTime = 0;
        // Recentres the picture wherever the trembling left it, keeping its own z.
        if (pic) pic->transform().SetLocalPosition({0, 0, pic->transform().localPosition().z});
        return;
    }
    shakeTime += Time::deltaTime();
    if (shakeTime > kBreakAfter) {
        Collapse();
        return;
    }
    if (!pic) return;
    Vector3 at = pic->transform().localPosition();
    at.x += kShakeSpeed * static_cast<float>(shakeDirection) * Time::deltaTime();
    // Clamping before turning keeps a long frame from leaving the picture outside the reach, where
    // it could reverse again and again. With a 0.03 s frame it goes from 0 to 0.15, is set to 0.1,
    // and next moves to -0.05.
    if (std::fabs(at.x) > kShakeReach) {
        at.x = at.x > 0 ? kShakeReach : -kShakeReach;
        shakeDirection = -shakeDirection;
    }
    pic->transform().SetLocalPosition(at);
}

void FallingRock::Collapse() {
    shaking = false;
    if (Game* g = GameVar::g.get()) g->Sound(kBreakSound);
    if (const GameObject* chunk = rockChunk.get()) {
        static constexpr Vector2 kOffsets[4] = {{-0.25f, 0.25f}, {0.25f, 0.25f}, {-0.25f, -0.25f}, {0.25f, -0.25f}};
        static constexpr Vector2 kPushes[4] = {{-1, 1}, {1, 1}, {-1.5f, 0.5f}, {1.5f, 0.5f}};
        const Vector3 c = transform().position();
        for (int i = 0; i < 4; ++i) {
            // `kOffsets` and `kPushes` are matched by index: piece 0 starts up and to the left and
            // is pushed the same way, so the pieces fly apart.
            GameObject* piece = Instantiate(*chunk, c + Vector3(kOffsets[i].x, kOffsets[i].y, 0), Quaternion::identity());
            piece->SetActive(true);
            if (RigidBody* body = piece->GetComponent<RigidBody>()) body->AddForce(kPushes[i], ForceMode::Impulse);
            // Loose pieces would pile up under a rock field for the rest of the session.
            Destroy(piece, kChunkSeconds);
        }
    }
    // With a PlayObject the rock leaves through the play system; plain destruction is for a rock
    // without one.
    if (PlayObject* p = po.get()) p->ForcedUnRender();
    else Destroy(&gameObject());
}
