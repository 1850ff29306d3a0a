// The hero walking a long floor across the ground layer's chunk seams takes the path it
// takes on one seamless collider: no snag, no hop, no lost speed at a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "HeroTestSupport.h"
#include "_Scripts/play/ChunkMap.h"
#include "engine/physics/TilemapCollider.h"

namespace {

using namespace kvx;
using herotest::HeroTest;

// A floor of 110 cells, two rows thick, the hero at its left end.
std::string LongFloor() {
    const std::string air(110, '.');
    std::string start = air;
    start[2] = '@';
    const std::string floor(110, '#');
    std::string f = "area main\nmap 0 0\n";
    for (int i = 0; i < 4; ++i) f += air + "\n";
    f += start + "\n" + floor + "\n" + floor + "\nend\n";
    return f;
}

class HeroOverChunkSeams : public HeroTest {
protected:
    struct Walked {
        float startX = 0, endX = 0;
        float topSpeed = 0, slowestCruise = 1e9f; // walking speed once at full speed
        float lift = 0, dip = 0;                  // height against the resting height
    };
    // A walk right along the floor, the ground layer's collider cut into chunks of
    // `chunkSize` cells, until the hero has stopped again.
    Walked Walk(int chunkSize) {
        Session(320, 180, false);
        EXPECT_TRUE(Open(LongFloor()));
        Walked w;
        if (!hero()) return w;
        TilemapCollider* c = pm().frontMap->collider();
        EXPECT_NE(c, nullptr);
        if (!c) return w;
        c->SetChunkSize(chunkSize);
        play->RunSeconds(0.5f);  // a new chunk size rebuilds the ground under the hero: let it settle
        const float restY = pos().y;
        w.startX = pos().x;
        Hold(KeyCode::Right, 0.05f, 9.0f);
        bool cruising = false;
        play->RunSeconds(9.0f, [&] {
            const float vx = vel().x;
            w.topSpeed = std::max(w.topSpeed, vx);
            cruising = cruising || (vx >= w.topSpeed - 1e-4f && pos().x - w.startX > 5);
            if (cruising) w.slowestCruise = std::min(w.slowestCruise, vx);
            w.lift = std::max(w.lift, pos().y - restY);
            w.dip = std::max(w.dip, restY - pos().y);
        });
        play->RunSeconds(1.5f);
        w.endX = pos().x;
        return w;
    }
};

TEST_F(HeroOverChunkSeams, WalksAsOnOneSeamlessCollider) {
    const Walked seamless = Walk(250);
    EXPECT_GT(seamless.endX - seamless.startX, 60.0f) << "the walk crosses many seams";
    EXPECT_GT(seamless.slowestCruise, seamless.topSpeed - 1e-3f) << "it walked at full speed";
    for (int chunk : {25, 16}) {
        const Walked w = Walk(chunk);
        EXPECT_NEAR(w.startX, seamless.startX, 1e-3f) << "chunk " << chunk;
        // Frames and physics steps may fall one step apart between sessions: one step of walking.
        EXPECT_NEAR(w.endX, seamless.endX, 0.15f) << "chunk " << chunk;
        EXPECT_NEAR(w.topSpeed, seamless.topSpeed, 1e-3f) << "chunk " << chunk;
        EXPECT_NEAR(w.slowestCruise, seamless.slowestCruise, 1e-3f) << "no snag at a seam, chunk " << chunk;
        EXPECT_LT(w.lift, 0.01f) << "no hop at a seam, chunk " << chunk;
        EXPECT_LT(w.dip, 0.01f) << "chunk " << chunk;
    }
}

} // namespace
