/*
 * Keeps a list of the living masks and turns a mask's sprite into a world-space box or quad.
 * Constructors add to the list and the destructor removes, so a raw pointer from All() stays valid
 * as long as its mask lives.
 */
#include "engine/render/SpriteMask.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Sprite.h"

namespace kvx {

namespace {
std::vector<SpriteMask*>& Registry() {
    static std::vector<SpriteMask*> all;
    return all;
}
} // namespace

SpriteMask::SpriteMask() { Registry().push_back(this); }
// A copy is an object of its own and must register itself; the sprite is shared, not duplicated.
SpriteMask::SpriteMask(const SpriteMask& o) : Component(o), sprite_(o.sprite_) { Registry().push_back(this); }
SpriteMask::~SpriteMask() { std::erase(Registry(), this); }

const std::vector<SpriteMask*>& SpriteMask::All() { return Registry(); }

bool SpriteMask::GetWorldBounds(Bounds& out) const {
    if (!sprite_) return false;
    const Bounds b = sprite_->bounds();
    const Matrix4x4 m = transform().localToWorldMatrix();
    // All four corners are needed: after a 45 degree turn two opposite corners of a square lie on
    // one vertical line and alone would give a box without width.
    out = {m.MultiplyPoint3x4(b.min), m.MultiplyPoint3x4(b.min)};
    out.Encapsulate(m.MultiplyPoint3x4({b.max.x, b.min.y, 0}));
    out.Encapsulate(m.MultiplyPoint3x4({b.max.x, b.max.y, 0}));
    out.Encapsulate(m.MultiplyPoint3x4({b.min.x, b.max.y, 0}));
    return true;
}

void SpriteMask::DrawMask(RenderContext& ctx) const {
    if (!sprite_ || !sprite_->texture()) return;
    const Bounds b = sprite_->bounds();
    const Matrix4x4 m = transform().localToWorldMatrix();
    const Vector3 corners[4] = {m.MultiplyPoint3x4({b.min.x, b.min.y, 0}), m.MultiplyPoint3x4({b.max.x, b.min.y, 0}),
                                m.MultiplyPoint3x4({b.max.x, b.max.y, 0}), m.MultiplyPoint3x4({b.min.x, b.max.y, 0})};
    const Vector2 a = sprite_->uvMin(), c = sprite_->uvMax();
    // Same order as the corners, as the two arrays are paired by index.
    const Vector2 uvs[4] = {{a.x, a.y}, {c.x, a.y}, {c.x, c.y}, {a.x, c.y}};
    ctx.DrawQuad(sprite_->texture().get(), corners, uvs, Color32{255, 255, 255, 255});
}

} // namespace kvx
