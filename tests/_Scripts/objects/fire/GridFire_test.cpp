// Grid fire: burning cells, spreading with falling strength, fuse lines, melting ice, the
// grid's edge, hurting, fire flags and extinguishing.
#include <gtest/gtest.h>

#include <algorithm>

#include "../power/PowerTestSupport.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/objects/fire/Fire.h"
#include "_Scripts/objects/fire/FireInput.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"

namespace {

using namespace kvx;
using powertest::PowerTest;

// A burning cell shows in three places: the level data, the ground tilemap and the Fire objects.
// The helpers read each one separately, so a test can catch a block that vanished from one but not
// from another.
class GridFireTest : public PowerTest {
protected:
    // 'W' wood (flammable), 'I' ice, 'F' fuse, 'B' stone.
    bool OpenField(const std::string& map, const std::string& extra = "") {
        // The key line comes first so that F has a meaning when the map is read. The default start
        // is added only if extra names none, which lets a test put the hero elsewhere without
        // having two starts.
        const bool open = OpenLevel("key F 0 79 0 0\nmap 0 0\n" + map + "end\n" + extra + (extra.find("start") == std::string::npos ? "start 15 1\n" : ""));
        Frames(30);  // past the start of the session, which clears the field's objects
        return open;
    }
    // Index 0 is the cell's front entry; in these tests it reads 7 for wood and -1 once the block
    // is gone.
    int Front(int x, int y) { return pm().levelData->Cell(x, y)[0]; }
    bool FrontTile(int x, int y) { return pm().groundMap->PeekTile(x, y) != nullptr; }
    std::vector<Fire*> Fires() { return GameObject::FindObjectsOfType<Fire>(); }
    // Fires marked as destroyed are skipped, since such objects can still be found until the frame
    // ends.
    int FiresOn(int x, int y) {
        int n = 0;
        for (Fire* f : Fires())
            if (f->firePos == Vector2Int(x, y) && !f->gameObject().destroyed()) ++n;
        return n;
    }
    // A fire that ignites one cell, as a placed fire or a web would.
    void Ignite(int x, int y, int strength) {
        // The fire on the cell is an object of its own, so the match that called SetFire can be
        // destroyed at once and is not counted.
        GameObject* o = GameObject::Create("Match");
        Fire* f = o->AddComponent<Fire>();
        f->SetFire(x, y, strength);
        Destroy(o);
    }
};

TEST_F(GridFireTest, AStrengthOneFireBurnsOnlyItsOwnCell) {
    ASSERT_TRUE(OpenField(
        "...WWW..............\n"
        "...WWW..............\n"
        "...WWW..............\n"
        "####################\n"));
    play->TakeSounds();
    Ignite(4, 2, 1);
    EXPECT_EQ(FiresOn(4, 2), 1);
    // The burn time of half a second is bracketed: after 20 frames, a third of a second, the wood
    // still stands; after 35, about 0.58 s, it is gone.
    Frames(20);
    EXPECT_EQ(Front(4, 2), 7) << "burns for half a second";
    Frames(15);
    EXPECT_EQ(Front(4, 2), -1);
    EXPECT_FALSE(FrontTile(4, 2));
    // The four direct neighbours must keep their wood, since strength 1 leaves nothing to pass on.
    for (Vector2Int c : {Vector2Int{3, 2}, Vector2Int{5, 2}, Vector2Int{4, 1}, Vector2Int{4, 3}}) EXPECT_EQ(Front(c.x, c.y), 7);
    Frames(60);
    EXPECT_TRUE(Fires().empty());
    const auto sounds = play->TakeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), Fire::kIgniteSound), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), Fire::kOutSound), 1);
}

TEST_F(GridFireTest, SpreadGoesUpWithOneLessAndDrawsThreeTimesAmongTheSides) {
    ASSERT_TRUE(OpenField(
        "....................\n"
        "...WWW..............\n"
        "...WWW..............\n"
        "...WWW..............\n"
        "####################\n"));
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        // The seed is set twice. The first run of draws predicts the outcome, and resetting the
        // seed makes Spread repeat it. This holds only while Spread makes the same three draws,
        // with the same range, before any other use of Random.
        Random::InitState(seed);
        // The same draws the spread will make.
        int right = 0, left = 0, down = 0;
        for (int i = 0; i < 3; ++i) {
            // A draw of 2 means right, 1 left and 0 down. Draws of 2, 2, 0 would give two fires on
            // (5, 2), none on (3, 2) and one on (4, 1), so a side drawn twice counts twice.
            const int d = Random::Range(0, 3);
            (d == 2 ? right : d == 1 ? left : down)++;
        }
        Random::InitState(seed);
        GameObject* o = Instantiate(*pm().fireObject, pm().GetWorldPos({4, 2}), Quaternion::identity());
        Fire* f = o->GetComponent<Fire>();
        f->firePos = {4, 2};
        f->strength = 2;
        // Called by hand with no frame in between, so the counts below come from a single spread.
        f->Spread();
        // The cell above takes no part in the draws and gets exactly one fire whatever the seed.
        EXPECT_EQ(FiresOn(4, 3), 1);
        EXPECT_EQ(FiresOn(5, 2), right);
        EXPECT_EQ(FiresOn(3, 2), left);
        EXPECT_EQ(FiresOn(4, 1), down);
        for (Fire* g : Fires())
            if (g != f) EXPECT_EQ(g->strength, 1);
        // The fires of this seed are removed and a frame is run, or they would add to the next
        // seed's counts.
        for (Fire* g : Fires()) Destroy(&g->gameObject());
        Frames(1);
    }
}

TEST_F(GridFireTest, AFuseLineBurnsOneCellEveryFifthOfASecond) {
    Random::InitState(7);
    ASSERT_TRUE(OpenField(
        "....................\n"
        "..FFFFFFFF..........\n"
        "####################\n"));
    // The fuse is eight cells long, far more than strength 3 could cover if it fell by one per
    // cell, yet the checks below want every cell burnt.
    Ignite(2, 1, 3);
    // Indexed by x; -1 means not burnt yet, which also keeps the first time from being overwritten
    // in later frames.
    std::vector<float> cleared(10, -1);
    float t = 0;
    // 150 frames are 2.5 s, enough for eight cells at 0.2 s each, or 1.6 s.
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        t += scenes::PlayScenario::kFrame;
        for (int x = 2; x <= 9; ++x)
            if (cleared[x] < 0 && Front(x, 1) == -1) cleared[x] = t;
    }
    for (int x = 2; x <= 9; ++x) {
        ASSERT_GT(cleared[x], 0) << x;
        EXPECT_FALSE(FrontTile(x, 1)) << x;
        // Times are compared from one cell to the next, so a delay in lighting the first does not
        // matter. They are read once a frame, hence the tolerance of one and a half frames.
        if (x > 2) EXPECT_NEAR(cleared[x] - cleared[x - 1], Fire::kFuseLife, 1.5f * scenes::PlayScenario::kFrame) << x;
    }
}

TEST_F(GridFireTest, IceMeltsAndPassesNoFireAndTheGridEdgeIsNeverTouched) {
    ASSERT_TRUE(OpenField(
        "....................\n"
        "WIW.................\n"
        "WWW.................\n"
        "####################\n"));
    Ignite(1, 2, 3);
    // Read before any frame runs, so the melting has to happen within SetFire itself; no fire may
    // be left on the cell either.
    EXPECT_EQ(Front(1, 2), -1) << "the ice block melts at once";
    EXPECT_EQ(FiresOn(1, 2), 0);
    EXPECT_EQ(pm().iceMap->PeekTile(1, 2), nullptr);
    Frames(5);
    EXPECT_EQ(Front(0, 2), 7);
    EXPECT_EQ(Front(2, 2), 7);

    // Wood along the left edge at x = 0: a fire there reaches for x = -1 and never gets it.
    Random::InitState(11);
    // Five spreads with three side draws each give fifteen chances of reaching for the left,
    // outside the grid.
    for (int i = 0; i < 5; ++i) {
        Fire* f = Instantiate(*pm().fireObject, pm().GetWorldPos({0, 1}), Quaternion::identity())->GetComponent<Fire>();
        f->firePos = {0, 1};
        f->strength = 5;
        f->Spread();
        // These calls name cells below 0 and at 250 directly, so the edge is tested without
        // depending on what the draws gave.
        f->SetFire(-1, 1, 3);
        f->SetFire(0, -1, 3);
        f->SetFire(250, 1, 3);
        f->MeltIce(-1, 0);
        f->MeltIce(0, 250);
    }
    for (Fire* f : Fires()) {
        EXPECT_GE(f->firePos.x, 0);
        EXPECT_GE(f->firePos.y, 0);
    }
}

TEST_F(GridFireTest, EndingAFireTwiceRepeatsItsBurnOutAndIsSafe) {
    ASSERT_TRUE(OpenField("....................\n####################\n"));
    Fire* f = Instantiate(*pm().fireObject, pm().GetWorldPos({5, 1}), Quaternion::identity())->GetComponent<Fire>();
    // The handle can tell after the frame that the object is gone, where the raw pointer could no
    // longer be used.
    Handle<GameObject> h(&f->gameObject());
    play->TakeSounds();
    f->Despawn();
    // The object lasts until the end of the frame, so a second call in the same frame still finds
    // it and plays the sound again, two in all.
    f->Despawn();
    const auto sounds = play->TakeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), Fire::kOutSound), 2);
    Frames(1);
    EXPECT_FALSE(h) << "gone at the end of the frame";
}

TEST_F(GridFireTest, FireHurtsTheHeroSetsFlagsAndAnExtinguisherEndsItAfterAFifthOfASecond) {
    ASSERT_TRUE(OpenField("....................\n####################\n", "start 5 1\n"));
    Frames(3);
    auto* hero = dynamic_cast<PlayerController*>(pm().player.get());
    ASSERT_NE(hero, nullptr);
    // While this counter is above 0 the hero takes no damage, so health is read and the flame lit
    // only after it has run out.
    FramesUntil([&] { return hero->invinsible <= 0; }, 180);  // past the start's protection
    const int health = hero->health;
    GameObject* o = GameObject::Create("Flame");
    o->transform().SetPosition(hero->transform().position());
    auto* box = o->AddComponent<BoxCollider>();
    // As a trigger the flame overlaps the hero without pushing the hero out of it.
    box->SetIsTrigger(true);
    Fire* f = o->AddComponent<Fire>();
    Frames(3);
    // Three frames of contact must cost exactly one point, not one per frame.
    EXPECT_EQ(hero->health, health - 1);

    // Two bodies with fire flags: one that puts fires out, one that only burns.
    auto flagged = [&](Vector3 at, bool extinguish) {
        GameObject* b = GameObject::Create("Flagged");
        b->transform().SetPosition(at);
        auto* rb = b->AddComponent<RigidBody>();
        // Without gravity, and with the body set to the same place as the transform, the object
        // stays inside the flame for as long as the test needs.
        rb->SetGravityScale(0);
        rb->SetPosition({at.x, at.y});
        b->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f});
        auto* fi = b->AddComponent<FireInput>();
        fi->extinguish = extinguish;
        return fi;
    };
    // Three units up, the flame is clear of the hero, who then has no part in the rest of the
    // test.
    const Vector3 p = o->transform().position() + Vector3(0, 3, 0);
    o->transform().SetPosition(p);
    FireInput* crate = flagged(p, false);
    Frames(2);
    EXPECT_TRUE(crate->flaming);
    // Plain fire sets flaming but leaves fuseLit alone.
    EXPECT_FALSE(crate->fuseLit);
    Handle<GameObject> fire(o);
    FireInput* wet = flagged(p, true);
    // Counted from the moment the extinguisher is put into the flame. The earlier body, without
    // the extinguish flag, had left the fire burning, so the end must come from the new one.
    const int n = FramesUntil([&] { return !fire; }, 60);
    EXPECT_TRUE(wet->flaming) << "a fire already ending sets the flags of an extinguisher too";
    EXPECT_NEAR(n * scenes::PlayScenario::kFrame, Fire::kExtinguishDelay, 3 * scenes::PlayScenario::kFrame);
    (void)f;
}

} // namespace
