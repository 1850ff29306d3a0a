// The lock frame of the head-up display: bar sizes by screen shape and their slide, the
// lock zoom, the enemy counter and the boss bar, and what the end of a level freezes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/play/BorderControl.h"
#include "engine/core/Geometry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/_Scripts/play/PlayTestSupport.h"

namespace {

using namespace kvx;
using playtest::kFlatField;

// Helpers around the lock frame of the open level. The tests drive it either directly or through
// PlayMode's boss calls, then read back sizes, texts and active flags.
class BorderControlTest : public playtest::PlayTest {
protected:
    // Looked up afresh on each call, because tests open several sessions in turn and a stored
    // reference would outlive its level. A level must be open: the cast result is dereferenced
    // unchecked.
    BorderControl& bc() { return *dynamic_cast<BorderControl*>(pm().bc); }
    Enemy* MakeBoss(int health, const char* name) {
        auto* boss = GameObject::Create("Boss")->AddComponent<Enemy>();
        boss->isBoss = true;
        boss->health = health;
        // The same name in all three places, so the test does not depend on which one the bar
        // picks.
        boss->bossNames = {name, name, name};
        boss->bossColor = {0.3f, 0.8f, 0.2f, 1};
        return boss;
    }
    // The fill is the bar's horizontal scale: 1 is full and 0 is empty.
    float Fill() { return bc().barRect->localScale().x; }
};

TEST_F(BorderControlTest, OpenBarsLeaveANineteenByElevenWindowThatTheLockZoomFillsWithNineteenCells) {
    struct Case {
        int w, h;
        float side, top;   // open bar sizes
        float openTime;    // seconds from closed to open
    };
    // Sizes are in units of a 1600-wide canvas, and the window keeps the shape 19:11. At 1600x900
    // it is 900 * 19 / 11 = 1554.5 wide, leaving (1600 - 1554.5) / 2 = 22.7 on each side. 1024x768
    // makes a canvas 1200 high with a window of 1600 * 11 / 19 = 926.3, leaving 136.84 above and
    // below. 1900x1100 is exactly 19:11 and needs no bars. They slide at 300 units a second.
    for (const Case c : {Case{1600, 900, 22.7f, 0, 22.7f / 300}, Case{1024, 768, 0, 136.84f, 136.84f / 300},
                         Case{1900, 1100, 0, 0, 0}}) {
        Session(c.w, c.h);
        ASSERT_TRUE(Open(kFlatField));
        EXPECT_NEAR(bc().sideOpen.x, c.side, 0.05f) << c.w << "x" << c.h;
        EXPECT_NEAR(bc().topOpen.y, c.top, 0.05f) << c.w << "x" << c.h;
        EXPECT_EQ(bc().sideSize, bc().sideClosed) << "closed at the start";

        bc().SetBlackBorders(true);
        // Only the 4:3 case lasts long enough to be caught midway: 0.1 s before the end a bar
        // still has 30 units to go, so a margin of 20 leaves room for frame timing.
        if (c.openTime > 0.1f) {
            play->RunSeconds(c.openTime - 0.1f);
            EXPECT_LT(bc().topSize.y, c.top - 20) << "still sliding";
        }
        // Runs what is left of the slide, which is the whole of it for the short cases, plus 0.05
        // s of slack.
        play->RunSeconds(std::min(c.openTime, 0.1f) + 0.05f);
        EXPECT_EQ(bc().sideSize, bc().sideOpen);
        EXPECT_EQ(bc().topSize, bc().topOpen);
        EXPECT_EQ(bc().blackLeft[0]->sizeDelta(), bc().sideOpen);
        EXPECT_EQ(bc().blackLeft[1]->sizeDelta(), bc().sideOpen);
        EXPECT_EQ(bc().blackTop->sizeDelta(), bc().topOpen);
        EXPECT_EQ(bc().blackBottom->sizeDelta(), bc().topOpen);

        // The window between the side bars shows 19 cells at the lock zoom.
        Camera& cam = *pm().mCamera;
        const Vector3 p = cam.transform().position();
        // The lock zoom is a camera depth, so only z changes.
        cam.transform().SetPosition({p.x, p.y, bc().CalculateZoom(cam)});
        const float w = static_cast<float>(cam.pixelWidth()), h = static_cast<float>(cam.pixelHeight());
        // Turns the bar width from canvas units into screen pixels.
        const float edge = bc().sideOpen.x / 1600 * w;
        const Plane field(Vector3(0, 0, -1), 0.0f);
        // Sends a ray through pixel column x at half the screen's height and returns the world x
        // where it meets the field plane z = 0. The difference between both window edges is the
        // visible width in cells.
        auto hit = [&](float x) {
            const Ray ray = cam.ScreenPointToRay({x, h / 2, 0});
            float enter = 0;
            EXPECT_TRUE(field.Raycast(ray, enter));
            return ray.GetPoint(enter).x;
        };
        EXPECT_NEAR(hit(w - edge) - hit(edge), 19, 0.02f) << c.w << "x" << c.h;

        bc().SetBlackBorders(false);
        play->RunSeconds(0.5f);
        EXPECT_EQ(bc().topSize, bc().topClosed);
        bc().ResetBorders();
    }
}

TEST_F(BorderControlTest, TheBossBarTakesTheCountersPlaceAndFillsByShareOfItsFirstHealth) {
    ASSERT_TRUE(Open(kFlatField));
    bc().SetEnemyCount(true);
    EXPECT_TRUE(bc().enemyCount->activeSelf());
    // Padded to two digits but not cut: 123 keeps all three.
    for (const auto& [count, shown] : {std::pair{0, "00"}, std::pair{7, "07"}, std::pair{123, "123"}}) {
        bc().UpdateEnemyCount(count);
        EXPECT_EQ(bc().enemyText[0]->text(), shown);
        EXPECT_EQ(bc().enemyText[1]->text(), shown);
    }

    Enemy* boss = MakeBoss(10, "Big Crab");
    pm().StartBoss(*boss);
    EXPECT_FALSE(bc().enemyCount->activeSelf());
    EXPECT_TRUE(bc().bossBar->activeSelf());
    EXPECT_EQ(bc().bossText->text(), "Big Crab");
    EXPECT_FLOAT_EQ(Fill(), 1);
    EXPECT_EQ(bc().barImage->color(), boss->bossColor);

    // Health and names change while the bar is up, so a second SetBossBar(true) that read them
    // again would show.
    boss->health = 4;
    boss->bossNames = {"Other", "Other", "Other"};
    bc().SetBossBar(true);  // already shown: keeps the first name and health
    EXPECT_EQ(bc().bossText->text(), "Big Crab");
    EXPECT_EQ(bc().bossMaxHealth, 10);
    // The share is health over the first health of 10. Above it the bar is not capped (12 gives
    // 1.2), while below zero it stops at empty.
    for (const auto& [health, share] : {std::pair{5, 0.5f}, std::pair{0, 0.0f}, std::pair{12, 1.2f}, std::pair{-3, 0.0f}}) {
        bc().UpdateBossBar(health);
        EXPECT_FLOAT_EQ(Fill(), share) << health;
    }

    pm().EndBoss();
    EXPECT_FALSE(bc().bossBar->activeSelf());
    EXPECT_TRUE(bc().enemyCount->activeSelf()) << "the counting lock is still on";

    // With the counting lock off, the end of the next boss must not bring the counter back.
    bc().SetEnemyCount(false);
    Enemy* weightless = MakeBoss(0, "Ghost");
    pm().StartBoss(*weightless);
    // The share would divide by a first health of 0. The bar stays empty even when the health
    // later reads 5.
    for (const int health : {0, 5}) {
        bc().UpdateBossBar(health);
        EXPECT_FLOAT_EQ(Fill(), 0) << "a boss that began with no health shows an empty bar";
    }
    pm().EndBoss();
    EXPECT_FALSE(bc().enemyCount->activeSelf());
}

TEST_F(BorderControlTest, AfterTheLevelEndsOnlyTheBossBarsFillChanges) {
    ASSERT_TRUE(Open(kFlatField));
    Enemy* boss = MakeBoss(8, "Crab");
    pm().StartBoss(*boss);
    // Set only after the boss has started, so that the bar is already up when SetBossBar(false) is
    // ignored.
    pm().ended = true;
    bc().SetBorders(true, true, true);
    bc().SetBossBar(false);
    bc().UpdateEnemyCount(5);
    // Gives a slide time to show, had one been started despite the ended level.
    play->RunSeconds(0.2f);
    EXPECT_EQ(bc().sideTarget, bc().sideClosed);
    EXPECT_FALSE(bc().redBorders[0]->activeSelf());
    EXPECT_TRUE(bc().bossBar->activeSelf());
    EXPECT_NE(bc().enemyText[0]->text(), "05");
    bc().UpdateBossBar(2);
    // 2 of the first 8 health points.
    EXPECT_FLOAT_EQ(Fill(), 0.25f);
    pm().ended = false;
}

TEST_F(BorderControlTest, TheLockFrameIsDrawn) {
    struct Shot {
        int w, h;
        bool boss;
        const char* file;
    };
    for (const Shot s : {Shot{1600, 900, false, "artefacts/lock_frame_16x9.png"},
                         Shot{1024, 768, true, "artefacts/lock_frame_boss_4x3.png"}}) {
        Session(s.w, s.h, true);
        ASSERT_TRUE(Open(kFlatField));
        play->RunSeconds(0.3f);
        bc().SetBorders(true, true, true);
        bc().UpdateEnemyCount(3);
        if (s.boss) {
            pm().StartBoss(*MakeBoss(10, "Sand King"));
            bc().UpdateBossBar(6);
        }
        // Longer than the 0.46 s the 4:3 bars need, so the picture shows them fully open.
        play->RunSeconds(0.6f);
        std::filesystem::create_directories("artefacts");
        ASSERT_TRUE(play->Screenshot(s.file, true));
    }
}

} // namespace
