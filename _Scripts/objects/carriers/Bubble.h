#pragma once
// A floating bubble that may hold an inner object, shown as a picture inside it. The hero
// bounces on it like on a balloon; a normal-size touch pops it and releases the inner
// object where it was. A bubble from a placement takes its placement with it when it pops.
// One caught by another object turns away from it and shows its boil look.
#include <memory>

#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Collider;
class GameObject;
class Sprite;
class SpriteRenderer;
} // namespace kvx
class Placement;
class PlayObject;

class Bubble final : public kvx::Component, public ISpawner {
    KVX_COMPONENT(Bubble)
public:
    static constexpr int kPopSound = 27;
    static constexpr float kPopScale = 0.8f;

    // ---- template ----
    kvx::Handle<kvx::SpriteRenderer> frontSr, backSr, item;
    kvx::Handle<kvx::GameObject> popEffect;
    std::shared_ptr<kvx::Sprite> boilSpriteFront, boilSpriteBack;

    // ---- state ----
    kvx::Handle<kvx::GameObject> innerTemplate;
    const Placement* innerPlacement = nullptr;  // what pops out: owned by the level data or the session's rules
    kvx::Handle<PlayObject> po;
    kvx::Color color{1, 1, 1, 1};
    bool popped = false;
    float popDelay = 0;
    kvx::Vector3 defaultSize{1, 1, 1};

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const kvx::Collision& contact) override;
    void OnTriggerEnter(kvx::Collider& other) override;

    void SetItem(const kvx::GameObject* newItem);
    void Pop();
    // ISpawner: the released object needs nothing from the bubble.
    void Despawn(kvx::GameObject&) override {}

private:
    void Touch(kvx::GameObject& other, const kvx::Transform& otherTransform);
};
