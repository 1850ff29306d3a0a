#pragma once
// A torch: lights for good when fire touches it, showing its light source and its flicker.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class GameObject;
class SpriteRenderer;
} // namespace kvx
class FireInput;
class SpriteAnimation;

class Torch final : public kvx::Component {
    KVX_COMPONENT(Torch)
public:
    static constexpr int kUnlitSprite = 2;

    bool lit = false;  // template: the state at start
    kvx::Handle<kvx::GameObject> lightSource;
    kvx::Handle<kvx::SpriteRenderer> sr;
    kvx::Handle<SpriteAnimation> sa;
    kvx::Handle<FireInput> fi;

    void Start() override;
    void Update() override;
    void SetLit(bool newLit);
};
