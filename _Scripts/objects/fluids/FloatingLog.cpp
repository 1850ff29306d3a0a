/*
 * Switches a log's body between fully frozen and free to move vertically, by comparing its height
 * with the water's current row in world units.
 */
#include "_Scripts/objects/fluids/FloatingLog.h"

#include "_Scripts/objects/fluids/FluidMaps.h"
#include "_Scripts/objects/fluids/Water.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

void FloatingLog::Start() {
    rb = gameObject().GetComponent<RigidBody>();
    if (PlayMode* pm = fluids::Session()) water = pm->water;
}

void FloatingLog::Update() {
    const Water* w = water.get();
    PlayMode* pm = fluids::Session();
    if (!w || !pm) return;
    const float row = pm->GridOrigin().y + static_cast<float>(w->waterLevel);
    // Past this line a frozen log means the level has changed, which is why the else branch below
    // can release it without another test.
    if (row == lastWLevel && frozen) return;
    const float y = transform().position().y;
    // With the row at y = 4, the log is caught between 4.7 and 4.9.
    if (!frozen && y > row + 0.7f && y < row + 0.9f) Freeze();
    else if (frozen) UnFreeze();
    lastWLevel = row;
}

void FloatingLog::Freeze() {
    if (RigidBody* b = rb.get()) b->SetConstraints(RigidBodyConstraints::FreezeAll);
    frozen = true;
}

void FloatingLog::UnFreeze() {
    if (RigidBody* b = rb.get()) b->SetConstraints(RigidBodyConstraints::FreezePositionX | RigidBodyConstraints::FreezeRotation);
    frozen = false;
}
