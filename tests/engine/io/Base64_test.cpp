#include "engine/io/Base64.h"

#include <gtest/gtest.h>

#include <string>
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
