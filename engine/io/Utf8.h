#pragma once
// UTF-8 helpers for text read from files, the network and the player.
//
// Malformed input never throws: every function treats each maximal ill-formed
// subsequence as one code point U+FFFD (the Unicode recommended practice), so
// counting, decoding and cutting by code points always agree with each other.
#include <cstddef>
#include <string>
#include <string_view>

namespace kvx {

class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;
    static constexpr std::string_view kBom = "\xEF\xBB\xBF";

    // The text without a leading byte-order mark.
    static std::string_view SkipBom(std::string_view text);

    // Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
    static bool IsValid(std::string_view text);

    static std::size_t CodePointCount(std::string_view text);

    // The text with every ill-formed sequence replaced by U+FFFD (well-formed text
    // comes back unchanged).
    static std::string Repair(std::string_view text);

    static std::u32string Decode(std::string_view text);
    // Surrogates and values above U+10FFFF are written as U+FFFD.
    static std::string Encode(std::u32string_view codePoints);
    static void Append(std::string& out, char32_t codePoint);

    // Up to `count` code points starting at code point `start` (byte-exact copy of
    // that part of the input; start past the end gives "").
    static std::string Substring(std::string_view text, std::size_t start,
                                 std::size_t count = std::string_view::npos);

    // Decodes one code point at byte offset `pos` (pos < text.size()) and advances
    // `pos` past it; returns U+FFFD for an ill-formed sequence.
    static char32_t Next(std::string_view text, std::size_t& pos);
};

} // namespace kvx
