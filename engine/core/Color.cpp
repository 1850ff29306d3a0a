/*
 * Converts colors between float channels, bytes, hex text and hue-saturation-value. Hex output
 * goes through Color32, so it is limited to 0..1 and rounded to 8 bits per channel, while the HSV
 * functions work on the floats without limiting them. Hue is a fraction of the full circle, not
 * degrees.
 */
#include "engine/core/Color.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace kvx {

namespace {

std::uint8_t ToByte(float f) {
    if (!(f > 0.0f)) return 0; // also NaN
    if (f >= 1.0f) return 255;
    // The range checks above keep the product within 0..255: 0.2 gives 51.
    return static_cast<std::uint8_t>(Mathf::RoundToInt(f * 255.0f));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

Color::operator Color32() const { return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)}; }

std::optional<Color> Color::FromHex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha starts opaque, for the six-digit form that leaves it out.
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // The digits "80" give 8 * 16 + 0 = 128.
        bytes[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Color(Color32{bytes[0], bytes[1], bytes[2], bytes[3]});
}

std::string Color::ToHex(Color c) {
    const Color32 b = c;
    // Exactly fits '#', eight digits and the terminating zero.
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", b.r, b.g, b.b, b.a);
    return buf;
}

void Color::RGBToHSV(Color rgb, float& h, float& s, float& v) {
    const float maxC = Mathf::Max(rgb.r, Mathf::Max(rgb.g, rgb.b));
    const float minC = Mathf::Min(rgb.r, Mathf::Min(rgb.g, rgb.b));
    const float delta = maxC - minC;
    v = maxC;
    s = maxC > 0.0f ? delta / maxC : 0.0f;
    // Greys have no hue; returning 0 also avoids dividing by zero below.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float sixths; // hue in sixths of the circle, [-1, 5)
    // Exact comparison works because maxC is a copy of one of the channels. On a tie both formulas
    // agree: equal red and green over a lower blue give 1 either way.
    if (maxC == rgb.r)
        sixths = (rgb.g - rgb.b) / delta;
    else if (maxC == rgb.g)
        sixths = 2.0f + (rgb.b - rgb.r) / delta;
    else
        sixths = 4.0f + (rgb.r - rgb.g) / delta;
    h = sixths / 6.0f;
    // For (1, 0, 0.5) the sixths are -0.5, so the hue is about -0.083 and wraps to 0.917.
    if (h < 0.0f) h += 1.0f;
}

Color Color::HSVToRGB(float h, float s, float v) {
    if (s <= 0.0f) return {v, v, v, 1};
    h = Mathf::Repeat(h, 1.0f) * 6.0f;
    // The upper bound keeps a hue that rounds up to 6 in the last sector.
    const int sector = Mathf::Min(Mathf::FloorToInt(h), 5);
    const float f = h - static_cast<float>(sector);
    // p is the lowest channel, q falls and t rises across a sector. Hue 0.25 with s and v at 1
    // gives sector 1, f 0.5 and the color (0.5, 1, 0).
    const float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
    }
}

std::ostream& operator<<(std::ostream& os, Color c) {
    return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}
std::ostream& operator<<(std::ostream& os, Color32 c) {
    // Without the int casts the stream would print the bytes as characters.
    return os << "RGBA(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ')';
}

} // namespace kvx
