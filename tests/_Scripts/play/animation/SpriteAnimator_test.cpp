#include "_Scripts/play/SpriteAnimator.h"

#include "tests/_Scripts/play/animation/AnimationTestSupport.h"

namespace {

using namespace animtest;

class SpriteAnimatorTest : public AnimationScene {
protected:
    SpriteAnimatorTest() {
        kvx::GameObject* o = kvx::GameObject::Create("animated");
        sr = o->AddComponent<kvx::SpriteRenderer>();
        dsr = kvx::GameObject::Create("second", &o->transform())->AddComponent<kvx::SpriteRenderer>();
        an = o->AddComponent<SpriteAnimator>();
        an->sprites = NumberedList(10);
        an->sr = sr;
        an->dsr = dsr;
        an->AddAnimation("walk", {1, 2, 3});
        an->AddAnimation("jump", {7, 8});
        an->AddAnimation("idle", {0});
    }
    kvx::SpriteRenderer* sr = nullptr;
    kvx::SpriteRenderer* dsr = nullptr;
    SpriteAnimator* an = nullptr;
};

struct PassCase {
    int loop;
    std::vector<int> trace;  // shown after each step at one step per frame
    bool animatingAfter;
};

TEST_F(SpriteAnimatorTest, PassesAreCountedInTheRequest) {
    const PassCase cases[] = {
        {1, {2, 3, 3, 3, 3, 3, 3}, false},
        {0, {2, 3, 3, 3, 3, 3, 3}, false},  // 0 plays one pass like 1
        {2, {2, 3, 1, 2, 3, 3, 3}, false},
        {-1, {2, 3, 1, 2, 3, 1, 2}, true},
    };
    for (const PassCase& c : cases) {
        an->StopAnimation(0);
        an->PlayAnimation("walk", 0.02f, c.loop);
        EXPECT_EQ(Shown(*sr), 1) << c.loop;
        EXPECT_EQ(Trace(*sr, 7), c.trace) << c.loop;
        EXPECT_EQ(Shown(*dsr), c.trace.back()) << c.loop;
        EXPECT_EQ(an->animating, c.animatingAfter) << c.loop;
    }
    // Frames follow the physics step length in float sums: five steps of 0.02 stay below
    // 0.1, so a frame of 0.1 s stays up for six.
    an->PlayAnimation("jump", 0.1f, -1);
    EXPECT_EQ(Trace(*sr, 7), Runs({{7, 5}, {8, 2}}));
}

TEST_F(SpriteAnimatorTest, TheSameRequestGoesOnUntilItsPassCountChanged) {
    an->PlayAnimation("walk", 0.02f, 3);
    Step();
    an->PlayAnimation("walk", 0.02f, 3);
    EXPECT_EQ(Shown(*sr), 2);  // goes on
    an->PlayAnimation("walk", 0.02f, 3, true, false);
    EXPECT_EQ(Shown(*sr), 1);  // another flip is another request
    EXPECT_TRUE(sr->flipX());
    EXPECT_TRUE(dsr->flipX());
    Step(3);  // one pass over: 2 passes left
    an->PlayAnimation("walk", 0.02f, 3, true, false);
    EXPECT_EQ(an->currentFrame, 0);
    EXPECT_EQ(an->animation->loops, 3);

    // The three-argument form keeps the flip.
    an->PlayAnimation("jump", 0.02f, -1);
    EXPECT_TRUE(an->animation->flipX);
    EXPECT_TRUE(an->FlipX());
}

TEST_F(SpriteAnimatorTest, WaitingHoldsTheNewRequestBehindAFiniteOne) {
    an->PlayAnimation("walk", 0.02f, 1);
    an->PlayAnimation("jump", 0.02f, 1, true, true);
    EXPECT_TRUE(sr->flipX());  // the picture flips at once
    EXPECT_EQ(Shown(*sr), 1);  // the frames wait
    an->PlayAnimation("idle", 0.02f, 1, true, true);  // replaces the waiting one
    EXPECT_EQ(an->storedAnimation->animName, "idle");
    EXPECT_EQ(Trace(*sr, 4), (std::vector<int>{2, 3, 0, 0}));
    EXPECT_FALSE(an->animating);
    EXPECT_FALSE(an->storedAnimation);

    // Behind an endless one there is no waiting.
    an->PlayAnimation("walk", 0.02f, -1);
    an->PlayAnimation("jump", 0.02f, 1, false, true);
    EXPECT_EQ(Shown(*sr), 7);
    EXPECT_FALSE(an->storedAnimation);

    // A request without waiting drops the one held back.
    an->PlayAnimation("walk", 0.02f, 1, false, false);
    an->PlayAnimation("idle", 0.02f, 1, false, true);
    an->PlayAnimation("jump", 0.02f, 1, false, false);
    EXPECT_FALSE(an->storedAnimation);
    EXPECT_EQ(Trace(*sr, 3), (std::vector<int>{8, 8, 8}));
}

TEST_F(SpriteAnimatorTest, StopAndBadRequests) {
    an->PlayAnimation("walk", 0.02f, 3);
    an->PlayAnimation("idle", 0.02f, 1, false, true);
    an->PlayAnimation("missing", 0.02f, -1);  // not registered: ignored
    EXPECT_EQ(an->animation->animName, "walk");
    an->StopAnimation(-1);
    EXPECT_FALSE(an->animating);
    EXPECT_FALSE(an->animation);
    EXPECT_FALSE(an->storedAnimation);
    EXPECT_EQ(Trace(*sr, 2), (std::vector<int>{1, 1}));
    an->StopAnimation(5);
    EXPECT_EQ(Shown(*sr), 5);

    // An empty list is refused; a frame beyond the sprites is not shown.
    kvx::Log::Clear();
    an->AddAnimation("empty", {});
    EXPECT_FALSE(an->animations.count("empty"));
    EXPECT_TRUE(kvx::Log::Contains("\"empty\" refused"));
    an->AddAnimation("far", {4, 12});
    an->PlayAnimation("far", 0.02f, -1);
    Step();
    EXPECT_EQ(Shown(*sr), 4);
    EXPECT_TRUE(kvx::Log::Contains("sprite 12 refused"));

    // Replacing a list leaves the running animation on the one it started with.
    an->PlayAnimation("walk", 0.02f, -1);
    an->AddAnimation("walk", {9});
    EXPECT_EQ(Trace(*sr, 2), (std::vector<int>{2, 3}));
}

} // namespace
