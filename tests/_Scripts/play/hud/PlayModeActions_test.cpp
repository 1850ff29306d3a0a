// What the action, bomb and swap buttons do, and the speech bubbles over speakers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "_Scripts/data/Item.h"
#include "_Scripts/objects/fluids/Water.h"
#include "_Scripts/objects/SpeechBubble.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/RectTransform.h"
#include "tests/_Scripts/play/PlayTestSupport.h"

namespace {

using namespace kvx;
using playtest::kFlatField;

// Counts how often it is entered. It is both a component and a doorway, so it can sit on the
// lock's object and be found there when the lock opens.
struct FakeDoor final : Component, IDoorway {
    KVX_COMPONENT(FakeDoor)
public:
    int opened = 0;
    void Open() override { ++opened; }
};

// Records what PlayMode asks of it without any blast or countdown of its own, so its state changes
// only through calls.
struct FakeBomb final : Component, IBomb {
    KVX_COMPONENT(FakeBomb)
public:
    // The radius starts at -1 because 0 is a real result, the one a half-sized hero gets.
    int radius = -1, detonated = 0;
    float fuse = 0;
    bool lit = false;
    void Detonate() override { ++detonated; }
    void Light() override { lit = true; }
    void Arm(int r, float f) override {
        radius = r;
        fuse = f;
        lit = true;
    }
};

// Writes its item number into the hero's current hand, which makes visible which stored power a
// swap applied.
struct FakePowerup final : Component, IPowerup {
    KVX_COMPONENT(FakePowerup)
public:
    int item = 0;
    void AddPlayerPower(PlayHero& hero, int) override { hero.currentHand = item; }
};

class ActionTest : public playtest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        ASSERT_TRUE(Open(kFlatField));
        play->RunSeconds(0.3f);
        hero = pm().player.get();
        // The hero's own cell, where the tests place levers and measure from.
        const Vector3 c = pm().GetGridedPos(hero->transform().position());
        hx = static_cast<int>(c.x);
        hy = static_cast<int>(c.y);
    }
    // Belongs to the level opened in SetUp. A test that starts a new session has to fetch the hero
    // from pm() again.
    PlayHero* hero = nullptr;
    int hx = 0, hy = 0;
};

TEST_F(ActionTest, ALockTakesAKeyAndBecomesTheDoorWhichTheHeroEntersOnlyFromTheGround) {
    GameObject* lockObj = GameObject::Create("Gold Lock");
    auto* lockPo = lockObj->AddComponent<PlayObject>();
    lockPo->locked = true;
    auto* doorway = lockObj->AddComponent<FakeDoor>();
    pm().goldLock = lockPo;
    // Two keys, so that spending exactly one can be told from emptying the counter.
    pm().goldKeys = 2;
    // Picks the action on offer; ActionButton then carries out whatever currentAction holds. With
    // a gold lock and a key that is 1.
    pm().UpdateActionButton();
    ASSERT_EQ(pm().currentAction, 1);
    pm().ActionButton();
    EXPECT_EQ(pm().goldKeys, 1);
    EXPECT_FALSE(lockPo->locked);
    EXPECT_FALSE(pm().goldLock);
    EXPECT_EQ(pm().door.get(), doorway);

    hero->grounded = false;
    pm().UpdateActionButton();
    // In the air the update would not offer the door, so the code is forced here to reach the
    // check inside ActionButton itself.
    pm().currentAction = 3;  // as offered a frame before the hero left the ground
    pm().ActionButton();
    EXPECT_EQ(doorway->opened, 0) << "not from the air";
    hero->grounded = true;
    pm().ActionButton();
    EXPECT_EQ(doorway->opened, 1);
    // Entering lets go of the door, makes the hero's body kinematic and starts the fade, so a
    // further press finds no door to open.
    EXPECT_FALSE(pm().door);
    EXPECT_EQ(hero->Body()->bodyType(), RigidBodyType::Kinematic);
    EXPECT_EQ(pm().blackValue, 1) << "fading to black";
}

TEST_F(ActionTest, TheWaterLeverSetsEveryFluidRelativeToTheHerosRowButNotTheArea) {
    auto lever = std::make_unique<Placement>();
    lever->type = PlayMode::kWaterLever;
    // The fraction is dropped: 3.7 puts the fluids at the hero's row + 3.
    lever->optionData = {3.7f};
    pm().levelData->SetPlacement(hx, hy, std::move(lever));
    // -1 marks an area without water, and the lever then leaves the fluids alone.
    pm().levelData->waterLevel = -1;
    pm().currentAction = 6;
    pm().ActionButton();
    EXPECT_EQ(pm().water->waterLevel, -1) << "an area without water has no lever";
    pm().levelData->waterLevel = 2;
    // Taking the sounds also empties the list, so the later comparison sees only what this press
    // played.
    play->TakeSounds();
    pm().ActionButton();
    for (Water* w : {pm().water.get(), pm().lava.get(), pm().acid.get(), pm().poison.get(), pm().quicksand.get()})
        EXPECT_EQ(w->waterLevel, hy + 3);
    // The lever moves the fluids but leaves the level data at its own value of 2.
    EXPECT_EQ(pm().levelData->waterLevel, 2);
    EXPECT_EQ(play->TakeSounds(), std::vector<int>{PlayMode::kWaterLeverSound});
}

TEST_F(ActionTest, TheBombButtonThrowsABombSizedByTheHeroAndDetonatesTheOneOut) {
    GameObject* templ = GameObject::CreateTemplate("Bomb");
    templ->AddComponent<PlayObject>();
    templ->AddComponent<FakeBomb>();
    pm().bombTemplate = templ;
    pm().BombButton();
    EXPECT_FALSE(pm().newBomb) << "no bombs without the bomb power";

    hero->bottomUpgrade = "Bomb";
    hero->SetEnabled(false);  // its own frame step would rescale it
    struct Case {
        float scale;
        int direction, radius;
    };
    // The radius is the hero's scale without its fraction: 1 gives 1, 2 gives 2 and 0.5 gives 0.
    // The bomb appears 0.75 * scale ahead in the facing direction, so scale 2 facing left puts it
    // 1.5 to the left.
    for (const Case c : {Case{1, 1, 1}, Case{2, -1, 2}, Case{0.5f, 1, 0}}) {
        // Forgets the bomb from the case before; with one still out, the button would detonate it
        // instead of throwing.
        pm().newBomb.reset();
        hero->direction = c.direction;
        hero->transform().SetLocalScale({c.scale, c.scale, 1});
        const Vector3 from = hero->transform().position();
        pm().BombButton();
        auto* bomb = dynamic_cast<FakeBomb*>(pm().newBomb.get());
        ASSERT_NE(bomb, nullptr) << c.scale;
        EXPECT_EQ(bomb->radius, c.radius) << c.scale;
        EXPECT_EQ(bomb->fuse, PlayMode::kBombFuse);
        EXPECT_TRUE(bomb->gameObject().GetComponent<PlayObject>()->spawned);
        EXPECT_NEAR(bomb->transform().position().x, from.x + 0.75f * c.direction * c.scale, 1e-4f);
        EXPECT_EQ(bomb->transform().localScale().x, c.scale);
    }
    auto* out = dynamic_cast<FakeBomb*>(pm().newBomb.get());
    const std::size_t live = game().objects.size();
    pm().BombButton();
    EXPECT_EQ(out->detonated, 1);
    EXPECT_EQ(game().objects.size(), live) << "detonating throws no new bomb";
    // The flag is cleared by hand, so only a new Light() call during the next frame can set it
    // again.
    out->lit = false;
    play->RunFrames(1);
    EXPECT_TRUE(out->lit) << "kept burning while it is out";
}

TEST_F(ActionTest, SwapCyclesTheStoredHandsAndIgnoresAHandNotAmongThem) {
    // Three catalogue items whose templates carry a power-up.
    std::vector<int> hands;
    // Takes the first three item numbers that exist and name a play object, since those can have a
    // template. The bound only keeps the search finite; the assert below catches finding too few.
    for (int n = 1; n < 1000 && hands.size() < 3; ++n)
        if (const Item* item = GameVar::GetItem(n); item && !item->playObject.empty()) hands.push_back(n);
    ASSERT_EQ(hands.size(), 3u);
    // Each item gets a template whose power-up carries its own number. The number is captured by
    // value because the function may be called after the loop variable is gone.
    for (const int item : hands)
        pr().templates->Register(item, [item](const Item&) {
            GameObject* t = GameObject::CreateTemplate("Power");
            t->AddComponent<FakePowerup>()->item = item;
            return t;
        });
    hero->storedHands = hands;
    struct Case {
        int current, next;
    };
    // A step forward, a wrap from the last hand to the first, and a hand missing from the list,
    // which stays as it is.
    for (const Case c : {Case{hands[0], hands[1]}, Case{hands[2], hands[0]}, Case{-1, -1}}) {
        hero->currentHand = c.current;
        play->TakeSounds();
        pm().SwapButton();
        EXPECT_EQ(hero->currentHand, c.next);
        EXPECT_EQ(play->TakeSounds(), std::vector<int>{PlayMode::kSwapSound}) << "the sound plays either way";
    }

    // The player status is optional and has to be created before its flag can be set. The button
    // needs both that flag and more than one stored hand; the checks below take each away in turn.
    pm().mainData->playerStatus.emplace();
    pm().mainData->playerStatus->storeHands = true;
    pm().UpdateActionButton();
    EXPECT_TRUE(pm().swapButton->activeSelf());
    hero->storedHands = {hands[0]};
    pm().UpdateActionButton();
    EXPECT_FALSE(pm().swapButton->activeSelf()) << "one stored power: nothing to swap";
    hero->storedHands = hands;
    pm().mainData->playerStatus->storeHands = false;
    pm().UpdateActionButton();
    EXPECT_FALSE(pm().swapButton->activeSelf());
}

TEST_F(ActionTest, SpeechBubblesAreMadeOncePerSpeakerFollowItAndVanishWhenTheirTimeRunsOut) {
    EXPECT_EQ(pm().ObjectSpeechBubble(nullptr, "hello", 1), nullptr);

    GameObject* npc = GameObject::Create("Talker");
    npc->transform().SetPosition(pm().GetWorldPos(Vector2(static_cast<float>(hx + 3), static_cast<float>(hy))));
    // The double height makes two things visible: the bubble is attached higher, at 1 * 0.5 * 2 +
    // 0.1 = 1.1, and it has to undo the speaker's scale to keep its own size.
    npc->transform().SetLocalScale({1, 2, 1});
    auto* po = npc->AddComponent<PlayObject>();
    po->itemType = -1;  // no catalogue entry: one cell high
    SpeechBubble* first = pm().ObjectSpeechBubble(po, "Hi", 0.5f);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->attachHeight, 1 * 0.5f * 2 + 0.1f);
    EXPECT_EQ(pm().ObjectSpeechBubble(po, "Hi again", 0.5f), first) << "one bubble per speaker";
    // Some frames for the bubble to measure its text and follow the speaker.
    play->RunFrames(12);
    EXPECT_NEAR(first->transform().position().y, npc->transform().position().y + first->attachHeight, 1e-4f);
    EXPECT_NEAR(first->transform().lossyScale().y, 1, 1e-4f) << "not stretched by a tall speaker";
    const Vector2 small = first->backdrop->sizeDelta();
    // The backdrop is the text's width plus the padding. The check below rules out a text measured
    // as zero.
    EXPECT_NEAR(small.x, first->delta.x + SpeechBubble::kPadding, 1e-4f);
    EXPECT_GT(small.x, SpeechBubble::kPadding);

    SpeechBubble* said = pm().PlayerSpeechBubble(std::string(300, 'M'));
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->lifeTime, PlayMode::kPlayerSpeechSeconds);
    play->RunFrames(12);
    EXPECT_LE(said->backdrop->sizeDelta().x, SpeechBubble::kMaxWidth) << "a long text wraps inside 8 units";

    // Taken while the first bubble is still alive, because the raw pointer cannot tell when it has
    // gone.
    Handle<SpeechBubble> h(first);
    play->RunSeconds(0.5f);
    EXPECT_FALSE(h) << "its time ran out";
    EXPECT_NE(pm().ObjectSpeechBubble(po, "Back", 1), nullptr) << "a new one when spoken to again";
}

TEST_F(ActionTest, ABubbleAndTheSignPanelAreDrawn) {
    // A new session replaces the one from SetUp, so `hero`, `hx` and `hy` are stale here and the
    // cell is worked out again.
    Session(1280, 720, true);
    ASSERT_TRUE(Open(kFlatField));
    play->RunSeconds(0.3f);
    pm().PlayerSpeechBubble("Where did the bridge go?");
    const Vector3 c = pm().GetGridedPos(pm().player->transform().position());
    auto sign = std::make_unique<Placement>();
    sign->texts = std::vector<std::optional<std::string>>{"The exit is past the lava."};
    pm().levelData->SetPlacement(static_cast<int>(c.x), static_cast<int>(c.y), std::move(sign));
    // Shown for the cell the hero stands on, as the panel closes once he is off the sign.
    pm().ShowSign(static_cast<int>(c.x), static_cast<int>(c.y));
    play->RunFrames(12);
    std::filesystem::create_directories("artefacts");
    ASSERT_TRUE(play->Screenshot("artefacts/speech_bubble.png", true));
}

} // namespace
