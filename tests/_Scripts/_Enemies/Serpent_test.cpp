// The serpent: its bounce table, the tail length from the placement's option, the tail that
// trails along its path, freezing passed down the tail, and the segments going inactive,
// hiding and leaving play with their head.
#include <gtest/gtest.h>

#include <cmath>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/ERiko.h"
#include "_Scripts/_Enemies/Follower.h"
#include "_Scripts/play/DamageDealer.h"
#include "_Scripts/play/Modifiers.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;

constexpr int kSerpent = 175;

// A closed room twenty cells wide on a one-row floor, nine rows high.
std::string Room(const std::string& places) { return enemytest::WalledRoom(20, 9, 1, true, places); }

class SerpentTest : public EnemyTest {
protected:
    ERiko* Head() {
        for (ERiko* r : All<ERiko>()) return r;
        return nullptr;
    }
};

TEST(SerpentBounce, TurnsDiagonallyAwayFromTheContactAndTowardTheHero) {
    struct Case {
        float dx, dy;
        bool heroLeft, heroBelow;
        Vector2 up;
    } cases[] = {
        {-0.3f, 0.3f, false, false, {1, -1}},   // upper left corner
        {0.3f, 0.3f, true, true, {-1, -1}},     // upper right
        {-0.3f, -0.3f, true, true, {1, 1}},     // lower left
        {0.3f, -0.3f, false, false, {-1, 1}},   // lower right
        {0, 0.4f, true, false, {-1, -1}},       // straight above: down, toward the hero
        {0.05f, -0.4f, false, true, {1, 1}},    // straight below: up, toward the hero
        {-0.4f, 0.1f, false, true, {1, -1}},    // on its left: right, toward the hero
        {0.4f, -0.05f, false, false, {-1, 1}},  // on its right: left, toward the hero
        {0.1f, -0.1f, true, true, {0, 0}},      // at the centre: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        const Vector2 up = ERiko::BounceDirection(c.dx, c.dy, c.heroLeft, c.heroBelow);
        EXPECT_EQ(up.x, c.up.x);
        EXPECT_EQ(up.y, c.up.y);
    }
}

// No option means the default five; the option's fraction is dropped, a negative one gives no
// tail and a huge one no more than the cap.
TEST_F(SerpentTest, TheTailLengthComesFromTheFirstOptionWithinItsRange) {
    struct Case {
        const char* option;
        int length;
    } cases[] = {{"", 5}, {" 0 0 0", 0}, {" 0 0 7.9", 7}, {" 0 0 -3", 0}, {" 0 0 100000", ERiko::kMaxLength}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        ASSERT_TRUE(OpenWithEnemies(Room(std::string("place 10 6 175") + c.option + "\n")));
        play->RunFrames(2);
        ERiko* head = Head();
        ASSERT_TRUE(head);
        EXPECT_EQ(head->length, c.length);
        EXPECT_EQ(head->tailChunks.size(), static_cast<std::size_t>(c.length));
        EXPECT_EQ(All<Follower>().size(), static_cast<std::size_t>(c.length));
    }
}

// It flies a 45-degree diagonal at its speed times its scale; the segments string out behind it
// along its path about a sample spacing apart, nearest first.
TEST_F(SerpentTest, TheTailTrailsAlongThePathOfTheHead) {
    ASSERT_TRUE(OpenWithEnemies(Room("place 10 6 175 0 0 4\n")));
    ParkHero({Cell(3, 1).x, Cell(3, 1).y, 0});
    play->RunFrames(2);
    Handle<ERiko> head = Head();
    ASSERT_TRUE(head);
    play->RunSeconds(0.6f);
    ASSERT_TRUE(head);
    const Vector2 v = head->rb->velocity();
    EXPECT_NEAR(std::abs(v.x), head->flySpeed / std::sqrt(2.0f), 0.05f);
    EXPECT_NEAR(std::abs(v.y), std::abs(v.x), 0.05f);
    Vector2 prev = At(*head);
    for (const Handle<Follower>& h : head->tailChunks) {
        ASSERT_TRUE(h);
        const float gap = (At(*h) - prev).magnitude();
        EXPECT_GT(gap, head->followDist * 0.25f);
        EXPECT_LT(gap, head->followDist * 1.6f);
        prev = At(*h);
    }
}

// Freezing the head switches its damage and colliders over at once; every segment freezes at
// its next step, harmless and solid, and stays where it is.
TEST_F(SerpentTest, FreezingTheHeadFreezesTheWholeTailAStepLater) {
    ASSERT_TRUE(OpenWithEnemies(Room("place 10 6 175 0 0 3\n")));
    play->RunFrames(2);
    Handle<ERiko> head = Head();
    ASSERT_TRUE(head);
    play->RunSeconds(0.5f);
    head->Freeze();
    EXPECT_TRUE(head->frozen);
    EXPECT_TRUE(head->dd->disabled);
    EXPECT_FALSE(head->activeCol->enabled());
    EXPECT_TRUE(head->frozenCol->enabled());
    for (const Handle<Follower>& h : head->tailChunks) EXPECT_FALSE(h->frozen) << "not in the same step";
    for (const Handle<Follower>& h : head->tailChunks) h->FixedUpdate();
    std::vector<Vector2> at;
    for (const Handle<Follower>& h : head->tailChunks) {
        EXPECT_TRUE(h->frozen);
        EXPECT_TRUE(h->GetComponent<DamageDealer>()->disabled);
        EXPECT_FALSE(h->activeCol->enabled());
        EXPECT_FALSE(h->activeCol->isTrigger());
        EXPECT_TRUE(h->frozenCol->enabled());
        EXPECT_EQ(h->GetComponent<SpriteRenderer>()->sprite(), h->frozenSprite);
        at.push_back(At(*h));
    }
    play->RunSeconds(0.5f);
    for (std::size_t i = 0; i < at.size(); ++i) EXPECT_NEAR((At(*head->tailChunks[i]) - at[i]).magnitude(), 0, 1e-3f);
}

// The segments are the head's: they go inactive with it and come back gathered at its
// position, the hide modifier's hook hides them all, and they leave play when the head does.
TEST_F(SerpentTest, TheSegmentsFollowTheHeadOutOfPlay) {
    ASSERT_TRUE(OpenWithEnemies(Room("place 10 6 175 0 0 4\n")));
    play->RunFrames(2);
    Handle<ERiko> head = Head();
    ASSERT_TRUE(head);
    std::vector<Handle<Follower>> tail = head->tailChunks;
    ASSERT_EQ(tail.size(), 4u);
    play->RunSeconds(0.5f);
    head->gameObject().SetActive(false);
    for (const Handle<Follower>& h : tail) EXPECT_FALSE(h->gameObject().activeSelf());
    head->gameObject().SetActive(true);
    for (const Handle<Follower>& h : tail) {
        EXPECT_TRUE(h->gameObject().activeSelf());
        EXPECT_NEAR((At(*h) - At(*head)).magnitude(), 0, 1e-4f);
    }
    for (const Vector3& point : head->posList) EXPECT_NEAR((Vector2(point.x, point.y) - At(*head)).magnitude(), 0, 1e-4f);
    head->MakeInvisible();
    for (const Handle<Follower>& h : tail) EXPECT_FALSE(h->GetComponent<SpriteRenderer>()->enabled());
    head->po->ForcedUnRender();
    play->RunFrames(2);
    for (const Handle<Follower>& h : tail) EXPECT_FALSE(h) << "gone with its head";
}

} // namespace
