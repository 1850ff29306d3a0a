#pragma once
// PNG encoding and decoding in memory (libpng), to and from 8-bit RGBA pixels.
//
// Row order: a PNG file stores its top row first. Textures of the game put pixel
// (0, 0) at the lower left, so both directions take the order of the pixel buffer:
// `PngRows::BottomFirst` for a texture-style buffer, `PngRows::TopFirst` for a
// buffer in file order. The file itself is always written the standard way.
//
// Bad data never crashes: a failed decode gives an empty image, a failed encode
// empty bytes, each with a log line.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kvx {

enum class PngRows { TopFirst, BottomFirst };

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4 bytes: R, G, B, A per pixel, row after row

    bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
};

class Png {
public:
    // Images larger than this are refused on decode (a tiny file can claim a huge size).
    static constexpr std::size_t kMaxDecodePixels = std::size_t{1} << 24;

    // `fast` trades a larger file for much less encoding time (previews written on
    // every save).
    static std::vector<std::uint8_t> Encode(const PngImage& image, PngRows rows = PngRows::TopFirst,
                                            bool fast = false);
    static PngImage Decode(std::span<const std::uint8_t> bytes, PngRows rows = PngRows::TopFirst);
};

} // namespace kvx
