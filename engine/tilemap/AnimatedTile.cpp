/*
 * Gives a cell the first frame as its resting sprite and hands the map the whole frame list
 * separately, so the map can pick the current frame from its own animation time.
 */
#include "engine/tilemap/AnimatedTile.h"

namespace kvx {

std::shared_ptr<AnimatedTile> AnimatedTile::Create(std::vector<std::shared_ptr<Sprite>> frames, float speed,
                                                   TileColliderType colliderType) {
    auto t = std::make_shared<AnimatedTile>();
    t->frames = std::move(frames);
    t->speed = speed;
    t->colliderType = colliderType;
    return t;
}

void AnimatedTile::GetTileData(Vector3Int, const Tilemap&, TileData& data) const {
    data.sprite = frames.empty() ? nullptr : frames.front();
    data.color = Color::white();
    data.transform = Matrix4x4::identity();
    data.flags = TileFlags::LockColor;
    data.colliderType = colliderType;
}

bool AnimatedTile::GetTileAnimationData(Vector3Int, const Tilemap&, TileAnimationData& data) const {
    // One frame or none counts as still, so the map keeps showing data.sprite, which is null for
    // an empty list.
    if (frames.size() < 2) return false;
    data.sprites = frames;
    data.speed = speed;
    data.startTime = startTime;
    return true;
}

} // namespace kvx
