// Warp pots: the hero must stand within a quarter unit of the pot's centre; a hero who
// arrives in the trigger locks the pot until stepping off; the whole warp into the other
// area (grown heroes come out grown, higher up); a warp to a cell without a pot is refused.
#include <gtest/gtest.h>

#include "CarrierTestSupport.h"
#include "_Scripts/objects/carriers/Pot.h"

namespace {

using namespace kvx;
using carriertest::CarrierTest;

// Pots on cell (10, 1) of both areas; the sub area's unless `partner` is false.
std::string Pots(bool partner) {
    // The line before "area sub" puts item 158 in the main area; what follows belongs to the sub
    // area, which needs its own Field and, if wanted, item 159 on the same cell.
    return std::string("place 10 1 158\narea sub\n") + carriertest::Field() + (partner ? "place 10 1 159\n" : "");
}

// The pot's trigger handlers are mostly called by hand with the hero's collider, so a test chooses
// the exact moment of a stay or an exit. Frames are run to pass the start delay and to let a warp
// play out.
class PotTest : public CarrierTest {
protected:
    // Looks the pot up by cell in the view now in play, so after a warp the same call finds the
    // partner pot.
    Pot* MainPot() { return Device<Pot>(10, 1); }
    Collider& HeroCollider() { return *Hero().GetComponent<Collider>(); }
    // The hero held centred `dx` off the pot, standing in its trigger.
    void StandOnPot(float dx) { ParkHero(Cell(10, 1) + Vector3(dx, 0.95f, 0)); }
};

TEST_F(PotTest, OnlyAHeroCentredOnThePotWarps) {
    // The limit of 0.25 is bracketed on both sides: 0.2 off the centre warps and 0.3 does not, to
    // the left as to the right.
    const struct {
        float dx;
        bool warps;
    } cases[] = {{0.3f, false}, {-0.3f, false}, {0.2f, true}, {-0.2f, true}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        ASSERT_TRUE(OpenField(Pots(true), "start 2 1\n"));
        Frames(40);  // past the pot's start delay
        Pot* pot = MainPot();
        ASSERT_NE(pot, nullptr);
        StandOnPot(c.dx);
        // No frame runs between placing the hero and this call, so the phase read next is the
        // outcome of this one stay.
        pot->OnTriggerStay(HeroCollider());
        EXPECT_EQ(pot->phase == PotPhase::Warping, c.warps);
    }
}

TEST_F(PotTest, AHeroArrivingInTheTriggerLocksThePotUntilSteppingOff) {
    ASSERT_TRUE(OpenField(Pots(true), "start 2 1\n"));
    Pot* pot = MainPot();
    ASSERT_NE(pot, nullptr);
    // The hero is put in the trigger straight after opening, before the start delay has run out.
    // That is what makes the pot take the hero for one who arrived in it.
    StandOnPot(0);
    pot->OnTriggerStay(HeroCollider());
    EXPECT_TRUE(pot->locked);
    // The same 40 frames get past the start delay in the other tests, so from here the lock alone
    // holds the pot at Waiting.
    Frames(40);
    pot->OnTriggerStay(HeroCollider());
    EXPECT_EQ(pot->phase, PotPhase::Waiting) << "still the same stay: locked";
    // The hero has not moved, so the centring rule is still met and the exit call is the one thing
    // that changes the next stay's result.
    pot->OnTriggerExit(HeroCollider());
    pot->OnTriggerStay(HeroCollider());
    EXPECT_EQ(pot->phase, PotPhase::Warping);
}

TEST_F(PotTest, AWarpTakesTheHeroToTheSameCellOfTheOtherArea) {
    // A hero of scale 2 must come out half a unit higher than one of scale 1, and with the scale
    // it had before the warp.
    const struct {
        float scale;
        float rise;  // above the partner pot afterwards
    } cases[] = {{1, 1}, {2, 1.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        ASSERT_TRUE(OpenField(Pots(true), "start 2 1\n"));
        Frames(40);
        Pot* pot = MainPot();
        ASSERT_NE(pot, nullptr);
        // Copied by value because the view is made again during the warp. The partner stands on
        // the same cell, so this position also serves to check the arrival.
        const Vector3 potAt = pot->transform().position();
        StandOnPot(0);
        Hero().transform().SetLocalScale({c.scale, c.scale, 1});
        // Empties the record of sounds, so that the count after StartWarp holds nothing from
        // opening the level.
        play->TakeSounds();
        // Called directly, past the centring and lock rules. The checks up to the next Frames call
        // show what the start of a warp does at once, before time passes.
        ASSERT_TRUE(pot->StartWarp());
        EXPECT_EQ(Count(play->TakeSounds(), Pot::kWarpSound), 1);
        EXPECT_FLOAT_EQ(pm().blackValue, 1);
        EXPECT_TRUE(Hero().enterDoor);
        EXPECT_LE(Hero().transform().localScale().x, Pot::kWarpScale) << "a big hero fits the pot";
        EXPECT_EQ(Hero().rb->bodyType(), RigidBodyType::Kinematic);
        // The hero was held 0.95 above the cell, so being less than 0.8 above the pot after 15
        // frames shows real sinking while the main area is still in play.
        Frames(15);
        EXPECT_LT(Hero().transform().position().y, potAt.y + 0.8f) << "sinking into the pot";
        EXPECT_TRUE(pm().main);
        // 35 frames after the start the whole warp must be over: area changed, blackValue back to
        // 0, scale restored.
        Frames(20);
        EXPECT_FALSE(pm().main) << "the sub area is in play";
        EXPECT_FALSE(Hero().enterDoor);
        EXPECT_FLOAT_EQ(pm().blackValue, 0);
        EXPECT_FLOAT_EQ(Hero().transform().localScale().x, c.scale);
        EXPECT_NEAR(Hero().transform().position().y, potAt.y + c.rise, 0.05f);
        EXPECT_NEAR(Hero().transform().position().x, potAt.x, 0.05f);
        Frames(20);
        // The partner pot is a new object, made again with the view, and the hero arrived in it.
        Pot* partner = MainPot();
        ASSERT_NE(partner, nullptr);
        EXPECT_NE(partner, pot);
        EXPECT_EQ(partner->phase, PotPhase::Waiting);
        // These frames outlast a pot's start delay with the hero still standing in the partner, so
        // it is the lock that prevents an endless warp to and fro.
        Frames(60);
        EXPECT_FALSE(pm().main) << "no warp back before the hero steps off";
    }
}

TEST_F(PotTest, AWarpToACellWithoutAPotIsRefused) {
    ASSERT_TRUE(OpenField(Pots(false), "start 2 1\n"));
    Frames(40);
    Pot* pot = MainPot();
    ASSERT_NE(pot, nullptr);
    StandOnPot(0);
    // Cleared first, so a "no pot" line found later must come from this attempt.
    Log::Clear();
    // Goes through the trigger handler and not StartWarp, because the lock set after a refusal is
    // part of what is tested. The refusal must leave enterDoor and blackValue untouched, or the
    // hero would be stuck in a warp that never runs.
    pot->OnTriggerStay(HeroCollider());
    EXPECT_EQ(pot->phase, PotPhase::Waiting);
    EXPECT_TRUE(pot->locked) << "asks again only after the hero steps off";
    EXPECT_FALSE(Hero().enterDoor);
    EXPECT_FLOAT_EQ(pm().blackValue, 0);
    bool logged = false;
    for (const std::string& line : Log::Lines()) logged = logged || line.find("no pot") != std::string::npos;
    EXPECT_TRUE(logged);
    Frames(60);
    EXPECT_TRUE(pm().main);
}

TEST_F(PotTest, AHeroLandingCentredOnThePotWarpsWithoutAKey) {
    ASSERT_TRUE(OpenField(Pots(true), "start 2 1\n"));
    Frames(40);
    Pot* pot = MainPot();
    ASSERT_NE(pot, nullptr);
    const Vector3 above = pot->transform().position() + Vector3(0, 1.5f, 0);
    Hero().transform().SetPosition(above);
    // The body is moved along with the transform so that physics starts from the same point, and
    // zero velocity gives a straight fall that stays centred. The real trigger contact has to
    // start this warp, as no handler is called by hand.
    Hero().rb->SetPosition({above.x, above.y});
    Hero().rb->SetVelocity({0, 0});
    EXPECT_GT(FramesUntil([&] { return !pm().main; }, 120), 0);
}

TEST_F(PotTest, TheMusicStopsOnlyWhenTheOtherAreaPlaysAnother) {
    // Tune 5 is playing in each case. A music of -2 takes the background's tune, so 5 keeps
    // playing and 3 stops it; a set tune wins over the background, so 5 over 3 keeps and 4 over 5
    // stops.
    const struct {
        const char* name;
        int subMusic, backgroundMusic;
        bool keeps;
    } cases[] = {
        {"automatic, its background's tune is the one playing", -2, 5, true},
        {"automatic, its background plays another", -2, 3, false},
        {"the same tune set", 5, 3, true},
        {"another tune set", 4, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenField(Pots(true), "start 2 1\n"));
        Frames(40);
        Pot* pot = MainPot();
        ASSERT_NE(pot, nullptr);
        const auto bg = static_cast<std::size_t>(pm().subData->background);
        // The list may be shorter than the sub area's background index and the entry may be empty.
        // Both are filled in first, since writing musicNumber needs an existing entry.
        if (game().backgrounds.size() <= bg) game().backgrounds.resize(bg + 1);
        if (!game().backgrounds[bg]) game().backgrounds[bg].emplace();
        game().backgrounds[bg]->musicNumber = c.backgroundMusic;
        pm().subStatus->music = c.subMusic;
        game().musicNum = 5;
        StandOnPot(0);
        ASSERT_TRUE(pot->StartWarp());
        // Read directly after StartWarp, so a tune that must stop has to stop at the start of the
        // warp and not on arrival.
        EXPECT_EQ(game().musicNum == 5, c.keeps);
    }
}

} // namespace
