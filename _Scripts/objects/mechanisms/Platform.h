#pragma once
// A two-point object in play: a body stretched between two end objects that stand on the
// centres of their cells (platforms, bridges, mine tracks). The play field makes it from
// its record, hands it its cells once, and it never moves. Far from the view it leaves
// play (unless `persist`) and is made again from its record when its cells come back;
// PlayDelete takes the record out of the working copy of the area for good.
#include <cstdint>
#include <vector>

#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class CapsuleCollider;
class Collider;
class GameObject;
} // namespace kvx

class Platform final : public ILevelDataManager {
    KVX_COMPONENT(Platform)
public:
    static constexpr int kStartDelay = 2;   // frames before the object may leave play
    static constexpr int kFarMargin = 4;    // cells beyond the view before it leaves
    static constexpr float kMinLength = 0.1f;

    // ---- template ----
    kvx::Handle<kvx::GameObject> leftEnd, rightEnd;
    bool stableEnds = false;    // the ends keep their rotation instead of facing each other
    float additionalScale = 0;  // added to the body's length
    kvx::Handle<kvx::GameObject> middle;  // tiled along the length when `scaleMiddle`
    bool scaleMiddle = false;
    bool eraseColliders = false;  // drop `destroyOnPlay` and the ends' circles in play
    bool mineTrack = false;       // minecarts drive along it
    bool colorChange = false;     // takes the colour chosen in the editor
    bool persist = false;         // never leaves play for being far from the view
    std::vector<kvx::Handle<kvx::Collider>> destroyOnPlay;
    std::vector<kvx::Handle<kvx::CapsuleCollider>> stretch;  // their height follows the length

    // ---- state ----
    int type = 0;
    kvx::Color color{1, 1, 1, 1};
    int colorNum = 0;
    kvx::Vector2Int bottomLeft{0, 0}, topRight{0, 0};
    int delay = kStartDelay;

    void SetType(int item) override { type = item; }
    // Only a template that takes colours takes the index.
    void SetColor(int newColor) override;
    void SetPoints(kvx::Vector2Int left, kvx::Vector2Int right) override;
    void Dispose() override;
    int GetColor() const { return colorNum; }
    // The packed key of the end cells.
    std::uint32_t GetIndex() const;
    kvx::Vector2Int LeftCell() const { return leftCell_; }
    kvx::Vector2Int RightCell() const { return rightCell_; }

    // Removes the object and its record from the working copy of the area; it stays away
    // until the session rebuilds its index from the pristine copy.
    void PlayDelete();

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void UpdateScale();
    void UpdateCollider();
    void ScaleMiddle();
    bool FarFromView() const;
    void UnRender();
    void DestroyParts();
    kvx::Vector2Int leftCell_{0, 0}, rightCell_{0, 0};
    bool gone_ = false;
};
