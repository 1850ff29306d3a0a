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

TEST_F(GameHubTest, PowerBlocksPowerTheirWholeRunWithoutRecursion) {
    ASSERT_TRUE(Open("map 0 0\n"
                     "PPP.P\n"
                     "..P.P\n"
                     "PPPBP\n"
                     "end\n"
                     "start 20 20\n"));
    ChunkMap& ground = *game().groundMap;
    const TileBase* off = game().BlockTile(Game::kPowerBlock);
    const TileBase* on = game().BlockTile(Game::kPowerBlockOn);
    EXPECT_FALSE(game().CheckForPower({3.5f, 0.5f, 0}));
    game().PowerBlock({3.5f, 0.5f, 0});  // a stone block: nothing
    EXPECT_EQ(ground.PeekTile(0, 0), off);
    game().PowerBlock({0.5f, 2.5f, 0});
    for (auto [x, y] : {std::pair{0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}, {0, 0}}) EXPECT_EQ(ground.PeekTile(x, y), on) << x << "," << y;
    for (int y = 0; y < 3; ++y) EXPECT_EQ(ground.PeekTile(4, y), off) << "a separate run";
    EXPECT_TRUE(game().CheckForPower({3.5f, 0.5f, 0}));
    EXPECT_FALSE(game().CheckForPower({3.5f, 3.5f, 0})) << "diagonals do not count";

    // A run over the whole area.
    std::vector<const TileBase*> all(250 * 250, off);
    ground.SetTilesBlock({{0, 0, 0}, {250, 250, 1}}, {});  // nothing active: no write
    for (int x = 0; x < 250; ++x)
        for (int y = 0; y < 250; ++y) {
            ground.AddActiveChunk(x, y);
            ground.SetTileData(x, y, off);
        }
    ground.SetTilesBlock({{0, 0, 0}, {250, 250, 1}}, {});
    game().PowerBlock({125.5f, 125.5f, 0});
    int powered = 0;
    for (int x = 0; x < 250; ++x)
        for (int y = 0; y < 250; ++y) powered += ground.PeekTile(x, y) == on;
    EXPECT_EQ(powered, 250 * 250);
}

TEST_F(GameHubTest, ShakeSwingsAndDiesOut) {
    ASSERT_TRUE(Open("map 0 0\n#\nend\n"));
    game().ScreenShake(1);
    float most = 0;
    int steps = 0;
    while (game().shakeValue > 0 && steps < 100) {
        game().ShakeStep(1.0f / 60);
        most = std::max(most, std::fabs(game().shakeAngle));
        ++steps;
    }
    EXPECT_LE(most, 1.0f);
    EXPECT_NEAR(steps / 60.0f, 0.3f, 0.02f);
    game().ScreenShake(0.1f);
    game().ShakeStep(1.0f / 60);
    EXPECT_EQ(game().shakeValue, 0);
}

TEST_F(GameHubTest, UnknownBackgroundsAreIgnored) {
    ASSERT_TRUE(Open("map 0 0\n#\nend\n"));
    game().SetBackground(-1);
    game().SetBackground(400);
    EXPECT_TRUE(Log::Contains("Unknown background number 400"));
    game().BackgroundMusic(400);
    EXPECT_EQ(game().musicNum, -1);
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
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(ground.r, ground.b);
    Camera& cam = *game().mCamera;
    const Vector3 heroAt = cam.WorldToScreenPoint(pm().player->transform().position());
    const Color32 hero = frame->GetPixel32(static_cast<int>(heroAt.x), static_cast<int>(heroAt.y) - 2);
    EXPECT_GT(hero.r, 200);
}

} // namespace
