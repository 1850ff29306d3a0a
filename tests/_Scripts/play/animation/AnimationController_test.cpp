/*
 * Checks how AnimationController loads picture sets from the asset roots and plays them on a main
 * and a shadow renderer. The fixture writes numbered PNGs into a scratch folder, points the
 * catalogue at them and only then activates the object. The tests make requests and read the shown
 * numbers back, mostly through Trace, which runs one physics step per entry. A request shows its
 * first frame during the call itself, so a trace begins with what the first step after it leaves.
 */
#include "_Scripts/play/AnimationController.h"

#include <filesystem>

#include "_Scripts/data/AssetCatalogue.h"
#include "tests/_Scripts/play/animation/AnimationTestSupport.h"

namespace {

using namespace animtest;
namespace fs = std::filesystem;

// Two asset roots: the sets of a boss split over them, as authored and generated data are.
class AnimationControllerTest : public AnimationScene {
protected:
    AnimationControllerTest() {
        base = fs::temp_directory_path() / ("kvx_animctl_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(base);
        Set(base / "a", "Bosses/Crab/Walk", {10, 11, 12});
        Set(base / "b", "Bosses/Crab/Walk", {90});  // hidden by the first root
        Set(base / "b", "Bosses/Crab/Snap", {20, 21});
        Set(base / "b", "Bosses/Crab/Hurt", {30});
        AssetCatalogue::SetRoots({(base / "a").string(), (base / "b").string()});
        // Sets cached under other roots must not answer for these paths; the destructor clears
        // again so that none of these stay behind.
        kvx::SpriteSet::ClearCache();

        kvx::GameObject* o = kvx::GameObject::Create("boss");
        // Kept inactive until the path, the set names and both renderers are in place, because the
        // controller reads them when it is created.
        o->SetActive(false);
        sr = o->AddComponent<kvx::SpriteRenderer>();
        dsr = kvx::GameObject::Create("shadow", &o->transform())->AddComponent<kvx::SpriteRenderer>();
        ac = o->AddComponent<AnimationController>();
        ac->filePath = "Bosses/Crab/";
        ac->animations = {"Walk", "Snap", "Hurt", "Missing"};
        ac->sr = sr;
        ac->dsr = dsr;
        o->SetActive(true);  // created: loads the sets
    }
    ~AnimationControllerTest() override {
        AssetCatalogue::SetRoots({});
        kvx::SpriteSet::ClearCache();
        fs::remove_all(base);
    }
    static void Set(const fs::path& root, const std::string& path, std::initializer_list<int> numbers) {
        fs::create_directories(root / path);
        int i = 0;
        // Files are named f0, f1 and so on in list order. A number has to fit the red channel, 0
        // to 255, to be read back.
        for (int n : numbers) Numbered(n)->texture()->SavePNG((root / path / ("f" + std::to_string(i++) + ".png")).string());
    }
    fs::path base;
    kvx::SpriteRenderer* sr = nullptr;
    kvx::SpriteRenderer* dsr = nullptr;
    AnimationController* ac = nullptr;
};

TEST_F(AnimationControllerTest, LoadsTheSetsThatHavePictures) {
    EXPECT_EQ(ac->animationFrames.size(), 3u);
    EXPECT_EQ(ac->animationFrames["Walk"].size(), 3u);  // the first root that has it
    EXPECT_FALSE(ac->animationFrames.count("Missing"));
    EXPECT_TRUE(kvx::Log::Contains("Bosses/Crab/Missing"));
    // Every request for an unknown name is ignored; -1 below means that the renderer never got a
    // picture.
    ac->PlayAnimation("Missing", 0.02f, true);
    ac->NextAnimation("Missing", 0.02f, true);
    ac->SetSprite("Missing", 0);
    EXPECT_FALSE(ac->animating);
    EXPECT_EQ(Shown(*sr), -1);
}

TEST_F(AnimationControllerTest, PlaysInFrameTimeLoopingOrStoppingOnTheLast) {
    ac->PlayAnimation("Walk", 0.06f, true);
    EXPECT_EQ(Shown(*sr), 10);
    // A frame of 0.06 s lasts three steps. The call already showed 10, so two steps still show it
    // and the third brings 11: 2 + 3 + 3 + 1 = 9.
    EXPECT_EQ(Trace(*sr, 9), Runs({{10, 2}, {11, 3}, {12, 3}, {10, 1}}));
    EXPECT_EQ(Shown(*dsr), 10);

    ac->PlayAnimation("Snap", 0.02f, false);  // a looping one is replaced at once
    EXPECT_EQ(Trace(*sr, 4), (std::vector<int>{21, 21, 21, 21}));
    EXPECT_FALSE(ac->animating);
    EXPECT_TRUE(ac->currentAnimation.empty());

    ac->reverse = true;
    ac->PlayAnimation("Walk", 0.02f, true);
    // Reversed play starts on the last file: the call shows 12, then come 11 and 10, and the loop
    // returns to 12.
    EXPECT_EQ(Trace(*sr, 3), (std::vector<int>{11, 10, 12}));
    GameVar::paused = true;
    EXPECT_EQ(Trace(*sr, 3), (std::vector<int>{12, 12, 12}));
    GameVar::paused = false;
    ac->RestartAnimation();
    EXPECT_EQ(Shown(*sr), 12);
    // currentFrame counts in play order, so 0 is the last file while reversed.
    EXPECT_EQ(ac->currentFrame, 0);
}

TEST_F(AnimationControllerTest, OneFollowUpWaitsBehindASetThatDoesNotLoop) {
    ac->PlayAnimation("Snap", 0.02f, false);
    ac->PlayAnimation("Snap", 0.02f, false);  // the running request: nothing
    EXPECT_FALSE(ac->hasNext);
    ac->PlayAnimation("Walk", 0.02f, true);
    ac->NextAnimation("Hurt", 0.02f, false);  // replaces the queued Walk
    EXPECT_EQ(Shown(*sr), 20);
    // The call showed 20, so the first step ends Snap on 21, the second starts the queued Hurt,
    // and 30 then stays.
    EXPECT_EQ(Trace(*sr, 3), (std::vector<int>{21, 30, 30}));
    EXPECT_EQ(ac->currentAnimation, "");
    EXPECT_FALSE(ac->hasNext);

    // Behind a looping set a follow-up is dropped; a play request replaces it at once.
    ac->PlayAnimation("Walk", 0.02f, true);
    ac->NextAnimation("Hurt", 0.02f, false);
    EXPECT_FALSE(ac->hasNext);
    EXPECT_EQ(Trace(*sr, 3), (std::vector<int>{11, 12, 10}));
    ac->PlayAnimation("Snap", 0.02f, false);
    EXPECT_EQ(Shown(*sr), 20);

    // With nothing running a follow-up plays at once.
    ac->StopAnimation();
    ac->NextAnimation("Hurt", 0.02f, false);
    EXPECT_EQ(ac->currentAnimation, "Hurt");
}

TEST_F(AnimationControllerTest, SingleSpritesFlipsAndLocking) {
    ac->reverse = true;
    ac->PlayAnimation("Walk", 0.02f, true);
    ac->SetSprite("Snap", 1);  // stops; file order whatever reverse says
    EXPECT_FALSE(ac->animating);
    EXPECT_EQ(Shown(*sr), 21);
    EXPECT_EQ(Shown(*dsr), 21);
    kvx::Log::Clear();
    ac->SetSprite("Snap", 2);
    EXPECT_TRUE(kvx::Log::Contains("refused"));
    EXPECT_EQ(Shown(*sr), 21);

    ac->SetFlipped(true);
    EXPECT_TRUE(sr->flipX());
    EXPECT_TRUE(dsr->flipX());
    // Changed behind the controller's back, so a second write by SetFlipped would show.
    sr->SetFlipX(false);
    ac->SetFlipped(true);  // unchanged value: the renderers are left alone
    EXPECT_FALSE(sr->flipX());

    ac->locked = true;
    ac->PlayAnimation("Walk", 0.02f, true);
    ac->SetSprite("Hurt", 0);
    EXPECT_FALSE(ac->animating);
    EXPECT_EQ(Shown(*sr), 21);
}

} // namespace
