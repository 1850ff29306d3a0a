/*
 * Scales the note in x and y at a rate that climbs from 0.5 to 1.5 in its first second, until its
 * boss leaves Beam.
 */
#include "_Scripts/_Enemies/BeamNote.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

using namespace kvx;

void BeamNote::Update() {
    const EBeatBoy* boss = beatBoy.get();
    if (!boss || boss->phase != EBeatBoy::BeatBoyPhase::Beam) {
        Destroy(&gameObject());
        return;
    }
    const float dt = Time::deltaTime();
    Vector3 s = transform().localScale();
    s.x += add * dt;
    s.y += add * dt;
    transform().SetLocalScale(s);
    add += dt;
}
