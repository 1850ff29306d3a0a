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
