#pragma once
// Draws a sprite at its object's transform: tint and alpha, flips, and three draw modes:
// Simple (the sprite at its own size), Sliced (9-slice: borders kept, middle stretched to
// `size`) and Tiled (the sprite repeated over `size`, the last row and column cut).
#include <memory>

#include "engine/core/Vector.h"
#include "engine/render/Renderer.h"

namespace kvx {

class Sprite;

enum class SpriteDrawMode { Simple, Sliced, Tiled };

class SpriteRenderer : public Renderer {
    KVX_COMPONENT(SpriteRenderer)
public:
    SpriteRenderer() = default;

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    Color color() const override { return color_; }
    void SetColor(Color c) override { color_ = c; }
    // Mirror around the pivot.
    bool flipX() const { return flipX_; }
    void SetFlipX(bool f) { flipX_ = f; }
    bool flipY() const { return flipY_; }
    void SetFlipY(bool f) { flipY_ = f; }
    SpriteDrawMode drawMode() const { return drawMode_; }
    void SetDrawMode(SpriteDrawMode m) { drawMode_ = m; }
    // Drawn size in local units for Sliced and Tiled.
    Vector2 size() const { return size_; }
    void SetSize(Vector2 s) { size_ = s; }

    bool GetWorldBounds(Bounds& out) const override;
    void Draw(RenderContext& context) override;

    // Tiles drawn at most by one Tiled renderer; beyond it the rest is left out.
    static constexpr int kMaxTiles = 16384;

private:
    // Local rectangle that is drawn, around the pivot.
    bool LocalRect(Vector2& min, Vector2& max) const;

    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::white();
    bool flipX_ = false;
    bool flipY_ = false;
    SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
    Vector2 size_{1, 1};
};

} // namespace kvx
