// The enemy framework: creation, the frame and step drivers, pause, bosses, owned objects.
#include <gtest/gtest.h>

#include "EnemyTestSupport.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;

TEST_F(EnemyTest, ArenaOpensWithItsEnemiesAndOneBoss) {
    ASSERT_TRUE(OpenWithEnemies(scenes::EnemyArenaFixture(), false, 1280, 720));
    play->RunSeconds(0.5f);
    EXPECT_EQ(All<TestBoss>().size(), 1u);
    EXPECT_EQ(All<TestWalker>().size(), 5u);  // four walkers and the boss
}

} // namespace
