// Switch blocks: the side a hit comes from and the bump it gives, how often hits count,
// the colour switches' separate locks, prize boxes that stay used, and power switches.
#include <gtest/gtest.h>

#include "../power/PowerTestSupport.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/objects/power/PowerSource.h"
#include "_Scripts/objects/mechanisms/SwitchBlock.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/LevelFixture.h"

namespace {

using namespace kvx;
using powertest::PowerTest;

// The last row of a map is cell row 0, so this ground lies at y = 0 and the row written just above
// it is y = 1. That is how the w at index 6 in the power switch test becomes the wire at (6, 1).
constexpr const char* kGround = "##############################\n";

class SwitchBlockTest : public PowerTest {
protected:
    // The half cells move the point from a cell's lower left corner to its centre: Cell(5, 4) is
    // the grid origin plus (5.5, 4.5).
    Vector3 Cell(int x, int y) { return pm().GridOrigin() + Vector3(x + 0.5f, y + 0.5f, 0); }
    // Hits the block as its contact handler does, from a point beside its centre.
    void HitFrom(SwitchBlock& b, Vector2 offset) {
        // The offset is added to the block's world position, so {0, -0.5} is the middle of its
        // lower face. The side is set before Activate so that the hit being counted already has
        // its direction.
        const Vector3 c = b.transform().position();
        b.SetDirection({c.x + offset.x, c.y + offset.y});
        b.Activate();
    }
    // The position is local to the parent, so it is zero at rest wherever the block stands in the
    // level.
    Vector3 Bump(SwitchBlock& b) { return b.image->transform().localPosition(); }
    // Tests that count sounds call TakeSounds once before the hit and drop the result, so that
    // sounds from opening the level do not enter the count.
    int Count(const std::vector<int>& sounds, int n) { return static_cast<int>(std::count(sounds.begin(), sounds.end(), n)); }
};

TEST_F(SwitchBlockTest, AHitBumpsThePictureAwayFromItsSideAndComesBackToRest) {
    ASSERT_TRUE(OpenLevel(std::string("map 0 0\n..............\n") + kGround + "end\nplace 5 4 93\n"));
    SwitchBlock* b = Device<SwitchBlock>(5, 4);
    ASSERT_NE(b, nullptr);
    // Each side has its own bit, and away points from the hitter through the block: an offset of y
    // = -0.5 gives direction 1 and a push of (0, 1, 0). In the corner case x and y are equally far
    // out, and the vertical side wins the tie.
    const struct {
        const char* name;
        Vector2 offset;
        int direction;
        Vector3 away;
    } cases[] = {
        {"from below", {0.1f, -0.5f}, 1, {0, 1, 0}},
        {"from above", {-0.2f, 0.5f}, 2, {0, -1, 0}},
        {"from the right", {0.5f, 0.3f}, 4, {-1, 0, 0}},
        {"from the left", {-0.5f, -0.2f}, 8, {1, 0, 0}},
        {"a corner counts as above or below", {0.5f, 0.5f}, 2, {0, -1, 0}},
    };
    // All cases hit the same block one after the other, so each one has to leave it at rest and
    // ready to count the next hit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HitFrom(*b, c.offset);
        EXPECT_EQ(b->direction, c.direction);
        EXPECT_EQ(b->dirVector, c.away);
        // Checked before a frame runs: this is the point the picture is heading for, not where it
        // is now.
        EXPECT_EQ(b->imagePos, c.away * SwitchBlock::kBump);
        // Out a quarter unit and back at 10 units a second: at rest again after 0.05 s.
        float peak = 0;
        int frames = 0;
        // The frame runs before the condition is tested, because a picture that has not yet left
        // its rest position would end the loop at once. The cap of 30 frames turns a picture that
        // never returns into a failure instead of a hang.
        do {
            Frames(1);
            ++frames;
            const Vector3 at = Bump(*b);
            peak = std::max(peak, at.magnitude());
            // This is the cross product of the picture's position and the push, which is zero only
            // while the two are parallel. For a push of (0, 1, 0) it comes down to at.x.
            EXPECT_NEAR(at.x * c.away.y - at.y * c.away.x, 0, 1e-5f) << "along the push only";
            // The dot product must not turn negative: on its way back the picture may not swing
            // past rest towards the hitter.
            EXPECT_GE(at.x * c.away.x + at.y * c.away.y, 0);
        } while (Bump(*b).sqrMagnitude() >= 1e-10f && frames < 30);
        EXPECT_NEAR(peak, SwitchBlock::kBump, 1e-4f);
        // The way out and back is 0.5 units, which takes 0.05 s at 10 units a second. Two frames
        // are added because the movement is only seen at frame ends.
        EXPECT_LE(frames * scenes::PlayScenario::kFrame, 0.05f + 2 * scenes::PlayScenario::kFrame);
        Frames(15);  // past the hit delay
    }
}

TEST_F(SwitchBlockTest, HitsCountOncePerFrameAndNotAgainWithinTheDelay) {
    ASSERT_TRUE(OpenLevel(std::string("map 0 0\n..............\n") + kGround + "end\nplace 5 4 93\n"));
    SwitchBlock* b = Device<SwitchBlock>(5, 4);
    ASSERT_NE(b, nullptr);
    ASSERT_FALSE(b->isOn);
    // A counted hit toggles the switch, so if both of these counted it would be off again and the
    // check below would fail.
    b->HitFromBelow();
    b->HitFromBelow();  // a second contact of the same frame
    EXPECT_TRUE(b->isOn);
    // Hit again every frame: the next one that counts comes after 0.25 s, with the picture at rest.
    int frames = 0;
    // The switch going off marks the next counted hit. Hits refused in between must not restart
    // the delay, or hitting every frame would keep the switch on until the cap of 60.
    while (b->isOn && frames < 60) {
        Frames(1);
        ++frames;
        b->HitFromBelow();
    }
    EXPECT_FALSE(b->isOn);
    // 0.25 s over 15 frames is 1/60 s a frame; one more frame is allowed for rounding at the
    // boundary.
    EXPECT_GE(frames, 15);
    EXPECT_LE(frames, 16);
}

TEST_F(SwitchBlockTest, ThePowerSwitchTogglesItsOutputAndStartsOverWhenMadeAgain) {
    ASSERT_TRUE(OpenLevel(std::string("map 0 0\n..............\n......w.......\n") + kGround + "end\nplace 5 1 93\n"));
    SwitchBlock* b = Device<SwitchBlock>(5, 1);
    ASSERT_NE(b, nullptr);
    Frames(3);
    EXPECT_FALSE(Lit(6, 1));
    EXPECT_FALSE(b->trig->activeSelf());
    play->TakeSounds();
    b->HitFromBelow();
    Frames(3);
    EXPECT_TRUE(Lit(6, 1)) << "the wire beside it";
    EXPECT_TRUE(b->trig->activeSelf());
    EXPECT_EQ(Count(play->TakeSounds(), SwitchBlock::kSwitchSound), 1);
    EXPECT_EQ(b->sr->sprite(), b->sprites[1]);
    // Longer than the 15 or 16 frames of the hit delay, so the next hit counts.
    Frames(20);
    b->HitFromBelow();
    Frames(3);
    EXPECT_FALSE(Lit(6, 1));
    EXPECT_EQ(b->sr->sprite(), b->sprites[0]);

    Frames(20);
    b->HitFromBelow();
    Frames(3);
    // The switch has to be on before it is removed; otherwise finding the new one off would prove
    // nothing.
    ASSERT_TRUE(b->isOn);
    At(5, 1)->ForcedUnRender();
    pr().RenderFullScreen();
    Frames(3);
    SwitchBlock* again = Device<SwitchBlock>(5, 1);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, b);
    EXPECT_FALSE(again->isOn) << "a switch made again starts from its template state";
    EXPECT_FALSE(Lit(6, 1));
}

TEST_F(SwitchBlockTest, RedAndGreenSwitchesHaveTheirOwnLocks) {
    ASSERT_TRUE(OpenLevel(std::string("map 0 0\n..............\n") + kGround + "end\nplace 3 4 42\nplace 5 4 42\nplace 7 4 45\n"));
    SwitchBlock *red1 = Device<SwitchBlock>(3, 4), *red2 = Device<SwitchBlock>(5, 4), *green = Device<SwitchBlock>(7, 4);
    ASSERT_TRUE(red1 && red2 && green);
    ASSERT_TRUE(pm().redBlocks && pm().greenBlocks);
    play->TakeSounds();
    // The three hits fall in the same frame but on different blocks, so no block's own hit delay
    // is involved. Only a lock shared by the red switches can stop the second one, and without it
    // redBlocks would flip twice and end up true.
    red1->HitFromBelow();
    red2->HitFromBelow();  // within the red lock
    green->HitFromBelow();
    EXPECT_FALSE(pm().redBlocks) << "flipped once, not back";
    EXPECT_FALSE(pm().greenBlocks) << "the green lock is its own";
    EXPECT_EQ(Count(play->TakeSounds(), SwitchBlock::kSwitchSound), 3) << "the locked switch still sounds";
    // The pictures are compared after a frame has run, which gives the switch that did not flip
    // the state time to follow it.
    Frames(1);
    EXPECT_EQ(red1->sr->sprite(), red1->sprites[1]);
    EXPECT_EQ(red2->sr->sprite(), red2->sprites[1]) << "every red switch shows the red state";
    Frames(20);
    // The second red switch, refused before, now flips the same shared state back to true.
    red2->HitFromBelow();
    EXPECT_TRUE(pm().redBlocks);
}

TEST_F(SwitchBlockTest, AnEmptyPrizeBoxGivesOneCoinAndStaysUsedWhenMadeAgain) {
    ASSERT_TRUE(OpenLevel(std::string("map 0 0\n..............\n") + kGround + "end\nplace 5 4 23\n"));
    SwitchBlock* b = Device<SwitchBlock>(5, 4);
    ASSERT_NE(b, nullptr);
    const int coins = pm().coins;
    play->TakeSounds();
    b->HitFromBelow();
    EXPECT_EQ(pm().coins, coins + 1);
    EXPECT_EQ(Count(play->TakeSounds(), SwitchBlock::kCoinSound), 1);
    EXPECT_TRUE(b->locked);
    // The change is written to the level data as well as to the object, and so it outlives the
    // object: the box made again below comes up used.
    EXPECT_EQ(pm().levelData->Placement(5, 4)->type, SwitchBlock::kEmptyPrizeBox);
    // Well past the hit delay, so it is the used state that refuses the next hit and not the
    // delay.
    Frames(30);
    b->HitFromBelow();
    EXPECT_EQ(pm().coins, coins + 1) << "a used box never gives again";

    At(5, 4)->ForcedUnRender();
    pr().RenderFullScreen();
    Frames(2);
    SwitchBlock* again = Device<SwitchBlock>(5, 4);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->type, "Empty Prize Box");
    EXPECT_TRUE(again->locked);
    again->HitFromBelow();
    EXPECT_EQ(pm().coins, coins + 1);
}

TEST_F(SwitchBlockTest, APrizeComesOutAwayFromTheHitterByItsBody) {
    // A prize without a dynamic body clears the block by a whole cell.
    const struct {
        const char* name;
        bool fromBelow;
    } cases[] = {{"hit from below", true}, {"hit from above", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The level is parsed here instead of through OpenLevel because the prize has to be put
        // into the box's placement before the level opens.
        auto areas = scenes::ParseFixture(std::string(powertest::kKeys) + "map 0 0\n..............\n" + kGround + "end\nplace 5 4 23\nstart 10 1\n");
        ASSERT_TRUE(areas);
        Placement prize;
        prize.type = 84;  // a battery: no dynamic body, so a whole block away
        areas->main.Placement(5, 4)->SetInner(&prize);
        Session();
        ASSERT_TRUE(play->Open(scenes::ToLevelFile(*areas, "test")));
        SwitchBlock* b = Device<SwitchBlock>(5, 4);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->hasPrize);
        play->TakeSounds();
        HitFrom(*b, {0, c.fromBelow ? -0.5f : 0.5f});
        EXPECT_EQ(Count(play->TakeSounds(), SwitchBlock::kPrizeSound), 1);
        // A box with a prize gives the prize instead of the coin, not both.
        EXPECT_EQ(pm().coins, 0);
        PlayObject* spawned = nullptr;
        // Looks for an object that was spawned during play and carries a PowerSource, which
        // singles out the battery. Handles in the list can be empty, hence the null test.
        for (const auto& h : game().objects)
            if (GameObject* o = h.get())
                if (auto* po = o->GetComponent<PlayObject>(); po && po->spawned && o->GetComponent<PowerSource>()) spawned = po;
        ASSERT_NE(spawned, nullptr);
        // Hit from below, the battery appears at the centre of (5, 5); hit from above, at (5, 3).
        const Vector3 expect = Cell(5, 4) + Vector3(0, c.fromBelow ? 1.0f : -1.0f, 0);
        EXPECT_NEAR((spawned->transform().position() - expect).magnitude(), 0, 1e-3f);
        EXPECT_EQ(pm().levelData->Placement(5, 4)->type, SwitchBlock::kEmptyPrizeBox);
        EXPECT_EQ(pm().levelData->Placement(5, 4)->inner, nullptr) << "the prize left the level data";
    }
}

TEST_F(SwitchBlockTest, AFallingCrateHitsTheBlockFromAbove) {
    ASSERT_TRUE(OpenLevel(std::string("map 0 0\n..............\n") + kGround + "end\nplace 5 2 93\n"));
    SwitchBlock* b = Device<SwitchBlock>(5, 2);
    ASSERT_NE(b, nullptr);
    GameObject* crate = GameObject::Create("Crate");
    // Three cells above the block's centre. Here the hit comes from a real physics contact, not
    // from a direct call as in the other tests.
    const Vector3 above = Cell(5, 5);
    crate->transform().SetPosition(above);
    auto* body = crate->AddComponent<RigidBody>();
    body->SetPosition({above.x, above.y});
    crate->AddComponent<BoxCollider>()->SetSize({0.8f, 0.8f});
    crate->AddComponent<PlayObject>()->spawned = true;
    ASSERT_GT(FramesUntil([&] { return b->isOn; }, 120), 0);
    EXPECT_EQ(b->direction, 2);
    EXPECT_EQ(b->dirVector, Vector3(0, -1, 0));
}

} // namespace
