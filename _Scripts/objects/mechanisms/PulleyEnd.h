#pragma once
// One wheel of a pulley and the load hanging from it. The two ends share one strand: the
// left end weighs the bodies pressing on each load from above in every physics step (one
// each, whatever their mass) and the heavier side sinks at 1 unit/s while the other rises,
// within each load's travel, for 0.2 s more once the counts agree. A lone load pushed to
// the bottom of its travel falls off, and the pulley stops for good.
#include <array>
#include <memory>
#include <vector>

#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class GameObject;
class RigidBody;
class Sprite;
class SpriteRenderer;
} // namespace kvx
class PlayObject;

class PulleyEnd final : public kvx::Component, public ICollisionListener, public IExtraUnRender {
    KVX_COMPONENT(PulleyEnd)
public:
    static constexpr float kStartLength = 3.5f;
    static constexpr float kSearchRadius = 0.35f;
    static constexpr float kSpeed = 1;          // units per second
    static constexpr float kCarryOn = 0.2f;     // seconds the last move goes on
    static constexpr float kWheelFrame = 0.08f;
    static constexpr int kDropSound = 21;

    // ---- template ----
    bool isLeft = false;
    kvx::Handle<PulleyEnd> leftEnd, rightEnd;
    kvx::Handle<kvx::SpriteRenderer> wheel;
    kvx::Handle<kvx::GameObject> strand;  // its local y scale is the strand's length
    std::array<std::shared_ptr<kvx::Sprite>, 3> wheelSprites;
    kvx::Handle<PlayObject> po;
    std::vector<kvx::Handle<kvx::SpriteRenderer>> topStrings;

    // ---- state ----
    int wheelIndex = 0;
    float wheelTime = 0;
    float length = 4;
    int moveOffset = 0;  // left end only: bodies on the left load less those on the right
    kvx::Handle<PlayObject> attachedObject;
    kvx::Handle<kvx::RigidBody> attachedBody;
    std::vector<kvx::Handle<kvx::GameObject>> topObjects;
    std::vector<kvx::Handle<kvx::RigidBody>> topRB;
    float delay = 0;
    int lastMove = 0;
    float maxLength = 0;
    bool dropped = false;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void HandleCollision(const kvx::Collision& col) override;
    // The left end answers for the pulley leaving play: both loads go with it.
    void UnRender() override;

    void SetMaxLength();
    bool FindAttachObject(float offset);
    bool AttachObject(kvx::GameObject& attachObject);

private:
    float Y() const;
    void ShiftString(int amount);
    // Moves one load; returns false when it fell off.
    bool ShiftLoad(PulleyEnd& end, bool sinks, bool otherPresent);
    void TurnWheel(int amount);
    void Drop(kvx::RigidBody* attBody);
    void FixTopVelocity();
};
