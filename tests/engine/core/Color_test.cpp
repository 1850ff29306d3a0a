/*
 * Pins down how float colours convert to bytes, to hex text and to HSV and back, and how blending
 * and multiplying act on the channels. Byte results are compared exactly, HSV results to within
 * 1e-5. The hex tests measure their results in bytes, so a broken byte conversion fails them too.
 */
#include "engine/core/Color.h"

#include <gtest/gtest.h>

#include <cmath>

using kvx::Color;
using kvx::Color32;

TEST(Color, ByteConversionRoundsAndClamps) {
    for (int i = 0; i < 256; ++i) {
        const auto b = static_cast<std::uint8_t>(i);
        const Color32 back = Color(Color32{b, b, b, b});
        EXPECT_EQ(back, (Color32{b, b, b, b})) << i;
    }
    // 0.5 * 255 = 127.5 rounds up to 128, 1.2 and -0.3 clamp to the ends, and NaN becomes 0.
    EXPECT_EQ(Color32(Color{0.5f, 1.2f, -0.3f, std::nanf("")}), (Color32{128, 255, 0, 0}));
    // The products are 127.245, 0.51 and 254.49, so cutting off the fraction would turn the 1 into
    // 0.
    EXPECT_EQ(Color32(Color{0.499f, 0.002f, 0.998f, 1}), (Color32{127, 1, 254, 255}));
    EXPECT_EQ(Color32{}, (Color32{0, 0, 0, 255}));
    EXPECT_EQ(Color{}, Color::black());
}

TEST(Color, HexParsing) {
    struct Case { const char* text; std::optional<Color32> color; };
    // Six digits imply alpha 255. One leading # is optional, and nullopt marks text that must be
    // refused.
    const Case cases[] = {
        {"#FF8000", Color32{255, 128, 0, 255}}, {"ff800080", Color32{255, 128, 0, 128}},
        {"#BBBBBB", Color32{187, 187, 187, 255}}, {"#00000000", Color32{0, 0, 0, 0}},
        {"", std::nullopt},      {"#", std::nullopt},         {"#FF80", std::nullopt},
        {"GG0000", std::nullopt}, {"#FF8000F", std::nullopt}, {"#FF8000FF00", std::nullopt},
        {"##FF8000", std::nullopt}, {" FF8000", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Color> parsed = Color::FromHex(c.text);
        ASSERT_EQ(parsed.has_value(), c.color.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(Color32(*parsed), *c.color) << c.text;
        }
    }
    EXPECT_EQ(Color::ToHex(Color32{255, 128, 0, 10}), "#FF80000A");
    // Compared as bytes because hex text keeps only 8 bits of each channel.
    EXPECT_EQ(Color32(*Color::FromHex(Color::ToHex(Color{0.2f, 0.4f, 0.6f, 0.8f}))), Color32(Color{0.2f, 0.4f, 0.6f, 0.8f}));
}

TEST(Color, HSV) {
    struct Case { Color rgb; float h, s, v; };
    // Hue is a fraction of a turn. For (0.2, 0.4, 0.1) the spread is 0.3, so s = 0.3 / 0.4 and h =
    // (2 - 0.1 / 0.3) / 6. Greys have no hue and report 0.
    const Case cases[] = {
        {Color::red(), 0, 1, 1},          {Color::green(), 1.0f / 3, 1, 1}, {Color::blue(), 2.0f / 3, 1, 1},
        {Color::magenta(), 5.0f / 6, 1, 1}, {Color{0.5f, 0.5f, 0.5f, 1}, 0, 0, 0.5f},
        {Color{0.2f, 0.4f, 0.1f, 1}, 0.2777778f, 0.75f, 0.4f}, {Color::black(), 0, 0, 0},
    };
    for (const Case& c : cases) {
        float h, s, v;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f) << c.rgb;
        EXPECT_NEAR(s, c.s, 1e-5f) << c.rgb;
        EXPECT_NEAR(v, c.v, 1e-5f) << c.rgb;
        const Color back = Color::HSVToRGB(h, s, v);
        EXPECT_NEAR(back.r, c.rgb.r, 1e-5f) << c.rgb;
        EXPECT_NEAR(back.g, c.rgb.g, 1e-5f) << c.rgb;
        EXPECT_NEAR(back.b, c.rgb.b, 1e-5f) << c.rgb;
    }
    EXPECT_EQ(Color::HSVToRGB(1.0f, 1, 1), Color::red()); // hue wraps
}

TEST(Color, Arithmetic) {
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2), Color::white());
    EXPECT_EQ(Color::Lerp(Color::clear(), Color::white(), 0.5f), (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(Color::white() * 0.5f, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(Color::yellow() * Color::red(), (Color{1, 0, 0, 1}));
}
