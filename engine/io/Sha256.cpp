#include "engine/io/Sha256.h"

#include <openssl/evp.h>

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

} // namespace kvx
