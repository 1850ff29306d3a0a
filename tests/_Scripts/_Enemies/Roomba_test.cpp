// The crawling robot: round a ledge onto the wall; the bone variant's drop and burst.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/ERoomba.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayRenderer.h"
#include "_Scripts/player/Projectile.h"
#include "scenes/EnemyTemplates.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;

constexpr int kRoomba = 62, kBoneRoomba = 175;  // the bone variant borrows a number here

// A block of cells 6..11, rows 3..5, standing free above the floor.
constexpr const char* kBlock =
    "map 0 0\n"
    "#..................#\n"
    "#..................#\n"
    "#.....######.......#\n"
    "#.....######.......#\n"
    "#.....######.......#\n"
    "#..................#\n"
    "#..................#\n"
    "#.@................#\n"
    "####################\n"
    "####################\n"
    "end\n";

void InstallBone() {
    scenes::InstallTestEnemiesInScene();
    if (auto* pr = GameObject::FindObjectOfType<PlayRenderer>(); pr && pr->templates) pr->templates->Register(kBoneRoomba, scenes::BoneRoombaTemplate);
}

class RoombaTest : public EnemyTest {
protected:
    bool OpenBlock() {
        Session(320, 180, false);
        play->SetSceneHook(InstallBone);
        if (!Open(kBlock)) return false;
        ParkHero({2.5f, 12.5f, 0});
        return true;
    }
    Handle<ERoomba> Make(int item, int x, int y) {
        PlayObject* po = pr().GenerateObject(item, x, y, 0);
        return po ? po->GetComponent<ERoomba>() : nullptr;
    }
};

// On top of the block it goes round whichever ledge it reaches onto the block's side instead
// of turning back or falling off.
TEST_F(RoombaTest, ARobotGoesRoundALedgeOntoTheWall) {
    ASSERT_TRUE(OpenBlock());
    Handle<ERoomba> r = Make(kRoomba, 8, 8);
    ASSERT_TRUE(r);
    const float blockLeft = Cell(6, 0).x - 0.5f, blockRight = Cell(11, 0).x + 0.5f, blockTop = Cell(0, 8).y - 0.5f;
    bool onSide = false;
    float lowest = 1e9f;
    play->RunSeconds(5, [&] {
        if (!r) return;
        const Vector2 p = At(*r);
        lowest = std::min(lowest, p.y);
        const bool left = p.x < blockLeft && std::abs(r->Up().x + 1) < 0.3f;
        const bool right = p.x > blockRight && std::abs(r->Up().x - 1) < 0.3f;
        if ((left || right) && p.y < blockTop - 0.5f) onSide = true;
    });
    ASSERT_TRUE(r);
    EXPECT_TRUE(onSide) << "it clung to the block's side, its feet on the wall";
    EXPECT_GT(lowest, Cell(0, 2).y) << "it never fell to the floor";
}

// A bone robot lets go only when it hangs from a ceiling with the hero 1 or more below and
// at most 1 to either side; on landing it bursts into four shots and dies.
TEST_F(RoombaTest, ABoneRobotDropsFromTheCeilingOverTheHeroAndBursts) {
    struct Case {
        float upsideDown;  // z rotation, degrees
        float heroDx, heroDy;
        bool drops;
    } cases[] = {
        {180, 0, -3, true}, {180, 1, -1, true}, {180, 1.2f, -3, false},
        {180, 0, -0.8f, false}, {0, 0, -3, false}, {90, 0, -3, false},
    };
    ASSERT_TRUE(OpenBlock());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upsideDown * 1000 + c.heroDx * 10 + c.heroDy);
        Handle<ERoomba> r = Make(kBoneRoomba, 14, 6);
        ASSERT_TRUE(r);
        play->RunFrames(2);
        r->transform().SetEulerAngles({0, 0, c.upsideDown});
        const Vector2 p = At(*r);
        hero()->transform().SetPosition({p.x + c.heroDx, p.y + c.heroDy, 0});
        r->CheckForDrop();
        EXPECT_EQ(r->dropping, c.drops);
        r->dropping = false;
        r->InstaKill();
        play->RunSeconds(0.3f);
    }
    ParkHero({2.5f, 12.5f, 0});

    // The burst: four shots at -90, -30, 30 and 90 degrees, and the robot dies.
    Handle<ERoomba> r = Make(kBoneRoomba, 14, 6);
    ASSERT_TRUE(r);
    play->RunFrames(2);
    const std::size_t before = GameObject::FindObjectsOfType<Projectile>().size();
    r->Drop(0);
    r->ExtraCollisionEnter(Collision{}, false);
    EXPECT_TRUE(r->dead);
    EXPECT_FALSE(r->dropping);
    std::vector<float> angles;
    for (Projectile* shot : GameObject::FindObjectsOfType<Projectile>()) {
        float z = shot->transform().eulerAngles().z;
        if (z > 180) z -= 360;
        angles.push_back(std::round(z));
    }
    ASSERT_EQ(angles.size(), before + 4);
    std::sort(angles.begin(), angles.end());
    EXPECT_EQ(angles, (std::vector<float>{-90, -30, 30, 90}));
}

} // namespace
