/*
 * Rasterises flat shapes, pixel text and outlines into a row-major array of straight-alpha RGBA
 * pixels. The shape methods test or span the pixels of their own bounding area and hand the
 * covered ones to Blend, which clips to the picture, so callers may pass coordinates that run off
 * it. Outline works from the alpha already stored, so it has to come after the shapes it should
 * surround. Colour arithmetic goes through Clamp8, which rounds and limits each channel.
 */
#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// Rounds before clamping, so 254.6 gives 255 and -3 gives 0 instead of wrapping round in the
// narrowing cast.
std::uint8_t Clamp8(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// 3 x 5 glyphs, one row per 3-bit number, top row first.
struct Glyph {
    char c;
    // Bit 4 is the left column, 2 the middle and 1 the right: the rows 2, 5, 7 that open 'A' read
    // .#. then #.# then ###.
    std::uint8_t rows[5];
};
constexpr Glyph kFont[] = {
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}},
    {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}},
    {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}},
    {'P', {6, 5, 6, 4, 4}}, {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
    {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}},
    {'Z', {7, 1, 2, 4, 7}}, {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {6, 1, 2, 4, 7}}, {'3', {6, 1, 2, 1, 6}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 6, 1, 6}}, {'6', {3, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}}, {'8', {7, 5, 7, 5, 7}},
    {'9', {7, 5, 7, 1, 6}}, {'?', {6, 1, 2, 0, 2}}, {'!', {2, 2, 2, 0, 2}}, {'+', {0, 2, 7, 2, 0}}, {'-', {0, 0, 7, 0, 0}},
    {'&', {2, 5, 2, 5, 3}}, {'|', {2, 2, 2, 2, 2}}, {'^', {2, 5, 0, 0, 0}}, {'~', {0, 3, 6, 0, 0}}, {'#', {5, 7, 5, 7, 5}},
};

const Glyph* FindGlyph(char c) {
    // The table holds capitals, so lower-case letters are folded first; a sign without a glyph
    // gives nullptr, which Text must check.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const Glyph& g : kFont)
        if (g.c == c) return &g;
    return nullptr;
}

} // namespace

Rgba Rgba::Hex(const std::string& hex, std::uint8_t alpha) {
    std::string h = hex;
    if (!h.empty() && h[0] == '#') h.erase(0, 1);
    // A wrong length gives magenta with the requested alpha, so a bad colour shows up in the
    // picture instead of stopping the run.
    if (h.size() != 6) return {255, 0, 255, alpha};
    const auto v = std::stoul(h, nullptr, 16);
    // The casts keep the low byte: for 3F9E3A, v >> 8 is 3F9E and leaves 9E as green.
    return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v), alpha};
}

// Brightening moves each channel towards 255 by f - 1, so it works on black too: 100 at 1.2 gives
// 100 + 155 * 0.2 = 131, and 2.0 gives white. Darkening multiplies, so 100 at 0.5 gives 50.
Rgba Rgba::Scaled(float f) const {
    if (f >= 1) {
        const float t = f - 1;  // towards white
        return {Clamp8(r + (255 - r) * t), Clamp8(g + (255 - g) * t), Clamp8(b + (255 - b) * t), a};
    }
    return {Clamp8(r * f), Clamp8(g * f), Clamp8(b * f), a};
}

Rgba Rgba::Mixed(Rgba o, float t) const {
    return {Clamp8(r + (o.r - r) * t), Clamp8(g + (o.g - g) * t), Clamp8(b + (o.b - b) * t), Clamp8(a + (o.a - a) * t)};
}

// Pixels start fully transparent, which Blend and Outline read as not yet drawn.
Canvas::Canvas(int width, int height) : w_(width), h_(height), px_(static_cast<std::size_t>(width * height)) {}

Rgba Canvas::Get(int x, int y) const {
    // Reads outside the picture give a transparent pixel, so Draw may ask for a region that
    // overhangs its source.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return {};
    return px_[static_cast<std::size_t>(y * w_ + x)];
}

void Canvas::Put(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    px_[static_cast<std::size_t>(y * w_ + x)] = c;
}

void Canvas::Blend(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || c.a == 0) return;
    Rgba& d = px_[static_cast<std::size_t>(y * w_ + x)];
    // An opaque source needs no mixing, and over an empty pixel the source is taken as it is, so
    // the hidden colour of a transparent pixel never tints it.
    if (c.a == 255 || d.a == 0) {
        d = c;
        return;
    }
    const float sa = c.a / 255.0f, da = d.a / 255.0f;
    const float oa = sa + da * (1 - sa);
    // Source-over for straight alpha: weights are divided by the resulting alpha oa, which is
    // above 0 because c.a is. White at alpha 128 over opaque black gives channels of 128 and alpha
    // 255.
    const auto mix = [&](std::uint8_t s, std::uint8_t t) { return Clamp8((s * sa + t * da * (1 - sa)) / oa); };
    d = {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), Clamp8(oa * 255)};
}

void Canvas::FillRect(int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Blend(i, j, c);
}

void Canvas::Rect(int x, int y, int w, int h, Rgba c, int t) {
    FillRect(x, y, w, t, c);
    FillRect(x, y + h - t, w, t, c);
    // The sides leave out the t rows already filled at top and bottom, so a translucent colour is
    // not blended twice in the corners.
    FillRect(x, y + t, t, h - 2 * t, c);
    FillRect(x + w - t, y + t, t, h - 2 * t, c);
}

void Canvas::FillCircle(float cx, float cy, float r, Rgba c) { FillEllipse(cx, cy, r, r, c); }

void Canvas::FillEllipse(float cx, float cy, float rx, float ry, Rgba c) {
    if (rx <= 0 || ry <= 0) return;
    for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y)
        for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); ++x) {
            // The half pixel offset tests the pixel's centre against the ellipse equation; the
            // loop bounds may be generous because this test decides.
            const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) Blend(x, y, c);
        }
}

void Canvas::Ring(float cx, float cy, float r, float t, Rgba c) {
    for (int y = static_cast<int>(std::floor(cy - r)); y <= static_cast<int>(std::ceil(cy + r)); ++y)
        for (int x = static_cast<int>(std::floor(cx - r)); x <= static_cast<int>(std::ceil(cx + r)); ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // The band grows inwards from r, so the outer size does not change with the thickness.
            if (d <= r && d >= r - t) Blend(x, y, c);
        }
}

void Canvas::FillPolygon(const std::vector<std::pair<float, float>>& pts, Rgba c) {
    if (pts.size() < 3) return;
    float minY = pts[0].second, maxY = pts[0].second;
    for (const auto& p : pts) {
        minY = std::min(minY, p.second);
        maxY = std::max(maxY, p.second);
    }
    for (int y = static_cast<int>(std::floor(minY)); y <= static_cast<int>(std::ceil(maxY)); ++y) {
        const float sy = y + 0.5f;
        std::vector<float> xs;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const auto& a = pts[i];
            const auto& b = pts[(i + 1) % pts.size()];
            // Including one end and excluding the other counts a corner shared by two edges once,
            // and skips horizontal edges, which would divide by zero.
            if ((a.second <= sy && b.second > sy) || (b.second <= sy && a.second > sy))
                xs.push_back(a.first + (sy - a.second) / (b.second - a.second) * (b.first - a.first));
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings pair up as entry and exit. Pixels with centres from the first up to,
        // not including, the second are filled: 2.3 and 5.5 give pixels 2, 3 and 4, so shapes
        // sharing an edge do not overlap.
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = static_cast<int>(std::ceil(xs[i] - 0.5f)); x < static_cast<int>(std::ceil(xs[i + 1] - 0.5f)); ++x)
                Blend(x, y, c);
    }
}

void Canvas::Line(float x0, float y0, float x1, float y1, float t, Rgba c) {
    const float len = std::hypot(x1 - x0, y1 - y0);
    const int minX = static_cast<int>(std::floor(std::min(x0, x1) - t)), maxX = static_cast<int>(std::ceil(std::max(x0, x1) + t));
    const int minY = static_cast<int>(std::floor(std::min(y0, y1) - t)), maxY = static_cast<int>(std::ceil(std::max(y0, y1) + t));
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // u is the position of the nearest point along the segment; clamping it rounds the
            // ends, and a zero length draws a dot of diameter t.
            float u = len > 0 ? ((px - x0) * (x1 - x0) + (py - y0) * (y1 - y0)) / (len * len) : 0;
            u = std::clamp(u, 0.0f, 1.0f);
            const float d = std::hypot(px - (x0 + u * (x1 - x0)), py - (y0 + u * (y1 - y0)));
            if (d <= t * 0.5f) Blend(x, y, c);
        }
}

void Canvas::RoundRect(int x, int y, int w, int h, int r, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            // The nearest point of the inner rectangle, so that the distance test bites in the
            // corners alone. With r = 4 the limit is 18: an offset of (3, 3) stays, (4, 2) is cut.
            const int cx = std::clamp(i, x + r, x + w - 1 - r), cy = std::clamp(j, y + r, y + h - 1 - r);
            const float dx = i - cx, dy = j - cy;
            if (dx * dx + dy * dy <= r * r + 0.5f * r) Blend(i, j, c);
        }
}

void Canvas::Outline(Rgba c) {
    // Coverage is recorded before any change, otherwise fresh outline pixels would count as solid
    // and spread across the picture.
    std::vector<bool> solid(px_.size());
    for (std::size_t i = 0; i < px_.size(); ++i) solid[i] = px_[i].a > 96;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            if (solid[static_cast<std::size_t>(y * w_ + x)]) continue;
            bool edge = false;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < w_ && ny < h_ && solid[static_cast<std::size_t>(ny * w_ + nx)]) edge = true;
            }
            if (edge) Put(x, y, c);
        }
}

// Each character takes 4 columns, less the gap after the last: two at scale 3 are 21 pixels wide.
// Characters without a glyph count too, as Text leaves their cell blank.
int Canvas::TextWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * 4 * scale - scale; }

void Canvas::Text(const std::string& text, int x, int y, int scale, Rgba c) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        const Glyph* g = FindGlyph(text[k]);
        if (!g) continue;
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (g->rows[row] & (4 >> col))
                    FillRect(x + static_cast<int>(k) * 4 * scale + col * scale, y + row * scale, scale, scale, c);
    }
}

void Canvas::Draw(const Canvas& src, int sx, int sy, int w, int h, int x, int y) {
    // Blending leaves the target untouched wherever the source is transparent.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) Blend(x + i, y + j, src.Get(sx + i, sy + j));
}

std::vector<std::uint8_t> Canvas::Bytes() const {
    std::vector<std::uint8_t> out;
    out.reserve(px_.size() * 4);
    for (const Rgba& p : px_) {
        out.push_back(p.r);
        out.push_back(p.g);
        out.push_back(p.b);
        out.push_back(p.a);
    }
    return out;
}

} // namespace assetgen
