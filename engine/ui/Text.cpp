/*
 * Lays out a string, turns it into textured glyph quads and draws them in the rectangle. Measuring
 * and drawing are separate paths: Measure lays out at the nominal font size, while Draw picks a
 * pixel size from the on-screen scale and has Build make quads in local units. Both compare a key
 * of their inputs with the cached one, which is why the setters only store their value and
 * invalidate nothing.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/Typeface.h"
#include "engine/ui/UiPainter.h"

namespace kvx {

Text::Text() : Graphic(false), font_(Typeface::Latin()) {}

Text::Text(const Text& o)
    : Graphic(o), text_(o.text_), font_(o.font_), fontSize_(o.fontSize_), fontStyle_(o.fontStyle_),
      alignment_(o.alignment_), horizontalOverflow_(o.horizontalOverflow_), verticalOverflow_(o.verticalOverflow_),
      lineSpacing_(o.lineSpacing_), richText_(o.richText_) {}

// The other methods dereference font_ without a null test, so null selects the default typeface
// instead.
void Text::SetFont(std::shared_ptr<Typeface> font) { font_ = font ? std::move(font) : Typeface::Latin(); }

Text::Settings Text::MakeSettings(int pixelSize, float wrapWidth) const {
    return {text_, font_.get(), pixelSize, fontStyle_ == FontStyle::Bold, lineSpacing_, richText_, wrapWidth};
}

Text::Measured& Text::Measure(bool wrapped) {
    // A wrap width of 0 stands for no wrapping, so a collapsed rectangle is raised to a tiny
    // positive width to keep wrapping on.
    const float wrapWidth =
        wrapped && horizontalOverflow_ == HorizontalWrapMode::Wrap ? std::max(rectTransform().rect().width, 1e-3f) : 0;
    // Separate caches let callers alternate between preferredWidth and preferredHeight without
    // laying out again each time.
    Measured& m = wrapped ? wrapped_ : unwrapped_;
    const Settings key = MakeSettings(fontSize_, wrapWidth);
    if (m.valid && m.key == key) return m;
    m.key = key;
    m.valid = true;
    if (fontSize_ <= 0 || text_.empty()) {
        m.width = m.height = 0;
        m.lines = 0;
        return m;
    }
    const TextLayout layout =
        TextGenerator::Layout(text_, font_->Face(fontSize_, key.bold), wrapWidth, lineSpacing_, richText_);
    m.width = layout.width;
    m.height = layout.height();
    m.lines = static_cast<int>(layout.lines.size());
    return m;
}

float Text::preferredWidth() { return Measure(false).width; }
float Text::preferredHeight() { return Measure(true).height; }
int Text::lineCount() { return Measure(true).lines; }

// Layout works in pixels and the quads in local units; k is pixels per unit, so lengths from the
// layout or the face are divided by it.
void Text::Build(const DrawKey& key, float k) {
    quads_.clear();
    const Settings& s = key.settings;
    GlyphFace& face = font_->Face(s.size, s.bold);
    const TextLayout L = TextGenerator::Layout(text_, face, s.wrapWidth, lineSpacing_, richText_);
    const Rect r = key.rect;
    const int a = static_cast<int>(key.alignment);
    // Relies on the declaration order of TextAnchor: LowerCenter is 7, so column 7 % 3 = 1
    // (centre) and row 7 / 3 = 2 (lower).
    const int column = a % 3, row = a / 3; // left/centre/right, upper/middle/lower
    const float lineHeight = L.lineHeight / k;
    const float blockHeight = lineHeight * static_cast<float>(L.lines.size());
    const float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + blockHeight * 0.5f : r.yMin() + blockHeight;
    for (std::size_t li = 0; li < L.lines.size(); ++li) {
        const TextLine& line = L.lines[li];
        const float lineTop = top - lineHeight * static_cast<float>(li);
        // Stops at the first line whose bottom falls more than half a pixel below the rectangle, a
        // margin that absorbs rounding. With height 50, top alignment and lines of 20, the third
        // would end 10 below the edge, so two remain.
        if (li > 0 && key.vertical == VerticalWrapMode::Truncate && lineTop - lineHeight < r.yMin() - 0.5f / k) break;
        const float width = line.width / k;
        const float left = column == 0 ? r.xMin() : column == 1 ? r.center().x - width * 0.5f : r.xMax() - width;
        const float baseline = lineTop - face.ascent() / k;
        float pen = 0;
        for (int i = line.begin; i < line.end; ++i) {
            const StyledChar& c = L.chars[static_cast<std::size_t>(i)];
            const Glyph& g = face.Raster(c.code);
            // A glyph without an image gets no quad, but the pen below still advances past it.
            if (g.page && g.width > 0) {
                GlyphQuad q;
                q.page = g.page;
                q.local = {left + (pen + g.x0) / k, baseline + g.y0 / k, g.width / k, g.height / k};
                q.uv0 = {g.u0, g.v0};
                q.uv1 = {g.u1, g.v1};
                q.spanned = c.spanned;
                q.color = c.color;
                quads_.push_back(std::move(q));
            }
            pen += L.advances[static_cast<std::size_t>(i)];
        }
    }
}

void Text::Draw(UiPainter& painter) {
    if (text_.empty() || fontSize_ <= 0 || !font_->available()) return;
    const Matrix4x4 m = transform().localToWorldMatrix();
    const float scale = painter.PixelScale(m);
    // Written as a negation so that NaN is rejected along with zero and negative scales.
    if (!(scale > 0)) return;
    float pixels = static_cast<float>(fontSize_) * scale;
    // Steps of about 10% above 16 pixels: each size is a glyph cache of its own.
    if (painter.steppedTextSizes() && pixels > 16)
        pixels = 16 * std::pow(1.1f, std::round(std::log(pixels / 16) / std::log(1.1f)));
    // Font size 15 at scale 2 wants 30 pixels; stepping gives 16 * 1.1^7, about 31.2, so 31. k is
    // then 31 / 15, taken from the rounded size, so dividing by it restores local units.
    const int pixelSize = std::clamp(static_cast<int>(std::lround(pixels)), 1, Typeface::kMaxPixelSize);
    const float k = static_cast<float>(pixelSize) / static_cast<float>(fontSize_); // layout pixels per local unit
    const Rect r = rectTransform().rect();
    const float wrapWidth = horizontalOverflow_ == HorizontalWrapMode::Wrap ? std::max(r.width * k, 1e-3f) : 0;
    DrawKey key{MakeSettings(pixelSize, wrapWidth), alignment_, verticalOverflow_, r};
    if (!drawValid_ || !(key == drawKey_)) {
        drawKey_ = key;
        drawValid_ = true;
        Build(drawKey_, k);
    }
    const Color base = drawColor();
    // Colours are applied at draw time, so a change of tint or fade needs no new quads. Spanned
    // characters keep their own RGB and only have their alpha scaled: 255 with a fade of 0.5
    // becomes 128.
    const float fade = tint().a * canvasAlpha();
    for (const GlyphQuad& q : quads_) {
        Color32 c = base;
        if (q.spanned) {
            c = q.color;
            c.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(q.color.a) * fade));
        }
        painter.LocalQuad(m, q.local, q.uv0, q.uv1, q.page.get(), c);
    }
}

} // namespace kvx
