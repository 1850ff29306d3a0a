/*
 * Steps the glow's scale toward a target each frame and swaps targets on arrival.
 */
#include "_Scripts/play/LightSource.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

using namespace kvx;

void LightSource::Update() {
    if (!pulse) return;
    Transform& t = transform();
    // With the default sizes one swing covers about 0.17 units, so about 0.17 seconds.
    const Vector3 s = Vector3::MoveTowards(t.localScale(), targetScale, Time::deltaTime());
    t.SetLocalScale(s);
    constexpr float kSame = 1e-10f;
    if ((s - large).sqrMagnitude() < kSame) targetScale = small;
    else if ((s - small).sqrMagnitude() < kSame) targetScale = large;
}
