#pragma once
// An ice maker travels along the level on the arrow movement and, each time it stands
// squarely over a new cell, fills the cells under it with ice blocks (stone blocks, for the
// stone kind) or releases a copy of the object placed inside it. It leaves play when its
// movement stops.
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Collider;
class GameObject;
} // namespace kvx
class Item;
class Placement;
class PlayObject;

class IceMaker final : public kvx::Component {
    KVX_COMPONENT(IceMaker)
public:
    static constexpr int kStoneBlock = 2, kIceBlock = 5;
    static constexpr int kStoneSound = 28, kIceSound = 30;
    static constexpr float kMargin = 0.45f, kFastMargin = 0.25f, kReach = 0.4f, kCorner = 0.3f;

    // ---- template ----
    bool stone = false;
    kvx::Handle<kvx::GameObject> objectTemplate;

    // ---- state ----
    kvx::Vector3Int lastPlace{-1, -1, 0};
    const Item* item = nullptr;
    kvx::Handle<kvx::GameObject> mainObject;
    bool canSpawn = false;
    std::array<kvx::Collider*, 10> checks{};
    kvx::Handle<PlayObject> po;
    // The layers of the overlap test: every layer but the UI (its own colliders are skipped).
    static std::uint32_t mask;

    void Start() override;
    void Update() override;

private:
    void SpawnItem(int x, int y);
    void SpawnBlock(int x, int y, int blockNumber, int soundNumber);
    void CheckCircle();
    const Placement* inner_ = nullptr;
};
