/*
 * Exercises a pool that keeps the storage of large vectors for reuse: Give hands a buffer in, Take
 * hands one out by wanted capacity, and Filled builds a vector of equal elements. The kept buffers
 * are static and outlive a test, so each test first drains the pool of Cell buffers. A result of
 * capacity 0 means that nothing fitted.
 */
#include "_Scripts/data/BufferPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

// Its own element type, so no other test's buffers are in this pool.
struct Cell {
    int value = 0;
};
using Pool = BufferPool<Cell>;
constexpr std::size_t kBig = Pool::kMinBytes / sizeof(Cell);

// The three elements let the test see that a buffer given back full is handed out empty.
std::vector<Cell> Buffer(std::size_t capacity) {
    std::vector<Cell> v;
    v.reserve(capacity);
    v.resize(3);
    return v;
}

TEST(BufferPool, HandsBackTheSmallestKeptBufferThatFits) {
    while (Pool::Take(kBig).capacity() > 0) {}  // start empty
    Pool::Give(Buffer(kBig * 4));
    Pool::Give(Buffer(kBig * 2));
    Pool::Give(Buffer(kBig / 2));  // too small to keep

    std::vector<Cell> a = Pool::Take(kBig);
    EXPECT_GE(a.capacity(), kBig * 2);
    EXPECT_LT(a.capacity(), kBig * 4) << "the smaller of the two that fit";
    EXPECT_TRUE(a.empty()) << "handed out empty";
    EXPECT_EQ(Pool::Take(kBig * 8).capacity(), 0u) << "none fits";
    // The kBig * 2 buffer is still held by a, so this request can only be met by the kBig * 4 one.
    EXPECT_GE(Pool::Take(kBig * 3).capacity(), kBig * 4);
    EXPECT_EQ(Pool::Take(kBig).capacity(), 0u) << "each buffer is handed out once";
    EXPECT_EQ(Pool::Take(1).capacity(), 0u) << "small requests get none";

    const std::vector<Cell> filled = Pool::Filled(5, Cell{7});
    ASSERT_EQ(filled.size(), 5u);
    EXPECT_EQ(filled[4].value, 7);
}

TEST(BufferPool, KeepsOnlyTheLargestFewAndDestroysWhatTheyHeld) {
    while (Pool::Take(kBig).capacity() > 0) {}
    // Sizes run from kBig to kBig * (kKept + 2), two more than fit, so kBig and kBig * 2 must go
    // and kBig * 3 is the smallest left.
    for (std::size_t i = 1; i <= Pool::kKept + 2; ++i) Pool::Give(Buffer(kBig * i));
    std::size_t kept = 0, smallest = SIZE_MAX;
    for (std::vector<Cell> v; (v = Pool::Take(kBig)).capacity() > 0; ++kept) smallest = std::min(smallest, v.capacity());
    EXPECT_EQ(kept, Pool::kKept);
    EXPECT_GE(smallest, kBig * 3) << "the two smallest were let go";

    // Elements are destroyed when a buffer comes back, not when it is handed out again.
    auto alive = std::make_shared<int>(1);
    std::vector<std::shared_ptr<int>> owners;
    // Reserved up to the pool's minimum, since a buffer too small to keep would be freed and lower
    // the count anyway.
    owners.reserve(BufferPool<std::shared_ptr<int>>::kMinBytes / sizeof(std::shared_ptr<int>));
    owners.push_back(alive);
    BufferPool<std::shared_ptr<int>>::Give(std::move(owners));
    EXPECT_EQ(alive.use_count(), 1);
}

} // namespace
