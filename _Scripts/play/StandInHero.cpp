/*
 * On each physics step, turns the held play keys into a velocity for the body, so letting go of
 * them sets it to zero.
 */
#include "_Scripts/play/StandInHero.h"

#include "_Scripts/play/PlayMode.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

RigidBody* StandInHero::Body() const { return GetComponent<RigidBody>(); }

void StandInHero::FixedUpdate() {
    RigidBody* body = Body();
    if (!body) return;
    // It flies upright: nothing of the real hero's turning.
    if (!body->freezeRotation()) body->SetFreezeRotation(true);
    auto held = [](int a, int b) {
        return Input::GetKey(static_cast<KeyCode>(a)) || Input::GetKey(static_cast<KeyCode>(b));
    };
    Vector2 v;
    // Opposite keys cancel out. The sum is not normalised: right and up at speed 8 give (8, 8),
    // about 11.3 along the diagonal.
    if (held(PlayMode::C_Left_1, PlayMode::C_Left_2)) v.x -= 1;
    if (held(PlayMode::C_Right_1, PlayMode::C_Right_2)) v.x += 1;
    if (held(PlayMode::C_Up_1, PlayMode::C_Up_2) || held(PlayMode::C_Jump_1, PlayMode::C_Jump_2)) v.y += 1;
    if (held(PlayMode::C_Down_1, PlayMode::C_Down_2)) v.y -= 1;
    // With no sideways input the last direction is kept.
    if (v.x != 0) direction = v.x > 0 ? 1 : -1;
    body->SetVelocity(v * speed);
}
