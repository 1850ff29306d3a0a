#include "engine/io/Base64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using kvx::Base64;

TEST(Base64, EncodesTheStandardVectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},       {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xFF\xFE\x00?", 4), "//4APw=="},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64::Encode(plain), encoded);
        std::string out, error;
        ASSERT_TRUE(Base64::Decode(encoded, out, error)) << encoded << ": " << error;
        EXPECT_EQ(out, plain);
    }
}

TEST(Base64, EveryByteValueRoundTrips) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 256 * 3 + 1; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 7 + i / 256));
    std::vector<std::uint8_t> back;
    std::string error;
    ASSERT_TRUE(Base64::Decode(Base64::Encode(bytes), back, error));
    EXPECT_EQ(back, bytes);
}

// Text that ends exactly after a run of whole groups, with no terminator behind it (as
// in a mapped file): the decoder reads nothing past the end. Lengths around the
// eight-character stride, each followed in memory by a byte that is no digit.
TEST(Base64, DecodeStopsAtTheEndOfTheText) {
    for (std::size_t n = 0; n <= 30; ++n) {
        std::string plain;
        for (std::size_t i = 0; i < n; ++i) plain.push_back(static_cast<char>('a' + i));
        const std::string encoded = Base64::Encode(plain);
        const std::unique_ptr<char[]> buffer(new char[encoded.size() + 1]);
        std::copy(encoded.begin(), encoded.end(), buffer.get());
        buffer[encoded.size()] = '!';
        std::string out, error;
        ASSERT_TRUE(Base64::Decode(std::string_view(buffer.get(), encoded.size()), out, error)) << n << ": " << error;
        EXPECT_EQ(out, plain);
    }
}

TEST(Base64, DecodeSkipsSpaceTabCarriageReturnAndLineFeed) {
    std::string out, error;
    ASSERT_TRUE(Base64::Decode(" Zm9v\r\nYm\tFy\n", out, error));
    EXPECT_EQ(out, "foobar");
    ASSERT_TRUE(Base64::Decode("Zg=\n=\n", out, error));
    EXPECT_EQ(out, "f");
}

TEST(Base64, DecodeRefusesEverythingElseWithAnErrorText) {
    const char* cases[] = {
        "Zm9",       // length not a multiple of four
        "Zm9v!",     // character outside the alphabet
        "Zm9v\v",    // vertical tab is not skipped
        "Zg=",       // short padding
        "Zg===",     // too much padding
        "Z===",      // padding after one digit
        "Zm=v",      // digit after padding
        "Zg==Zg==",  // data after a padded group
        "Zm9v\xC3\xA9",
        "Zm9-",      // URL-safe alphabet is not the standard one
    };
    for (const char* text : cases) {
        std::string out, error;
        EXPECT_FALSE(Base64::Decode(text, out, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

namespace {
// Base64 one bit at a time: the reference for the block-wise encoder and decoder.
std::string ReferenceEncode(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t bit = 0; bit < bytes.size() * 8; bit += 6) {
        int v = 0;
        for (std::size_t b = bit; b < bit + 6; ++b)
            v = v << 1 | (b < bytes.size() * 8 ? (static_cast<unsigned char>(bytes[b / 8]) >> (7 - b % 8)) & 1 : 0);
        out.push_back(digits[v]);
    }
    while (out.size() % 4) out.push_back('=');
    return out;
}
} // namespace

// Long texts go through whole blocks at a time: every length, every byte value, and a
// character that breaks a block at every position relative to the blocks.
TEST(Base64, LongTextsMatchTheReferenceWhereverTheyBreak) {
    std::string plain;
    for (int i = 0; i < 300; ++i) plain.push_back(static_cast<char>((i * 131 + i / 7) & 0xFF));
    for (std::size_t n = 0; n <= plain.size(); ++n) {
        const std::string bytes = plain.substr(0, n), encoded = ReferenceEncode(bytes);
        ASSERT_EQ(Base64::Encode(bytes), encoded) << n;
        std::string out, error;
        ASSERT_TRUE(Base64::Decode(encoded, out, error)) << n << ": " << error;
        ASSERT_EQ(out, bytes) << n;
    }
    const std::string encoded = ReferenceEncode(plain);
    for (std::size_t at = 0; at < encoded.size(); ++at) {
        std::string out, error;
        std::string spaced = encoded;
        spaced.insert(at, at % 2 ? "\n" : " ");
        ASSERT_TRUE(Base64::Decode(spaced, out, error)) << at << ": " << error;
        ASSERT_EQ(out, plain) << at;
        for (const char bad : {'!', '=', '\x80', '\xFF', '\0', ',', '-', '.', ':', '@', '[', '`', '{', '\x7F'}) {
            if (bad == '=' && at + 2 >= encoded.size()) continue;  // padding that fits there
            std::string broken = encoded;
            broken[at] = bad;
            EXPECT_FALSE(Base64::Decode(broken, out, error)) << at << " " << int(bad);
        }
    }
    // Every byte value in the middle of a block: the 64 digits decode as one bit-wise
    // decoder would, the four white space characters are skipped, all else is refused.
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        const std::size_t digit = digits.find(c);
        std::string text = encoded, out, error;
        if (space) text.insert(39, 1, c);
        else text[39] = c;
        const bool ok = Base64::Decode(text, out, error);
        if (!space && digit == std::string::npos) {
            EXPECT_FALSE(ok) << byte;
            continue;
        }
        ASSERT_TRUE(ok) << byte;
        std::string expected = plain;
        // Character 39 holds the low six bits of byte 29.
        if (!space) expected[29] = static_cast<char>((static_cast<unsigned char>(plain[29]) & 0xC0) | digit);
        EXPECT_EQ(out, expected) << byte;
    }
}
