#include "engine/ui/TextGenerator.h"

#include <gtest/gtest.h>

#include "engine/io/Utf8.h"
#include "engine/ui/Typeface.h"

namespace kvx {
namespace {

// Estimated metrics (no font file): every Latin character 11 wide at size 20, a space 6,
// an East Asian character 20, so the break points are exact.
GlyphFace& EstimatedFace() {
    static auto font = Typeface::FromFiles("estimates", "");
    return font->Face(20, false);
}

std::vector<std::string> Lines(const std::string& text, float width) {
    const TextLayout L = TextGenerator::Layout(text, EstimatedFace(), width, 1, true);
    std::vector<std::string> out;
    for (const TextLine& line : L.lines) {
        std::u32string s;
        for (int i = line.begin; i < line.end; ++i) s += L.chars[static_cast<std::size_t>(i)].code;
        out.push_back(Utf8::Encode(s));
    }
    return out;
}

TEST(TextGenerator, LineBreaks) {
    using V = std::vector<std::string>;
    struct Case {
        const char* text;
        float width;
        V lines;
    };
    const Case cases[] = {
        {"aaa bbb", 0, {"aaa bbb"}},             // no wrapping
        {"aaa bbb", 40, {"aaa ", "bbb"}},        // 3 letters fit, the space hangs
        {"aaa bbb ccc", 80, {"aaa bbb ", "ccc"}}, // two words fit
        {"aaaaaaa", 40, {"aaa", "aaa", "a"}},    // a word longer than a line is cut
        {"a\n\nb", 100, {"a", "", "b"}},         // line feeds, an empty line
        {"ab\r\ncd", 100, {"ab", "cd"}},         // carriage returns vanish
        {"あいうえ", 45, {"あい", "うえ"}},         // East Asian text breaks anywhere
        {"ab あいう", 60, {"ab あ", "いう"}},
        {"", 100, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.text << " at " << c.width;
}

TEST(TextGenerator, WidthsLeaveOutHangingSpaces) {
    const TextLayout L = TextGenerator::Layout("aaa bbb", EstimatedFace(), 40, 1.5f, true);
    ASSERT_EQ(L.lines.size(), 2u);
    EXPECT_EQ(L.lines[0].width, 33);
    EXPECT_EQ(L.width, 33);
    EXPECT_EQ(L.lineHeight, EstimatedFace().lineHeight() * 1.5f);
}

TEST(TextGenerator, ColourSpans) {
    const auto chars = TextGenerator::Parse("a<color=#00FF00>b<color=#0000FF80>c</color>d</COLOR>e</color>", true);
    std::string text;
    for (const StyledChar& c : chars) text += static_cast<char>(c.code);
    EXPECT_EQ(text, "abcde</color>") << "an unmatched closing tag is text";
    EXPECT_FALSE(chars[0].spanned);
    EXPECT_TRUE(chars[1].spanned);
    EXPECT_EQ(chars[1].color, (Color32{0, 255, 0, 255}));
    EXPECT_EQ(chars[2].color, (Color32{0, 0, 255, 128}));
    EXPECT_EQ(chars[3].color, (Color32{0, 255, 0, 255}));
    EXPECT_FALSE(chars[4].spanned);

    for (const char* literal : {"<color=#GG0000>x", "<color=#FF0000", "<colour=#FF0000>x", "<color=FF0000>x"}) {
        const auto kept = TextGenerator::Parse(literal, true);
        EXPECT_EQ(kept.size(), Utf8::CodePointCount(literal)) << literal;
    }
}

} // namespace
} // namespace kvx
