#pragma once
// Standard Base64 ("+" and "/", "=" padding, no line breaks).
//
// Decoding is strict: space, tab, carriage return and line feed are skipped anywhere
// in the input (a saved file that gained a line end still reads), every other
// character outside the alphabet, misplaced padding or a length that is not a
// multiple of four is refused with an error text for the log.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

class Base64 {
public:
    static std::string Encode(std::span<const std::uint8_t> bytes);
    static std::string Encode(std::string_view bytes);
    // Appends the encoding of `bytes` to `out`.
    static void EncodeAppend(std::string& out, std::string_view bytes);
    // Writes the EncodedLength(bytes.size()) characters of the encoding at `out`.
    static void EncodeTo(char* out, std::string_view bytes);

    // On failure returns false, leaves `out` unspecified and sets `error`.
    static bool Decode(std::string_view text, std::vector<std::uint8_t>& out, std::string& error);
    static bool Decode(std::string_view text, std::string& out, std::string& error);

    static std::size_t EncodedLength(std::size_t byteCount) { return (byteCount + 2) / 3 * 4; }
};

} // namespace kvx
