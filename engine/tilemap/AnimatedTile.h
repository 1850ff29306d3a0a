#pragma once
// A tile that shows its frames in turn, `speed` frames per second of the map's animation
// time, starting `startTime` seconds in. The collider follows the first frame.
#include <memory>
#include <vector>

#include "engine/tilemap/TileBase.h"

namespace kvx {

class AnimatedTile : public TileBase {
public:
    static std::shared_ptr<AnimatedTile> Create(std::vector<std::shared_ptr<Sprite>> frames, float speed = 1.0f,
                                                TileColliderType colliderType = TileColliderType::Sprite);

    void GetTileData(Vector3Int cell, const Tilemap& map, TileData& data) const override;
    bool GetTileAnimationData(Vector3Int cell, const Tilemap& map, TileAnimationData& data) const override;

    std::vector<std::shared_ptr<Sprite>> frames;
    float speed = 1.0f;
    float startTime = 0.0f;
    TileColliderType colliderType = TileColliderType::Sprite;
};

} // namespace kvx
