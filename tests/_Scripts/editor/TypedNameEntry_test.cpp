/*
 * Feeds typed text frame by frame and checks that the limit and backspace work on whole characters
 * rather than UTF-8 bytes, and that Enter or Escape closes the entry to further typing.
 */
#include "_Scripts/editor/TypedNameEntry.h"

#include <gtest/gtest.h>

namespace {

TEST(TypedNameEntry, LimitsAndBackspaceCountCharacters) {
    struct Case {
        const char* what;
        int max;
        std::vector<std::pair<std::string, bool>> frames;  // typed, backspace
        std::string expected;
    } cases[] = {
        {"plain", 22, {{"Level 1", false}}, "Level 1"},
        {"cut at the limit", 5, {{"abcdefgh", false}}, "abcde"},
        {"kana count one each", 3, {{"\u3042\u3044\u3046\u3048", false}}, "\u3042\u3044\u3046"},
        {"backspace takes a whole accented letter", 22, {{"caf\u00e9", false}, {"", true}}, "caf"},
        {"backspace takes a whole kana", 22, {{"\u304b\u306a", false}, {"", true}}, "\u304b"},
        {"room after backspace", 2, {{"ab", false}, {"c", true}}, "ac"},
        {"control characters are not text", 22, {{"a\tb\x7f", false}}, "ab"},
        {"broken bytes are dropped", 22, {{"a\xff" "b", false}}, "ab"},
        {"backspace on nothing", 22, {{"", true}}, ""},
    };
    for (const Case& c : cases) {
        TypedNameEntry e(c.max);
        // Backspace acts before the text of the same frame: at a limit of 2, "ab" loses b and then
        // takes c, giving "ac". The other order would refuse c and leave "a".
        for (const auto& [typed, back] : c.frames) e.Type(typed, back, false, false);
        EXPECT_EQ(e.CurrentString(), c.expected) << c.what;
    }
}

TEST(TypedNameEntry, EnterAndEscapeEndIt) {
    TypedNameEntry a(22), b(22);
    // The flags are backspace, Enter and Escape. Text arriving together with Enter is still kept.
    a.Type("x", false, true, false);
    EXPECT_TRUE(a.Entered());
    EXPECT_FALSE(a.Canceled());
    a.Type("y", false, false, false);
    EXPECT_EQ(a.CurrentString(), "x") << "nothing is typed after the end";
    b.Type("x", false, false, true);
    EXPECT_TRUE(b.Canceled());
    EXPECT_FALSE(b.Entered());
}

} // namespace
