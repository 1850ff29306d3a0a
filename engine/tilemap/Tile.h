#pragma once
// A plain tile: one sprite, a colour, a transform, flags and a collider type. Tiles can be
// made at run time (Create) and edited; a map that already holds an edited tile shows the
// change after Tilemap::RefreshAllTiles.
#include <memory>

#include "engine/tilemap/TileBase.h"

namespace kvx {

class Tile : public TileBase {
public:
    static std::shared_ptr<Tile> Create(std::shared_ptr<Sprite> sprite, Color color = Color::white(),
                                        TileColliderType colliderType = TileColliderType::Sprite);

    void GetTileData(Vector3Int cell, const Tilemap& map, TileData& data) const override;

    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    Matrix4x4 transform = Matrix4x4::identity();
    TileFlags flags = TileFlags::LockColor;
    TileColliderType colliderType = TileColliderType::Sprite;
};

} // namespace kvx
