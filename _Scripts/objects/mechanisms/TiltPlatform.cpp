/*
 * Start makes the plank from its template, passes it to the game's object list when there is one,
 * and couples it to the hinge. Update then only picks the platform's constraints from the velocity
 * in its PlayObject. The plank is kept through a handle, and both UnRender and OnDestroy end it.
 */
#include "_Scripts/objects/mechanisms/TiltPlatform.h"

#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

void TiltPlatform::Start() {
    playObject = GetComponent<PlayObject>();
    rb = GetComponent<RigidBody>();
    if (const GameObject* t = plankTemplate.get()) {
        GameObject* plank = Instantiate(*t, transform().position(), transform().rotation());
        if (Game* g = power::Hub()) g->AddToObjects(plank);
        plank->SetActive(true);
        innerTilt = plank;
        // The plank is connected before the hinge is enabled, so the joint starts with its body in
        // place.
        if (HingeJoint* j = joint.get()) {
            j->SetConnectedBody(plank->GetComponent<RigidBody>());
            j->SetEnabled(true);
        }
    }
    // A MakeInvisible call before this point found no plank to clear, so the flag is looked at
    // again here.
    if (const PlayObject* po = playObject.get(); po && po->invisible) HidePlank();
    Update();
}

void TiltPlatform::Update() {
    // Runs while paused too: a parked platform must not be pushed off its place.
    RigidBody* body = rb.get();
    const PlayObject* po = playObject.get();
    if (!body) return;
    // Squared speed: 1e-10 stands for a speed of 0.00001. Without a PlayObject the platform counts
    // as undriven and is frozen.
    const bool driven = po && po->moveVelocity.sqrMagnitude() >= 1e-10f;
    const RigidBodyConstraints want =
        driven ? RigidBodyConstraints::FreezeRotation : RigidBodyConstraints::FreezeAll;
    if (body->constraints() != want) body->SetConstraints(want);
}

void TiltPlatform::HidePlank() {
    if (GameObject* plank = innerTilt.get())
        for (auto* r : plank->GetComponentsInChildren<SpriteRenderer>(true)) r->SetColor({0, 0, 0, 0});
}

void TiltPlatform::MakeInvisible() { HidePlank(); }

void TiltPlatform::UnRender() {
    if (GameObject* plank = innerTilt.get()) Destroy(plank);
    // UnRender may be followed by OnDestroy; the emptied handle makes the second call do nothing.
    innerTilt.reset();
}

void TiltPlatform::OnDestroy() { UnRender(); }
