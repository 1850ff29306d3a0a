#pragma once
// A region of a texture drawn as a picture: the region in pixels (from the texture's lower
// left), the pivot as a fraction of the region (the point placed at the object's position),
// pixels per world unit, and the borders of 9-slice drawing in pixels. Sprites are shared
// assets compared by identity.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Vector.h"
#include "engine/render/Bounds.h"

namespace kvx {

class Texture;

struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
};

class Sprite {
public:
    // Null with a log line for a missing texture, a region outside it or a bad scale.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect,
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                          SpriteBorder border = {});
    // The whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    Rect rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const SpriteBorder& border() const { return border_; }
    // In world units.
    Vector2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
    // Local box around the pivot, in world units (z 0).
    Bounds bounds() const;
    // Texture coordinates of the region (0..1, v up): min corner and max corner.
    Vector2 uvMin() const;
    Vector2 uvMax() const;

    // Outline polygons for tile colliders, in local units around the pivot. Empty means the
    // region's rectangle.
    void SetPhysicsShape(std::vector<std::vector<Vector2>> shapes) { physicsShape_ = std::move(shapes); }
    const std::vector<std::vector<Vector2>>& customPhysicsShape() const { return physicsShape_; }
    std::vector<std::vector<Vector2>> PhysicsOutline() const;

    std::string name;

private:
    Sprite() = default;
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_ = 100.0f;
    SpriteBorder border_;
    std::vector<std::vector<Vector2>> physicsShape_;
};

} // namespace kvx
