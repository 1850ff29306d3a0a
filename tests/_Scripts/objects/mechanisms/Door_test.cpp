// Doors as play places them: the exit door ends the level on contact; a paired door takes
// the hero to its partner through the action key; lock doors take a key of their colour
// and stay open for the rest of the life, partner included.
#include <gtest/gtest.h>

#include <algorithm>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/mechanisms/Door.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/core/GameObject.h"
#include "tests/_Scripts/player/HeroTestSupport.h"

namespace {

using namespace kvx;
using herotest::HeroTest;

// Small text levels put the hero near a door, and the tests tap the action key and then check
// which cell he stands in. Doors exist as objects only around the view, so a distant partner is
// judged through the list of unlocked cells until the hero arrives there. The spans matter: a
// short run catches the door while it is opening, a longer one sees the hero come out. Lock doors
// need two taps, one to spend the key and one to go through.
constexpr const char* kFloorWithDoor = "place 9 1 110\n"
                                       "map 0 0\n"
                                       "..........................\n"
                                       "..@.......................\n"
                                       "##########################\n"
                                       "end\n";

TEST_F(HeroTest, WalkingIntoAPlacedExitDoorEndsTheLevel) {
    Session(320, 180, false);
    ASSERT_TRUE(Open(kFloorWithDoor));
    play->RunSeconds(0.3f);
    const auto doors = GameObject::FindObjectsOfType<Door>();
    ASSERT_EQ(doors.size(), 1u) << "the door streamed in with the view";
    EXPECT_EQ(doors[0]->position, Vector2Int(9, 1)) << "the cell it was placed on, not the one its picture covers";
    EXPECT_FALSE(pm().ended);
    // The hero starts at column 2 and the door is at column 9, so the key stays down for the whole
    // run to cover the distance.
    Hold(KeyCode::Right, 0.05f, 3.0f);
    play->RunSeconds(3.0f);
    EXPECT_TRUE(pm().ended) << "the hero walked into the door";
}

// The hero stands in the near door (4, 1); its partner is out of view at (60, 1).
std::string PairLevel(int nearItem, int farItem) {
    // One door line creates both halves and links them: first the near cell, then the far one,
    // then the item for each. Different items allow a plain door to lead to a locked one.
    return "door 4 1 60 1 " + std::to_string(nearItem) + " " + std::to_string(farItem) +
           "\n"
           "map 0 0\n"
           "......................................................................\n"
           "....@.................................................................\n"
           "######################################################################\n"
           "end\n";
}

class DoorTest : public HeroTest {
protected:
    Door* DoorAt(Vector2Int cell) {
        // Doors already marked as destroyed are skipped, so a door that went with the old view is
        // not mistaken for a present one.
        for (Door* d : GameObject::FindObjectsOfType<Door>())
            if (d->position == cell && !d->gameObject().destroyed()) return d;
        return nullptr;
    }
    bool Unlocked(Vector2Int c) {
        // Unlocked cells are kept as text, so (60, 1) is looked up as "60,1".
        const std::string key = std::to_string(c.x) + "," + std::to_string(c.y);
        return std::find(pm().unlocked.begin(), pm().unlocked.end(), key) != pm().unlocked.end();
    }
    // A tap of 0.03 s, short enough to act as one press; after delays its start.
    void PressAction(float after = 0) { Hold(static_cast<KeyCode>(PlayMode::C_Action_1), after, 0.03f); }
    Vector2Int HeroCell() { return pm().GetPlayerGrid(); }
};

TEST_F(DoorTest, APairedDoorTakesTheHeroToItsPartnerAndHoldsItMeanwhile) {
    Session(320, 180, false);
    ASSERT_TRUE(Open(PairLevel(112, 112)));
    play->RunSeconds(0.5f);
    ASSERT_NE(DoorAt({4, 1}), nullptr);
    EXPECT_EQ(DoorAt({4, 1})->exitPos, Vector2Int(60, 1));
    EXPECT_EQ(DoorAt({60, 1}), nullptr) << "the partner is out of view";
    EXPECT_EQ(pm().currentAction, 3) << "the action key offers the door";

    PressAction();
    // At 0.2 s the door is still opening, which is the state the next checks and the pause need.
    play->RunSeconds(0.2f);
    EXPECT_TRUE(hero()->enterDoor);
    EXPECT_EQ(HeroCell(), Vector2Int(4, 1)) << "held at the door while it opens";
    EXPECT_TRUE(Unlocked({60, 1})) << "the partner opens with it";

    // Paused, the door stands still and so does the hero.
    GameVar::Pause();
    ASSERT_TRUE(GameVar::paused);
    // The remaining time is noted during the pause. It must be the same a full second later,
    // although that would have been enough to finish the passage.
    const float left = DoorAt({4, 1})->openTime;
    play->RunSeconds(1.0f);
    EXPECT_FLOAT_EQ(DoorAt({4, 1})->openTime, left);
    GameVar::UnPause();

    play->RunSeconds(0.5f);
    EXPECT_EQ(HeroCell(), Vector2Int(60, 1)) << "out at the partner door";
    EXPECT_FALSE(hero()->enterDoor);
    // Without this delay, the door he has just come out of could take him in again at once.
    EXPECT_GT(hero()->enterDelay, 0) << "not straight back in";
    Door* partner = DoorAt({60, 1});
    ASSERT_NE(partner, nullptr) << "the view was made again around the hero";
    ASSERT_TRUE(partner->sa);
    EXPECT_EQ(partner->sa->animationString, "43210") << "the door closes behind the hero";
    EXPECT_EQ(DoorAt({4, 1}), nullptr);

    // And back again, once the delay is over.
    play->RunSeconds(1.0f);
    ASSERT_EQ(pm().currentAction, 3);
    PressAction();
    play->RunSeconds(1.0f);
    EXPECT_EQ(HeroCell(), Vector2Int(4, 1));
}

TEST_F(DoorTest, LockDoorsOpenOnlyWithTheirKeyAndStayOpenWithTheirPartner) {
    struct Case {
        const char* name;
        int nearItem, farItem;
        int silver, gold;
        int offered;     // the action code at the near door
        bool goesThrough;
    } cases[] = {
        {"silver lock, silver key", 113, 113, 1, 0, 2, true},
        {"silver lock, no key", 113, 113, 0, 0, 0, false},
        {"silver lock, only a gold key", 113, 113, 0, 1, 0, false},
        {"gold lock, gold key", 114, 114, 0, 1, 1, true},
        {"gold lock, only a silver key", 114, 114, 1, 0, 0, false},
        {"plain door to a silver lock, no key", 112, 113, 0, 0, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts its own session, so keys and unlocked cells from the case before do not
        // carry over.
        Session(320, 180, false);
        ASSERT_TRUE(Open(PairLevel(c.nearItem, c.farItem)));
        // The keys are handed out after the level opens but before it runs, so the first offer
        // already takes them into account.
        pm().silverKeys = c.silver;
        pm().goldKeys = c.gold;
        play->RunSeconds(0.5f);
        EXPECT_EQ(pm().currentAction, c.offered);
        // Code 1 stands for a gold lock that can be opened, 2 for a silver one, 3 for an open door
        // and 0 for no offer. Only 1 and 2 use up a key.
        const bool keyed = c.offered == 1 || c.offered == 2;
        PressAction();
        play->RunSeconds(0.2f);
        if (keyed) {
            EXPECT_EQ(pm().silverKeys + pm().goldKeys, 0) << "the key is spent";
            EXPECT_TRUE(Unlocked({4, 1}) && Unlocked({60, 1})) << "both halves unlocked";
            EXPECT_FALSE(DoorAt({4, 1})->po->locked);
            EXPECT_EQ(pm().currentAction, 3) << "the open door is offered next";
            // The first tap only unlocked the door; this second one sends the hero through.
            PressAction();
        }
        play->RunSeconds(1.0f);
        EXPECT_EQ(HeroCell(), c.goesThrough ? Vector2Int(60, 1) : Vector2Int(4, 1));
        // The tap without the right key must change nothing: the door stays locked and the hero
        // stays in his cell.
        if (!c.goesThrough) {
            EXPECT_TRUE(DoorAt({4, 1})->po->locked);
            EXPECT_FALSE(hero()->enterDoor);
            continue;
        }
        Door* partner = DoorAt({60, 1});
        ASSERT_NE(partner, nullptr);
        // The partner is created only when the hero arrives, so it has to take its open state from
        // the unlocked cells. In the last case this holds although its item is a lock and no key
        // was spent.
        EXPECT_FALSE(partner->Locked()) << "made again unlocked";
    }
}

TEST_F(DoorTest, AHalfWithoutItsLinkIsNeverOffered) {
    Session(320, 180, false);
    // Here the door comes from a plain place line, not a door line, so it gets no partner and its
    // exitPos stays at (-1, -1).
    ASSERT_TRUE(Open("place 4 1 112\n"
                     "map 0 0\n"
                     "..........\n"
                     "....@.....\n"
                     "##########\n"
                     "end\n"));
    play->RunSeconds(0.5f);
    ASSERT_NE(DoorAt({4, 1}), nullptr);
    EXPECT_EQ(DoorAt({4, 1})->exitPos, Vector2Int(-1, -1));
    // The hero stands right at the door, so the missing offer comes from the missing link and not
    // from distance.
    EXPECT_EQ(pm().currentAction, 0);
}

} // namespace
