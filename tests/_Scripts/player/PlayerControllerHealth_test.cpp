// The hero's hits, knock-back, invincibility, crushing and death.
#include <gtest/gtest.h>

#include "HeroTestSupport.h"

namespace {

using namespace kvx;
using herotest::HeroTest;

TEST_F(HeroTest, HitsAreTakenWithKnockBackAndRefusedWhileInvincible) {
    ASSERT_TRUE(OpenScenario("walk", false));
    PlayerController& h = *hero();
    EXPECT_FALSE(h.TakeDamage(pos() - Vector2(1, 0))) << "the spawn's second of invincibility";
    h.invinsible = 0;
    const int before = h.health;

    // From the left: pushed right at 5, one point less, two seconds invincible.
    EXPECT_TRUE(h.TakeDamage(pos() - Vector2(1, 0)));
    EXPECT_EQ(h.health, before - 1);
    EXPECT_NEAR(vel().x, 5.0f, 1e-4f);
    EXPECT_NEAR(vel().y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(h.invinsible, 2.0f);
    EXPECT_FLOAT_EQ(h.freeFall, 0.25f);
    EXPECT_FALSE(h.TakeDamage(pos() + Vector2(1, 0)));
    EXPECT_EQ(h.health, before - 1);
    EXPECT_NEAR(vel().x, 5.0f, 1e-4f);

    // Blinking runs the invincibility out in its two seconds.
    play->RunSeconds(1.9f);
    EXPECT_GT(h.invinsible, 0.0f);
    play->RunSeconds(0.2f);
    EXPECT_LE(h.invinsible, 0.0f);
    EXPECT_EQ(h.sr->color(), Color::white());

    // A hit from the hero's own position has no knock-back.
    h.Body()->SetVelocity({0, 0});
    EXPECT_TRUE(h.TakeDamage(pos()));
    EXPECT_NEAR(vel().x, 0.0f, 1e-4f);

    // The last point: dead, and still knocked back.
    h.invinsible = 0;
    h.health = 1;
    EXPECT_TRUE(h.TakeDamage(pos() + Vector2(0, 1)));
    EXPECT_TRUE(h.dead);
    EXPECT_NEAR(vel().y, -5.0f, 1e-4f);
}

TEST_F(HeroTest, AHarmfulBlockHurtsOnTouchOncePerInvincibility) {
    // Item 49 hurts from every side; the hero walks into it and keeps pushing.
    Session(320, 180, false);
    ASSERT_TRUE(Open("key X 0 49 0 0\n"
                     "map 0 0\n"
                     "..........................\n"
                     "..@.....X.................\n"
                     "##########################\n"
                     "end\n"));
    const int before = hero()->health;
    Hold(KeyCode::Right, 0.05f, 3.0f);
    play->TakeSounds();
    play->RunSeconds(1.3f);
    EXPECT_EQ(hero()->health, before - 1);
    EXPECT_EQ(CountSound(play->TakeSounds(), 0), 1);
    play->RunSeconds(1.6f);
    EXPECT_EQ(hero()->health, before - 1) << "the two seconds of invincibility";
}

TEST_F(HeroTest, ArmorPointsAreCappedAndDroppedWithTheArmor) {
    ASSERT_TRUE(OpenScenario("walk", false));
    PlayerController& h = *hero();
    h.maxHealth = 3;
    h.armorUpgrade = "Plus 3";
    h.AddHealth(10);
    EXPECT_EQ(h.health, 6);
    EXPECT_EQ(h.armorUpgrade, "Plus 3");
    h.health = 4;
    h.invinsible = 0;
    EXPECT_TRUE(h.TakeDamage(pos()));
    EXPECT_EQ(h.health, 3);
    EXPECT_EQ(h.armorUpgrade, "");
}

TEST_F(HeroTest, PoisonHitsEveryThreeSecondsAndWaitsOutInvincibility) {
    ASSERT_TRUE(OpenScenario("walk", false));
    PlayerController& h = *hero();
    h.health = h.maxHealth = 9;
    play->RunSeconds(1.1f);  // the spawn's invincibility is over
    h.poisoned = true;
    std::vector<float> hits;
    float t = 0;
    int last = h.health;
    play->RunSeconds(7.2f, [&] {
        t += scenes::PlayScenario::kFrame;
        if (h.health != last) hits.push_back(t);
        last = h.health;
    });
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[0], 1.0f, 0.05f);
    EXPECT_NEAR(hits[1] - hits[0], 3.0f, 0.05f);
    EXPECT_NEAR(hits[2] - hits[1], 3.0f, 0.05f);
}

TEST_F(HeroTest, FrozenHeroRefusesHitsThenThawsWithOneHit) {
    ASSERT_TRUE(OpenScenario("walk", false));
    PlayerController& h = *hero();
    h.invinsible = 0;
    const int before = h.health;
    h.Freeze();
    EXPECT_TRUE(h.frozen);
    EXPECT_TRUE(h.Body()->isKinematic());
    EXPECT_FALSE(h.TakeDamage(pos() - Vector2(1, 0)));
    play->RunSeconds(0.55f);
    EXPECT_FALSE(h.frozen);
    EXPECT_FALSE(h.Body()->isKinematic());
    EXPECT_EQ(h.health, before - 1);
    EXPECT_EQ(h.sr->color().g, 1.0f);

    // Under the cookie an ice blast does nothing.
    h.SetCookie();
    h.Freeze();
    EXPECT_FALSE(h.frozen);
    play->RunSeconds(10.1f);
    EXPECT_EQ(h.cookieTime, 0.0f);
    EXPECT_EQ(h.invinsible, 0.0f) << "the cookie's invincibility ends with it";
}

TEST_F(HeroTest, CrushedHeroShrinksWhileTheWorldStopsThenDiesAndComesBack) {
    ASSERT_TRUE(OpenScenario("crusher"));
    const Vector2 start = pos();
    GameObject* first = &hero()->gameObject();
    float crushedAt = -1, deadAt = -1, t = 0;
    bool pausedWhileSquashed = true;
    play->RunSeconds(2.0f, [&] {
        t += scenes::PlayScenario::kFrame;
        PlayerController* h = hero();
        if (!h) return;
        if (crushedAt < 0 && h->crushVector.sqrMagnitude() > 0) crushedAt = t;
        if (crushedAt >= 0 && !h->dead && !GameVar::paused) pausedWhileSquashed = false;
        if (deadAt < 0 && h->dead) deadAt = t;
    });
    ASSERT_GT(crushedAt, 0.0f);
    ASSERT_GT(deadAt, 0.0f);
    // About 0.1 s of shrinking at 8 per second, then half a second squashed.
    EXPECT_NEAR(deadAt - crushedAt, 0.6f, 0.05f);
    EXPECT_TRUE(pausedWhileSquashed);
    EXPECT_FALSE(GameVar::paused) << "the death clears the crush's pause flag";
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // One second after the death a new hero stands at the start.
    play->RunSeconds(deadAt + 1.2f - 2.0f);
    ASSERT_TRUE(hero());
    EXPECT_NE(&hero()->gameObject(), first);
    EXPECT_FALSE(hero()->dead);
    EXPECT_NEAR(pos().x, start.x, 0.05f);
    EXPECT_EQ(hero()->transform().localScale().x, 1.0f);
}

TEST_F(HeroTest, OnlyAHeroOfTwiceTheSizeSmashesStoneFromBelow) {
    for (const float scale : {2.0f, 1.0f}) {
        SCOPED_TRACE(scale);
        Session(320, 180, false);
        ASSERT_TRUE(Open("map 0 0\n"
                         "..........\n"
                         "...BBBBB..\n"
                         "..........\n"
                         "..........\n"
                         "..........\n"
                         ".....@....\n"
                         "##########\n"
                         "end\n"));
        PlayerController& h = *hero();
        h.transform().SetLocalScale({scale, scale, 1});
        h.transform().SetPosition({5.5f, 1 + 0.46f * scale + 0.05f, 0});
        h.UpdateMass();
        play->RunSeconds(0.3f);
        play->TakeSounds();
        Hold(KeyCode::Space, 0.0f, 0.6f);
        play->RunSeconds(1.0f);
        // The cells at the contact points of the head (its two top corners) break.
        int smashed = 0;
        for (int x = 3; x <= 7; ++x) smashed += pm().levelData->Block(x, 5, 0) == -1;
        EXPECT_EQ(smashed > 0, scale == 2.0f);
        EXPECT_LE(smashed, 2);
        EXPECT_EQ(CountSound(play->TakeSounds(), 11), smashed);
        EXPECT_EQ(pm().levelData->Block(3, 5, 0), 2) << "blocks away from the head stay";
    }
}

TEST_F(HeroTest, GroundUnderTheFeetDoesNotCrush) {
    // Standing, walking and landing from a jump press the body onto the ground only.
    ASSERT_TRUE(OpenScenario("jump"));
    play->RunSeconds(2.0f);
    EXPECT_FALSE(hero()->dead);
    EXPECT_EQ(hero()->crushVector.sqrMagnitude(), 0.0f);
}

} // namespace
