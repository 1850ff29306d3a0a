// Ladders opened from the action button, and the after-images of fast movers.
#include <gtest/gtest.h>

#include "PowersTestSupport.h"
#include "_Scripts/player/Ladder.h"
#include "_Scripts/player/SpeedEffect.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace {

using namespace kvx;
using powerstest::PowersTest;

// Runs ladders and after-images in a live session and checks their state after a counted number of
// frames. MakeLadder builds a ladder from nothing but its two child chunks, which Open hides and
// the deadline shows again. The tests hand ladders to the hero through AddLadder and trigger them
// with PerformAction, so no trigger contact is needed. The after-image test sets SpeedEffect's
// flag by hand and counts the SpeedShadow objects that appear.
Ladder* MakeLadder() {
    GameObject* o = GameObject::Create("Ladder");
    auto* l = o->AddComponent<Ladder>();
    l->topChunk = GameObject::Create("Top", &o->transform());
    l->bottomChunk = GameObject::Create("Bottom", &o->transform());
    return l;
}

TEST_F(PowersTest, ALadderOpensForHalfASecondAndASecondOpenKeepsTheDeadline) {
    Hero();
    Ladder* l = MakeLadder();
    l->Open();
    EXPECT_TRUE(l->open);
    EXPECT_FALSE(l->topChunk->activeSelf());
    EXPECT_FALSE(l->bottomChunk->activeSelf());
    play->RunSeconds(0.3f);
    l->Open();
    // 0.3 + 0.25 = 0.55 s after the first Open, just past its half second. Had the second Open
    // restarted the timer, the ladder would stay open until 0.8 s.
    play->RunSeconds(0.25f);
    EXPECT_FALSE(l->open) << "closed at the first deadline";
    EXPECT_TRUE(l->topChunk->activeSelf());
    EXPECT_TRUE(l->bottomChunk->activeSelf());
}

TEST_F(PowersTest, OnePressOpensEveryLadderTheHeroStandsIn) {
    PlayerController& h = Hero();
    Ladder* a = MakeLadder();
    Ladder* b = MakeLadder();
    h.AddLadder(*a);
    h.AddLadder(*b);
    h.AddLadder(*a);
    EXPECT_EQ(h.ladders.size(), 2u);
    EXPECT_EQ(pm().ChooseAction(), 10);
    h.PerformAction(10);
    EXPECT_TRUE(a->open);
    EXPECT_TRUE(b->open);
    EXPECT_FALSE(h.HasLadders()) << "empty until the stay callbacks add them again";

    Ladder* gone = MakeLadder();
    h.AddLadder(*gone);
    Destroy(&gone->gameObject());
    // The frame lets the destruction take effect, while the hero's list was filled before it.
    play->RunFrames(1);
    EXPECT_FALSE(h.HasLadders()) << "a ladder that left play is not offered";
    h.PerformAction(10);  // and opening it reads nothing
}

TEST_F(PowersTest, AfterImagesComeEverySeventhFrameAndFadeInAQuarterSecond) {
    Hero();
    GameObject* mover = GameObject::Create("Mover");
    auto* r = mover->AddComponent<SpriteRenderer>();
    auto tex = Texture::Create(2, 2);
    r->SetSprite(Sprite::Create(tex, {0.5f, 0.5f}, 2));
    r->SetFlipX(true);
    auto* fx = mover->AddComponent<SpeedEffect>();
    fx->renderers.emplace_back(r);
    fx->shadowTemplate = hero()->speedEffect->shadowTemplate;
    fx->speeding = true;
    auto count = [] { return GameObject::FindObjectsOfType<SpeedShadow>().size(); };
    play->RunFrames(6);
    EXPECT_EQ(count(), 0u) << "six frames of 1/60 only reach 0.1";
    // The seventh frame brings the timer to 7/60, about 0.117 s, the first value clearly above
    // 0.1.
    play->RunFrames(1);
    ASSERT_EQ(count(), 1u);
    const SpeedShadow* first = GameObject::FindObjectsOfType<SpeedShadow>().front();
    EXPECT_FLOAT_EQ(first->sr->color().a, 0.5f);
    EXPECT_TRUE(first->sr->flipX());
    play->RunFrames(7);
    EXPECT_EQ(count(), 2u);
    fx->speeding = false;
    play->RunFrames(3);
    const float kept = fx->speedTime;
    play->RunSeconds(0.3f);
    EXPECT_EQ(count(), 0u) << "each fades out in a quarter of a second";
    EXPECT_FLOAT_EQ(fx->speedTime, kept) << "kept while off";

    fx->speeding = true;
    play->RunFrames(7);
    EXPECT_EQ(count(), 1u);
    game().playing = false;
    // The image is at most a few frames old here, far from its quarter second, so fading cannot
    // explain its absence.
    play->RunFrames(2);
    EXPECT_EQ(count(), 0u) << "they vanish when play ends";
}

} // namespace
