/*
 * Checks that logged lines keep their order, can be found by part of their text, and are gone
 * after Clear.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

TEST(Log, SinkKeepsLinesInOrderAndClears) {
    kvx::Log::Clear();
    kvx::Log::Info("first");
    kvx::Log::Error("Hash doesn't match");
    auto lines = kvx::Log::Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "first");
    EXPECT_TRUE(kvx::Log::Contains("Hash doesn't"));
    kvx::Log::Clear();
    EXPECT_TRUE(kvx::Log::Lines().empty());
}
