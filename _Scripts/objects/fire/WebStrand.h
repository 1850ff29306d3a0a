#pragma once
// The burnable line of a two-point object: fire at either end lights that end and runs
// along the line to the other end in about 1.43 s, darkening it and leaving small flames,
// then the two-point object leaves play with its record. Fire at both ends in one frame
// burns from the left. It only ever deletes its own two-point record.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class GameObject;
class SpriteRenderer;
} // namespace kvx
class Fire;
class FireInput;
class Platform;

class WebStrand final : public kvx::Component {
    KVX_COMPONENT(WebStrand)
public:
    static constexpr float kBurnRate = 0.7f;     // of the length per second
    static constexpr float kEndFireTime = 6;     // seconds the starting end's fire may live
    static constexpr float kDarken = 0.8f;
    static constexpr float kFlameGapMin = 0.05f, kFlameGapMax = 0.12f;
    static constexpr float kFlameScaleJitter = 0.2f;
    static constexpr int kBurnOutSound = 30;

    // ---- template ----
    kvx::Handle<Platform> plat;
    std::vector<kvx::Handle<kvx::SpriteRenderer>> sprites;
    kvx::Handle<kvx::GameObject> leftEnd, rightEnd;
    kvx::Handle<FireInput> leftInput, rightInput;
    kvx::Handle<kvx::GameObject> smolFlame;

    // ---- state ----
    kvx::Handle<kvx::GameObject> from, to;
    bool burning = false;
    float ratio = 0;
    float flameTime = 0;
    kvx::Handle<Fire> fire;

    void Update() override;

private:
    void StartBurning(kvx::GameObject& newFrom, kvx::GameObject& newTo);
    void BurningUpdate();
    void CancelBurn();
    void LightEnd(kvx::GameObject& end, float duration);
    void SmolFlame(kvx::Vector3 pos);
    void TintSprites(float a);
};
