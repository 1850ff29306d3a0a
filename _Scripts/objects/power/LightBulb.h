#pragma once
// A bulb that shows whether its input is powered and switches its light with it.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class GameObject;
class Sprite;
class SpriteRenderer;
} // namespace kvx
class PowerInput;

class LightBulb final : public kvx::Component {
    KVX_COMPONENT(LightBulb)
public:
    kvx::Handle<kvx::GameObject> lightSource;
    kvx::Handle<PowerInput> pi;
    std::vector<std::shared_ptr<kvx::Sprite>> sprites;  // 0 off, 1 on
    bool powered = false;
    kvx::Handle<kvx::SpriteRenderer> sr;

    void Start() override;
    void Update() override;
    void SetPowered(bool on);
};
