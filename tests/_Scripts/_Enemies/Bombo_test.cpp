// The walking bomb: the bomb it leaves by its size, the red kind's fuse and the magnet's
// exception, and the hit point a second it loses while powered.
#include <gtest/gtest.h>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/EBombo.h"
#include "_Scripts/objects/hazards/Bomb.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/PlayRenderer.h"

namespace {

using namespace kvx;
using enemytest::EnemyPlacement;
using enemytest::EnemyTest;
using enemytest::kRoom;

constexpr int kBombo = 60, kRedBombo = 180;

// Each case kills one creature and inspects the bomb with no frame run in between, so the bomb
// must be made inside TakeDamage itself.
TEST_F(EnemyTest, ADeadBomboLeavesALitBombSizedByItself) {
    ASSERT_TRUE(OpenWithEnemies(kRoom));
    const struct {
        const char* name;
        int item;
        bool grown, shrunk, magnet;
        int radius;
        bool instant;
    } cases[] = {
        {"normal", kBombo, false, false, false, 1, false},
        {"grown", kBombo, true, false, false, 2, false},
        {"shrunk", kBombo, false, true, false, 0, false},
        {"red: goes off at once", kRedBombo, false, false, false, 1, true},
        {"red, killed by the magnet", kRedBombo, false, false, true, 1, false},
    };
    int x = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GenerateObject is given no size, so the grown and shrunk flags go in through the
        // placement stored at the same cell beforehand.
        pm().levelData->SetPlacement(x, 2, EnemyPlacement(c.item, 1, c.grown, c.shrunk));
        PlayObject* po = pr().GenerateObject(c.item, x, 2, 0);
        ASSERT_NE(po, nullptr);
        auto* e = po->GetComponent<EBombo>();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->red, c.item == kRedBombo);
        play->RunFrames(3);
        // Bombs from earlier cases may still be around, so the test counts the increase. The scale
        // is also read now, while the creature is still alive.
        const std::size_t before = All<Bomb>().size();
        const float scale = e->transform().localScale().x;
        // Must be set before the damage, because the fuse is decided during that call.
        if (c.magnet) e->magnetDeath = true;
        e->TakeDamage(1, 0, false);
        std::vector<Bomb*> bombs = All<Bomb>();
        ASSERT_EQ(bombs.size(), before + 1);
        Bomb* b = bombs.back();
        EXPECT_EQ(b->eRadius, c.radius);
        EXPECT_TRUE(b->lit);
        EXPECT_TRUE(b->forceAnim);
        EXPECT_FLOAT_EQ(b->transform().localScale().x, scale);
        // A fuse at or below zero means no waiting: only the red kind killed without the magnet
        // has it.
        EXPECT_EQ(b->fuse <= 0, c.instant);
        x += 3;
    }
}

TEST_F(EnemyTest, APoweredBomboLosesAHitPointASecond) {
    ASSERT_TRUE(OpenWithEnemies(kRoom));
    PlayObject* po = pr().GenerateObject(kBombo, 8, 2, 0);
    ASSERT_NE(po, nullptr);
    auto* e = po->GetComponent<EBombo>();
    play->RunFrames(3);
    e->health = 3;
    PowerInput* in = e->pi.get();
    ASSERT_NE(in, nullptr);
    in->SetEnabled(false);  // the test drives the input
    in->powered = true;
    play->RunSeconds(1.5f);
    EXPECT_EQ(e->health, 1);
    EXPECT_FALSE(e->dead);
    // The creature may be destroyed during the next second, which would leave the plain pointer
    // dangling. The handle turns empty instead, and either that or the dead flag counts as its
    // death.
    const Handle<EBombo> h(e);
    play->RunSeconds(1);
    EXPECT_TRUE(!h.get() || h->dead);
}

} // namespace
