#pragma once
// Moves its object up and down within maxPos of its start height and swings it back and
// forth within maxAngle degrees either way.
#include "engine/core/Component.h"

class Sway final : public kvx::Component {
    KVX_COMPONENT(Sway)
public:
    // ---- template ----
    float speed = 0, rotSpeed = 0;
    float maxPos = 0, maxAngle = 0;
    // ---- state ----
    float startY = 0;
    int dir = 0, rotDir = 0;  // +1, -1, or 0 for none

    // A z angle of 0..360 read as -180..180, so the swing turns back at -maxAngle too.
    static float SignedAngle(float degrees);

    void Start() override;
    void Update() override;
};
