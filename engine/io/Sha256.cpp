#include "engine/io/Sha256.h"

#include <openssl/evp.h>

#include <system_error>

namespace kvx {

Sha256::Digest Sha256::Hash(std::string_view bytes) {
    Digest digest{};
    unsigned int len = 0;
    // A one-shot digest over memory cannot fail short of an allocation failure in OpenSSL.
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &len, EVP_sha256(), nullptr);
    return digest;
}

std::string Sha256::ToHexUpper(const Digest& digest) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out(digest.size() * 2, '0');
    for (std::size_t i = 0; i < digest.size(); ++i) {
        out[2 * i] = kHex[digest[i] >> 4];
        out[2 * i + 1] = kHex[digest[i] & 15];
    }
    return out;
}

std::string Sha256::HexUpper(std::string_view bytes) { return ToHexUpper(Hash(bytes)); }

Sha256::Pending::Pending(std::string_view bytes) : bytes_(bytes) {
    if (bytes.size() < kThreadBytes) return;
    try {
        digest_ = std::async(std::launch::async, [bytes] { return Hash(bytes); });
    } catch (const std::system_error&) {
        // No thread to be had: HexUpper hashes on the caller's.
    }
}

// The future of std::async waits for its thread, so the bytes are not read after this.
Sha256::Pending::~Pending() = default;

std::string Sha256::Pending::HexUpper() {
    return ToHexUpper(digest_.valid() ? digest_.get() : Hash(bytes_));
}

} // namespace kvx
