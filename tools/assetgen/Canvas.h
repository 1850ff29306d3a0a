#pragma once
// A small RGBA picture to draw on, rows from the top (as PNG files store them), with
// the flat shapes the art is made of. Drawing is plain alpha blending; nothing here
// depends on time or chance, so the same calls always give the same pixels.
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    static Rgba Hex(const std::string& hex, std::uint8_t alpha = 255);
    Rgba Scaled(float f) const;      // brighter (>1) or darker (<1), alpha kept
    Rgba Mixed(Rgba o, float t) const;
    Rgba WithAlpha(std::uint8_t alpha) const { return {r, g, b, alpha}; }
    bool operator==(const Rgba&) const = default;
};

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }
    Rgba Get(int x, int y) const;
    // Replaces the pixel (no blending); outside the picture nothing happens.
    void Put(int x, int y, Rgba c);
    // Blends over the pixel.
    void Blend(int x, int y, Rgba c);

    void FillRect(int x, int y, int w, int h, Rgba c);
    void Rect(int x, int y, int w, int h, Rgba c, int thickness = 1);
    void FillCircle(float cx, float cy, float r, Rgba c);
    void Ring(float cx, float cy, float r, float thickness, Rgba c);
    void FillEllipse(float cx, float cy, float rx, float ry, Rgba c);
    // Filled polygon (even-odd), corners in pixel coordinates.
    void FillPolygon(const std::vector<std::pair<float, float>>& points, Rgba c);
    void Line(float x0, float y0, float x1, float y1, float thickness, Rgba c);
    void RoundRect(int x, int y, int w, int h, int radius, Rgba c);
    // A dark outline one pixel wide around everything drawn so far (for legibility).
    void Outline(Rgba c);
    // Text in a 3 x 5 pixel font (upper-case letters, digits and a few signs), scaled.
    void Text(const std::string& text, int x, int y, int scale, Rgba c);
    static int TextWidth(const std::string& text, int scale);

    // Copies a region of another canvas to (x, y), optionally scaled down by an integer step.
    void Draw(const Canvas& src, int sx, int sy, int w, int h, int x, int y);

    const std::vector<Rgba>& pixels() const { return px_; }
    // RGBA bytes, rows from the top.
    std::vector<std::uint8_t> Bytes() const;

private:
    int w_, h_;
    std::vector<Rgba> px_;
};

} // namespace assetgen
