#pragma once
// A checkpoint flag: the hero passing through it makes its cell the restart cell of the
// area the hero is in. It shows raised while it is the active checkpoint.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Collider;
class Sprite;
class SpriteRenderer;
} // namespace kvx

class PlayObject;

class Checkpoint final : public kvx::Component {
    KVX_COMPONENT(Checkpoint)
public:
    std::shared_ptr<kvx::Sprite> onSprite, offSprite;
    kvx::Handle<kvx::SpriteRenderer> sr;
    kvx::Handle<PlayObject> po;
    kvx::Vector2Int pos{-1, -1};

    void SetCheckpoint();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(kvx::Collider& other) override;
};
