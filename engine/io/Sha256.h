#pragma once
// SHA-256 digests (OpenSSL's libcrypto behind a small interface).
#include <array>
#include <cstdint>
#include <future>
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

    // A digest worked out on a thread of its own while the caller goes on with the same
    // bytes (a large file read before its hash is checked); small inputs, or a thread
    // that cannot be had, are hashed when the digest is asked for. `bytes` must stay
    // unchanged until HexUpper() returns or the object is gone.
    class Pending {
    public:
        static constexpr std::size_t kThreadBytes = std::size_t{256} << 10;

        explicit Pending(std::string_view bytes);
        Pending(const Pending&) = delete;
        Pending& operator=(const Pending&) = delete;
        ~Pending();
        // Waits for the digest; call once.
        std::string HexUpper();

    private:
        std::string_view bytes_;
        std::future<Digest> digest_;
    };
};

} // namespace kvx
