// Camera-lock zones in a running session: locking and leaving, walls and deadly edges,
// counted enemies and the release types, the level's edge, stoppers and the keep-alive
// range.
#include <gtest/gtest.h>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/play/BorderControl.h"
#include "_Scripts/play/CameraLock.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Text.h"
#include "tests/_Scripts/play/PlayTestSupport.h"

namespace {

using namespace kvx;

// A wide flat floor; the hero starts at cell (20, 1).
constexpr const char* kFloor =
    "map 0 0\n"
    "....................@.........................\n"
    "##############################################\n"
    "end\n";

// A camera-lock placement for a test: its cell, then the two option values in the order in which
// they are stored.
struct Zone {
    int x, y, wallType, releaseType;
};

class CameraLockTest : public playtest::PlayTest {
protected:
    // Parses the map text, adds a camera-lock placement for each zone and opens the result as a
    // level. The zones must be placed before the areas are converted, since the session sees only
    // the converted level.
    bool OpenWith(const std::string& fixture, std::initializer_list<Zone> zones) {
        scenes::FixtureAreas areas = playtest::Areas(fixture);
        for (const Zone& z : zones) {
            auto p = std::make_unique<Placement>();
            p->type = 213;
            // The position in the list gives the meaning: wall type first, release type second.
            // The test for older files relies on this by storing only the first.
            p->optionData = {static_cast<float>(z.wallType), static_cast<float>(z.releaseType)};
            areas.main.SetPlacement(z.x, z.y, std::move(p));
        }
        // A session is started only when there is none yet, so a test may call Session itself
        // first, as the level-edge test does for each round.
        if (!play) Session();
        return play->Open(scenes::ToLevelFile(areas, "zones"));
    }
    // Searches the live objects and returns the first zone, or null when there is none, so the
    // tests also use it to tell whether a zone has been released. Entries whose object is gone are
    // skipped.
    CameraLock* FindZone() {
        for (const auto& h : game().objects)
            if (GameObject* o = h.get())
                if (auto* z = o->GetComponent<CameraLock>()) return z;
        return nullptr;
    }
    // Needs an open level whose border control has this concrete type, because the result of the
    // cast is dereferenced unchecked.
    BorderControl& borders() { return *dynamic_cast<BorderControl*>(pm().bc); }
    Component* HeroLock() { return pm().player->camLock.get(); }
    // A body that counts as an enemy, standing still at `p` (world position).
    GameObject* MakeEnemy(Vector3 p, bool partOfLarger = false) {
        // The optional parent carries the enemy tag but has no body or collider. Only the child
        // made below can touch the zone.
        GameObject* whole = nullptr;
        if (partOfLarger) {
            whole = GameObject::Create("Big Enemy");
            whole->SetTag("Enemy");
            whole->transform().SetPosition(p);
        }
        GameObject* e = GameObject::Create("Enemy", whole ? &whole->transform() : nullptr);
        e->SetTag("Enemy");
        e->transform().SetPosition(p);
        auto* body = e->AddComponent<RigidBody>();
        // Without gravity the body stays at the height where it was placed, so it does not drop
        // out of the cell a test chose.
        body->SetGravityScale(0);
        e->AddComponent<BoxCollider>()->SetSize({0.8f, 0.8f});
        return e;
    }
    Vector3 Cell(int x, int y) { return pm().GetWorldPos(Vector2(static_cast<float>(x), static_cast<float>(y))); }
};

// Follows one zone from lock to unlock and checks the hero's slot, the camera flag, the side
// borders and the walls together, since all of them must change with the lock.
TEST_F(CameraLockTest, TheHeroInsideLocksWithWallsAndLeavingUnlocksButKeepsTheZone) {
    ASSERT_TRUE(OpenWith(kFloor, {{20, 5, CameraLock::kWalls, 0}}));
    play->RunSeconds(0.3f);
    CameraLock* zone = FindZone();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(HeroLock(), zone);
    EXPECT_TRUE(pm().cameraLock);
    EXPECT_EQ(borders().sideTarget, borders().sideOpen);
    ASSERT_EQ(zone->walls.size(), 1u);
    GameObject& walls = *zone->walls[0];
    EXPECT_TRUE(walls.activeSelf());
    // The excess scale of 0.1 shrinks at 0.5 a second and so needs 0.2 s, which this run covers.
    play->RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(walls.transform().localScale().x, 1) << "the walls settle from 1.1 to 1 at 0.5 a second";
    EXPECT_FALSE(pm().player->camLock.get() == nullptr);

    ParkHero(Cell(42, 1));  // beyond the area's right edge (cells 11 to 29)
    play->RunSeconds(0.2f);
    EXPECT_EQ(HeroLock(), nullptr);
    EXPECT_FALSE(walls.activeSelf());
    EXPECT_EQ(borders().sideTarget, borders().sideClosed);
    EXPECT_EQ(FindZone(), zone) << "leaving does not remove the zone";
    // The hero has left but the zone object lives on, so its ability to move must be switched off
    // with the lock.
    EXPECT_FALSE(zone->po->canMove) << "an unlocked zone does not follow arrows";
}

TEST_F(CameraLockTest, LeavingADeadlyZoneEndsTheRunUnlessAFrogsTongueHoldsTheHero) {
    ASSERT_TRUE(OpenWith(kFloor, {{20, 5, CameraLock::kRedBorders, 0}}));
    play->RunSeconds(0.3f);
    CameraLock* zone = FindZone();
    ASSERT_NE(zone, nullptr);
    ASSERT_EQ(HeroLock(), zone);
    for (const auto& red : borders().redBorders) EXPECT_TRUE(red->activeSelf());

    auto* hero = dynamic_cast<PlayerController*>(pm().player.get());
    ASSERT_NE(hero, nullptr);
    // The flag must be set before the hero is moved out, because it is the exit from the area that
    // would otherwise end the run.
    hero->frog = true;
    ParkHero(Cell(42, 1));
    play->RunSeconds(0.2f);
    EXPECT_EQ(HeroLock(), zone) << "dragged out by a tongue: the lock stays";
    EXPECT_FALSE(hero->dead);

    hero->frog = false;
    // The exit has already happened while the tongue held the hero, so the unlock is called by
    // hand. The run may end as a death or as a respawn already counting down, and either is
    // accepted.
    zone->UnsetLock();  // the hero is outside; the next exit is this
    EXPECT_TRUE(hero->dead || pm().respawnTime > 0);
    EXPECT_EQ(HeroLock(), nullptr);
}

// Takes the zone through its whole life: idle without enemies, locked once they appear, held by a
// boss fight at a count of zero, then released. Each stage depends on the state the previous one
// left.
TEST_F(CameraLockTest, AnEnemyZoneLocksOnlyWithEnemiesAndReleasesWhenTheyAreGoneButNotDuringABossFight) {
    ASSERT_TRUE(OpenWith(kFloor, {{20, 5, CameraLock::kWalls, CameraLock::kReleaseWithoutEnemies}}));
    play->RunSeconds(0.3f);
    CameraLock* zone = FindZone();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(HeroLock(), nullptr) << "no enemy inside: no lock";

    MakeEnemy(Cell(14, 6), true);  // a part of a larger enemy counts through its whole
    GameObject* first = MakeEnemy(Cell(25, 6));
    GameObject* second = MakeEnemy(Cell(15, 6));
    play->RunSeconds(0.2f);
    // Three enemies were made but two are counted: the part with a tagged parent adds nothing of
    // its own, and that parent has no collider here.
    EXPECT_EQ(zone->enemyCount, 2);
    EXPECT_EQ(HeroLock(), zone) << "the hero standing inside locks once enemies are there";
    EXPECT_TRUE(zone->walls[0]->activeSelf());
    EXPECT_TRUE(borders().enemyCount->activeSelf());
    // The counter shows two digits, so 2 is written with a leading zero.
    EXPECT_EQ(borders().enemyText[0]->text(), "02");

    // One leaves the area, one is killed while a boss fight runs: the zone holds.
    second->transform().SetPosition(Cell(40, 6));
    // The body is moved together with the transform, so that physics and the object agree on the
    // new place outside the area.
    second->GetComponent<RigidBody>()->SetPosition({Cell(40, 6).x, Cell(40, 6).y});
    Enemy* boss = GameObject::Create("Boss")->AddComponent<Enemy>();
    // A boss being set is what marks the fight as running. Setting it back to null further down is
    // enough to let the zone go.
    pm().boss = boss;
    // One enemy walks out and the other is destroyed, so the count must fall to zero through two
    // different ways of losing an enemy.
    Destroy(first);
    play->RunSeconds(0.5f);
    EXPECT_EQ(zone->enemyCount, 0);
    EXPECT_EQ(borders().enemyText[0]->text(), "00");
    EXPECT_EQ(FindZone(), zone) << "not released while a boss fight runs";

    pm().boss = nullptr;
    play->RunSeconds(0.25f);  // the next poll
    EXPECT_EQ(FindZone(), nullptr) << "released: the zone is gone";
    EXPECT_EQ(HeroLock(), nullptr);
}

// An enemy counted as an extra keeps the zone locked wherever it goes, until it is taken back and
// the delay has passed.
TEST_F(CameraLockTest, ExtraCountedEnemiesCountOutsideTheAreaUntilTakenBack) {
    ASSERT_TRUE(OpenWith(kFloor, {{20, 5, 0, CameraLock::kReleaseWithoutEnemies}}));
    GameObject* jumper = nullptr;
    play->RunSeconds(0.1f);
    jumper = MakeEnemy(Cell(25, 6));
    play->RunSeconds(0.2f);
    CameraLock* zone = FindZone();
    ASSERT_NE(zone, nullptr);
    ASSERT_EQ(HeroLock(), zone);

    pm().AddExtraEnemyCount(*jumper);
    // The enemy moves from the zone's own list to the extra list. Being in just one of them keeps
    // it from counting twice.
    EXPECT_EQ(zone->extraCount.size(), 1u);
    EXPECT_TRUE(zone->enemies.empty());
    jumper->transform().SetPosition(Cell(40, 6));
    jumper->GetComponent<RigidBody>()->SetPosition({Cell(40, 6).x, Cell(40, 6).y});
    play->RunSeconds(0.5f);
    EXPECT_EQ(zone->enemyCount, 1) << "out of the area, still counted";
    EXPECT_EQ(FindZone(), zone);

    pm().RemoveExtraEnemyCount(*jumper);
    play->RunFrames(3);
    // Three frames are still within the delay, so the count has not dropped yet. The longer run
    // that follows covers both the delay and the next poll.
    EXPECT_EQ(zone->enemyCount, 1) << "taken back only after 0.1 s";
    play->RunSeconds(0.35f);
    EXPECT_EQ(FindZone(), nullptr) << "the next poll finds no enemy and releases";
}

// The area reaches nine columns to each side of its centre cell. A zone at column 240 therefore
// ends at 249, the last column of this map, which begins at 210 and is 40 wide.
TEST_F(CameraLockTest, TheLevelEdgeStopsAMovingZoneAndReleasesOnlyAnEdgeZone) {
    // The floor near the right edge of the level; zones sit at the last allowed centre.
    const std::string edge =
        "map 210 0\n"
        "..........................@.............\n"
        "########################################\n"
        "end\n";
    // Both release types go through the same steps in a fresh session, so the outcome can differ
    // only by the type.
    for (const int releaseType : {0, static_cast<int>(CameraLock::kReleaseAtEdge)}) {
        Session();
        ASSERT_TRUE(OpenWith(edge, {{240, 5, 0, releaseType}}));
        play->RunSeconds(0.1f);
        CameraLock* zone = FindZone();
        ASSERT_NE(zone, nullptr) << releaseType;
        EXPECT_FLOAT_EQ(zone->transform().position().x - pm().GridOrigin().x, 240.5f) << "at rest, no correction";
        // The handle lets the later check ask whether the zone still exists without touching an
        // object that may be gone.
        Handle<CameraLock> h(zone);
        const Vector3 past = zone->transform().position() + Vector3(0.5f, 0, 0);
        zone->transform().SetPosition(past);
        zone->rb->SetPosition({past.x, past.y});
        // The zone is half a cell past its limit and still moving outwards. The velocity matters:
        // the next test has a misplaced zone of the edge type that is only shifted and not
        // released.
        zone->po->moveVelocity = {1, 0, 0};
        play->RunFrames(1);
        if (releaseType == CameraLock::kReleaseAtEdge) {
            EXPECT_EQ(FindZone(), nullptr) << "an edge zone is released at the edge";
        } else {
            ASSERT_TRUE(h);
            EXPECT_FLOAT_EQ(zone->transform().position().x - pm().GridOrigin().x, 240.5f);
            EXPECT_LT(zone->po->moveVelocity.sqrMagnitude(), 1e-10f) << "it stops";
        }
    }
}

TEST_F(CameraLockTest, AZonePlacedTooCloseToTheEdgeIsMovedInWithoutRelease) {
    const std::string nearEdge =
        "map 0 0\n"
        ".....@..............\n"
        "####################\n"
        "end\n";
    ASSERT_TRUE(OpenWith(nearEdge, {{3, 5, 0, CameraLock::kReleaseAtEdge}}));
    play->RunSeconds(0.1f);
    CameraLock* zone = FindZone();
    ASSERT_NE(zone, nullptr);
    // Nine columns must fit to the left of the centre cell, so a zone placed at column 3 is moved
    // to column 9, whose middle is at 9.5.
    EXPECT_FLOAT_EQ(zone->transform().position().x - pm().GridOrigin().x, 9.5f);
}

// The same zone is used twice with its release type changed in between, which shows that the type
// is read when the stopper is met.
TEST_F(CameraLockTest, AStopperReleasesOnlyAnEdgeZone) {
    ASSERT_TRUE(OpenWith(kFloor, {{20, 5, 0, 0}}));
    play->RunSeconds(0.1f);
    CameraLock* zone = FindZone();
    ASSERT_NE(zone, nullptr);
    zone->OnStopper();
    play->RunFrames(1);
    ASSERT_EQ(FindZone(), zone) << "release type 0 ignores stoppers";
    zone->releaseType = CameraLock::kReleaseAtEdge;
    zone->OnStopper();
    play->RunFrames(1);
    EXPECT_EQ(FindZone(), nullptr);
    EXPECT_EQ(HeroLock(), nullptr);
    // The camera flag may stay set while the lock is being wound down, so only a lock that is not
    // ending counts as a failure.
    EXPECT_FALSE(pm().cameraLock && !pm().endingLock) << "the camera goes back";
}

// The placement is built by hand because OpenWith stores both options every time.
TEST_F(CameraLockTest, OptionsMissingFromAnOlderFileReadAsZero) {
    scenes::FixtureAreas areas = playtest::Areas(kFloor);
    auto p = std::make_unique<Placement>();
    p->type = 213;
    p->optionData = {static_cast<float>(CameraLock::kWalls)};  // no release option stored
    areas.main.SetPlacement(20, 5, std::move(p));
    Session();
    ASSERT_TRUE(play->Open(scenes::ToLevelFile(areas, "old zone")));
    play->RunSeconds(0.3f);
    CameraLock* zone = FindZone();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->wallType, CameraLock::kWalls);
    EXPECT_EQ(zone->releaseType, 0);
    EXPECT_EQ(HeroLock(), zone) << "released only by leaving: it locks without enemies";
}

// The zone is only asked whether it could go and is never removed. In each row one side of the
// view decides: a left edge at 34 is 34 - 20 = 14 columns away and keeps the zone, while 35 makes
// 15 and lets it go.
TEST_F(CameraLockTest, AZoneStaysUntilFifteenColumnsOrTenRowsFromTheView) {
    ASSERT_TRUE(OpenWith(kFloor, {{20, 5, 0, 0}}));
    play->RunSeconds(0.1f);
    CameraLock* zone = FindZone();
    ASSERT_NE(zone, nullptr);
    struct Case {
        float blx, bly, trx, try_;
        bool despawn;
    };
    // The zone's cell is (20, 5).
    const Case cases[] = {
        {34, 0, 60, 20, false},   // the zone 14 columns left of the view
        {35, 0, 60, 20, true},    // 15 left
        {-20, 0, 6, 20, false},   // 14 right of the view
        {-20, 0, 5, 20, true},
        {0, 14, 40, 30, false},   // 9 rows below the view
        {0, 15, 40, 30, true},
        {0, -20, 40, -4, false},  // 9 rows above
        {0, -20, 40, -5, true},
    };
    for (const Case& c : cases) {
        // The view's corners are overwritten directly and no frame runs before the question, so
        // the game cannot recompute them in between.
        game().bottomLeft = {c.blx, c.bly};
        game().topRight = {c.trx, c.try_};
        EXPECT_EQ(zone->CanDespawn(), c.despawn) << c.blx << "," << c.bly << " " << c.trx << "," << c.try_;
    }
}

} // namespace
