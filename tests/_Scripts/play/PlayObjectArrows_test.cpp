/*
 * Drops gravity-free bodies onto arrow and stopper cells and checks where they are sent and where
 * they rest. The set-up opens one small level and puts a stopper tile at (9, 7). Each test then
 * places its object with Mover, steps the play loop with RunFrames and reads the object's
 * direction, speed and cell. Arrows must be in place before the object, because the tests count
 * frames from its creation.
 */
#include <gtest/gtest.h>

#include "PlayTestSupport.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/tilemap/Tile.h"

namespace {

using namespace kvx;
using playtest::PlayTest;

// Row 3: a right arrow under the object's start, an up arrow at x 9; a stopper goes at (9, 7).
const char* kArrows =
    "key r 6 75 1\n"
    "key u 6 75 0\n"
    "map 0 0\n"
    "..........\n"
    ".....r...u\n"
    "..........\n"
    ".@........\n"
    "##########\n"
    "end\n";

class ArrowTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        ASSERT_TRUE(Open(kArrows));
        // One tile goes into both the icon table and the map, so a test can tell by pointer that
        // this very tile came back.
        stopper = Tile::Create(nullptr, Color::white(), TileColliderType::None);
        game().iconTiles[6] = stopper;
        pm().iconMap->SetTile(9, 7, stopper);
    }
    // Takes a position in cells from the grid origin, where a half is a cell centre: (5.5, 3.5) is
    // the middle of (5, 3). The fixture keeps only the latest body, so a second call replaces it.
    PlayObject* Mover(Vector2 at) {
        GameObject* o = GameObject::Create("Crate");
        o->transform().SetPosition(pm().GridOrigin() + Vector3(at.x, at.y, 0));
        body = o->AddComponent<RigidBody>();
        body->SetGravityScale(0);
        auto* po = o->AddComponent<PlayObject>();
        po->canMove = true;
        game().AddToObjects(o);
        return po;
    }
    Vector2 Pos(const PlayObject& po) {
        const Vector3 p = po.transform().position() - pm().GridOrigin();
        return {p.x, p.y};
    }
    std::shared_ptr<Tile> stopper;
    RigidBody* body = nullptr;
};

TEST_F(ArrowTest, ArrowsTurnOnceAStopperSwallowsAndTheBoosterSendsItOn) {
    PlayObject* po = Mover({5.5f, 3.5f});
    play->RunFrames(3);  // waits 3 frames after it starts
    EXPECT_EQ(po->moveVelocity, Vector3(0, 0, 0));
    play->RunFrames(2);
    EXPECT_EQ(po->moveVelocity, Vector3(1, 0, 0)) << "an arrow on its own cell starts a standing object";
    EXPECT_EQ(po->lastArrow, Vector3Int(5, 3, 0));
    play->RunFrames(4);
    EXPECT_NEAR(body->velocity().x, 2, 1e-4) << "2 units per second on a plain arrow";

    // On to the up arrow: the turn waits for the trailing probe to enter its cell.
    for (int i = 0; i < 200 && po->moveVelocity.y == 0; ++i) play->RunFrames(1);
    EXPECT_EQ(po->moveVelocity, Vector3(0, 1, 0));
    EXPECT_NEAR(Pos(*po).x, 9.5f, 1e-3) << "re-centred on the arrow's cell";

    // A negative stopperPos.x means no stopper is held. The frame limit turns a missed stop into a
    // failed check instead of an endless loop.
    for (int i = 0; i < 300 && po->stopperPos.x < 0; ++i) play->RunFrames(1);
    EXPECT_EQ(po->stopperPos, Vector3Int(9, 7, 0));
    EXPECT_EQ(pm().iconMap->PeekTile(9, 7), nullptr) << "swallowed";
    EXPECT_EQ(po->moveVelocity, Vector3(0, 0, 0));
    EXPECT_NEAR(Pos(*po).y, 7.5f, 1e-3);
    play->RunFrames(10);
    EXPECT_NEAR(Pos(*po).y, 7.5f, 1e-3) << "stays on the stopper";

    po->hasBoost = true;
    po->boosterVel = {1, 0};
    for (int i = 0; i < 120 && po->stopperPos.x >= 0; ++i) play->RunFrames(1);
    EXPECT_EQ(po->moveVelocity, Vector3(1, 0, 0));
    EXPECT_GT(Pos(*po).x, 10);
    EXPECT_EQ(pm().iconMap->PeekTile(9, 7), stopper.get()) << "back once the object left its cell";
}

TEST_F(ArrowTest, AFlippedSwitchArrowSendsTheOtherWayAndAHeldObjectIgnoresArrows) {
    pm().iconMap->SetTile(3, 5, game().iconTiles[8]);  // a red arrow pointing right, switched off
    pm().levelData->Cell(3, 5)[6] = 210;
    pm().levelData->Cell(3, 5)[7] = 1;
    PlayObject* po = Mover({3.5f, 5.5f});
    play->RunFrames(6);
    EXPECT_EQ(po->moveVelocity, Vector3(-1, 0, 0));

    PlayObject* held = Mover({5.5f, 3.5f});
    GameObject* claw = GameObject::Create("Claw");
    // This object stands on the arrow cell that starts an object within five frames in the test
    // above, so staying still for six shows that the claw blocks it.
    held->claw = claw->AddComponent<RigidBody>();
    play->RunFrames(6);
    EXPECT_EQ(held->moveVelocity, Vector3(0, 0, 0));
}

} // namespace
