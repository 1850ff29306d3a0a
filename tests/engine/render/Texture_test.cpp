/*
 * Checks a texture's pixel order, its PNG round trip, its version counter and how it reports bad
 * input. Pixels set on one texture are read back from a second one decoded from the encoded bytes,
 * so a row flip on only one side of the codec would show. Failures are expected as null or false,
 * with a log line, not as exceptions.
 */
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace kvx {
namespace {

TEST(TextureTest, PixelsCountFromTheLowerLeftAndSurvivePng) {
    auto tex = Texture::Create(3, 2);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->GetPixel32(0, 0), (Color32{0, 0, 0, 0}));
    tex->SetPixel32(0, 0, {255, 0, 0, 255});   // lower left
    tex->SetPixel32(2, 1, {0, 0, 255, 128});   // upper right
    tex->SetPixel32(3, 0, {9, 9, 9, 9});       // outside: ignored
    EXPECT_EQ(tex->GetPixels32()[0], (Color32{255, 0, 0, 255}));

    const auto png = tex->EncodeToPNG();
    ASSERT_FALSE(png.empty());
    auto back = Texture::LoadFromMemory(png);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width(), 3);
    ASSERT_EQ(back->height(), 2);
    EXPECT_EQ(back->GetPixel32(0, 0), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(back->GetPixel32(2, 1), (Color32{0, 0, 255, 128}));
    EXPECT_EQ(back->GetPixel32(2, 0), (Color32{0, 0, 0, 0}));
    // Reads outside give the nearest edge.
    EXPECT_EQ(back->GetPixel32(-5, -5), (Color32{255, 0, 0, 255}));
}

TEST(TextureTest, ApplyPublishesWrites) {
    auto tex = Texture::Create(2, 2);
    // The version must stay put through SetPixel and rise at Apply.
    const auto v = tex->version();
    tex->SetPixel(1, 1, Color::red());
    EXPECT_EQ(tex->version(), v);
    tex->Apply();
    EXPECT_GT(tex->version(), v);
}

TEST(TextureTest, BadInputGivesNullWithALogLine) {
    Log::Clear();
    EXPECT_EQ(Texture::Create(0, 5), nullptr);
    // 8192 x 8192 is 67,108,864 pixels.
    EXPECT_EQ(Texture::Create(1 << 13, 1 << 13), nullptr); // too many pixels
    const std::uint8_t junk[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(Texture::LoadFromMemory(junk), nullptr);
    EXPECT_EQ(Texture::LoadFromFile("/nonexistent/picture.png"), nullptr);
    EXPECT_TRUE(Log::Contains("texture:"));
    auto tex = Texture::Create(2, 2);
    // A 2 x 2 texture holds 4 pixels, so 3 are refused.
    const std::vector<Color32> wrong(3);
    EXPECT_FALSE(tex->SetPixels32(wrong));
}

} // namespace
} // namespace kvx
