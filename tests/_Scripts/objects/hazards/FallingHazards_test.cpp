// Falling hazards: the crumbling rock trembles only under a full-size hero standing on its
// top and breaks into four chunks after 0.6 s; the meteor hurts, breaks cells and shakes the
// screen in one contact, and one that touches nothing for 7 s goes without a sound.
#include <gtest/gtest.h>

#include <algorithm>

#include "../mechanisms/MechanismTestSupport.h"
#include "_Scripts/objects/hazards/FallingRock.h"
#include "_Scripts/objects/hazards/Meteor.h"
#include "_Scripts/play/Game.h"
#include "engine/input/KeyCode.h"
#include "scenes/FallingHazardTemplates.h"

namespace {

using namespace kvx;
using mechtest::MechanismTest;

// Runs short play sessions in which a crumbling rock or a meteor meets the hero, the stone or
// nothing, and compares what is left with a table of cases. The rock is placed through the level
// text as object 51 and then stepped on, while the meteor is instantiated from its template above
// the chosen spot. Both hazards can remove themselves during a run, so the tests hold them by
// handle and gather passing states, such as trembling or the strongest shake, in a callback while
// play goes on. Sounds are drained before the part that is measured.
constexpr int kCrumblingRock = 51;

// Sets both the transform and the body, so that neither keeps the old place, and clears the
// velocity so that earlier motion does not carry the hero off the target.
void Teleport(PlayerController& hero, Vector2 p) {
    hero.transform().SetPosition({p.x, p.y, 0});
    if (RigidBody* body = hero.Body()) {
        body->SetPosition(p);
        body->SetVelocity({0, 0});
    }
}

// The two failing cases each change one condition: the hero's scale of 0.7, or the side from which
// it touches the rock. A new level is opened for each case, since a broken rock cannot be used
// again.
TEST_F(MechanismTest, ACrumblingRockBreaksOnlyUnderAFullSizeHeroOnItsTop) {
    const struct {
        const char* name;
        bool onTop, shrunk;
        bool breaks;
    } cases[] = {
        {"standing on its top", true, false, true},
        {"a shrunk hero on its top", true, true, false},
        {"walking into its side", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenField("place 6 1 51\n"));
        play->RunSeconds(0.1f);
        ASSERT_EQ(All<FallingRock>().size(), 1u);
        Handle<FallingRock> rock = All<FallingRock>().front();
        const Vector3 at = rock->transform().position();
        if (c.shrunk) hero()->transform().SetLocalScale({0.7f, 0.7f, 1});
        // Starts the hero 1.3 above the rock's centre, so it drops onto the top and the contact
        // comes from above.
        if (c.onTop) Teleport(*hero(), {at.x, at.y + 1.3f});
        else Hold(KeyCode::Right, 0, 2);
        play->TakeSounds();
        bool trembled = false;
        // The trembling ends with the rock, so it is recorded as it happens. The handle is tested
        // first because the rock may go during these 2 s.
        play->RunSeconds(2, [&] { trembled = trembled || (rock && rock->shaking); });
        EXPECT_EQ(trembled, c.breaks);
        // A rock counts as gone if its handle is empty, its object is marked destroyed, or it is
        // inactive.
        EXPECT_EQ(!rock || rock->gameObject().destroyed() || !rock->gameObject().activeInHierarchy(), c.breaks);
        const std::vector<int> sounds = play->TakeSounds();
        EXPECT_EQ(CountSound(sounds, FallingRock::kBreakSound), c.breaks ? 1 : 0);
        int chunks = 0;
        for (RigidBody* b : GameObject::FindObjectsOfType<RigidBody>())
            chunks += b->gameObject().name().find("Rock Chunk") != std::string::npos && !b->gameObject().destroyed();
        EXPECT_EQ(chunks, c.breaks ? 4 : 0);
    }
}

// Drives the shaking flag by hand, without a hero, to time the count exactly.
TEST_F(MechanismTest, SteppingOffARockBeforeItBreaksResetsItsCount) {
    ASSERT_TRUE(OpenField("place 6 1 51\n"));
    play->RunSeconds(0.1f);
    ASSERT_EQ(All<FallingRock>().size(), 1u);
    Handle<FallingRock> rock = All<FallingRock>().front();
    rock->shaking = true;
    play->RunSeconds(0.4f);
    EXPECT_GT(rock->shakeTime, 0.3f);
    // The tremble shifts the image inside the rock and not the rock itself, and stays within the
    // reach to either side.
    EXPECT_LE(std::abs(rock->image->transform().localPosition().x), FallingRock::kShakeReach + 1e-4f);
    rock->shaking = false;
    // One frame without trembling is enough to clear the count and bring the image back to the
    // middle.
    play->RunFrames(1);
    EXPECT_EQ(rock->shakeTime, 0);
    EXPECT_EQ(rock->image->transform().localPosition().x, 0);
    rock->shaking = true;
    play->RunSeconds(0.4f);
    EXPECT_TRUE(rock && !rock->gameObject().destroyed()) << "0.8 s of trembling in all, but not 0.6 s at once";
    // The angle of the contact decides what is the top: 45 counts and 135 does not, though 134.9
    // still does. Straight up is 90, straight down -90.
    const std::pair<float, bool> sides[] = {{90, true}, {45, true}, {134.9f, true}, {135, false}, {0, false}, {-90, false}, {180, false}};
    for (auto [angle, top] : sides) EXPECT_EQ(FallingRock::OnTop(angle), top) << angle;
}

// A row of stone to land on, a gap in the floor to fall through, the hero on the left.
constexpr const char* kMeteorField =
    "map 0 0\n"
    "..............................\n"
    "..............................\n"
    "..............................\n"
    "..............................\n"
    "..............................\n"
    "..............................\n"
    "..............................\n"
    "..............................\n"
    "..............................\n"
    "..........BBBBB...............\n"
    ".@............................\n"
    "######################...#####\n"
    "end\n"
    "start 1 1\n";

// A new session for each case gives the hero fresh health and the stone all its cells. The drop
// points are the hero's own x, 12.5 for the middle of the stone at 10 to 14, and 23.5 for the
// middle of the gap at 22 to 24.
TEST_F(MechanismTest, AMeteorHurtsBreaksAndShakesInOneContactOrEndsSilently) {
    const struct {
        const char* name;
        float x;
        bool hero;
        bool explodes;
    } cases[] = {
        {"onto the hero", 0, true, true},
        {"onto the stone", 12.5f, false, true},
        {"through the gap in the floor", 23.5f, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session(960, 540, false);
        ASSERT_TRUE(Open(kMeteorField));
        play->RunSeconds(1.2f);  // past the protection of a fresh start
        const Vector3 o = pm().GridOrigin();
        const float x = c.hero ? hero()->transform().position().x : o.x + c.x;
        const int health = hero()->health;
        GameObject* m = Instantiate(*scenes::MeteorTemplate(), {x, o.y + 9.5f, 0}, Quaternion::identity());
        m->SetActive(true);
        Handle<Meteor> meteor = m->GetComponent<Meteor>();
        play->TakeSounds();
        float shake = 0;
        bool aliveAt6 = false;
        const float start = Time::time();
        // The run of 7.5 s outlasts the meteor's 7 s, so even the one that meets nothing must be
        // gone at the end. The shake is kept as a maximum because it fades before the run is over.
        play->RunSeconds(7.5f, [&] {
            shake = std::max(shake, game().shakeValue);
            // Looks between 6.5 and 6.8 s, shortly before the end of its life, to show that the
            // silent meteor did not vanish early.
            if (Time::time() - start > 6.5f && Time::time() - start < 6.8f) aliveAt6 = aliveAt6 || bool(meteor);
        });
        EXPECT_FALSE(meteor);
        const std::vector<int> sounds = play->TakeSounds();
        EXPECT_EQ(CountSound(sounds, 11), c.explodes ? 1 : 0) << "one contact, one blast";
        EXPECT_EQ(hero()->health, c.hero ? health - 1 : health);
        EXPECT_NEAR(shake, c.explodes ? 0.6f : 0.0f, 0.06f) << "a step of its decay may pass before the look";
        if (!c.explodes) EXPECT_TRUE(aliveAt6) << "it lasts its 7 s";
        if (!c.hero && c.explodes) {
            int broken = 0;
            // Row 2 holds the five stone cells. The test asks for at least two of them, as the
            // exact number depends on where the meteor touches.
            for (int cx = 10; cx <= 14; ++cx) broken += pm().levelData->Block(cx, 2, 0) == -1;
            EXPECT_GE(broken, 2);
        }
    }
}

} // namespace
