// The enemy framework: creation, the frame and step drivers, pause, bosses, owned objects.
#include <gtest/gtest.h>

#include <cmath>

#include "EnemyTestSupport.h"
#include "_Scripts/play/PlayRenderer.h"

namespace {

using namespace kvx;
using enemytest::EnemyPlacement;
using enemytest::EnemyTest;
using enemytest::kRoom;
using enemytest::RecordingBorders;

// Facing, hit points from the placement and the potion sizes, with the centre of mass.
TEST_F(EnemyTest, PlacedEnemiesTakeFacingHitPointsAndSizeFromThePlacement) {
    // The hero is left unparked at his map cell, because the walkers take their facing from him:
    // those to his right expect -1, the one at cell 1 expects 1.
    ASSERT_TRUE(OpenWithEnemies(kRoom, false));
    struct Case {
        int x, enemyHP;
        bool grown, shrunk;
        int health, direction;
        float scale;
    };
    // The hero stands at cell 2.
    const Case cases[] = {
        {6, 1, false, false, 1, -1, 1},
        {8, 4, false, false, 4, -1, 1},
        {10, 1, true, false, 1, -1, 2},
        {12, 2, false, true, 2, -1, 0.5f},
        {1, 1, false, false, 1, 1, 1},
        {14, -3, false, false, 1, -1, 1},  // a broken file never makes a living enemy at 0
    };
    std::vector<TestWalker*> made;
    for (const Case& c : cases) {
        // The placement has to be in the level data before the walker is generated at the same
        // cell, since its hit points and size flags are read from there.
        pm().levelData->SetPlacement(c.x, 3, EnemyPlacement(scenes::kTestWalkerItem, c.enemyHP, c.grown, c.shrunk));
        made.push_back(PlaceWalker(c.x, 3));
        ASSERT_NE(made.back(), nullptr);
    }
    play->RunFrames(1);
    for (std::size_t i = 0; i < made.size(); ++i) {
        const Case& c = cases[i];
        TestWalker& e = *made[i];
        SCOPED_TRACE(c.x);
        EXPECT_EQ(e.health, c.health);
        EXPECT_EQ(e.direction, c.direction);
        EXPECT_FLOAT_EQ(e.transform().localScale().x, c.scale);
        EXPECT_EQ(e.grown, c.grown);
        EXPECT_EQ(e.shrunk, c.shrunk);
        // The body's centre of mass follows the size while com itself stays unscaled: a grown
        // walker expects com.y * 2, a shrunk one com.y * 0.5.
        EXPECT_NEAR(e.rb->centerOfMass().y, e.com.y * c.scale, 1e-5f);
        EXPECT_EQ(e.activeDelay, 0);
    }
}

TEST_F(EnemyTest, SpawnedEnemiesWaitFiveStepsPlacedOnesStartAtOnce) {
    ASSERT_TRUE(OpenWithEnemies(kRoom));
    TestWalker* placed = PlaceWalker(6, 3);
    // Copied into a local, because the unique_ptr returned here is freed at the end of the
    // statement.
    Placement spawnPlacement = *EnemyPlacement(scenes::kTestWalkerItem);
    PlayObject* spawnedPo = pr().SpawnObject(placed->gameObject(), nullptr, spawnPlacement, 1);
    ASSERT_NE(spawnedPo, nullptr);
    auto* spawned = spawnedPo->GetComponent<TestWalker>();
    play->RunFrames(30);
    EXPECT_GT(placed->steps, 10);
    // Comparing with the placed walker, which ran through the same frames, keeps the check
    // independent of how many physics steps 30 frames hold.
    EXPECT_EQ(spawned->steps, placed->steps - Enemy::kSpawnDelaySteps);
    EXPECT_TRUE(spawnedPo->spawned);
    // Counting restarts from 0, so 150 frames would read 150 if the count were not held at 100.
    spawned->spawnTime = 0;
    play->RunFrames(150);
    EXPECT_EQ(spawned->spawnTime, 100) << "frames are counted up to 100 and held there";
}

TEST_F(EnemyTest, WhilePausedOnlyThePauseHookRuns) {
    ASSERT_TRUE(OpenWithEnemies(kRoom));
    TestWalker* e = PlaceWalker(6, 3);
    play->RunFrames(5);
    // Both timers are given running values before the pause, so a countdown that went on would
    // show up as a changed number.
    e->damageDelay = 0.5f;
    e->poisoned = true;
    e->poisonTime = 0.3f;
    const int steps = e->steps, frames = e->spawnTime;
    GameVar::paused = true;
    play->RunFrames(40);
    // The flag is shared by the whole game, so it is cleared before the checks and the later
    // frames run unpaused again.
    GameVar::paused = false;
    EXPECT_EQ(e->pauseFrames, 40);
    EXPECT_EQ(e->steps, steps);
    EXPECT_EQ(e->spawnTime, frames);
    EXPECT_FLOAT_EQ(e->damageDelay, 0.5f);
    EXPECT_FLOAT_EQ(e->poisonTime, 0.3f);
    EXPECT_EQ(e->health, 1);
    play->RunFrames(2);
    EXPECT_GT(e->steps, steps);
    EXPECT_EQ(e->pauseFrames, 40);
}

TEST_F(EnemyTest, AFrozenEnemyRunsNoStepLogicAndStaysFrozen) {
    ASSERT_TRUE(OpenWithEnemies(kRoom));
    TestWalker* e = PlaceWalker(6, 3);
    play->RunFrames(20);
    e->Freeze();
    const int steps = e->steps;
    play->RunSeconds(2);
    EXPECT_EQ(e->steps, steps);
    EXPECT_TRUE(e->frozen);
    EXPECT_EQ(e->rb->bodyType(), RigidBodyType::Kinematic);
    // Frozen pictures are indexed by facing: 0 for left (direction -1), 1 for right.
    EXPECT_EQ(e->sr->sprite(), e->frozenSprites[e->direction == -1 ? 0 : 1]);

    e->noFreeze = true;
    TestWalker* other = PlaceWalker(9, 3);
    // The flag must be set before Freeze is called; the call then leaves both the frozen state and
    // the dynamic body as they were.
    other->noFreeze = true;
    play->RunFrames(2);
    other->Freeze();
    EXPECT_FALSE(other->frozen);
    EXPECT_EQ(other->rb->bodyType(), RigidBodyType::Dynamic);
}

// One boss per session: the first registers with its bar, colour and music; a second one
// leaves before its first frame; the session's link to the boss is weak.
TEST_F(EnemyTest, OneBossAtATimeWithItsBarAndMusic) {
    ASSERT_TRUE(OpenWithEnemies(kRoom));
    RecordingBorders bars;
    // The session holds only a raw pointer to the bar, so the scene's own is kept here to be put
    // back at the end.
    IBorderControl* const sceneBars = pm().bc;
    pm().bc = &bars;
    // A known track number before the boss starts, so that prevMusic can be told from the 999 that
    // replaces it.
    game().musicNum = 2;
    PlayObject* first = pr().GenerateObject(scenes::kTestBossItem, 8, 3, 0);
    // Held by handle because this boss is destroyed during the next frame; a raw pointer would
    // dangle, while the handle then tests false.
    Handle<TestBoss> second = pr().GenerateObject(scenes::kTestBossItem, 12, 3, 0)->GetComponent<TestBoss>();
    play->RunFrames(1);
    EXPECT_FALSE(second) << "gone in the frame it would have started";
    play->RunFrames(1);
    auto* boss = first->GetComponent<TestBoss>();
    EXPECT_EQ(pm().boss.get(), boss);
    EXPECT_TRUE(bars.shown);
    ASSERT_FALSE(bars.bar.empty());
    EXPECT_EQ(bars.bar.back(), 3);
    EXPECT_EQ(bars.color, boss->bossColor);
    EXPECT_EQ(game().musicNum, 999);
    EXPECT_EQ(pm().prevMusic, 2);
    EXPECT_EQ(boss->GetBossName(), "TEST BOSS");

    // Out of view it is held where it is, doing nothing, until the view comes back.
    const Vector2 away = Cell(90, 20);
    // Cell 90 lies far beyond the room, which is 20 cells wide. Body and transform are moved
    // together so that they agree on the position.
    boss->rb->SetPosition(away);
    boss->transform().SetPosition({away.x, away.y, 0});
    play->RunFrames(15);  // past the start protection
    ASSERT_TRUE(boss->po->suspended);
    const int steps = boss->steps;
    // Sampled only once the boss is suspended, since it may still move during the frames before
    // that.
    const Vector2 held = At(*boss);
    play->RunSeconds(1);
    EXPECT_EQ(boss->steps, steps);
    EXPECT_LT(Vector2::Distance(At(*boss), held), 1e-3f);

    // Its object goes without the session being told: the next boss still registers.
    Destroy(&first->gameObject());
    play->RunFrames(1);
    EXPECT_EQ(pm().boss.get(), nullptr);
    PlayObject* third = pr().GenerateObject(scenes::kTestBossItem, 14, 3, 0);
    play->RunFrames(2);
    EXPECT_EQ(pm().boss.get(), third->GetComponent<TestBoss>());
    // The recorder is a local of this test, so the session must stop pointing at it before it goes
    // out of scope.
    pm().bc = sceneBars;
}

TEST_F(EnemyTest, ObjectsTheEnemyMadeLeaveWithIt) {
    ASSERT_TRUE(OpenWithEnemies(kRoom));
    TestWalker* e = PlaceWalker(6, 3);
    play->RunFrames(1);
    Placement shotPlacement = *EnemyPlacement(scenes::kTestWalkerItem);
    PlayObject* made = pr().SpawnObject(e->gameObject(), nullptr, shotPlacement, 1);
    GameObject* plain = GameObject::Create("Shot");
    game().AddToObjects(plain);
    Handle<GameObject> madeH = &made->gameObject(), plainH = plain;
    // Three kinds of entry: an object spawned through the play renderer, a plain one registered
    // with the game, and an empty handle that the clean-up has to skip.
    e->objects = {madeH, plainH, Handle<GameObject>()};
    play->RunFrames(2);
    e->po->ForcedUnRender();
    EXPECT_TRUE(e->objects.empty());
    // The list is emptied at once, but the objects are checked a frame later, when their
    // destruction has gone through; handles make that check possible.
    play->RunFrames(1);
    EXPECT_FALSE(madeH.get());
    EXPECT_FALSE(plainH.get());
}

TEST_F(EnemyTest, OptionsReadByIndexFallBackAndClamp) {
    ASSERT_TRUE(OpenWithEnemies(kRoom));
    auto placed = EnemyPlacement(scenes::kTestWalkerItem);
    placed->optionData = {3, std::nanf(""), 40};
    // The options are filled in before this line, because the move hands the placement to the
    // level data and leaves the local pointer null.
    pm().levelData->SetPlacement(6, 3, std::move(placed));
    TestWalker* e = PlaceWalker(6, 3);
    play->RunFrames(1);
    struct Case {
        int index;
        float expected;
    };
    // With fallback 2 and range 0 to 10: index 0 gives its own 3, the NaN at 1 gives 2, the 40 at
    // 2 is cut to 10, and the indices 3 and -1 outside the list give 2.
    const Case cases[] = {{0, 3}, {1, 2}, {2, 10}, {3, 2}, {-1, 2}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(e->Option(c.index, 2, 0, 10), c.expected) << c.index;
    // Without a placement even index 0, which gave 3 above, returns the fallback.
    e->po->placement = nullptr;
    EXPECT_FLOAT_EQ(e->Option(0, 2, 0, 10), 2);
}

} // namespace
