#include "engine/io/Sha256.h"

#include <gtest/gtest.h>

#include <string>

TEST(Sha256, UpperCaseHexOfKnownDigests) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
        {"abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
        {std::string(1000000, 'a'), "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
    };
    for (const auto& [input, hex] : cases) {
        EXPECT_EQ(kvx::Sha256::HexUpper(input), hex);
        // Hashed on the caller's thread for the short inputs, on its own for the long one.
        EXPECT_EQ(kvx::Sha256::Pending(input).HexUpper(), hex);
    }
}

TEST(Sha256, PendingDigestsAtTheThreadThresholdMatchTheDirectOnes) {
    const std::size_t at = kvx::Sha256::Pending::kThreadBytes;
    for (const std::size_t size : {at - 1, at, at + 63}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 + (i >> 9));
        EXPECT_EQ(kvx::Sha256::Pending(bytes).HexUpper(), kvx::Sha256::HexUpper(bytes)) << size;
        // Given up without asking: waits for its thread before the bytes go.
        { kvx::Sha256::Pending dropped(bytes); }
    }
}
