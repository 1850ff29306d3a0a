#pragma once
// What a tile-map cell can hold. Tiles are shared assets compared by identity: a map keeps
// a reference to the tile in every cell that holds it, and reads give the same object back.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector.h"
#include "engine/physics/TileColliderSource.h" // TileColliderType: how a cell becomes a collider

namespace kvx {

class Sprite;
class Tilemap;

// Cell flags. LockColor keeps the colour the tile gave the cell (colour writes are ignored);
// LockTransform does the same for the transform matrix.
enum class TileFlags : std::uint8_t { None = 0, LockColor = 1, LockTransform = 2, LockAll = 3 };
constexpr TileFlags operator|(TileFlags a, TileFlags b) {
    return static_cast<TileFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr TileFlags operator&(TileFlags a, TileFlags b) {
    return static_cast<TileFlags>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr TileFlags operator~(TileFlags a) { return static_cast<TileFlags>(~static_cast<std::uint8_t>(a) & 3); }
constexpr bool HasFlag(TileFlags set, TileFlags f) { return (set & f) != TileFlags::None; }


// What a tile puts into a cell when it is written there.
struct TileData {
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    Matrix4x4 transform = Matrix4x4::identity();
    TileFlags flags = TileFlags::LockColor;
    TileColliderType colliderType = TileColliderType::Sprite;
};

// Frames shown one after another; frame = floor(time * speed + startTime * speed) mod count,
// with the map's animation time (its frame rate times the frame time, summed).
struct TileAnimationData {
    std::vector<std::shared_ptr<Sprite>> sprites;
    float speed = 1.0f;
    float startTime = 0.0f;
};

// Tiles live in shared_ptrs (make_shared): a map that is handed a plain pointer takes its
// own reference through shared_from_this.
class TileBase : public std::enable_shared_from_this<TileBase> {
public:
    virtual ~TileBase() = default;
    virtual void GetTileData(Vector3Int cell, const Tilemap& map, TileData& data) const = 0;
    // False for a tile that does not animate.
    virtual bool GetTileAnimationData(Vector3Int, const Tilemap&, TileAnimationData&) const { return false; }
};

} // namespace kvx
