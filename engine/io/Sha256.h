#pragma once
// SHA-256 digests (OpenSSL's libcrypto behind a small interface).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kvx {

class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    static Digest Hash(std::string_view bytes);
    // 64 upper-case hexadecimal digits, most significant first.
    static std::string HexUpper(std::string_view bytes);
    static std::string ToHexUpper(const Digest& digest);
};

} // namespace kvx
