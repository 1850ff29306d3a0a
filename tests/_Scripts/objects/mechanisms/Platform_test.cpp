// Two-point objects in play: platforms, rope bridges and mine tracks are built between
// their end cells and carry the hero; they leave play far from the view and come back;
// a bridge burns from an end and takes only its own record with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "MechanismTestSupport.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/objects/fire/Fire.h"
#include "_Scripts/objects/fire/FireInput.h"
#include "_Scripts/objects/fire/WebStrand.h"
#include "_Scripts/objects/mechanisms/Platform.h"
#include "_Scripts/play/PlayMode.h"

namespace {

using namespace kvx;
using mechtest::MechanismTest;

constexpr int kPlatform = 6, kBridge = 54, kMineTrack = 55;

TEST_F(MechanismTest, EachTwoPointKindSpansItsEndCellsAndCarriesTheHero) {
    struct Case {
        int item;
        bool mineTrack;
    };
    // Each case opens a new level, so finding exactly one platform also shows that the one from
    // the case before is gone.
    for (const Case c : {Case{kPlatform, false}, Case{kBridge, false}, Case{kMineTrack, true}}) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(OpenField("link 4 4 9 4 " + std::to_string(c.item) + "\n"));
        play->RunFrames(2);
        ASSERT_EQ(All<Platform>().size(), 1u);
        Platform* p = One<Platform>();
        EXPECT_EQ(p->mineTrack, c.mineTrack);
        const Vector3 o = pm().GridOrigin();
        const Vector3 l = p->leftEnd->transform().position(), r = p->rightEnd->transform().position();
        // Ends sit at cell centres: cells 4 and 9 give 4.5 and 9.5, with the middle at 7.
        // Positions are taken relative to the grid's origin, as the cells in the level text are.
        EXPECT_NEAR(l.x - o.x, 4.5f, 1e-4f);
        EXPECT_NEAR(r.x - o.x, 9.5f, 1e-4f);
        EXPECT_NEAR(l.y - o.y, 4.5f, 1e-4f);
        EXPECT_NEAR(p->transform().position().x - o.x, 7.0f, 1e-4f);
        EXPECT_NEAR(p->transform().localScale().y, 4.0f, 1e-4f) << "ends 5 apart, less one cell";
        // Dropped over the middle, the hero comes to rest on top of it.
        PlayHero* hero = pm().player.get();
        ASSERT_NE(hero, nullptr);
        // Placed through the body, 2.5 above the ends' height of 4.5. The upper bound then rules
        // out a hero that never fell, and the lower one a hero that dropped through to the ground
        // along row 0.
        Body(&hero->gameObject())->SetPosition({o.x + 7, o.y + 7});
        play->RunSeconds(1.5f);
        const float y = hero->transform().position().y - o.y;
        EXPECT_GT(y, 4.7f) << "stands on the plank";
        EXPECT_LT(y, 6.0f);
    }
}

TEST_F(MechanismTest, OnlyAColourTakingTwoPointObjectKeepsItsColour) {
    ASSERT_TRUE(OpenField("link 4 4 7 4 6 3\nlink 4 7 7 7 55 3\n"));
    play->RunFrames(2);
    // Both links ask for colour 3. The expected value follows each object's own colorChange flag,
    // so an object without the flag must stay at 0 although its link line names a colour.
    for (Platform* p : All<Platform>()) EXPECT_EQ(p->GetColor(), p->colorChange ? 3 : 0) << p->type;
}

TEST_F(MechanismTest, AFarPlatformLeavesPlayAndComesBackUnlessItPersists) {
    for (const bool persist : {false, true}) {
        SCOPED_TRACE(persist);
        // The field is 120 wide so that the hero can be parked at 100, far from the platform yet
        // still above ground.
        ASSERT_TRUE(OpenField("link 4 4 7 4 6\n", 120));
        play->RunFrames(3);
        ASSERT_EQ(All<Platform>().size(), 1u);
        // Set on the placed object, since the link line is the same for both runs; only this flag
        // separates the platform that leaves from the one that stays.
        One<Platform>()->persist = persist;
        const Vector3 o = pm().GridOrigin();
        ParkHero(o + Vector3(100, 3, 0));
        play->RunSeconds(1.0f);
        EXPECT_EQ(All<Platform>().size(), persist ? 1u : 0u);
        // The rendered flag, looked up by an index made from the same four end coordinates as the
        // record's key, has to follow the object out of play, while the record remains for the
        // return.
        EXPECT_EQ(pm().platformData->IsPlatformRendered(PlatformData::GetIndex(4, 4, 7, 4)), persist);
        EXPECT_TRUE(pm().levelData->platforms.ContainsKey("4,4,7,4")) << "its record stays";
        ParkHero(o + Vector3(5, 3, 0));
        play->RunSeconds(1.0f);
        // Covers both runs: the platform that left must be made once more, and the one that stayed
        // must not get a double when the view returns.
        EXPECT_EQ(All<Platform>().size(), 1u) << "back, and never twice";
    }
}

TEST_F(MechanismTest, PlayDeleteTakesTheRecordFromTheWorkingCopyOnly) {
    ASSERT_TRUE(OpenField("link 4 4 7 4 6\n"));
    play->RunFrames(3);
    ASSERT_EQ(All<Platform>().size(), 1u);
    One<Platform>()->PlayDelete();
    play->RunFrames(3);
    EXPECT_TRUE(All<Platform>().empty());
    // The level is held in two copies. The key goes from levelData and stays in levelDataP, and
    // the rendered flag is cleared along with the object.
    EXPECT_FALSE(pm().levelData->platforms.ContainsKey("4,4,7,4"));
    EXPECT_TRUE(pm().levelDataP->platforms.ContainsKey("4,4,7,4"));
    EXPECT_FALSE(pm().platformData->IsPlatformRendered(PlatformData::GetIndex(4, 4, 7, 4)));
}

TEST_F(MechanismTest, ABridgeBurnsFromTheLitEndAndLeavesWithItsRecordOnly) {
    // A spring stands on the left end's cell: its placement is not the bridge's to take.
    ASSERT_TRUE(OpenField("link 4 4 9 4 54\nplace 4 4 14\n"));
    play->RunFrames(3);
    WebStrand* strand = One<WebStrand>();
    ASSERT_NE(strand, nullptr);
    // Real fire at the right end lights it.
    GameObject* fire = Instantiate(*pm().fireObject, strand->rightEnd->transform().position(), Quaternion::identity());
    fire->SetActive(true);
    // Ten seconds outlast the 0.3 s given for lighting, so the fire cannot go out before the
    // strand has noticed it.
    fire->GetComponent<Fire>()->duration = 10;
    // Drops the sounds collected so far, so that the list holds only those from the burn. The
    // callbacks then collect during the run, across both stretches.
    play->TakeSounds();
    std::vector<int> sounds;
    play->RunSeconds(0.3f, [&] { for (int s : play->TakeSounds()) sounds.push_back(s); });
    ASSERT_TRUE(strand->burning) << "fire at an end starts the burn";
    EXPECT_EQ(strand->from.get(), strand->rightEnd.get());
    // With the fire gone once the strand is burning, the rest of the burn has to carry on by
    // itself. The two runs add up to 1.6 s, a little more than the 1.43 s it takes.
    Destroy(fire);
    play->RunSeconds(1.3f, [&] { for (int s : play->TakeSounds()) sounds.push_back(s); });
    EXPECT_TRUE(All<WebStrand>().empty()) << "burnt through in about 1.43 s";
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), WebStrand::kBurnOutSound), sounds.end());
    EXPECT_FALSE(pm().levelData->platforms.ContainsKey("4,4,9,4"));
    // Two-point records and single placements are kept apart: the key 4,4,9,4 is gone, while the
    // spring's placement on the shared cell 4,4 must still have type 14.
    ASSERT_NE(pm().levelData->Placement(4, 4), nullptr);
    EXPECT_EQ(pm().levelData->Placement(4, 4)->type, 14);
}

TEST_F(MechanismTest, FireAtBothEndsInOneFrameBurnsABridgeFromTheLeft) {
    ASSERT_TRUE(OpenField("link 4 4 9 4 54\n"));
    play->RunFrames(3);
    WebStrand* strand = One<WebStrand>();
    ASSERT_NE(strand, nullptr);
    // The inputs are set by hand because two real fires might be noticed in different frames. With
    // both set before a single frame, the strand has to choose, and it burns from left to right.
    strand->leftInput->flaming = strand->rightInput->flaming = true;
    play->RunFrames(1);
    ASSERT_TRUE(strand->burning);
    EXPECT_EQ(strand->from.get(), strand->leftEnd.get());
    EXPECT_EQ(strand->to.get(), strand->rightEnd.get());
}

} // namespace
