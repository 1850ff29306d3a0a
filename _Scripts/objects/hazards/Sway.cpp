/*
 * Adds a vertical and a turning speed each frame, then picks each direction for the next frame
 * from the limits.
 */
#include "_Scripts/objects/hazards/Sway.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace kvx;

// For example 350 becomes -10, -190 becomes 170, and 180 stays 180.
float Sway::SignedAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    return a;
}

void Sway::Start() { startY = transform().position().y; }

void Sway::Update() {
    const float dt = Time::deltaTime();
    Transform& t = transform();
    Vector3 p = t.position();
    p.y += speed * static_cast<float>(dir) * dt;
    t.SetPosition(p);
    t.Rotate({0, 0, rotSpeed * static_cast<float>(rotDir) * dt}, true);
    // The direction is set rather than toggled, so several frames beyond a limit cannot flip it
    // back outward.
    if (p.y > startY + maxPos) dir = -1;
    else if (p.y < startY - maxPos) dir = 1;
    const float angle = SignedAngle(t.eulerAngles().z);
    if (angle > maxAngle) rotDir = -1;
    else if (angle < -maxAngle) rotDir = 1;
}
