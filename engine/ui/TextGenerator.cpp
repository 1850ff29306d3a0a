/*
 * Strips colour tags from a text while stamping each remaining character with its innermost
 * colour, then measures and wraps the result. Because parsing comes first, layout works on
 * characters without tags, and the ranges of its lines index those characters, not bytes of the
 * text. Line breaking is greedy, in one pass from left to right. Nothing is kept between calls,
 * though measuring goes through the face and fills its glyph cache.
 */
#include "engine/ui/TextGenerator.h"

#include <algorithm>

#include "engine/io/Utf8.h"
#include "engine/ui/Typeface.h"

namespace kvx {
namespace {

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

// Only the case of s is folded, and only for ASCII letters, so prefix must be given in lower case
// to match.
bool StartsWithAt(std::string_view s, std::size_t pos, std::string_view prefix) {
    if (pos + prefix.size() > s.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[pos + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

} // namespace

bool TextGenerator::IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

std::vector<StyledChar> TextGenerator::Parse(std::string_view text, bool richText) {
    std::vector<StyledChar> out;
    // The byte count is an upper bound, as a character takes at least one byte.
    out.reserve(text.size());
    std::vector<Color32> spans;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (richText && text[pos] == '<') {
            if (StartsWithAt(text, pos, kOpen)) {
                const std::size_t end = text.find('>', pos + kOpen.size());
                if (end != std::string_view::npos) {
                    const std::string_view value = text.substr(pos + kOpen.size(), end - pos - kOpen.size());
                    if (!value.empty() && value[0] == '#')
                        if (auto c = Color::FromHex(value)) {
                            spans.push_back(*c);
                            pos = end + 1;
                            continue;
                        }
                }
            } else if (!spans.empty() && StartsWithAt(text, pos, kClose)) {
                // Ends only the innermost span, so the colour around it resumes. With no span
                // open, a closing tag is shown as text.
                spans.pop_back();
                pos += kClose.size();
                continue;
            }
        }
        // A tag that was not accepted ends up here: its first character is emitted and the rest
        // follows in later rounds.
        const char32_t c = Utf8::Next(text, pos);
        if (c == U'\r') continue;
        StyledChar sc;
        sc.code = c == U'\t' ? U' ' : c;
        if (!spans.empty()) {
            sc.color = spans.back();
            sc.spanned = true;
        }
        out.push_back(sc);
    }
    return out;
}

TextLayout TextGenerator::Layout(std::string_view text, GlyphFace& face, float maxWidth, float lineSpacing,
                                 bool richText) {
    TextLayout L;
    L.chars = Parse(text, richText);
    L.lineHeight = face.lineHeight() * lineSpacing;
    const int n = static_cast<int>(L.chars.size());
    L.advances.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const char32_t c = L.chars[static_cast<std::size_t>(i)].code;
        // Control characters keep a zero entry, so advances and chars share their indices.
        L.advances[static_cast<std::size_t>(i)] = (c == U'\n' || c < 0x20) ? 0.0f : face.Measure(c).advance;
    }
    // Empty text has no lines and height 0, while a lone line feed gives two empty lines.
    if (n == 0) return L;
    const bool wrap = maxWidth > 0;
    auto width = [&](int b, int e) {
        while (e > b && IsSpace(L.chars[static_cast<std::size_t>(e - 1)].code)) --e;
        float w = 0;
        for (int i = b; i < e; ++i) w += L.advances[static_cast<std::size_t>(i)];
        return w;
    };
    auto endLine = [&](int b, int e) { L.lines.push_back({b, e, width(b, e)}); };

    int start = 0, lastBreak = -1;
    float x = 0;
    for (int i = 0; i < n; ++i) {
        const char32_t c = L.chars[static_cast<std::size_t>(i)].code;
        if (c == U'\n') {
            endLine(start, i);
            start = i + 1;
            lastBreak = -1;
            x = 0;
            continue;
        }
        const float adv = L.advances[static_cast<std::size_t>(i)];
        const bool wide = IsWide(c);
        if (wide && i > start) lastBreak = i;
        // Requiring i > start leaves at least one character on each wrapped line, however narrow
        // the width. The tolerance keeps text that fits exactly from wrapping through rounding.
        // With advances of 10 and maxWidth 30, "ab cd" reaches the c at x = 30 with lastBreak 3,
        // giving the ranges 0 to 3 (width 20, the space hangs) and 3 to 5.
        if (wrap && i > start && !IsSpace(c) && x + adv > maxWidth + 1e-3f) {
            const int at = lastBreak > start ? lastBreak : i;
            endLine(start, at);
            start = at;
            lastBreak = -1;
            x = 0;
            // The characters between the break and i have moved to the new line, so their advances
            // count again there.
            for (int k = at; k < i; ++k) x += L.advances[static_cast<std::size_t>(k)];
        }
        x += adv;
        if (IsSpace(c) || wide) lastBreak = i + 1;
    }
    endLine(start, n);
    for (const TextLine& l : L.lines) L.width = std::max(L.width, l.width);
    return L;
}

} // namespace kvx
