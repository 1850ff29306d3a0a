// Pulleys weigh the bodies on their two loads, ropes turn their load at their set rates,
// and vines take only the object placed right below them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "MechanismTestSupport.h"
#include "_Scripts/objects/mechanisms/PulleyEnd.h"
#include "_Scripts/objects/mechanisms/Rope.h"
#include "_Scripts/objects/mechanisms/Vine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace {

using namespace kvx;
using mechtest::MechanismTest;

// Adds helpers that work in field coordinates. Crates and bodies take world positions, so the
// grid's origin has to be added to each cell-based position.
class RopeTest : public MechanismTest {
protected:
    // Read afresh at each call, because the tests open a new level for each case.
    Vector3 O() { return pm().GridOrigin(); }
    // Without gravity the crate stays where it is put until something takes it, so a catch does
    // not depend on how far it has fallen.
    GameObject* Weightless(Vector2 local) {
        GameObject* c = Crate({O().x + local.x, O().y + local.y});
        Body(c)->SetGravityScale(0);
        return c;
    }
    // Returns the first end on the asked side, which is enough with one pulley in the level. The
    // tests dereference the result directly, so the pulley must already be in play.
    PulleyEnd* End(bool left) {
        for (PulleyEnd* e : All<PulleyEnd>())
            if (e->isLeft == left) return e;
        return nullptr;
    }
};

// Wheels at cells 9 and 11 of row 8; loads hang 3 units below them.
TEST_F(RopeTest, APulleyMovesItsLoadsByTheCountOfBodiesOnThem) {
    struct Case {
        int left, right;
        float leftMove;  // over one second, units
        bool heroOnLeft = false;  // the hero, feet and body, stands on the left load too
    };
    // The left load moves by the right count less the left count: 1 against 2 gives 2 - 1 = 1 up,
    // and 1 against 0 gives 1 down. In the last case the hero balances one weight, so he counts
    // once even though both his feet and his body touch the load.
    for (const Case c : {Case{1, 0, -1}, Case{1, 1, 0}, Case{1, 2, 1}, Case{0, 0, 0}, Case{0, 1, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.left) + " vs " + std::to_string(c.right) + (c.heroOnLeft ? " and the hero" : ""));
        ASSERT_TRUE(OpenField("place 10 8 99\n"));
        // The wheels are at height 8.5, so a centre at 5.5 puts each load 3 below its wheel.
        GameObject* l = Crate({O().x + 9.5f, O().y + 5.5f});
        GameObject* r = Crate({O().x + 11.5f, O().y + 5.5f});
        // The ends must take the two loads before the small weights appear, since those are crates
        // of the same kind and are meant to be counted, not caught.
        play->RunFrames(3);
        ASSERT_EQ(End(true)->attachedObject.get(), l->GetComponent<PlayObject>());
        ASSERT_EQ(End(false)->attachedObject.get(), r->GetComponent<PlayObject>());
        // The caught length plus the other strand's, less 1: 3 + 3 - 1 = 5.
        EXPECT_NEAR(End(true)->maxLength, 5.0f, 0.02f);
        // Small weights side by side on each load: each counts one, whatever it weighs.
        for (int i = 0; i < c.left; ++i) Crate({O().x + 9.3f + 0.4f * i, O().y + 6.1f}, 0.35f);
        for (int i = 0; i < c.right; ++i) Crate({O().x + 11.3f + 0.4f * i, O().y + 6.1f}, 0.35f);
        if (c.heroOnLeft) Body(&pm().player->gameObject())->SetPosition({O().x + 9.5f, O().y + 6.5f});
        // Lets the weights and the hero settle, so that the second measured next shows steady
        // movement only.
        play->RunSeconds(0.3f);
        const float l0 = l->transform().position().y, r0 = r->transform().position().y;
        play->RunSeconds(1.0f);
        const float dl = l->transform().position().y - l0, dr = r->transform().position().y - r0;
        EXPECT_NEAR(dl, c.leftMove, 0.15f);
        EXPECT_NEAR(dr, -c.leftMove, 0.15f) << "the other load moves the opposite way";
    }
}

TEST_F(RopeTest, ALoneLoadWithABodyOnItSinksToTheEndOfItsTravelAndFallsOff) {
    ASSERT_TRUE(OpenField("place 10 8 99\n"));
    GameObject* l = Crate({O().x + 9.5f, O().y + 5.5f});
    play->RunFrames(3);
    ASSERT_NE(End(true)->attachedObject.get(), nullptr);
    EXPECT_NEAR(End(true)->maxLength, 5.5f, 0.02f) << "3 caught plus the other strand's 3.5, less 1";
    Crate({O().x + 9.5f, O().y + 6.3f}, 0.4f);
    play->TakeSounds();
    std::vector<int> sounds;
    // The strand starts at 3 and may reach 5.5, so at 1 unit a second the travel takes about 2.5
    // s. The load must still hang after 2 s and be gone by 3.5 s. Both ends then count as dropped,
    // including the one that had no load.
    play->RunSeconds(2.0f, [&] { for (int s : play->TakeSounds()) sounds.push_back(s); });
    EXPECT_FALSE(End(true)->dropped);
    play->RunSeconds(1.5f, [&] { for (int s : play->TakeSounds()) sounds.push_back(s); });
    EXPECT_TRUE(End(true)->dropped && End(false)->dropped);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), PulleyEnd::kDropSound), sounds.end());
    play->RunSeconds(1.0f);
    // The load lets go at about 8.5 - 5.5 = 3, and lying on the ground its centre is near 1.4, so
    // 2 separates the two.
    EXPECT_LT(l->transform().position().y - O().y, 2.0f) << "falls to the ground";
}

TEST_F(RopeTest, ARopeTurnsItsLoadAtItsSetRates) {
    struct Case {
        const char* options;
        bool swing;
        float rate;      // degrees per second while it turns one way
        float maxAngle;  // 0: spins without end
    };
    for (const Case c : {Case{"1 0", false, 45, 0}, Case{"2 90", true, 90, 90}, Case{"", true, 0, 0}}) {
        SCOPED_TRACE(c.options);
        ASSERT_TRUE(OpenField(std::string("place 10 9 76 0 0 ") + c.options + "\n"));
        play->RunFrames(1);
        Rope* rope = One<Rope>();
        ASSERT_NE(rope, nullptr);
        // Set before the crate arrives, so the load is turned in the case's own mode from the
        // start.
        rope->swing = c.swing;
        GameObject* crate = Weightless({10.5f, 9.5f - 2.3f - 0.3f});
        play->RunSeconds(0.3f);
        ASSERT_EQ(rope->attachedObject.get(), crate->GetComponent<PlayObject>());
        // Measured from the angle already reached, so the time taken by the catch does not matter.
        // The first case should add 45 * 0.5 = 22.5 degrees. In the second, about 0.8 s at 90
        // degrees a second is some 72 degrees, short of the bound at 90, so the sample does not
        // include a turn back.
        const float a0 = rope->angle;
        play->RunSeconds(0.5f);
        EXPECT_NEAR(rope->angle - a0, c.rate * 0.5f, 1.5f);
        float most = 0;
        // Four seconds at 90 degrees a second is 360 degrees of travel, enough to meet the bound.
        // The tight tolerance means the angle must stop on the bound and not overshoot it by part
        // of a frame's turn.
        play->RunSeconds(4.0f, [&] { most = std::max(most, std::fabs(rope->angle)); });
        if (c.maxAngle > 0) EXPECT_NEAR(most, c.maxAngle, 1e-3f) << "turns back at its bounds";
        // The load hangs at the arm's end.
        const Vector3 at = rope->point->transform().position(), p = crate->transform().position();
        EXPECT_LT((Vector2(at.x, at.y) - Vector2(p.x, p.y)).magnitude(), 0.25f);
    }
}

TEST_F(RopeTest, ARopePlacedTurnedRestsAQuarterTurnRound) {
    ASSERT_TRUE(OpenField("place 10 9 76 1 0\n"));
    play->RunFrames(8);
    Rope* rope = One<Rope>();
    ASSERT_NE(rope, nullptr);
    EXPECT_FLOAT_EQ(rope->baseRot.z, -90);
    // The same rotation may be read as -90 or as 270. Adding 360 and taking the remainder gives
    // 270 for both.
    EXPECT_NEAR(std::fmod(rope->rope->transform().eulerAngles().z + 360, 360), 270, 0.5f);
}

TEST_F(RopeTest, AVineTakesOnlyTheObjectPlacedOnTheCellBelowIt) {
    struct Case {
        int dx, dy;  // placement cell of the crate from the vine's
        bool taken;
    };
    // The crate stands at the same point below the vine in all three cases. Only the cell written
    // into its placement differs, so the outcome shows that the cell decides and not the distance.
    for (const Case c : {Case{0, -1, true}, Case{0, -2, false}, Case{1, -1, false}}) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        ASSERT_TRUE(OpenField("place 10 9 163\n"));
        play->RunFrames(2);
        Vine* vine = One<Vine>();
        ASSERT_NE(vine, nullptr);
        // This setting is shared by all physics queries. It is switched off first so that a search
        // which changed it and did not put it back would show.
        Physics::SetQueriesHitTriggers(false);
        const Vector3 at = vine->checkPoint->transform().position();
        GameObject* crate = Crate({at.x, at.y - 0.2f});
        Body(crate)->SetGravityScale(0);
        auto* po = crate->GetComponent<PlayObject>();
        po->xPos = 10 + c.dx;
        po->yPos = 9 + c.dy;
        play->RunFrames(3);
        EXPECT_EQ(vine->attachedObject.get() == po, c.taken);
        EXPECT_FALSE(Physics::queriesHitTriggers()) << "the search leaves the query setting alone";
        EXPECT_EQ(vine->CollidersOn(), !c.taken) << "a loaded vine's segments cannot be touched";
        if (!c.taken) continue;
        // Only the case with a taken load gets here. The load is removed from play without the
        // vine being told by the test, so the vine has to notice the loss itself and become
        // touchable again.
        po->ForcedUnRender();
        play->RunFrames(2);
        EXPECT_TRUE(vine->CollidersOn()) << "back once the load is gone";
        EXPECT_FALSE(vine->attached);
    }
    // Turned on again because the setting is static and would otherwise carry over into the next
    // tests.
    Physics::SetQueriesHitTriggers(true);
}

// Far from the view a carrier leaves play with its loads, even loads hanging in a load zone
// that keeps everything else in play, and both come back from their placements when the
// view returns, the loads taken again.
TEST_F(RopeTest, ACarrierLeavesPlayWithItsLoadsAndComesBackWithThem) {
    struct Case {
        const char* what;
        const char* level;  // the loads are pumpkins (72)
        std::size_t loads;
    };
    auto loadsOf = [&]() {
        // Handles are kept instead of pointers because these objects may be destroyed while the
        // list is still in use; a handle then reads null. Carriers without a load add null
        // entries, which are removed so that the size is the number of real loads.
        std::vector<Handle<PlayObject>> loads;
        for (Rope* r : All<Rope>()) loads.emplace_back(r->attachedObject.get());
        for (Vine* v : All<Vine>()) loads.emplace_back(v->attachedObject.get());
        for (PulleyEnd* e : All<PulleyEnd>()) loads.emplace_back(e->attachedObject.get());
        std::erase_if(loads, [](const Handle<PlayObject>& h) { return !h.get(); });
        return loads;
    };
    for (const Case& c : {Case{"rope", "place 10 9 76\nplace 10 7 72\n", 1}, Case{"vine", "place 10 9 163\nplace 10 8 72\n", 1},
                          Case{"pulley", "place 10 9 99\nplace 9 7 72\nplace 11 7 72\n", 2}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(OpenField(c.level, 120));
        play->RunSeconds(1.0f);
        const auto loads = loadsOf();
        ASSERT_EQ(loads.size(), c.loads);
        // Marks columns 7 to 13 and rows 3 to 8, which take in the cells where the loads hang. The
        // index runs by column first: cell 10,7 is entry 10 * kSize + 7.
        for (int x = 7; x <= 13; ++x)
            for (int y = 3; y <= 8; ++y) pm().loadZoned[static_cast<std::size_t>(x) * PlayMode::kSize + static_cast<std::size_t>(y)] = true;
        ParkHero(O() + Vector3(100, 3, 0));
        play->RunSeconds(1.0f);
        EXPECT_TRUE(All<Rope>().empty() && All<Vine>().empty() && All<PulleyEnd>().empty()) << "the carrier left";
        for (const auto& h : loads) EXPECT_TRUE(!h.get() || h->despawned) << "its loads left with it";
        ParkHero(O() + Vector3(5, 3, 0));
        play->RunSeconds(1.5f);
        const auto again = loadsOf();
        EXPECT_EQ(again.size(), c.loads) << "back, loaded again";
        // The handles in `again` are not null, so a destroyed old load, which reads null, cannot
        // match. A match would mean that an old object had stayed in play.
        for (const auto& h : again)
            EXPECT_TRUE(std::none_of(loads.begin(), loads.end(), [&](const auto& old) { return old.get() == h.get(); }))
                << "made again from its placement";
    }
}

} // namespace
