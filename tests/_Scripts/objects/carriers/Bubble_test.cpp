// Bubbles: popping releases the inner object (also one whose picture cannot show) and
// takes the bubble's placement with it; an empty bubble releases nothing; a shrunk hero
// bounces off and the bubble stays.
#include <gtest/gtest.h>

#include "CarrierTestSupport.h"
#include "_Scripts/objects/carriers/Bubble.h"
#include "_Scripts/objects/carriers/Helmet.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace kvx;
using namespace carriertest;

// Places bubbles through the level text instead of generating them, so that the level data can be
// checked too: the placement is gone after a pop and still there after a bounce. Each touch goes
// straight to the bubble's collision call, and the frames that follow let the release, the removal
// or the squash recovery play out.
constexpr int kSpring = 14;  // has a play template but may not go inside things

class BubbleTest : public CarrierTest {};

TEST_F(BubbleTest, PoppingReleasesTheInnerObjectAndTakesThePlacementAlong) {
    const struct {
        const char* name;
        int inner;  // -1 none
        bool picture, released;
    } cases[] = {
        {"a helmet inside: shown and released", kHelmet, true, true},
        {"a spring inside: not shown, still released", kSpring, false, true},
        {"empty: releases nothing", -1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string level = "place 12 4 58\n";
        if (c.inner >= 0) level += "inner 12 4 " + std::to_string(c.inner) + "\n";
        // Opened afresh for each row, because a pop removes the placement that the next row needs.
        ASSERT_TRUE(OpenField(level));
        ParkHero(Cell(6, 1));
        Bubble* b = Device<Bubble>(12, 4);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->item->enabled(), c.picture);
        // Counts the bubble but not yet the crate. After a pop the bubble's loss and the crate's
        // arrival cancel out, so N objects become N - 1 + 1 = N for an empty bubble and N + 1 when
        // something was released.
        const int before = static_cast<int>(All<PlayObject>().size());
        play->TakeSounds();
        PlayObject* crate = Make(kCrate, 20, 1);
        Touch(*b, crate->gameObject());
        EXPECT_TRUE(b->popped);
        EXPECT_EQ(Count(play->TakeSounds(), Bubble::kPopSound), 1);
        EXPECT_EQ(pm().levelData->Placement(12, 4), nullptr) << "the popped bubble does not come back";
        Frames(2);
        int springs = 0, helmets = 0;
        for (PlayObject* po : All<PlayObject>()) {
            springs += po->itemType == kSpring;
            helmets += po->itemType == kHelmet;
        }
        // The field holds no spring or helmet of its own, so a sum of 1 can only be the released
        // object.
        EXPECT_EQ(springs + helmets, c.released ? 1 : 0);
        EXPECT_EQ(static_cast<int>(All<PlayObject>().size()), before + (c.released ? 1 : 0)) << "bubble gone, crate and release there";
    }
}

TEST_F(BubbleTest, AShrunkHeroBouncesOffAndTheBubbleStays) {
    ASSERT_TRUE(OpenField("place 12 4 58\n"));
    ParkHero(Cell(11, 4));
    Hero().transform().SetLocalScale({0.5f, 0.5f, 1});
    Bubble* b = Device<Bubble>(12, 4);
    ASSERT_NE(b, nullptr);
    Hero().rb->SetVelocity({0, 0});
    Touch(*b, Hero().gameObject());
    EXPECT_FALSE(b->popped);
    EXPECT_NEAR(Hero().rb->velocity().magnitude(), 8, 1e-3f);
    EXPECT_GT(b->transform().localScale().x, 1.1f);
    Frames(30);
    // The squash must have worn off completely within the half second, back to exactly one.
    EXPECT_FLOAT_EQ(b->transform().localScale().x, 1);
    EXPECT_NE(pm().levelData->Placement(12, 4), nullptr);
}

} // namespace
