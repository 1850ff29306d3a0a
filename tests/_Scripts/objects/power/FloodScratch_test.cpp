// Power floods own their working memory: a flood run while another one is part way through
// its walk leaves that walk's marks and stack alone, and floods one after the other reuse
// one scratch.
#include <gtest/gtest.h>

#include "PowerTestSupport.h"
#include "_Scripts/objects/power/FloodScratch.h"

namespace {

using namespace kvx;
using powertest::PowerTest;

class FloodScratchTest : public PowerTest {};

TEST_F(FloodScratchTest, AFloodInsideAFloodLeavesTheOuterWalkAlone) {
    ASSERT_TRUE(OpenLevel("map 0 0\n.wwww.w...\n##########\nend\n"));
    Frames(2);
    // The outer walk, part way: it marked two cells and has a frame on its stack.
    power::FloodLease outer;
    outer->done.Begin();
    outer->done.Mark(2, 1, 0);
    outer->done.Mark(6, 1, 1);
    outer->stack.push_back({2, 1, false, 0xF, 3});

    PlayMode::CellKeys keys;
    pm().PowerBlock({1, 1}, false, -1, keys);
    EXPECT_TRUE(Lit(1, 1) && Lit(2, 1) && Lit(4, 1)) << "the inner flood lights its whole network";
    EXPECT_FALSE(Lit(6, 1)) << "and nothing past the gap";
    pm().UnPowerBlock({1, 1}, -1, keys);
    EXPECT_FALSE(Lit(1, 1) || Lit(4, 1)) << "the inner reverse flood darkens it all";

    EXPECT_TRUE(outer->done.Done(2, 1, 0) && outer->done.Done(6, 1, 1)) << "the outer marks are untouched";
    EXPECT_FALSE(outer->done.Done(1, 1, 0)) << "the inner flood marked its own cells only";
    ASSERT_EQ(outer->stack.size(), 1u);
    EXPECT_EQ(outer->stack.back().next, 3) << "the outer stack is untouched";
}

TEST_F(FloodScratchTest, FloodsOneAfterTheOtherReuseOneScratch) {
    const power::FloodScratch* first = nullptr;
    {
        power::FloodLease a;
        first = &*a;
    }
    power::FloodLease b;
    EXPECT_EQ(&*b, first);
    power::FloodLease c;
    EXPECT_NE(&*c, first) << "a nested flood gets a scratch of its own";
}

} // namespace
