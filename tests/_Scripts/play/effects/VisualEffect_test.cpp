// Visual effects, rain skies and pulsing lights in a running play session.
#include "_Scripts/play/VisualEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "_Scripts/play/EffectTile.h"
#include "_Scripts/play/LightSource.h"
#include "_Scripts/play/RainSky.h"
#include "_Scripts/play/ShadowCaster.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/_Scripts/play/PlayTestSupport.h"

namespace {

using namespace kvx;
using playtest::PlayTest;

using playtest::kFlatField;

// Brings each effect test to the same starting point: the flat field opened and run for half a
// second with play on. Effects are built through Effect() and timed through LifeOf(), which steps
// whole frames.
class EffectsTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to use a
        // level that did not open.
        ASSERT_TRUE(Open(kFlatField));
        play->RunSeconds(0.5f);
        ASSERT_TRUE(game().playing);
    }
    // An effect at the centre of cell (x, y).
    VisualEffect* Effect(float lifeSpan, int x, int y, const std::string& frames = "None", float speed = 0.1f, int loop = 1) {
        GameObject* o = GameObject::Create("Effect");
        o->transform().SetPosition(pm().GetWorldPos(Vector2(static_cast<float>(x), static_cast<float>(y))));
        auto* e = o->AddComponent<VisualEffect>();
        // The fields are filled in after AddComponent but before any frame runs, so the effect
        // finds them all in place on its first frame step.
        e->lifeSpan = lifeSpan;
        e->animationString = frames;
        e->animationSpeed = speed;
        e->animationLoop = loop;
        return e;
    }
    // Seconds until the effect is gone (at most `limit`).
    float LifeOf(VisualEffect* e, float limit = 3) {
        // The handle turns false once the effect is destroyed. The raw pointer does not, so
        // callers must not touch `e` after this unless they know the effect survived.
        Handle<VisualEffect> h(e);
        float t = 0;
        // Time is counted in whole frames, so the result can overshoot the true life by part of a
        // frame; the callers' 0.04 s tolerance absorbs that. An effect that never ends returns a
        // value at or just above `limit`.
        while (h && t < limit) {
            play->RunFrames(1);
            t += scenes::PlayScenario::kFrame;
        }
        return t;
    }
    Vector2Int Centre() {
        // The sum is cast to int first and then halved as an integer: edges at 10 and 29 give 39 /
        // 2 = cell 19, not 19.5.
        return {static_cast<int>(game().bottomLeft.x + game().topRight.x) / 2, static_cast<int>(game().bottomLeft.y + game().topRight.y) / 2};
    }
};

TEST_F(EffectsTest, LifeSpans) {
    const Vector2Int c = Centre();
    // -1: as long as its animation, 4 frames of 0.05 s twice.
    EXPECT_NEAR(LifeOf(Effect(VisualEffect::kAnimationLength, c.x, c.y, "0123", 0.05f, 2)), 0.4f, 0.04f);
    EXPECT_NEAR(LifeOf(Effect(0.25f, c.x, c.y)), 0.25f, 0.04f);
    VisualEffect* forever = Effect(VisualEffect::kForever, c.x, c.y);
    // Reaching the 2 s limit is what proves the effect outlived it. Since it did, the raw pointer
    // is still good for the handle taken next.
    EXPECT_GE(LifeOf(forever, 2), 2.0f);
    // Play stopping takes every effect with it.
    Handle<VisualEffect> h(forever);
    game().playing = false;
    play->RunFrames(1);
    EXPECT_FALSE(h);
}

TEST_F(EffectsTest, EffectsFarOutsideTheViewGoUnlessProtectedOrInALoadZone) {
    // Four and five cells past the right edge sit on either side of the cut-off distance. The
    // third effect stands still farther out, so only its load zone can keep it.
    const int right = static_cast<int>(game().topRight.x), y = Centre().y;
    Handle<VisualEffect> four(Effect(VisualEffect::kForever, right + 4, y));
    Handle<VisualEffect> five(Effect(VisualEffect::kForever, right + 5, y));
    // The flags lie in one flat array, column after column: cell (x, y) is at x * kSize + y. The
    // flag is set before the effect exists, so its first frame already finds it.
    pm().loadZoned[static_cast<std::size_t>(right + 6) * PlayMode::kSize + y] = true;
    Handle<VisualEffect> zoned(Effect(VisualEffect::kForever, right + 6, y));
    play->RunSeconds(0.1f);
    EXPECT_TRUE(five) << "protected for 0.2 s after it starts";
    // 0.1 s + 0.2 s makes 0.3 s in all, past the 0.2 s of protection, so the distance rule now
    // applies.
    play->RunSeconds(0.2f);
    EXPECT_TRUE(four);
    EXPECT_FALSE(five);
    EXPECT_TRUE(zoned);
}

TEST_F(EffectsTest, SpinGrowAndTravel) {
    const Vector2Int c = Centre();
    VisualEffect* e = Effect(VisualEffect::kForever, c.x, c.y);
    e->spinSpeed = 90;
    e->growth = 1;
    e->move = true;
    // The destination is an offset from where the effect starts. Two units at speed 4 take 0.5 s,
    // so the second half of the run shows that it stays put after arriving.
    e->moveTo = {2, 0, 0};
    e->moveSpeed = 4;
    const Vector3 start = e->transform().position();
    play->RunSeconds(1);
    // The slack is timing only: 3 degrees is 1/30 s of spin at 90 degrees a second, and 0.05 is
    // 1/20 s of growth at 1 a second. The position gets almost none because the effect lands on
    // its destination.
    EXPECT_NEAR(e->transform().eulerAngles().z, 90, 3);
    EXPECT_NEAR(e->transform().localScale().x, 2, 0.05f);
    // Growth widens x from 1 to 2 in the second but leaves the depth scale alone.
    EXPECT_NEAR(e->transform().localScale().z, 1, 1e-6);
    EXPECT_NEAR((e->transform().position() - (start + Vector3(2, 0, 0))).magnitude(), 0, 1e-4) << "stops on its destination";
}

// Shared by all Drop instances, so a test has to zero it before it starts counting.
int dropped = 0;
// Marks the templates' copies: each copy that wakes adds one to the counter, which tells how many
// meteors have fallen without searching the scene.
class Drop final : public Component {
    KVX_COMPONENT(Drop)
public:
    void Awake() override { ++dropped; }
};

TEST_F(EffectsTest, RainColumnsCoverTheViewAndMeteorsFallAtTheirPace) {
    GameObject* column = GameObject::CreateTemplate("Rain Column");
    column->AddComponent<Drop>();
    struct Case {
        int viewWidth;
        int columns;
    };
    // A 30-cell view needs 32 columns, more than it is wide, while 12 and 19 cells both give 22:
    // narrow views do not go below that number.
    for (const Case c : {Case{12, 22}, Case{19, 22}, Case{30, 32}}) {
        // The camera keeps writing the view, so the sky is started by hand on a fixed one.
        pm().bottomLeft = {10, 10};
        pm().topRight = {10 + c.viewWidth, 20};
        GameObject* o = GameObject::Create("Rain");
        o->SetActive(false);
        auto* sky = o->AddComponent<RainSky>();
        sky->rainTemplate = column;
        // Start builds the columns from the template, so the view and rainTemplate must both be
        // set before this call.
        sky->Start();
        EXPECT_EQ(o->transform().childCount(), c.columns) << c.viewWidth;
        EXPECT_EQ(sky->height, 7);
        // The start values lie far outside the expected range, so the first column replaces both.
        float least = 1e9f, most = -1e9f;
        for (int i = 0; i < o->transform().childCount(); ++i) {
            const Vector3 p = o->transform().GetChild(i)->localPosition();
            least = std::min(least, p.x);
            most = std::max(most, p.x);
            // floor keeps this right on both sides of zero: for -10.5 it gives -11 and a
            // difference of 0.5, where a cast to int would give -10 and -0.5.
            EXPECT_EQ(p.x - std::floor(p.x), 0.5f) << "columns sit on cell centres";
        }
        EXPECT_EQ(least, -most) << "symmetric about the sky";
        Destroy(o);
    }

    GameObject* meteor = GameObject::CreateTemplate("Meteor");
    meteor->AddComponent<Drop>();
    GameObject* o = GameObject::Create("Meteors");
    auto* sky = o->AddComponent<RainSky>();
    sky->meteorMode = true;
    sky->rainTemplate = meteor;
    // Zeroed only after the rain columns and the meteor template, which carry Drop too, so that
    // the count holds meteors alone.
    dropped = 0;
    play->RunSeconds(0.45f);
    EXPECT_EQ(dropped, 0);
    // 0.45 s + 0.1 s = 0.55 s, just past the first drop. By then dropTime holds the wait for the
    // next one.
    play->RunSeconds(0.1f);
    EXPECT_EQ(dropped, 1) << "the first meteor after 0.5 s";
    EXPECT_GE(sky->dropTime, 0.2f);
    EXPECT_LE(sky->dropTime, 1.5f);
    // With waits of at most 1.5 s, 15 s must bring at least 15 / 1.5 = 10 more meteors. The
    // ceiling of 60 stands for an average wait of 0.25 s.
    play->RunSeconds(15);
    EXPECT_GE(dropped, 1 + 10);
    EXPECT_LE(dropped, 1 + 60);

    game().playing = false;
    play->RunFrames(1);
    EXPECT_FALSE(o->activeSelf()) << "the sky switches itself off when play stops";
}

TEST_F(EffectsTest, RainSkyFollowsTheCameraInWholeCells) {
    GameObject* o = GameObject::Create("Rain");
    auto* sky = o->AddComponent<RainSky>();
    // One frame lets the sky start up before Update is called by hand.
    play->RunFrames(1);
    const Vector3 cam = pm().mCamera->transform().position();
    for (float dx : {0.3f, 2.7f, -5.2f}) {
        // Each offset is taken from the first camera position, so the shifts do not add up. Update
        // is called directly because a whole frame would also let the camera move itself.
        pm().mCamera->transform().SetPosition(cam + Vector3(dx, 0, 0));
        sky->Update();
        const Vector3 p = o->transform().position();
        // The sky may stop on either neighbouring whole cell, so the checks ask for a whole number
        // within one cell of the camera rather than for a certain rounding.
        EXPECT_EQ(p.x, std::round(p.x)) << dx;
        EXPECT_LE(std::fabs(p.x - (cam.x + dx)), 1.0f) << dx;
    }
}

TEST_F(EffectsTest, LightsPulseBetweenTheirTwoScales) {
    GameObject* o = GameObject::Create("Light");
    auto* light = o->AddComponent<LightSource>();
    play->RunFrames(1);
    float biggest = 0, smallest = 10;
    int turns = 0;
    // Read after the first frame, so the target the light begins with is not counted as a turn.
    Vector3 target = light->targetScale;
    for (int i = 0; i < 60; ++i) {
        play->RunFrames(1);
        biggest = std::max(biggest, o->transform().localScale().x);
        smallest = std::min(smallest, o->transform().localScale().x);
        // A turn shows as a new target scale, seen by comparing it with the one from the frame
        // before.
        if (!(light->targetScale == target)) ++turns;
        target = light->targetScale;
    }
    // The narrow tolerance requires the scale to land on both ends of the pulse, without
    // overshooting them.
    EXPECT_NEAR(biggest, 1.1f, 1e-4);
    EXPECT_NEAR(smallest, 1.0f, 1e-4);
    // A half-pulse is about 0.173 s: a second holds five or six turns.
    EXPECT_GE(turns, 5);
    EXPECT_LE(turns, 6);
}

TEST_F(EffectsTest, ShadowsAreBlackCopiesOffsetDownRight) {
    GameObject* deco = GameObject::Create("Decoration");
    deco->transform().SetPosition({5, 5, 0});
    for (float x : {0.0f, 1.0f}) {
        GameObject* part = GameObject::Create("Part", &deco->transform());
        part->transform().SetLocalPosition({x, 0, 0});
        // A tinted part makes sure that black comes from the shadow and is not copied from the
        // original.
        part->AddComponent<SpriteRenderer>()->SetColor({1, 0.5f, 0.5f, 1});
    }
    deco->AddComponent<ShadowCaster>()->offset = 0.2f;
    play->RunFrames(1);
    EXPECT_EQ(deco->transform().childCount(), 2) << "shadows are not parented";
    int shadows = 0;
    // A shadow keeps its part's name but has no parent, and that is how it is told from the
    // original, which still hangs under the decoration.
    for (SpriteRenderer* r : GameObject::FindObjectsOfType<SpriteRenderer>())
        if (GameObject* o = &r->gameObject(); o->name() == "Part" && !o->transform().parent()) {
            ++shadows;
            EXPECT_EQ(r->sortingOrder(), ShadowCaster::kShadowOrder);
            EXPECT_EQ(r->color(), Color(0, 0, 0, 1));
            EXPECT_NEAR(o->transform().position().y, 4.8f, 1e-5);
            // The parts stand at x 5 and 6, y 5. An offset of 0.2 to the right and down gives 5.2
            // and 6.2 at height 4.8; the order of the two is left open.
            EXPECT_TRUE(std::fabs(o->transform().position().x - 5.2f) < 1e-5 || std::fabs(o->transform().position().x - 6.2f) < 1e-5);
        }
    EXPECT_EQ(shadows, 2);
}

TEST_F(EffectsTest, EffectTilesApplyOnEveryEntry) {
    GameObject* o = GameObject::Create("Effect Tile");
    auto* sr = o->AddComponent<SpriteRenderer>();
    auto* tile = o->AddComponent<EffectTile>();
    tile->sr = sr;
    // Awake switches off the renderer it finds in `sr`, so the link has to be made before this
    // call.
    tile->Awake();  // as created by the play field, with its renderer linked
    EXPECT_FALSE(sr->enabled()) << "invisible in play";
    tile->type = EffectType::Darkness;
    tile->Activate();
    EXPECT_TRUE(pm().dark);
    tile->type = EffectType::Light;
    tile->Activate();
    EXPECT_FALSE(pm().dark);
    tile->type = EffectType::Gravity;
    tile->number = 2;
    tile->Activate();
    const float once = pm().gravity;
    // Gravity is wiped between the two activations; otherwise the comparison would pass even if
    // the second one did nothing.
    pm().SetGravity(0);
    tile->Activate();
    EXPECT_EQ(pm().gravity, once) << "a second walk through applies it again";
    EXPECT_NE(once, 1.0f);
}

} // namespace

namespace {

// Kept apart from EffectsTest because the drawing test sets up its own session size and opens the
// level itself, which that fixture's SetUp would already have done.
class SkyPictureTest : public playtest::PlayTest {};

// The rain and meteor skies of the scene, kept under the build folder to look at.
TEST_F(SkyPictureTest, TheWeatherSkiesAreDrawn) {
    Session(1280, 720, true);
    ASSERT_TRUE(Open(kFlatField));
    // A machine that cannot draw skips the test here instead of failing it at the screenshot.
    if (!play->render()) GTEST_SKIP() << "no offscreen target";
    play->RunSeconds(0.6f);
    // Does nothing if the folder is already there. The path is relative to the working directory
    // of the test run.
    std::filesystem::create_directories("artefacts");
    for (int weather : {0, 2}) {
        pm().SetWeather(weather);
        play->RunSeconds(1.0f);
        kvx::GameObject* sky = weather == 0 ? pm().rainSky.get() : pm().meteorSky.get();
        ASSERT_TRUE(sky && sky->activeSelf());
        if (weather == 0) {
            // Rain columns exist as soon as the sky starts, at least 22 of them. Meteors fall one
            // by one over time, so their number is not checked.
            EXPECT_GE(sky->transform().childCount(), 22);
        }
        ASSERT_TRUE(play->Screenshot(weather == 0 ? "artefacts/rain_sky.png" : "artefacts/meteor_sky.png", true));
    }
}

} // namespace
