// Ice objects: the ice maker's path of blocks, its 2x2 kind and the overlap test that keeps
// it from placing over a solid thing; a snowball's fall that bursts it; an icicle's cycle.
#include <gtest/gtest.h>

#include "../hazards/HazardTestSupport.h"
#include "_Scripts/objects/fire/IceMaker.h"
#include "_Scripts/objects/fire/Icicle.h"
#include "_Scripts/objects/fire/SnowBall.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/objects/hazards/Bomb.h"
#include "_Scripts/objects/hazards/Pumpkin.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/ChunkMap.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/GameLayers.h"

namespace {

using namespace kvx;
using hazardtest::HazardTest;

// Steps an ice maker, a snowball and an icicle through frames of a small level and reads what they
// leave behind. Objects come from place lines added after this text or from GenerateObject; the
// tests then move them or the hero, run frames and check blocks, sounds and handles. The last map
// line is row 0, the solid ground, so rows 1 to 6 are open. Sounds are taken once before the
// watched frames to empty the list and once after them to count.
constexpr const char* kField =
    "map 0 0\n"
    "..........................\n"
    "..........................\n"
    "..........................\n"
    "..........................\n"
    "..........................\n"
    "..........................\n"
    "##########################\n"
    "end\n"
    "start 12 1\n";

class IceTest : public HazardTest {};

TEST_F(IceTest, AnIceMakerLaysABlockInEachCellItPassesExceptUnderSomethingSolid) {
    const struct {
        const char* name;
        int item, scale;
        bool blocker;
        std::vector<int> laid;  // columns of row 3 holding the block afterwards
        int block;
    } cases[] = {
        {"ice along its way", 145, 1, false, {3, 4, 5, 6, 7}, IceMaker::kIceBlock},
        {"stone for the stone maker", 146, 1, false, {3, 4, 5, 6, 7}, IceMaker::kStoneBlock},
        {"a solid box on the default layer keeps one cell free", 145, 1, true, {3, 4, 6, 7}, IceMaker::kIceBlock},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenHazards(std::string(kField) + "place 3 3 " + std::to_string(c.item) + " 1 0\n"));
        GameObject* wall = nullptr;
        if (c.blocker) {
            wall = GameObject::Create("Box");
            wall->SetLayer(GameLayers::Default);
            wall->transform().SetPosition(Cell(5, 3));
            // The box spans only 0.15 to each side of the middle of cell 5, so it touches no
            // neighbour and columns 4 and 6 must still get their blocks.
            wall->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f});
        }
        // Turned a quarter it heads right at 2 units a second: cells 3 to 7 in 2.2 s.
        play->TakeSounds();
        // From the middle of column 3, 2.2 s at 2 units a second is 4.4 units: x goes from 3.5 to
        // 7.9. That is still inside column 7, so column 8 has to be empty when the run ends.
        Frames(135);
        for (int x = 2; x <= 8; ++x) {
            const bool want = std::find(c.laid.begin(), c.laid.end(), x) != c.laid.end();
            // Compares two truths, so a missing block and a block too many both fail; columns 2
            // and 8 lie just outside the path and catch a maker that lays behind or ahead of
            // itself.
            EXPECT_EQ(Block(x, 3) == c.block, want) << "column " << x;
        }
        EXPECT_EQ(Block(4, 4), -1) << "only its own row";
        // Ice goes to the ice map and stone to the front map. Column 4 is looked up because it is
        // laid in each of the cases, with or without the box.
        ChunkMap& map = c.block == IceMaker::kIceBlock ? *pm().iceMap : *pm().frontMap;
        EXPECT_NE(pm().GetTile(map, 4, 3), nullptr);
        const int sound = c.block == IceMaker::kIceBlock ? IceMaker::kIceSound : IceMaker::kStoneSound;
        // The first block is laid while the level opens, before the sounds were emptied. Five laid
        // cells therefore leave 4 sounds, and the case with the box, 4 cells, leaves 3.
        EXPECT_EQ(Count(play->TakeSounds(), sound), static_cast<int>(c.laid.size()) - 1) << "once per cell, the first one before";
        if (wall) Destroy(wall);
    }
}

TEST_F(IceTest, AMakerOfScaleTwoLaysTwoByTwoBlocks) {
    ASSERT_TRUE(OpenHazards(kField));
    PlayObject* po = pr().GenerateObject(145, 3, 2, 1);
    ASSERT_NE(po, nullptr);
    // Grown before it starts: it moves at its scale and lays a block on each cell under it.
    po->transform().SetLocalScale({2, 2, 1});
    // Half a cell right and up puts its centre on the corner shared by four cells, so a maker two
    // cells wide covers exactly columns 3 and 4 and rows 2 and 3.
    po->transform().SetPosition(Cell(3, 2) + Vector3(0.5f, 0.5f, 0));
    play->TakeSounds();
    // Two frames are enough to lay the blocks under it but too few to reach column 5, which is
    // checked to be empty below.
    Frames(2);
    for (int x : {3, 4})
        for (int y : {2, 3}) EXPECT_EQ(Block(x, y), IceMaker::kIceBlock) << x << "," << y;
    EXPECT_EQ(Count(play->TakeSounds(), IceMaker::kIceSound), 4) << "once per cell";
    EXPECT_EQ(Block(5, 2), -1);
    EXPECT_EQ(Block(3, 4), -1);
}

// What a maker with an object inside releases: the object when it is fit, else the
// maker's own template; with neither it lays ice.
TEST_F(IceTest, AMakerReleasesItsInnerObjectOrItsTemplateOrLaysIce) {
    const struct {
        const char* name;
        int inner;  // -1 none
        bool withTemplate;
        const char* released;  // the object's component, or none
    } cases[] = {
        {"a fixed inner object", 72, false, "Pumpkin"},
        {"a loose inner object is refused: ice", 71, false, nullptr},
        {"a refused inner object gives way to the template", 71, true, "Pumpkin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenHazards(kField));
        // This is the shared template of item 145, not a placed maker. What is set on it has to be
        // there before GenerateObject makes the maker that is tested.
        GameObject* templ = pr().templates->PlayTemplate(145);
        // A pumpkin as the maker's own template, for the case that has one.
        templ->GetComponent<IceMaker>()->objectTemplate = c.withTemplate ? pr().templates->PlayTemplate(72) : nullptr;
        // The pumpkin body made fixed for the first case (a loose body is refused).
        if (auto* body = pr().templates->PlayTemplate(72)->GetComponent<RigidBody>()) body->SetBodyType(RigidBodyType::Kinematic);
        auto placed = std::make_unique<Placement>();
        placed->type = 145;
        placed->rotation = 1;
        auto inner = std::make_unique<Placement>();
        inner->type = c.inner;
        placed->inner = std::move(inner);
        // The inner object reaches the maker through the level's placement at (3, 3), so it is
        // stored before a maker is generated on that same cell.
        pm().levelData->SetPlacement(3, 3, std::move(placed));
        // Counts from before the maker acts; the checks look for growth, so pumpkins or bombs that
        // exist already do not matter.
        const std::size_t pumpkins = All<Pumpkin>().size(), bombs = All<Bomb>().size();
        ASSERT_NE(pr().GenerateObject(145, 3, 3, 1), nullptr);
        Frames(2);
        const bool pumpkin = All<Pumpkin>().size() > pumpkins;
        EXPECT_EQ(pumpkin, c.released != nullptr);
        EXPECT_EQ(All<Bomb>().size(), bombs) << "a refused object is never released";
        // Ice and a released object exclude each other: the cell holds ice only in the case where
        // the loose inner object is refused and there is no template.
        EXPECT_EQ(Block(3, 3) == IceMaker::kIceBlock, c.released == nullptr);
        // The template outlives the case, so the pointer is cleared to keep a pumpkin from being
        // released by makers generated later.
        templ->GetComponent<IceMaker>()->objectTemplate = nullptr;
    }
}

TEST_F(IceTest, AnIcicleLeavesWithItsHolderWhileItHangsButNotOnceItFalls) {
    for (bool falling : {false, true}) {
        SCOPED_TRACE(falling ? "falling" : "hanging");
        ASSERT_TRUE(OpenHazards(std::string(kField) + "place 5 6 106\n"));
        // The hero waits seven columns away, so nothing sets the icicle off before the case wants
        // it.
        ParkHero(Cell(12, 1));
        Frames(5);
        std::vector<Icicle*> all = All<Icicle>();
        ASSERT_EQ(all.size(), 1u);
        Icicle* i = all.front();
        // The handle reads null once the icicle is destroyed, which the raw pointer cannot tell.
        // After the holder is gone only the handle is used.
        const Handle<Icicle> icicle(i);
        PlayObject* holder = i->parentPo.get();
        ASSERT_NE(holder, nullptr);
        holder->invisible = true;
        Frames(1);
        EXPECT_FALSE(i->sr->enabled()) << "hidden with its holder";
        // Full size stands for a grown icicle, so the falling case does not have to wait for
        // growth before it can drop.
        i->transform().SetLocalScale({1, 1, 1});
        if (falling) {
            ParkHero(Cell(5, 1));
            ASSERT_GT(FramesUntil([&] { return i->dropping; }, 120), 0);
        }
        // Taking the holder out of play is the step under test: a hanging icicle goes with it,
        // while a falling one stays and loses its link to the holder.
        holder->ForcedUnRender();
        Frames(3);
        if (!falling) {
            EXPECT_EQ(icicle.get(), nullptr) << "its holder brings a new one when it comes back";
            continue;
        }
        ASSERT_NE(icicle.get(), nullptr);
        EXPECT_EQ(icicle->parentPo.get(), nullptr);
        // Asks the handle first, since the icicle may be destroyed in the same frame in which it
        // stops dropping.
        ASSERT_GT(FramesUntil([&] { return !icicle.get() || !icicle->dropping; }, 120), 0) << "it still shatters";
        Frames(2);
        EXPECT_EQ(icicle.get(), nullptr) << "back at its start without a holder, it goes";
    }
}

TEST_F(IceTest, ASnowballBurstsAfterAFallOfTwoPointSevenUnits) {
    const struct {
        const char* name;
        float drop;  // from the ground
        bool bursts;
        bool held;
    } cases[] = {{"a short fall", 2, false, false}, {"a long fall", 4, true, false}, {"held by the magnet", 4, false, true}};
    // The limit of 2.7 lies between the two drops: 2 units must leave the ball whole and 4 must
    // burst it, unless the magnet holds it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenHazards(std::string(kField) + "place 5 1 103\n"));
        Frames(30);
        SnowBall* s = Device<SnowBall>(5, 1);
        ASSERT_NE(s, nullptr);
        const Handle<SnowBall> ball(s);
        const Vector3 p = s->transform().position() + Vector3(0, c.drop, 0);
        s->transform().SetPosition(p);
        if (auto* body = s->GetComponent<RigidBody>()) {
            // The body has its own position and is moved along with the transform; its speed is
            // zeroed so that the fall starts from rest.
            body->SetPosition({p.x, p.y});
            body->SetVelocity({0, 0});
        }
        // The fall is measured down from this height, so it is set to the raised position and the
        // drop counts in full.
        s->highest = p.y;
        s->po->heldByMagnet = c.held;
        play->TakeSounds();
        Frames(90);
        EXPECT_EQ(Count(play->TakeSounds(), SnowBall::kBurstSound), c.bursts ? 1 : 0);
        // A burst ball may already be destroyed or may only be marked as exploded; either one
        // counts as burst.
        EXPECT_EQ(!ball.get() || ball->exploded, c.bursts);
    }
}

TEST_F(IceTest, AGrownIcicleDropsOnTheHeroShattersAndGrowsAgain) {
    ASSERT_TRUE(OpenHazards(std::string(kField) + "place 5 6 106\n"));
    ParkHero(Cell(12, 1));
    Frames(5);
    std::vector<Icicle*> all = All<Icicle>();
    ASSERT_EQ(all.size(), 1u);
    Icicle* i = all.front();
    // Growth shows in the y scale, so 0.5 is an icicle halfway grown, with time left in which to
    // be set on fire.
    i->transform().SetLocalScale({1, 0.5f, 1});
    // Fire does not harm it while it grows.
    FireOn(*i).flaming = true;
    Frames(30);
    EXPECT_FALSE(FireOn(*i).flaming);
    Frames(40);
    EXPECT_FLOAT_EQ(i->transform().localScale().y, 1);
    ParkHero(Cell(5, 1));
    // Counts the frames from the hero's arrival underneath to the drop; times the frame length
    // this is the trembling time, allowed to be 0.05 s off.
    const int shook = FramesUntil([&] { return i->dropping; }, 120);
    EXPECT_NEAR(shook * scenes::PlayScenario::kFrame, Icicle::kShakeTime, 0.05f) << "it trembles first";
    play->TakeSounds();
    ASSERT_GT(FramesUntil([&] { return !i->dropping; }, 120), 0) << "it shatters on the ground";
    EXPECT_EQ(Count(play->TakeSounds(), Icicle::kShatterSound), 1);
    EXPECT_EQ(i->transform().position(), i->startPos);
    // Read in the frame in which dropping ends: the icicle is the same object, put back at its
    // start and shrunk to almost nothing, not a new one.
    EXPECT_LT(i->transform().localScale().y, 0.05f) << "growing again";
}

} // namespace
