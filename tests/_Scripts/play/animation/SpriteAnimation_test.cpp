/*
 * Checks SpriteAnimation, which plays frames named by the characters of a string, on a sprite
 * renderer or, in canvas mode, on a RawImage. Each sprite's number is its index in the list, so a
 * shown number tells which frame is up. Animate shows the first frame at once and physics steps
 * move it on, which is why the first run in a trace is one step shorter than the others. The
 * stored string and duration decide whether a repeated call goes on or restarts, so several tests
 * call StopAnimation between requests to forget them.
 */
#include "_Scripts/play/SpriteAnimation.h"

#include "engine/core/Transform.h"
#include "engine/ui/RawImage.h"
#include "tests/_Scripts/play/animation/AnimationTestSupport.h"

namespace {

using namespace animtest;

// The hero's hat renderers, as a frame animation that places the hat sees them.
class TestHatWearer final : public kvx::Component, public IHatWearer {
    KVX_COMPONENT(TestHatWearer)
public:
    kvx::Handle<kvx::SpriteRenderer> hat, hatS;
    kvx::SpriteRenderer* HatRenderer() const override { return hat.get(); }
    kvx::SpriteRenderer* SecondHatRenderer() const override { return hatS.get(); }
};

class SpriteAnimationTest : public AnimationScene {
protected:
    SpriteAnimationTest() {
        kvx::GameObject* o = kvx::GameObject::Create("animated");
        sr = o->AddComponent<kvx::SpriteRenderer>();
        sa = o->AddComponent<SpriteAnimation>();
        // Indexes 0 to 19: the digits and the letters a to j are valid here, and k is the first
        // one past the end.
        sa->sprites = NumberedList(20);
        sa->sr = sr;
    }
    kvx::SpriteRenderer* sr = nullptr;
    SpriteAnimation* sa = nullptr;
};

TEST_F(SpriteAnimationTest, FramesLastWholeStepsOfSinglePrecisionSums) {
    // Steps a frame stays up: the sums of 0.02 compared in float, not rounded.
    const std::pair<float, int> cases[] = {{0.02f, 1}, {0.03f, 2}, {0.05f, 3}, {0.1f, 6}, {0.25f, 13}};
    // A frame ends on the first step whose summed time reaches its duration: for 0.03, one step
    // gives 0.02 and is too short, two give 0.04, so it takes 2.
    for (auto [duration, steps] : cases) {
        sa->StopAnimation();
        sa->Animate("01", duration, -1);
        ASSERT_EQ(Shown(*sr), 0);
        int taken = 0;
        // The limit turns a frame that never changes into a failed check instead of an endless
        // loop.
        while (Shown(*sr) == 0 && taken < 100) {
            Step();
            ++taken;
        }
        EXPECT_EQ(taken, steps) << duration;
    }
}

TEST_F(SpriteAnimationTest, PassesEndOnTheLastFrameLoopForEverOrNeverStep) {
    sa->Animate("0123", 0.1f, 1);
    EXPECT_EQ(Shown(*sr), 0);
    // Frame 0 has five steps left after the call, 1 and 2 get six each, and the single pass then
    // rests on 3 for the other 13.
    EXPECT_EQ(Trace(*sr, 30), Runs({{0, 5}, {1, 6}, {2, 6}, {3, 13}}));
    EXPECT_EQ(sa->loops, 0);

    sa->Animate("0123", 0.1f, -1);  // another loop count, same string and duration: goes on
    EXPECT_EQ(sa->loops, 0);
    // A finished animation still holds its string, so the same request starts again only after a
    // stop.
    sa->StopAnimation();
    sa->Animate("0123", 0.1f, -1);
    EXPECT_EQ(Trace(*sr, 30), Runs({{0, 5}, {1, 6}, {2, 6}, {3, 6}, {0, 6}, {1, 1}}));

    sa->StopAnimation();
    sa->Animate("0123", 0.1f, 0);
    // With 0 loops the first frame is shown and never left.
    EXPECT_EQ(Trace(*sr, 10), Runs({{0, 10}}));

    // Letters name sprites 10 and up; two passes then rest on the last frame.
    sa->sprites = NumberedList(26);
    sa->Animate("ap", 0.02f, 2);
    EXPECT_EQ(Shown(*sr), 10);
    // a is sprite 10 and p is 25, hence the list of 26. The call shows 10, the steps finish pass
    // one on 25, play 10 and 25 again, and stay there.
    EXPECT_EQ(Trace(*sr, 5), (std::vector<int>{25, 10, 25, 25, 25}));
}

TEST_F(SpriteAnimationTest, SameStringGoesOnButAFlippedOneRestartsEveryCall) {
    sa->Animate("0123", 0.1f, -1);
    // The sixth step brings frame 1 and the seventh stays on it.
    Step(7);
    sa->Animate("0123", 0.1f, -1);
    EXPECT_EQ(Shown(*sr), 1);
    EXPECT_FALSE(sr->flipX());
    sa->Animate("0123", 0.05f, -1);  // another duration restarts
    EXPECT_EQ(Shown(*sr), 0);

    sa->Animate("R4567", 0.1f, -1);
    EXPECT_TRUE(sr->flipX());
    EXPECT_EQ(sa->animationString, "4567");
    Step(7);
    EXPECT_EQ(Shown(*sr), 5);
    // The R is cut off before the string is stored, so "R4567" never equals the stored "4567" and
    // each such call starts over.
    sa->Animate("R4567", 0.1f, -1);
    EXPECT_EQ(Shown(*sr), 4);
    EXPECT_EQ(sa->currentFrame, 0);

    sa->Animate("4567", 0.1f, -1);  // the stored string: goes on, still flipped
    EXPECT_TRUE(sr->flipX());
    sa->Animate("45", 0.1f, -1);
    EXPECT_FALSE(sr->flipX());
}

TEST_F(SpriteAnimationTest, BadFrameStringsAreRefusedAndTheRunningOneGoesOn) {
    sa->Animate("R01", 0.02f, -1);
    // A string is checked whole before anything changes: one bad character refuses it even between
    // good ones, as in "0x1", and the old string, flip and timing stay.
    for (const char* bad : {"", "R", "0x1", "0A", "q", "01 ", "k" /* sprite 20 of 20 */}) {
        kvx::Log::Clear();
        sa->Animate(bad, 0.5f, 1);
        EXPECT_TRUE(kvx::Log::Contains("refused")) << '"' << bad << '"';
        EXPECT_EQ(sa->animationString, "01") << bad;
        EXPECT_TRUE(sr->flipX()) << bad;
    }
    EXPECT_EQ(Trace(*sr, 3), (std::vector<int>{1, 0, 1}));

    kvx::Log::Clear();
    sa->SetSprite(20);
    sa->SetSprite(-1);
    EXPECT_TRUE(kvx::Log::Contains("sprite 20 refused"));
    EXPECT_TRUE(kvx::Log::Contains("sprite -1 refused"));
    EXPECT_EQ(Shown(*sr), 1);
}

TEST_F(SpriteAnimationTest, StopShowsTheFirstFrameOnceAndPauseHoldsTheFrame) {
    sa->Animate("345", 0.02f, -1);
    Step(2);
    EXPECT_EQ(Shown(*sr), 5);
    GameVar::paused = true;
    EXPECT_EQ(Trace(*sr, 3), Runs({{5, 3}}));
    GameVar::paused = false;
    // Time spent paused is not counted, so the first step afterwards moves on from 5 and wraps to
    // 3.
    EXPECT_EQ(Trace(*sr, 1), Runs({{3, 1}}));

    sa->StopAnimation();
    EXPECT_EQ(Shown(*sr), 3);
    EXPECT_TRUE(sa->animationString.empty());
    EXPECT_EQ(sa->loops, 0);
    sa->SetSprite(9);
    sa->StopAnimation();  // already stopped: nothing shown
    EXPECT_EQ(Shown(*sr), 9);
}

TEST_F(SpriteAnimationTest, StartsItselfWhenImmediate) {
    kvx::GameObject* o = kvx::GameObject::Create("auto");
    o->SetActive(false);
    auto* r = o->AddComponent<kvx::SpriteRenderer>();
    auto* a = o->AddComponent<SpriteAnimation>();
    a->sprites = NumberedList(20);
    a->sr = r;
    a->immediate = true;
    a->animationString = "R78";
    a->startDuration = 0.04f;
    a->startLoop = 1;
    o->SetActive(true);
    Step();  // starts and takes its first step
    EXPECT_TRUE(r->flipX());
    EXPECT_EQ(Shown(*r), 7);
    // At 0.04 s a frame lasts two steps. The starting step was the first of them, so the next one
    // shows 8, where the single pass ends.
    EXPECT_EQ(Trace(*r, 4), (std::vector<int>{8, 8, 8, 8}));
}

TEST_F(SpriteAnimationTest, CanvasModeRestartsOnEveryCallAndShowsTextures) {
    kvx::GameObject* o = kvx::GameObject::Create("icon");
    auto* raw = o->AddComponent<kvx::RawImage>();
    auto* a = o->AddComponent<SpriteAnimation>();
    a->sprites = NumberedList(20);
    a->canvasMode = true;
    // A RawImage holds a texture and no sprite, so Shown cannot read it; -1 again stands for none.
    const auto shown = [&] { return raw->texture() ? raw->texture()->GetPixel32(0, 0).r : -1; };

    a->Animate("0123", 0.02f, -1);
    EXPECT_EQ(shown(), 0);
    Step(2);
    EXPECT_EQ(shown(), 2);
    a->Animate("0123", 0.02f, -1);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(a->GetCurrentSprite(), 0);
    GameVar::paused = true;
    Step(3);
    EXPECT_EQ(shown(), 0);
    GameVar::paused = false;
    Step(1);
    EXPECT_EQ(shown(), 1);
    // "R" is no flip in canvas mode, so it names no sprite.
    a->Animate("R1", 0.02f, -1);
    EXPECT_TRUE(kvx::Log::Contains("refused"));
}

TEST_F(SpriteAnimationTest, FramesPlaceTheHeroHat) {
    kvx::GameObject* hero = kvx::GameObject::Create("hero");
    auto* wearer = hero->AddComponent<TestHatWearer>();
    kvx::GameObject* hatObj = kvx::GameObject::Create("hat", &hero->transform());
    wearer->hat = hatObj->AddComponent<kvx::SpriteRenderer>();
    // A child of the first hat, so it moves along with it and only the flip has to be checked on
    // both.
    wearer->hatS = kvx::GameObject::Create("hatS", &hatObj->transform())->AddComponent<kvx::SpriteRenderer>();
    sa->player = wearer;

    // Indexed by sprite number: 0 to 3 are the frames with a flipped hat, 4 to 7 repeat the same
    // heights unflipped.
    const float heights[] = {0.4f, 0.45f, 0.4f, 0.35f, 0.4f, 0.45f, 0.4f, 0.35f};
    for (int i = 0; i < 8; ++i) {
        sa->SetSprite(i);
        EXPECT_EQ(hatObj->transform().localPosition(), (kvx::Vector3{0, heights[i], -0.001f})) << i;
        EXPECT_EQ(wearer->hat->flipX(), i < 4) << i;
        EXPECT_EQ(wearer->hatS->flipX(), i < 4) << i;
        EXPECT_EQ(sa->GetCurrentSprite(), i);
    }
    // A sprite without a hat height still shows; the hat stays where it was.
    kvx::Log::Clear();
    sa->SetSprite(9);
    EXPECT_EQ(Shown(*sr), 9);
    // 0.35 is left from sprite 7, the last one placed by the loop.
    EXPECT_EQ(hatObj->transform().localPosition().y, 0.35f);
    EXPECT_TRUE(kvx::Log::Contains("no hat height"));
}

} // namespace
