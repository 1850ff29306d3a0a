#pragma once
// Text drawn in the world (speech bubbles, floating numbers): the text is rasterised with a
// font when it changes and drawn as a quad of the text's size, pixelsPerUnit font pixels to
// a world unit, placed by a pivot (a fraction of the text's size).
#include <memory>
#include <string>

#include "engine/core/Vector.h"
#include "engine/render/Renderer.h"

namespace kvx {

class Font;
class Texture;

class TextRenderer : public Renderer {
    KVX_COMPONENT(TextRenderer)
public:
    TextRenderer() = default;
    // Settings only; the rasterised text is made again.
    TextRenderer(const TextRenderer& other);

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    const std::shared_ptr<Font>& font() const { return font_; }
    void SetFont(std::shared_ptr<Font> font);
    Color color() const override { return color_; }
    void SetColor(Color c) override { color_ = c; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    void SetPixelsPerUnit(float ppu);
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 p) { pivot_ = p; }
    // Lines break at this width in world units; 0 never breaks them.
    float wrapWidth() const { return wrapWidth_; }
    void SetWrapWidth(float w);

    // Size of the drawn text in world units (0 without text or font).
    Vector2 preferredSize();

    bool GetWorldBounds(Bounds& out) const override;
    void Draw(RenderContext& context) override;

private:
    void Refresh() const;

    std::string text_;
    std::shared_ptr<Font> font_;
    Color color_ = Color::white();
    float pixelsPerUnit_ = 32.0f;
    Vector2 pivot_{0.5f, 0.5f};
    float wrapWidth_ = 0;
    mutable std::shared_ptr<Texture> texture_;
    mutable bool dirty_ = true;
};

} // namespace kvx
