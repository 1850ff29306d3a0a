#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <vector>

using kvx::Random;

// A batch is the same stream as single draws, so a seeded test sees the same numbers
// whichever way a caller draws them; an empty range gives its lower end.
TEST(Random, BatchDrawsMatchSingleDraws) {
    struct Case { int min, maxExclusive; };
    const Case cases[] = {{0, 4096}, {-8, 8}, {0, 1}, {5, 5}, {7, 3}, {-2147483647, 2147483647}};
    for (const Case& c : cases) {
        Random::InitState(99);
        std::vector<int> single(300);
        for (int& n : single) n = Random::Range(c.min, c.maxExclusive);
        Random::InitState(99);
        std::vector<int> batch(300);
        Random::Ranges(c.min, c.maxExclusive, batch);
        EXPECT_EQ(batch, single) << c.min << ".." << c.maxExclusive;
        // The stream goes on where the batch stopped.
        const int next = Random::Range(0, 1000);
        Random::InitState(99);
        for (int i = 0; i < 300; ++i) Random::Range(c.min, c.maxExclusive);
        EXPECT_EQ(Random::Range(0, 1000), next);
    }
}
