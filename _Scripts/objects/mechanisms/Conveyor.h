#pragma once
// A conveyor belt between two cells. Its object lies between the two end cells and its
// up axis points from the left end to the right one; its length is the object's y scale.
// In play four kinematic movers run beside it as free objects: the top run slides along
// the belt (with `direction` 1 from the left end to the right one) and the bottom run
// the other way, each for two physics steps before it jumps back on the third, so the
// runs stay in place while what rests on them is carried; two wheels spin at the ends.
// The top run carries the ConveyorTop push. The belt is a two-point object: the play
// field hands it its cells and disposes of it when the field is cleared.
#include <memory>

#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class GameObject;
class RigidBody;
class Sprite;
class SpriteRenderer;
} // namespace kvx
class SpriteAnimation;

class Conveyor final : public ILevelDataManager {
    KVX_COMPONENT(Conveyor)
public:
    static constexpr float kFrameTime = 0.075f;
    static constexpr float kMinLength = 0.1f;

    // ---- template ----
    kvx::Handle<kvx::GameObject> middle;          // counter-scaled, tiled along the belt
    kvx::Handle<kvx::GameObject> leftEnd, rightEnd;  // the two end objects, on the end cells
    kvx::Handle<SpriteAnimation> midSprite, leftSprite, rightSprite;
    std::shared_ptr<kvx::Sprite> leftArrow, rightArrow;  // the ends' look in the editor
    int direction = 1;
    float speed = 2;
    float additionalScale = 0;  // added to the body's length
    kvx::Handle<kvx::RigidBody> topMover, bottomMover, leftMover, rightMover;

    // ---- state ----
    int move = 0;
    float moveAngle = 0;  // wheel spin, degrees per second for direction 1
    int type = 0, color = 0;
    kvx::Vector2Int first{0, 0}, second{0, 0};

    // The belt's length (body scale y) for ends `distance` units apart.
    float LengthFor(float distance) const;
    kvx::Vector2 Axis() const;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void SetType(int item) override { type = item; }
    void SetColor(int c) override { color = c; }
    void SetPoints(kvx::Vector2Int a, kvx::Vector2Int b) override;
    void Dispose() override;
    // Destroys the four movers, which live apart from the belt in play.
    void CleanUp();
    void OnDestroy() override { CleanUp(); }

private:
    bool Playing() const;
    void ApplyScales();
    bool started_ = false;
};
