#pragma once
// Turns a text into lines of measured characters: the rich-text colour spans
// <color=#RRGGBB>...</color> (also #RRGGBBAA, nested), line feeds, and wrapping at a width.
//
// A line wraps after a space, before or after an East Asian character (those scripts have
// no spaces), or, for a word longer than the whole line, inside the word. Spaces at a wrap
// hang past the edge and do not count in the line's width. Tags that do not parse are
// shown as written.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace kvx {

class GlyphFace;

struct StyledChar {
    char32_t code = 0;
    Color32 color;       // of the innermost colour span
    bool spanned = false; // inside a colour span (else the widget's colour applies)
};

struct TextLine {
    int begin = 0, end = 0; // character range, line feed excluded
    float width = 0;        // without trailing spaces
};

struct TextLayout {
    std::vector<StyledChar> chars;
    std::vector<float> advances; // per character
    std::vector<TextLine> lines;
    float lineHeight = 0;
    float width = 0; // the widest line
    float height() const { return lineHeight * static_cast<float>(lines.size()); }
};

class TextGenerator {
public:
    static bool IsWide(char32_t c);
    static std::vector<StyledChar> Parse(std::string_view utf8, bool richText);
    // maxWidth <= 0: no wrapping.
    static TextLayout Layout(std::string_view utf8, GlyphFace& face, float maxWidth, float lineSpacing, bool richText);
};

} // namespace kvx
