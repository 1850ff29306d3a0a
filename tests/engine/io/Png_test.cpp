/*
 * Checks PNG encoding and decoding by round trip, in the normal and the fast mode and with either
 * row order. Generated pictures are encoded, decoded and compared byte by byte, while damaged
 * files and inconsistent images must give an empty result and a line in the log. The log is shared
 * by the whole process, so the fixture silences and clears it, and the failure tests clear it
 * again before each case.
 */
#include "engine/io/Png.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

using kvx::Png;
using kvx::PngImage;
using kvx::PngRows;

namespace {

// Every pixel distinct, alpha included, so a swapped channel or row shows.
PngImage Pattern(int w, int h) {
    PngImage image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 16);
            p[1] = static_cast<std::uint8_t>(y * 16);
            // Red repeats after 16 columns, as 16 * 16 wraps to 0, but blue drops by one per
            // column, which keeps the pixels of a 250 wide row distinct.
            p[2] = static_cast<std::uint8_t>(255 - x - y);
            // Every other pixel is fully transparent yet has a colour, so an encoder that drops
            // hidden colours fails the comparison.
            p[3] = static_cast<std::uint8_t>((x + y) % 2 ? 0 : 128 + y);
        }
    return image;
}

// Row y moves to height - 1 - y: with three rows, 0 and 2 swap and 1 stays.
std::vector<std::uint8_t> FlipRows(const PngImage& image) {
    std::vector<std::uint8_t> out(image.pixels.size());
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        std::copy_n(&image.pixels[y * row], row, &out[(image.height - 1 - y) * row]);
    return out;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit so a test can re-sign a header it has
// changed.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in only for a set bit.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its integers with the high byte first: 100000 becomes 00 01 86 A0.
void PutBigEndian(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

class PngTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvx::Log::SetEcho(false);
        kvx::Log::Clear();
    }
    // The echo setting outlives the test, so it is turned back on for whatever runs next.
    void TearDown() override { kvx::Log::SetEcho(true); }
};

// Opaque pictures (previews) may be stored without alpha; one translucent pixel keeps it.
TEST_F(PngTest, RoundTripKeepsEveryPixel) {
    enum Alpha { Varied, Opaque, OneTranslucent };
    for (Alpha alpha : {Varied, Opaque, OneTranslucent})
    for (bool fast : {false, true})
    for (auto [w, h] : {std::pair{15, 10}, std::pair{1, 1}, std::pair{250, 3}}) {
        SCOPED_TRACE(testing::Message() << w << (fast ? " fast" : "") << " alpha " << alpha);
        PngImage image = Pattern(w, h);
        if (alpha != Varied)
            for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
        // The last byte is the alpha of the last pixel. 254 is the smallest step from opaque, and
        // its place at the end catches a scan for translucency that stops early.
        if (alpha == OneTranslucent) image.pixels.back() = 254;
        const auto bytes = Png::Encode(image, PngRows::TopFirst, fast);
        ASSERT_GT(bytes.size(), 8u);
        EXPECT_EQ(bytes[1], 'P');
        const PngImage back = Png::Decode(bytes);
        EXPECT_EQ(back.width, w);
        EXPECT_EQ(back.height, h);
        EXPECT_EQ(back.pixels, image.pixels);
    }
}

// The fast encoding stores a picture that coding would barely shrink and codes one that
// it shrinks; both give back every pixel.
TEST_F(PngTest, FastEncodingStoresNoiseAndCodesPlainPictures) {
    const int w = 250, h = 250;
    const std::size_t raw = static_cast<std::size_t>(w) * h * 3;  // opaque: stored without alpha
    PngImage noise{w, h, std::vector<std::uint8_t>(raw / 3 * 4)};
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < noise.pixels.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after short
        // periods. The fixed seed gives the same noise on every run.
        noise.pixels[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(state >> 24);
    }
    PngImage plain = noise;
    // Keeps the noise but folds each colour byte to one of 100 to 103. Four equally likely values
    // need two of eight bits, about 46875 of the 187500 raw bytes, which leaves room below the
    // limit of 62500.
    for (std::size_t i = 0; i < plain.pixels.size(); ++i)
        if (i % 4 != 3) plain.pixels[i] = static_cast<std::uint8_t>(100 + plain.pixels[i] % 4);
    const auto noisy = Png::Encode(noise, PngRows::BottomFirst, true);
    const auto coded = Png::Encode(plain, PngRows::BottomFirst, true);
    EXPECT_EQ(Png::Decode(noisy, PngRows::BottomFirst).pixels, noise.pixels);
    EXPECT_EQ(Png::Decode(coded, PngRows::BottomFirst).pixels, plain.pixels);
    EXPECT_LT(noisy.size(), raw + raw / 50);  // stored: little beyond the pixel bytes
    EXPECT_LT(coded.size(), raw / 3);         // two bits a byte, as entropy coding gives
}

TEST_F(PngTest, BottomFirstBuffersAreStoredTopRowFirst) {
    const PngImage texture = Pattern(4, 3); // row 0 is the bottom row of the texture
    for (bool fast : {false, true}) {
        const auto bytes = Png::Encode(texture, PngRows::BottomFirst, fast);
        // Reading the file in the other order from the one it was written in must turn the picture
        // over, which shows that the file itself starts with the top row.
        EXPECT_EQ(Png::Decode(bytes, PngRows::TopFirst).pixels, FlipRows(texture)) << fast;
        EXPECT_EQ(Png::Decode(bytes, PngRows::BottomFirst).pixels, texture.pixels) << fast;
    }
}

TEST_F(PngTest, BadDataGivesAnEmptyImageAndALogLine) {
    const auto good = Png::Encode(Pattern(8, 8));
    ASSERT_FALSE(good.empty());

    std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    std::vector<std::uint8_t> corrupt = good;
    // The signature and header chunk fill the first 33 bytes and stay intact, so the size still
    // reads correctly and the failure comes later.
    for (std::size_t i = 40; i < corrupt.size() - 20; ++i) corrupt[i] ^= 0x5A; // inside the pixel data
    // A valid header (with a correct checksum) claiming 100000 x 100000 pixels.
    std::vector<std::uint8_t> huge = good;
    PutBigEndian(&huge[16], 100000);
    PutBigEndian(&huge[20], 100000);
    // The checksum covers 17 bytes from offset 12, the four of the chunk type and the 13 of header
    // data, and is stored right after them at 29. With the old checksum the file could be refused
    // for that alone, not for its size of 40 billion bytes in RGBA.
    PutBigEndian(&huge[29], Crc32(&huge[12], 17));

    const std::vector<std::vector<std::uint8_t>> bad = {{}, {'n', 'o', 't', ' ', 'p', 'n', 'g'}, cut, corrupt, huge};
    for (const auto& bytes : bad) {
        SCOPED_TRACE(bytes.size());
        kvx::Log::Clear();
        EXPECT_TRUE(Png::Decode(bytes).empty());
        EXPECT_TRUE(kvx::Log::Contains("PNG decode"));
    }
}

TEST_F(PngTest, EncodeRefusesAnInconsistentImage) {
    PngImage wrongSize = Pattern(4, 4);
    // Leaves 63 bytes where 4 x 4 pixels need 64.
    wrongSize.pixels.pop_back();
    for (const PngImage& image : {PngImage{}, PngImage{0, 4, {}}, wrongSize}) {
        kvx::Log::Clear();
        EXPECT_TRUE(Png::Encode(image).empty());
        EXPECT_TRUE(kvx::Log::Contains("PNG encode"));
    }
}

} // namespace
