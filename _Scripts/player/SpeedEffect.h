#pragma once
// Fading after-images of a fast mover: every `speedInterval` seconds while `speeding`, a
// copy of each listed renderer's current picture is left behind at half opacity; each
// copy (a SpeedShadow) fades out on its own in a quarter of a second.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class GameObject;
class SpriteRenderer;
} // namespace kvx

class SpeedEffect final : public kvx::Component {
    KVX_COMPONENT(SpeedEffect)
public:
    std::vector<kvx::Handle<kvx::SpriteRenderer>> renderers;
    bool speeding = false;
    kvx::Handle<kvx::GameObject> shadowTemplate;  // a sprite renderer with a SpeedShadow
    float speedInterval = 0.1f;
    float speedTime = 0;  // kept while off

    void Update() override;
    void GenerateSprites();
};

class SpeedShadow final : public kvx::Component {
    KVX_COMPONENT(SpeedShadow)
public:
    static constexpr float kFadePerSecond = 2;

    kvx::Handle<kvx::SpriteRenderer> sr;

    void Update() override;
};
