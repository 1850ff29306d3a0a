/*
 * Hands the same stored sprite, colour, transform, flags and collider type to whichever cell asks,
 * ignoring position and map, so one tile can fill many cells.
 */
#include "engine/tilemap/Tile.h"

namespace kvx {

std::shared_ptr<Tile> Tile::Create(std::shared_ptr<Sprite> sprite, Color color, TileColliderType colliderType) {
    auto t = std::make_shared<Tile>();
    t->sprite = std::move(sprite);
    t->color = color;
    t->colliderType = colliderType;
    return t;
}

void Tile::GetTileData(Vector3Int, const Tilemap&, TileData& data) const {
    data.sprite = sprite;
    data.color = color;
    data.transform = transform;
    data.flags = flags;
    data.colliderType = colliderType;
}

} // namespace kvx
