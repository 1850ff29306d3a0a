#pragma once
// A thorn patch a moss grows on an empty cell beside it during the plant-boss fight: two
// seconds of harmless blinking, five of hurting, then it goes; it goes at once when the
// fight is over or its moss is gone.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class SpriteRenderer;
}
class DamageDealer;
class Moss;

class PlantThorns : public kvx::Component {
    KVX_COMPONENT(PlantThorns)
public:
    static constexpr float kSafe = 2, kLife = 5, kBlink = 0.1f;
    static const kvx::Color darkCol, lightCol;

    // ---- template settings ----
    kvx::Handle<kvx::SpriteRenderer> sr;
    kvx::Handle<DamageDealer> dd;

    // ---- run-time state ----
    kvx::Handle<Moss> moss;
    float safeTime = kSafe;
    float blinkTime = 0;
    float lifeSpan = kLife;
    bool dark = false;
    bool destroyed = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Remove();
    bool counted_ = false;
};
