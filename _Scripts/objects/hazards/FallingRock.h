#pragma once
// A rock that trembles while the hero stands on its top and breaks into four chunks after
// 0.6 s of trembling; stepping off before then resets the count. A shrunk hero is too
// light to set it off, and a touch from the side does nothing.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class GameObject;
struct Collision;
} // namespace kvx
class PlayObject;

class FallingRock final : public kvx::Component {
    KVX_COMPONENT(FallingRock)
public:
    static constexpr float kBreakAfter = 0.6f;
    static constexpr float kShakeSpeed = 5, kShakeReach = 0.1f;
    static constexpr float kSmallHero = 0.8f;
    static constexpr int kBreakSound = 21;
    static constexpr float kChunkSeconds = 3;  // the pieces' time in play

    // ---- template ----
    kvx::Handle<kvx::GameObject> image;      // the picture that trembles
    kvx::Handle<kvx::GameObject> pointer;    // turned towards the contact it measured
    kvx::Handle<kvx::GameObject> rockChunk;  // one of the four pieces left behind

    // ---- state ----
    bool shaking = false;
    float shakeTime = 0;
    int shakeDirection = 1;
    kvx::Handle<PlayObject> po;

    // The angle in degrees, from world right, of the line from the rock's centre to a point:
    // a point on its top side lies from 45 up to 135.
    static bool OnTop(float degrees) { return degrees >= 45 && degrees < 135; }

    void Start() override;
    void Update() override;
    void OnCollisionStay(const kvx::Collision& contact) override;
    void OnCollisionExit(const kvx::Collision& contact) override;

    void Collapse();
};
