/*
 * Checks the play scene's Game object on small maps: how a screen shake fades, how unknown
 * background and music numbers are treated, which cells count as on screen, and what a rendered
 * level looks like. The first three tests call Game directly and read its public fields back, with
 * no frames run in between. The last one runs the session, captures frames and compares pixels.
 * Every test has to open a map before it uses game().
 */
#include "_Scripts/play/Game.h"

#include <gtest/gtest.h>

#include "PlayTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

namespace {

using namespace kvx;
using playtest::PlayTest;

class GameHubTest : public PlayTest {};

TEST_F(GameHubTest, ShakeSwingsAndDiesOut) {
    ASSERT_TRUE(Open("map 0 0\n#\nend\n"));
    game().ScreenShake(1);
    float most = 0;
    int steps = 0;
    // The cap of 100 steps ends the loop even if the shake never dies out; the duration check
    // below would then fail.
    while (game().shakeValue > 0 && steps < 100) {
        game().ShakeStep(1.0f / 60);
        most = std::max(most, std::fabs(game().shakeAngle));
        ++steps;
    }
    EXPECT_LE(most, 1.0f);
    // A shake of strength 1 lasts about 0.3 s, which is 18 steps of 1/60 s. The tolerance of 0.02
    // s allows roughly one step either way.
    EXPECT_NEAR(steps / 60.0f, 0.3f, 0.02f);
    game().ScreenShake(0.1f);
    game().ShakeStep(1.0f / 60);
    // A weak shake of 0.1 is over after a single step and ends at exactly 0, not slightly below
    // it.
    EXPECT_EQ(game().shakeValue, 0);
}

TEST_F(GameHubTest, UnknownBackgroundsAreIgnored) {
    ASSERT_TRUE(Open("map 0 0\n#\nend\n"));
    game().SetBackground(-1);
    game().SetBackground(400);
    EXPECT_TRUE(Log::Contains("Unknown background number 400"));
    game().BackgroundMusic(400);
    // An unknown music number leaves the current one as it was, here -1.
    EXPECT_EQ(game().musicNum, -1);
}

TEST_F(GameHubTest, ScreenBoundsIncludeTheCornerCells) {
    ASSERT_TRUE(Open("map 0 0\n#\nend\n"));
    // Far from the origin all corner coordinates are positive, so the casts to int below round
    // down to the corner's own cell. The bounds call that follows comes before the corners are
    // read, so that they belong to the moved camera.
    game().mCamera->transform().SetPosition({50, 50, -9.5f});
    ASSERT_TRUE(game().InScreenBounds(50, 50));
    const Vector2 bl = game().bottomLeft, tr = game().topRight;
    EXPECT_TRUE(game().InScreenBounds(static_cast<int>(bl.x), static_cast<int>(bl.y)));
    EXPECT_TRUE(game().InScreenBounds(static_cast<int>(tr.x), static_cast<int>(tr.y)));
    EXPECT_FALSE(game().InScreenBounds(static_cast<int>(tr.x) + 1, static_cast<int>(tr.y)));
    EXPECT_FALSE(game().InScreenBounds(static_cast<int>(bl.x), static_cast<int>(bl.y) - 1));
    // The corners are cells that still count as inside, so their distance is about 19 and may be
    // off by one cell with rounding.
    EXPECT_NEAR(tr.x - bl.x, 19, 1.01f);
}

// The picture of a fixture level as play draws it, kept under the build folder.
TEST_F(GameHubTest, AFixtureLevelIsDrawn) {
    Session(640, 360, true);
    ASSERT_TRUE(Open("background 1\n"
                     "key c 0 2 0 5\n"
                     "map 0 0\n"
                     "..................\n"
                     "..........oooo....\n"
                     "......BBIIRRGG....\n"
                     "..%%%%......>><<..\n"
                     ".@%%%%../##\\..cc..\n"
                     "#################~\n"
                     "##########~~~~~###\n"
                     "end\n"));
    play->RunSeconds(0.6f);  // the black overlay of a fresh start fades out
    std::filesystem::create_directories("artefacts");
    ASSERT_TRUE(play->Screenshot("artefacts/play_fixture.png"));
    auto frame = play->render()->CaptureFrame();
    // Sky at the top, ground at the bottom, the hero at its start cell.
    const Color32 sky = frame->GetPixel32(320, 350), ground = frame->GetPixel32(100, 5);
    // Comparing two channels of one pixel keeps the check independent of the exact shades in the
    // pictures.
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(ground.r, ground.b);
    Camera& cam = *game().mCamera;
    const Vector3 heroAt = cam.WorldToScreenPoint(pm().player->transform().position());
    // Samples two pixels below the hero's projected position. Pixel rows count from the bottom, as
    // the sky at row 350 of 360 shows.
    const int hx = static_cast<int>(heroAt.x), hy = static_cast<int>(heroAt.y) - 2;
    const Color32 hero = frame->GetPixel32(hx, hy);
    // What lies behind the hero: the same frame with the hero hidden.
    pm().player->gameObject().SetActive(false);
    // The hidden hero vanishes from the picture only when another frame is drawn, so the second
    // capture has to come after it.
    play->RunFrames(1);
    const Color32 behind = play->render()->CaptureFrame()->GetPixel32(hx, hy);
    // A difference in one channel is enough; the hero may share the others with the background.
    EXPECT_FALSE(hero.r == behind.r && hero.g == behind.g && hero.b == behind.b)
        << "the hero is drawn at its start cell";
}

} // namespace
