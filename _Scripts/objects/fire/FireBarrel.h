#pragma once
// A fire barrel spits flames along its up direction: on a fixed rhythm (on for `interval`,
// off for `interval`), or while powered when its template gives it a power input.
#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class GameObject;
class Sprite;
class SpriteRenderer;
} // namespace kvx
class PowerInput;

class FireBarrel final : public kvx::Component {
    KVX_COMPONENT(FireBarrel)
public:
    static constexpr int kSound = 16;
    static constexpr float kMouth = 0.8f;

    kvx::Handle<kvx::GameObject> barrelFire;
    std::array<std::shared_ptr<kvx::Sprite>, 2> sprites;  // unpowered, powered
    kvx::Handle<kvx::SpriteRenderer> sr;
    kvx::Handle<PowerInput> pi;
    float interval = 1;
    float flameInterval = 0.1f;
    float flameTiming = 0, currentTiming = 0;
    bool flaming = false;

    void Start() override;
    void Update() override;

private:
    void GenerateFlame();
};
