/*
 * Decodes, checks, counts, cuts and repairs UTF-8 text. Next does the decoding, one code point or
 * one ill-formed run at a time, and the loops over text are built on it. Since it moves the
 * position forward on each call, they end on any input. Append is the reverse step, which Encode
 * and Repair use to write bytes.
 */
#include "engine/io/Utf8.h"

namespace kvx {

std::string_view Utf8::SkipBom(std::string_view text) {
    // substr clamps to the text's length, so a text shorter than the mark is compared without
    // reading past its end.
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
    return text;
}

// `pos` must be below text.size(), as the first byte is read unchecked. E2 82 AC gives 2, then
// 0x82, then 0x20AC, six bits added per byte. In E2 82 41 the third byte does not fit: the result
// is one kReplacement, and `pos` stops at 41, which the next call reads as "A".
char32_t Utf8::Next(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length;
    char32_t cp;
    // Narrowing the second byte is enough to shut out overlong forms, surrogates and values above
    // U+10FFFF; later bytes keep the full range.
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;      // overlong
        else if (lead == 0xED) hi = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;      // overlong
        else if (lead == 0xF4) hi = 0x8F; // above U+10FFFF
    } else {
        ++pos; // stray continuation byte, C0, C1 or F5..FF
        return kReplacement;
    }
    std::size_t i = pos + 1;
    for (int k = 1; k < length; ++k, ++i) {
        if (i >= text.size()) {
            pos = i;
            return kReplacement;
        }
        const unsigned char c = byte(i);
        const unsigned char min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
        if (c < min || c > max) {
            pos = i; // the bytes consumed so far form one ill-formed subsequence
            return kReplacement;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    pos = i;
    return cp;
}

bool Utf8::IsValid(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t cp = Next(text, pos);
        // A U+FFFD really written in the input is fine; one standing for bad bytes is not.
        if (cp == kReplacement && text.substr(start, pos - start) != "\xEF\xBF\xBD") return false;
    }
    return true;
}

// An ill-formed run counts as one, so the count matches the length of Decode's result.
std::size_t Utf8::CodePointCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) Next(text, pos);
    return count;
}

std::u32string Utf8::Decode(std::string_view text) {
    std::u32string out;
    // An upper bound, since each code point uses at least one byte.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) out.push_back(Next(text, pos));
    return out;
}

void Utf8::Append(std::string& out, char32_t cp) {
    // Surrogates and values above U+10FFFF have no UTF-8 form, so the output stays well-formed
    // whatever is passed in.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+20AC gives E2, 82, AC: the top 4 bits, then two groups of 6.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Utf8::Encode(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) Append(out, cp);
    return out;
}

// Counts in code points but copies the bytes as they are, so ill-formed runs are kept. From
// "aé€b", start 1 and count 2 give the five bytes of "é€". A start past the end gives an empty
// string.
std::string Utf8::Substring(std::string_view text, std::size_t start, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < start && pos < text.size(); ++i) Next(text, pos);
    const std::size_t begin = pos;
    for (std::size_t i = 0; i < count && pos < text.size(); ++i) Next(text, pos);
    return std::string(text.substr(begin, pos - begin));
}

std::string Utf8::Repair(std::string_view text) {
    if (IsValid(text)) return std::string(text);
    std::string out;
    // A replacement takes three bytes and may stand for a single bad one, so the result can
    // outgrow the input; the 8 spare bytes only save a reallocation.
    out.reserve(text.size() + 8);
    for (std::size_t pos = 0; pos < text.size();) Append(out, Next(text, pos));
    return out;
}

} // namespace kvx
