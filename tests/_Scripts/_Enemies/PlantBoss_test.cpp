// Moss: where it spreads and grows thorns, its stages, one moss a cell, burning, burs and
// their timing; the plant boss's leaps, quarter turns and landings; the stalk's length; the
// thorns' timing; and everything the fight leaves behind going when the boss goes.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/EPlantBoss.h"
#include "_Scripts/_Enemies/Moss.h"
#include "_Scripts/_Enemies/PlantThorns.h"
#include "_Scripts/_Enemies/Stalk.h"
#include "_Scripts/objects/fire/Fire.h"
#include "_Scripts/objects/fire/FireInput.h"
#include "_Scripts/play/DamageDealer.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayRenderer.h"
#include "_Scripts/player/Projectile.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;

constexpr int kMoss = 179, kPlantBoss = 184;

// A wide room: ground, ice, a semi block and empty cells on row 3; the floor below; a wall
// close on the right.
constexpr const char* kGarden =
    "map 0 0\n"
    "#................#.....\n"
    "#................#.....\n"
    "#................#.....\n"
    "#................#.....\n"
    "#................#.....\n"
    "#................#.....\n"
    "#................#.....\n"
    "#.@..............#.....\n"
    "#..#.I.=.........#.....\n"
    "##################.....\n"
    "##################.....\n"
    "end\n";

class PlantTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        Random::InitState(7);
    }
    Moss* PlaceMoss(int x, int y, std::optional<float> option) {
        auto p = enemytest::EnemyPlacement(kMoss);
        if (option) p->optionData = {*option};
        pm().levelData->SetPlacement(x, y, std::move(p));
        PlayObject* po = pr().GenerateObject(kMoss, x, y, 0);
        play->RunFrames(2);
        return po ? po->GetComponent<Moss>() : nullptr;
    }
    EPlantBoss* PlaceBoss(int x, int y) {
        pm().levelData->SetPlacement(x, y, enemytest::EnemyPlacement(kPlantBoss));
        PlayObject* po = pr().GenerateObject(kPlantBoss, x, y, 0);
        play->RunFrames(2);
        return po ? po->GetComponent<EPlantBoss>() : nullptr;
    }
    int Burs(bool gold) {
        int n = 0;
        for (const Projectile* p : GameObject::FindObjectsOfType<Projectile>())
            if (!p->gameObject().destroyed() && p->isGoldBur == gold && p->gameObject().name().find("Bur") != std::string::npos) ++n;
        return n;
    }
};

// Spreading needs a solid front or ice tile; thorns need a cell with neither; neither goes
// onto a cell that has a moss or lies outside the grid.
TEST_F(PlantTest, MossSpreadsOntoSolidCellsAndGrowsThornsIntoEmptyOnes) {
    ASSERT_TRUE(OpenWithEnemies(kGarden));
    Moss* m = PlaceMoss(1, 1, std::nullopt);
    ASSERT_TRUE(m);
    PlaceMoss(5, 1, std::nullopt);
    struct Case {
        int x, y;
        const char* what;
        bool spread, thorn;
    } cases[] = {{3, 2, "ground", true, false}, {5, 2, "ice", true, false},   {7, 2, "semi block (a layer of its own)", false, true},
                 {9, 2, "empty", false, true},  {5, 1, "moss", false, false}, {-1, 2, "outside", false, false},
                 {250, 2, "outside", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(m->CanSpread(c.x, c.y), c.spread);
        EXPECT_EQ(m->CanThorn(c.x, c.y), c.thorn);
    }
}

// A placed moss whose first option is 1 stays as it is (a broken option grows); only stage 2 is solid; a second
// moss on a taken cell leaves and the first keeps the cell.
TEST_F(PlantTest, MossStagesAndOneMossACell) {
    ASSERT_TRUE(OpenWithEnemies(kGarden));
    struct Case {
        std::optional<float> option;
        bool spread;
    } options[] = {{std::nullopt, true}, {0.0f, true}, {1.0f, false}, {0.6f, true}, {std::nanf(""), true}};
    int x = 2;
    for (const Case& c : options) {
        Moss* m = PlaceMoss(x++, 1, c.option);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->spread, c.spread);
    }
    Moss* m = Moss::At(pm(), 2, 1);
    ASSERT_TRUE(m);
    for (const int stage : {0, 1, 2}) {
        m->phase = stage;
        m->SetPhase();
        EXPECT_EQ(m->col->enabled(), stage == 2) << stage;
    }
    Moss* second = Moss::Spawn(m->gameObject(), 2, 1, 0);
    ASSERT_TRUE(second);
    Handle<Moss> h = second;
    play->RunFrames(2);
    EXPECT_FALSE(h && !h->gameObject().destroyed());
    EXPECT_EQ(Moss::At(pm(), 2, 1), m);
}

// A still moss never grows; a growing one reaches a neighbouring solid cell in time.
TEST_F(PlantTest, MossGrowsAndSpreads) {
    ASSERT_TRUE(OpenWithEnemies(kGarden));
    Moss* still = PlaceMoss(10, 1, 1.0f);
    Moss* grows = PlaceMoss(3, 1, 0.0f);
    ASSERT_TRUE(still && grows);
    play->RunSeconds(20);
    EXPECT_FALSE(Moss::At(pm(), 9, 1) || Moss::At(pm(), 11, 1) || Moss::At(pm(), 10, 0));
    int around = 0;
    for (const Vector2Int c : {Vector2Int{2, 1}, Vector2Int{4, 1}, Vector2Int{3, 0}, Vector2Int{3, 2}}) around += Moss::At(pm(), c.x, c.y) ? 1 : 0;
    EXPECT_GT(around, 0);
}

// Fire lights it: its placement is cleared so it does not come back, its neighbours are
// fireproof for 1.2 or 1.7 s, and when its fire is out it is gone from the table.
TEST_F(PlantTest, BurningMossIsGoneForGood) {
    ASSERT_TRUE(OpenWithEnemies(kGarden));
    Moss* m = PlaceMoss(4, 1, 1.0f);
    Moss* side = PlaceMoss(5, 1, 1.0f);
    ASSERT_TRUE(m && side);
    m->fi->flaming = true;
    play->RunFrames(1);
    EXPECT_TRUE(m->flaming);
    EXPECT_EQ(pm().levelData->Placement(4, 1), nullptr);
    EXPECT_TRUE(std::abs(side->flameBlock - 1.2f) < 0.05f || std::abs(side->flameBlock - 1.7f) < 0.05f) << side->flameBlock;
    Handle<Moss> h = m;
    play->RunSeconds(2.5f);
    EXPECT_FALSE(h && !h->gameObject().destroyed());
    EXPECT_EQ(Moss::At(pm(), 4, 1), nullptr);

    // Grid fire on the cell beside it reaches it.
    Moss* far = PlaceMoss(12, 1, 1.0f);
    ASSERT_TRUE(far);
    GameObject* fire = Instantiate(*pm().fireObject, {At(*far).x + 1, At(*far).y, 0}, Quaternion::identity());
    fire->GetComponent<Fire>()->noTile = true;
    fire->SetActive(true);
    play->RunFrames(3);
    EXPECT_TRUE(far->flaming);
}

// Two burs are at least .5 s apart and a bur starts charging only 1 s after the last; after
// 10 s without one the next is gold. A bur charging when the boss goes still flies, and
// there are no boss timers left to write.
TEST_F(PlantTest, BurTimingAndTheGoldBur) {
    ASSERT_TRUE(OpenWithEnemies(kGarden));
    EPlantBoss* boss = PlaceBoss(12, 1);
    ASSERT_TRUE(boss);
    Moss* m = PlaceMoss(10, 2, 1.0f);  // empty cells above and to the right
    ASSERT_TRUE(m);
    ParkHero({At(*m).x + 3, At(*m).y + 3, 0});

    boss->shootTime = 0.2f;
    m->burPos = {10, 3};
    m->ShootBur();
    EXPECT_NEAR(m->buring, 0.3f, 1e-4f);
    EXPECT_EQ(Burs(false), 0);
    boss->shootTime = 0.6f;
    m->buring = 0;
    m->ShootBur();
    EXPECT_FLOAT_EQ(boss->shootTime, 0);
    EXPECT_EQ(Burs(false), 1);

    // Too soon after the last bur: no charge (a stalk or thorns instead).
    boss->shootTime = 0.9f;
    boss->goldTime = 20;
    m->TryThorns();
    EXPECT_FLOAT_EQ(m->buring, 0);
    m->thorn = nullptr;
    Game::stalk = nullptr;
    boss->shootTime = 1;
    m->TryThorns();
    EXPECT_FLOAT_EQ(m->buring, Moss::kBurCharge);
    EXPECT_TRUE(m->goldBur);
    EXPECT_FLOAT_EQ(boss->goldTime, 0);

    // The boss leaves play while the bur charges.
    boss->po->ForcedUnRender();
    play->RunSeconds(2.2f);
    EXPECT_EQ(Game::plantBoss.get(), nullptr);
    EXPECT_FLOAT_EQ(m->buring, 0);
    EXPECT_EQ(Burs(true), 1);
}

// Thorns: nothing without a plant boss; else on the empty cell towards the hero, harmless
// for 2 s, hurting for 5 s, then gone and counted out; at most six at a time.
TEST_F(PlantTest, ThornsTiming) {
    ASSERT_TRUE(OpenWithEnemies(kGarden));
    Moss* m = PlaceMoss(9, 1, 1.0f);
    ASSERT_TRUE(m);
    ParkHero({At(*m).x + 0.2f, At(*m).y + 4, 0});
    m->TryThorns();
    EXPECT_EQ(m->thorn.get(), nullptr);

    EPlantBoss* boss = PlaceBoss(13, 1);
    ASSERT_TRUE(boss);
    boss->shootTime = 0;
    boss->needStalk = false;
    Game::stalk = nullptr;
    const int before = Game::thornCount;
    m->TryThorns();
    GameObject* t = m->thorn.get();
    ASSERT_TRUE(t);
    const Vector3 at = t->transform().position();
    EXPECT_NEAR(at.y, At(*m).y + 0.5f, 0.01f);  // on the border with the empty cell above
    EXPECT_NEAR(at.x, At(*m).x, 0.01f);
    play->RunFrames(1);
    EXPECT_EQ(Game::thornCount, before + 1);
    auto* dd = t->GetComponent<DamageDealer>();
    play->RunSeconds(1.8f);
    EXPECT_TRUE(dd->disabled);
    play->RunSeconds(0.4f);
    EXPECT_FALSE(dd->disabled);
    play->RunSeconds(5);
    EXPECT_EQ(m->thorn.get(), nullptr);
    EXPECT_EQ(Game::thornCount, before);

    Game::thornCount = Moss::kMaxThorns;
    m->TryThorns();
    EXPECT_EQ(m->thorn.get(), nullptr);
}

// The first leap comes after 8 s of chomping; a leap that never lands ends after 3 s with
// two new mosses under the boss.
TEST_F(PlantTest, TheBossChompsThenLeaps) {
    ASSERT_TRUE(OpenWithEnemies(kGarden));
    EPlantBoss* boss = PlaceBoss(11, 2);
    ASSERT_TRUE(boss);
    EXPECT_EQ(Game::plantBoss.get(), &boss->gameObject());
    EXPECT_TRUE(Moss::At(pm(), 11, 1) && Moss::At(pm(), 12, 1));
    play->RunSeconds(2);
    EXPECT_NEAR(At(*boss).y, Cell(11, 2).y - 0.5f + 0.475f, 0.03f);  // pressed onto its mosses
    play->RunSeconds(5.8f);
    EXPECT_EQ(boss->phase, EPlantBoss::PlantBossPhase::Chomping);
    play->RunSeconds(0.4f);
    EXPECT_EQ(boss->phase, EPlantBoss::PlantBossPhase::Jumping);

    boss->rotated = true;
    boss->rb->SetGravityScale(0);
    boss->transform().SetPosition({Cell(10, 6).x, Cell(10, 6).y, 0});
    boss->rb->SetPosition(Cell(10, 6));
    boss->rb->SetConstraints(RigidBodyConstraints::FreezeAll);
    boss->phaseTime = 2.9f;
    boss->grounded = false;
    play->RunFrames(8);
    EXPECT_EQ(boss->phase, EPlantBoss::PlantBossPhase::Chomping);
    EXPECT_GE(boss->phaseTime, 1.5f);
    EXPECT_LE(boss->phaseTime, 5.0f);
    int planted = 0;
    for (int x = 8; x <= 12; ++x) planted += Moss::At(pm(), x, 5) ? 1 : 0;  // 1.5 below its centre
    EXPECT_EQ(planted, 2);
}

// A quarter turn needs a surface between .5 and 8 units away on that side.
TEST_F(PlantTest, AQuarterTurnNeedsAWallWithinReach) {
    ASSERT_TRUE(OpenWithEnemies(enemytest::kRoom));
    EPlantBoss* boss = PlaceBoss(15, 2);  // the right wall 2.4 beyond its feet' reach, the left one 13.4
    ASSERT_TRUE(boss);
    boss->Rotate(-1);
    EXPECT_FALSE(boss->rotating);
    boss->Rotate(1);
    EXPECT_TRUE(boss->rotating);
    const float from = boss->transform().eulerAngles().z;
    play->RunSeconds(0.5f);
    EXPECT_FALSE(boss->rotating);
    EXPECT_NEAR(std::remainder(boss->transform().eulerAngles().z - from - 90, 360.0f), 0, 0.01f);
    EXPECT_EQ(boss->rb->constraints(), RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation);
}

// On landing, a grown moss the boss planted holds a hero standing on it for .75 s; a moss
// that left play before the landing is no longer told.
TEST_F(PlantTest, LandingGrabsAHeroOnTheBossMoss) {
    ASSERT_TRUE(OpenWithEnemies(kGarden));
    EPlantBoss* boss = PlaceBoss(12, 2);
    ASSERT_TRUE(boss);
    play->RunFrames(3);
    ASSERT_EQ(boss->Listeners(), 2u);
    Moss* gone = Moss::At(pm(), 13, 1);
    Moss* stays = Moss::At(pm(), 12, 1);
    ASSERT_TRUE(gone && stays);
    gone->po->ForcedUnRender();
    play->RunFrames(1);
    EXPECT_EQ(boss->Listeners(), 1u);

    const Vector3 on{At(*stays).x - 0.8f, At(*stays).y + 0.9f, 0};
    ParkHero(on);
    boss->RaiseLand();
    EXPECT_FLOAT_EQ(stays->grabTime, Moss::kGrabSeconds);
    hero()->transform().SetPosition(on + Vector3(0, 0.3f, 0));
    play->RunSeconds(0.5f);
    EXPECT_NEAR(hero()->transform().position().y, on.y, 0.01f);
}

// The shorter counted hit + .5 (at least 1, 20 with none), rounded to tenths with halves to
// the even tenth.
TEST_F(PlantTest, StalkLength) {
    ASSERT_TRUE(OpenWithEnemies(kGarden));
    auto hit = [](const char* tag, bool solid, float d) {
        GameObject* o = GameObject::Create("Surface");
        if (tag) o->SetTag(tag);
        if (solid) o->AddComponent<PlayObject>()->solid = true;
        RaycastHit h;
        h.collider = o->AddComponent<BoxCollider>();
        h.distance = d;
        return h;
    };
    const RaycastHit none;
    struct Case {
        RaycastHit left, right;
        float length;
    } cases[] = {{none, none, 20},
                 {hit("Platform", false, 3.2f), none, 3.7f},
                 {hit("Ground", false, 0.3f), none, 1},
                 {hit(nullptr, false, 2), none, 20},
                 {hit(nullptr, true, 2), none, 2.5f},
                 {hit("Ground", false, 5), hit("Ground", false, 3), 3.5f},
                 {hit("Ground", false, 25), none, 20}};
    for (const Case& c : cases) EXPECT_NEAR(Stalk::GetShorterLength(c.left, c.right), c.length, 1e-5f);
    EXPECT_FLOAT_EQ(Stalk::RoundTenth(3.25f), 3.2f);
    EXPECT_FLOAT_EQ(Stalk::RoundTenth(3.75f), 3.8f);
    EXPECT_FLOAT_EQ(Stalk::RoundTenth(3.71f), 3.7f);
}

// A stalk grows from the floor to the ceiling above it; the boss touching it stops it one
// unit on; with the boss gone it and every thorn patch go at once.
TEST_F(PlantTest, StalkAndThornsLastOnlyWhileTheBossFights) {
    ASSERT_TRUE(OpenWithEnemies(kGarden));
    EPlantBoss* boss = PlaceBoss(13, 2);
    ASSERT_TRUE(boss);
    Moss* m = PlaceMoss(6, 1, 1.0f);
    ASSERT_TRUE(m);
    Game::stalk = nullptr;
    m->SpawnStalk({6, 2});
    GameObject* s = Game::stalk.get();
    ASSERT_TRUE(s);
    play->RunFrames(2);
    auto* stalk = s->GetComponent<Stalk>();
    EXPECT_NEAR(stalk->targetLength, 20, 1e-4f);  // the room has no ceiling
    stalk->targetLength = 9;
    play->RunSeconds(1);
    EXPECT_NEAR(stalk->length, 5, 0.2f);

    boss->shootTime = 0;
    boss->needStalk = false;
    ParkHero({At(*m).x + 3, At(*m).y + 0.2f, 0});
    m->TryThorns();
    Handle<GameObject> thorn = m->thorn;
    ASSERT_TRUE(thorn);
    Handle<GameObject> stalkObject = s;
    pm().boss = nullptr;
    play->RunFrames(2);
    EXPECT_FALSE(stalkObject && !stalkObject->destroyed());
    EXPECT_FALSE(thorn && !thorn->destroyed());
    EXPECT_EQ(Game::stalk.get(), nullptr);
    EXPECT_EQ(Game::thornCount, 0);
}

} // namespace
