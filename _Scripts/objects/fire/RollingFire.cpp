/*
 * Drops copies of a flame template on a timer, all along one direction stored at the start.
 */
#include "_Scripts/objects/fire/RollingFire.h"

#include "_Scripts/play/PlayObject.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace kvx;

void RollingFire::Start() {
    po = gameObject().GetComponent<PlayObject>();
    // The direction must be read before the rotation is reset, or it would be lost.
    flameUp = transform().up();
    transform().SetRotation(Quaternion::identity());
}

void RollingFire::Update() {
    flameTiming += Time::deltaTime();
    if (flameTiming > kInterval) {
        GenerateFlame();
        flameTiming = 0;
    }
}

void RollingFire::GenerateFlame() {
    const GameObject* templ = barrelFire.get();
    if (!templ) return;
    // The offset grows with the body: at scale 2 the flame appears 1.2 units away.
    const Vector3 at = transform().position() + flameUp * (kReach * transform().localScale().x);
    GameObject* flame = Instantiate(*templ, at, Quaternion::identity());
    flame->SetActive(true);
    flame->transform().SetLocalScale(transform().localScale());
    flame->transform().SetUp(flameUp);
}
