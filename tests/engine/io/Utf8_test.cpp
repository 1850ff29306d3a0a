/*
 * Checks UTF-8 handling on literal byte strings: skipping a byte-order mark, decoding, validity,
 * counting, encoding and cutting by code point. One table feeds the same bytes to the decoder, the
 * validator and the counter, so the three must agree on where each code point or bad part ends.
 */
#include "engine/io/Utf8.h"

#include <gtest/gtest.h>

#include <string>

using kvx::Utf8;

namespace {

constexpr char32_t R = Utf8::kReplacement;

TEST(Utf8, SkipsOnlyALeadingByteOrderMark) {
    EXPECT_EQ(Utf8::SkipBom("\xEF\xBB\xBF" "abc"), "abc");
    EXPECT_EQ(Utf8::SkipBom("abc\xEF\xBB\xBF"), "abc\xEF\xBB\xBF");
    EXPECT_EQ(Utf8::SkipBom("\xEF\xBB"), "\xEF\xBB");
    EXPECT_EQ(Utf8::SkipBom(""), "");
}

// Each ill-formed part stands for one U+FFFD, the same in validity, counts and decoding.
TEST(Utf8, DecodesWellFormedTextAndReplacesEachBadPart) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string decoded;
        bool valid;
    };
    // A sequence that breaks off counts as one bad part for as far as it was well-formed: F0 9F 98
    // gives one replacement. When the second byte cannot follow its lead, each byte counts alone:
    // E0 80 AF gives three.
    const Case cases[] = {
        {"ascii", "Level 1", U"Level 1", true},
        {"two three four bytes", "\xC3\xA9\xE3\x83\xAC\xF0\x9F\x98\x80", U"\u00E9\u30EC\U0001F600", true},
        {"limits", "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF", U"\u007F\u07FF\uFFFF\U0010FFFF", true},
        {"U+FFFD written in the text", "\xEF\xBF\xBD", {R}, true},
        {"nul inside", std::string("a\0b", 3), std::u32string(U"a\0b", 3), true},
        {"stray continuation", "a\x80" "b", {U'a', R, U'b'}, false},
        {"cut before the end", "a\xE3\x83", {U'a', R}, false},
        {"cut 4-byte then ascii", "\xF0\x9F\x98" "x", {R, U'x'}, false},
        {"overlong 2-byte", "\xC0\xAF", {R, R}, false},
        {"overlong 3-byte", "\xE0\x80\xAF", {R, R, R}, false},
        {"surrogate", "\xED\xA0\x80", {R, R, R}, false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}, false},
        {"never-used bytes", "\xF5\xFF", {R, R}, false},
        {"lead followed by lead", "\xE3\xE3\x83\xAC", {R, U'\u30EC'}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8::Decode(c.bytes), c.decoded);
        EXPECT_EQ(Utf8::IsValid(c.bytes), c.valid);
        EXPECT_EQ(Utf8::CodePointCount(c.bytes), c.decoded.size());
        // Only valid text survives the round trip, since a bad byte has already become U+FFFD,
        // which encodes as EF BF BD.
        if (c.valid) {
            EXPECT_EQ(Utf8::Encode(c.decoded), c.bytes);
        }
    }
}

TEST(Utf8, EncodeReplacesValuesThatAreNotCharacters) {
    EXPECT_EQ(Utf8::Encode(std::u32string{U'a', 0xD800, 0x110000, U'b'}), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");
}

TEST(Utf8, SubstringCountsCodePoints) {
    // Five code points in 11 bytes. The literal is split before "42" because a hex escape would
    // otherwise swallow those digits.
    const std::string name = "\xE3\x83\xAC\xE3\x83\x99\xE3\x83\xAB" "42"; // "レベル42"
    EXPECT_EQ(Utf8::Substring(name, 0, 2), "\xE3\x83\xAC\xE3\x83\x99");
    EXPECT_EQ(Utf8::Substring(name, 2), "\xE3\x83\xAB" "42");
    EXPECT_EQ(Utf8::Substring(name, 3, 100), "42");
    EXPECT_EQ(Utf8::Substring(name, 5, 1), "");
    EXPECT_EQ(Utf8::Substring(name, 99, 1), "");
    EXPECT_EQ(Utf8::Substring(name, 0, 0), "");
    // A bad byte is one code point and is never split from its neighbours.
    EXPECT_EQ(Utf8::Substring("a\x80\xC3\xA9", 1, 1), "\x80");
    // Skips "a" and the bad byte, one byte each, and so starts exactly at the two-byte character.
    EXPECT_EQ(Utf8::Substring("a\x80\xC3\xA9", 2), "\xC3\xA9");
}

} // namespace
