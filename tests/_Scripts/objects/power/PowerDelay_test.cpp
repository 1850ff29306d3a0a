// The delay: its progress looks, the moment its output comes on and goes off.
#include <gtest/gtest.h>

#include "PowerTestSupport.h"
#include "_Scripts/objects/power/PowerDelay.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/objects/power/PowerSource.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace kvx;
using powertest::PowerTest;

class PowerDelayTest : public PowerTest {};

TEST_F(PowerDelayTest, ThresholdsOfTheProgressLooks) {
    PowerDelay d;
    d.maxTime = 1;
    const float steps[6] = {0, 0, 0.25f, 0.5f, 0.75f, 1};
    for (int i = 0; i < 6; ++i) d.times[i] = steps[i];
    const struct {
        float seconds;
        int sprite;
    } cases[] = {{0, 1}, {0.2f, 1}, {0.25f, 2}, {0.49f, 2}, {0.5f, 3}, {0.75f, 4}, {0.99f, 4}, {1, 5}, {3, 5}};
    for (const auto& c : cases) EXPECT_EQ(d.ProgressSprite(c.seconds), c.sprite) << c.seconds;
}

// A battery behind a wire feeds the delay from the left; it powers the wire on its right.
TEST_F(PowerDelayTest, TheOutputComesOnAfterTheDelayAndGoesOffAtOnce) {
    ASSERT_TRUE(OpenLevel("map 0 0\n..w.w...............@\n########################################\nend\nplace 3 1 88 0 0 1\nplace 1 1 84\n"));
    auto* delay = Device<PowerDelay>(3, 1);
    ASSERT_NE(delay, nullptr);
    EXPECT_FLOAT_EQ(delay->maxTime, 1);
    const PowerInput* in = delay->input.get();
    ASSERT_GT(FramesUntil([&] { return in->powered; }, 30), 0);
    int frames = 0;
    std::vector<int> looks;
    while (!delay->output->canPower && frames < 120) {
        Frames(1);
        ++frames;
        const auto& s = delay->sr->sprite();
        for (int i = 0; i < 6; ++i)
            if (s == delay->sprites[static_cast<std::size_t>(i)] && (looks.empty() || looks.back() != i)) looks.push_back(i);
    }
    // 60 frames of 1/60 s reach the second; the output comes on in the frame after.
    EXPECT_NEAR(frames, 61, 1);
    EXPECT_EQ(looks, (std::vector<int>{1, 2, 3, 4, 5}));
    Frames(1);
    EXPECT_TRUE(Lit(4, 1));

    PlayObject* battery = At(1, 1);
    ASSERT_NE(battery, nullptr);
    battery->ForcedUnRender();
    const int off = FramesUntil([&] { return !in->powered; }, 30);
    ASSERT_GT(off, 0);
    Frames(1);
    EXPECT_FALSE(delay->output->canPower);
    EXPECT_FALSE(Lit(4, 1));
    EXPECT_EQ(delay->currentTime, 0);
}

} // namespace
