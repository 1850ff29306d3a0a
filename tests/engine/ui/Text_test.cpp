/*
 * Measures text through the component: preferred size, line count, wrapping, rich text tags and
 * fonts. Real fonts are used, so most checks compare one measurement with another instead of
 * naming exact widths. Each change of text, size or style is read back at once, without running a
 * frame.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Typeface.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace kvx {
namespace {

class TextTest : public test::UiTest {
protected:
    // Each call makes a new object on the shared canvas, so a test can hold several texts side by
    // side.
    Text* MakeText(const std::string& s, float width = 300, int size = 20) {
        RectTransform* rt = Place("text", canvas, 0, 0, width, 100);
        auto* t = rt->gameObject().AddComponent<Text>();
        t->SetFontSize(size);
        t->SetText(s);
        return t;
    }
    // The base class is complete before this initialiser runs, so its helper can be called here.
    Canvas* canvas = PixelCanvas();
};

TEST_F(TextTest, SystemFontsAreFound) {
    EXPECT_TRUE(Typeface::Latin()->available()) << "fonts-dejavu-core is a dependency";
    EXPECT_TRUE(Typeface::Japanese()->available()) << "fonts-droid-fallback is a dependency";
}

TEST_F(TextTest, PreferredWidthGrowsWithLengthAndSize) {
    Text* t = MakeText("Hello");
    const float five = t->preferredWidth();
    t->SetText("Hello, world");
    const float twelve = t->preferredWidth();
    EXPECT_GT(five, 20);
    EXPECT_GT(twelve, five * 1.8f);
    t->SetFontSize(40);
    const float big = t->preferredWidth();
    // Doubling the size need not double the width exactly, hence the 15% margin.
    EXPECT_NEAR(big, twelve * 2, twelve * 0.15f);
    t->SetFontStyle(FontStyle::Bold);
    EXPECT_GT(t->preferredWidth(), big);
    t->SetText("");
    EXPECT_EQ(t->preferredWidth(), 0);
    EXPECT_EQ(t->preferredHeight(), 0);
}

TEST_F(TextTest, LongTextWrapsAtTheRectangleWidth) {
    Text* t = MakeText("one two three four five six seven eight nine ten", 120);
    // A one-word text in the same size and width gives the height of a single line.
    const float lineHeight = [&] {
        Text* one = MakeText("one", 120);
        return one->preferredHeight();
    }();
    EXPECT_GT(lineHeight, 15);
    EXPECT_GT(t->lineCount(), 3);
    EXPECT_NEAR(t->preferredHeight(), lineHeight * static_cast<float>(t->lineCount()), 1e-3f);
    EXPECT_GT(t->preferredWidth(), 120) << "the preferred width is the unwrapped one";

    t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    EXPECT_EQ(t->lineCount(), 1);
    t->SetText("one\ntwo\n\nfour");
    // The empty line between the two line feeds counts.
    EXPECT_EQ(t->lineCount(), 4);
}

// Tags take no room; a text in kana wraps without spaces; a tag that does not parse is text.
TEST_F(TextTest, RichTextAndJapaneseMeasure) {
    Text* plain = MakeText("abc");
    Text* tagged = MakeText("<color=#FF0000>abc</color>");
    EXPECT_FLOAT_EQ(tagged->preferredWidth(), plain->preferredWidth());
    tagged->SetSupportRichText(false);
    // Shown literally, the tags make 26 characters out of 3.
    EXPECT_GT(tagged->preferredWidth(), plain->preferredWidth() * 3);
    Text* broken = MakeText("<color=red>abc");
    EXPECT_GT(broken->preferredWidth(), plain->preferredWidth() * 2);

    Text* kana = MakeText("あいうえおかきくけこさしすせそ", 100);
    kana->SetFont(Typeface::Japanese());
    EXPECT_GT(kana->lineCount(), 2);
}

TEST_F(TextTest, MissingFontStillMeasures) {
    // The load failure is expected, so it is kept off the console; the log still records it for
    // the check below. Echo is a global setting and must be turned back on.
    Log::SetEcho(false);
    auto missing = Typeface::FromFiles("Nowhere", "/nonexistent/Nowhere.ttf");
    Log::SetEcho(true);
    EXPECT_FALSE(missing->available());
    EXPECT_TRUE(Log::Contains("Nowhere"));
    Text* t = MakeText("abc", 300);
    t->SetFont(missing);
    const float three = t->preferredWidth();
    t->SetText("abcdef");
    EXPECT_GT(three, 0);
    EXPECT_GT(t->preferredWidth(), three * 1.5f);
}

} // namespace
} // namespace kvx
