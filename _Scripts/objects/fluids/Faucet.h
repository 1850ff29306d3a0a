#pragma once
// A faucet moves the fluid level of its area to a row set in the editor (option 0, relative
// to its own row) while it is powered, by its input or by a lit tile beside it. It shows
// its "on" look while the level is at its target.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class Sprite;
class SpriteRenderer;
} // namespace kvx
class PlayObject;
class PowerInput;
class Water;

class Faucet final : public kvx::Component {
    KVX_COMPONENT(Faucet)
public:
    static constexpr int kSound = 24;

    kvx::Handle<PowerInput> powerInput;
    int waterLevel = 0;
    int waterOffset = 0;
    std::shared_ptr<kvx::Sprite> onSprite, offSprite;
    kvx::Handle<Water> water, lava, acid, poison, quicksand;
    kvx::Handle<kvx::SpriteRenderer> sr;
    kvx::Handle<PlayObject> po;

    void Start() override;
    void Update() override;
    // Sound 24 and every flood body's level to the target.
    void SetWaterLevel();
};
