// The head-up display of a play session: counters, timer and health slots.
#include <gtest/gtest.h>

#include <filesystem>

#include "_Scripts/data/KVXText.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/_Scripts/play/PlayTestSupport.h"

namespace {

using namespace kvx;
using playtest::PlayTest;

using playtest::kFlatField;

// Reads a counter that is drawn twice and checks that both copies agree. Only EXPECT can be used,
// since gtest's ASSERT needs a function returning void; hence the guard against an empty list at
// the end.
std::string Shown(const std::vector<Handle<Text>>& texts) {
    EXPECT_EQ(texts.size(), 2u) << "a text and its shadow";
    for (const auto& t : texts) EXPECT_EQ(t->text(), texts[0]->text());
    return texts.empty() ? "" : texts[0]->text();
}

class HudTest : public PlayTest {};

// A bare component that stands for a lock, a door, a merchant or a bomb where the display only
// asks whether there is one.
class NumberlessMarker final : public Component {
    KVX_COMPONENT(NumberlessMarker)
};

TEST_F(HudTest, CountersAreCappedAndShownWithTwoDigits) {
    ASSERT_TRUE(Open(kFlatField));
    play->RunSeconds(0.3f);
    EXPECT_EQ(Shown(pm().coinText), "00");
    EXPECT_FALSE(pm().worldKeyIcon->activeSelf());
    struct Case {
        int coins, silver, gold;
        const char *coinsShown, *silverShown, *goldShown;
    };
    // The second case goes past the limit on both sides: 150 coins and 100 silver keys show as 99,
    // while 12 stays as it is.
    for (const Case c : {Case{7, 0, 99, "07", "00", "99"}, Case{150, 100, 12, "99", "99", "12"}}) {
        pm().coins = c.coins;
        pm().silverKeys = c.silver;
        pm().goldKeys = c.gold;
        // The counters are plain fields, so a change is not shown until this call.
        pm().UpdateText();
        EXPECT_EQ(Shown(pm().coinText), c.coinsShown);
        EXPECT_EQ(Shown(pm().silverKeyText), c.silverShown);
        EXPECT_EQ(Shown(pm().goldKeyText), c.goldShown);
    }
    EXPECT_EQ(pm().coins, 99) << "the counter itself is capped";
    pm().gotWorldKey = true;
    pm().UpdateText();
    EXPECT_TRUE(pm().worldKeyIcon->activeSelf());
}

TEST_F(HudTest, TheTimerCountsDownWholeSecondsStandsStillWhilePausedAndEndsTheLife) {
    // The timer is one more line at the end of the level text.
    ASSERT_TRUE(Open(std::string(kFlatField) + "timer 3\n"));
    EXPECT_EQ(Shown(pm().timerText), "003");
    for (const auto& part : pm().timerParts) EXPECT_TRUE(part->activeSelf());
    const float started = pm().timeRemaining;
    // Leaves 1.95 s on the clock whatever it started with. That reads 002, so the display rounds
    // up to whole seconds.
    play->RunSeconds(started - 2 + 0.05f);  // just past the first whole second
    EXPECT_EQ(Shown(pm().timerText), "002");

    GameVar::Pause();
    // Read after pausing and compared exactly: a paused clock may not lose even one frame.
    const float left = pm().timeRemaining;
    play->RunSeconds(1);
    EXPECT_EQ(pm().timeRemaining, left);
    GameVar::UnPause();

    // No respawn is under way yet, so the check at the end can only be met by the timer.
    EXPECT_LE(pm().respawnTime, 0);
    // 2.1 s against the 1.95 s left carries the clock past zero, where the text stops at 000.
    play->RunSeconds(2.1f);
    EXPECT_EQ(Shown(pm().timerText), "000");
    // The hero may be dead still or already waiting to come back, depending on how far the frames
    // have run.
    EXPECT_TRUE(pm().player->dead || pm().respawnTime > 0) << "running out ends the life";
}

TEST_F(HudTest, WithoutATimerItsDisplayIsHidden) {
    ASSERT_TRUE(Open(kFlatField));
    for (const auto& part : pm().timerParts) EXPECT_FALSE(part->activeSelf());
}

// Draws the row of slots as text: '.' without a frame, 'r' red, 'o' a frame without red. The frame
// is asked first, so a red left on in a hidden slot is not seen. Purple is not told apart and
// reads as 'o'.
std::string HealthSlots(PlayMode& pm) {
    std::string seen;
    for (int i = 0; i < PlayMode::kHealthSlots; ++i) {
        const auto u = static_cast<std::size_t>(i);
        const bool frame = pm.healthBars[u]->activeSelf(), red = pm.healthReds[u]->activeSelf();
        seen += !frame ? '.' : red ? 'r' : 'o';
    }
    return seen;
}

TEST_F(HudTest, TheSlotsFollowTheHerosHealthFromTheStartAndOnEveryHit) {
    ASSERT_TRUE(Open(kFlatField));
    play->RunSeconds(0.3f);
    // TakeDamage and the invincibility field are reached through the concrete controller, not the
    // PlayHero pointer that PlayMode holds.
    auto* hero = dynamic_cast<PlayerController*>(pm().player.get());
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(HealthSlots(pm()), "rrr.........") << "a new level's hero starts with three points";
    // Ends any protection left over, so that the hit counts.
    hero->invinsible = 0;
    const Vector3 at = hero->transform().position();
    // Hit from one unit to the right. The slots are read straight after, without a frame, so the
    // damage itself has to refresh them.
    ASSERT_TRUE(hero->TakeDamage(Vector2{at.x + 1, at.y}));
    EXPECT_EQ(HealthSlots(pm()), "rro.........");
    hero->AddHealth(1);
    EXPECT_EQ(HealthSlots(pm()), "rrr.........");
}

TEST_F(HudTest, HealthSlots) {
    ASSERT_TRUE(Open(kFlatField));
    play->RunSeconds(0.3f);
    PlayHero& hero = *pm().player;
    struct Case {
        int maxHealth, health;
        const char* armor;
        const char* slots;  // per slot: '.' no frame, 'o' empty, 'r' red, 'p' purple
    };
    // Armour adds frames beyond the hero's maximum: 3 + 3 makes six, and health 5 fills three red
    // and two purple, leaving one empty. The 12-point case uses up the whole row.
    const Case cases[] = {
        {3, 3, "", "rrr........."},
        {3, 1, "", "roo........."},
        {3, 5, "Plus 3", "rrrppo......"},
        {12, 12, "", "rrrrrrrrrrrr"},
        {6, 0, "", "oooooo......"},
    };
    for (const Case& c : cases) {
        hero.maxHealth = c.maxHealth;
        hero.health = c.health;
        hero.armorUpgrade = c.armor;
        // Health, maximum and armour are written directly here, which does not redraw the slots.
        pm().UpdateHealthUI();
        std::string seen;
        for (int i = 0; i < PlayMode::kHealthSlots; ++i) {
            const auto u = static_cast<std::size_t>(i);
            const bool frame = pm().healthBars[u]->activeSelf(), red = pm().healthReds[u]->activeSelf(),
                       purple = pm().healthPurples[u]->activeSelf();
            // The string below names one colour per slot and would hide a slot showing both.
            EXPECT_FALSE(red && purple);
            seen += !frame ? '.' : red ? 'r' : purple ? 'p' : 'o';
        }
        EXPECT_EQ(seen, c.slots) << c.maxHealth << " " << c.health << " " << c.armor;
    }
}

TEST_F(HudTest, TheActionButtonOffersTheFirstActionThatApplies) {
    ASSERT_TRUE(Open(kFlatField));
    play->RunSeconds(0.3f);
    PlayHero& hero = *pm().player;
    const Vector3 cell = pm().GetGridedPos(hero.transform().position());
    const int hx = static_cast<int>(cell.x), hy = static_cast<int>(cell.y);
    Component* thing = GameObject::Create("Stand-in")->AddComponent<NumberlessMarker>();
    struct Case {
        const char* what;
        bool gold, silver, door, merchant, lever, grounded, mounted;
        int goldKeys, silverKeys;
        const char* hand;
        int code;
    };
    // Rows that set several flags pin down the order: gold lock, silver lock, door, then the
    // merchant and the lever, and the hand's power last. A lock without its key is passed over
    // (Ice gives 5). The door needs the ground, and a mounted hero gets 8 instead of door or
    // merchant. In the air the lever still works where the merchant does not.
    const Case cases[] = {
        {"nothing", false, false, false, false, false, true, false, 0, 0, "", 0},
        {"fire", false, false, false, false, false, true, false, 0, 0, "Fire", 4},
        {"gold lock without a key", true, false, false, false, false, true, false, 0, 0, "Ice", 5},
        {"gold lock", true, true, true, true, true, true, false, 1, 1, "Ice", 1},
        {"silver lock", true, true, false, false, false, true, false, 0, 1, "", 2},
        {"door on the ground", false, false, true, true, true, true, false, 0, 0, "Fire", 3},
        {"door in the air", false, false, true, false, false, false, false, 0, 0, "Sword", 13},
        {"door while mounted", false, false, true, true, false, true, true, 0, 0, "", 8},
        {"merchant in the air", false, false, false, true, true, false, false, 0, 0, "", 6},
        {"lever before powers", false, false, false, false, true, true, false, 0, 0, "Magnet", 6},
        {"magnet", false, false, false, false, false, true, false, 0, 0, "Magnet", 9},
        {"acid", false, false, false, false, false, true, false, 0, 0, "Acid", 11},
        {"boomerang", false, false, false, false, false, true, false, 0, 0, "Boomerang", 12},
    };
    // Each case writes all the inputs, so nothing carries over from the row before.
    for (const Case& c : cases) {
        pm().goldLock = c.gold ? thing : nullptr;
        pm().silverLock = c.silver ? thing : nullptr;
        pm().door = c.door ? thing : nullptr;
        pm().merchant = c.merchant ? thing : nullptr;
        if (c.lever) {
            auto lever = std::make_unique<Placement>();
            lever->type = PlayMode::kWaterLever;
            pm().levelData->SetPlacement(hx, hy, std::move(lever));
        } else {
            // A null placement clears the cell and with it the lever of an earlier case.
            pm().levelData->SetPlacement(hx, hy, nullptr);
        }
        hero.mounted = c.mounted;
        pm().goldKeys = c.goldKeys;
        pm().silverKeys = c.silverKeys;
        hero.handUpgrade = c.hand;
        hero.grounded = c.grounded;  // as the ground sensor found it this frame
        // Called directly rather than through a frame, because the ground sensor would overwrite
        // `grounded`.
        pm().UpdateActionButton();
        EXPECT_EQ(pm().currentAction, c.code) << c.what;
        // The button is hidden for code 0 and for no other.
        EXPECT_EQ(pm().actionButton->activeSelf(), c.code != 0) << c.what;
    }
    pm().levelData->SetPlacement(hx, hy, nullptr);

    // Bombs: the bomb button shows and lifts the action button; its picture tells a bomb is out.
    hero.bottomUpgrade = "Bomb";
    // The bomb button is brought up to date by the frame step, so each change to the bomb state is
    // followed by one frame.
    play->RunFrames(1);
    EXPECT_TRUE(pm().bombButton->activeSelf());
    EXPECT_EQ(pm().actionTransform->anchoredPosition().y, PlayMode::kActionHeightWithBomb);
    // The display only looks at whether a bomb is set; this one is not a real bomb.
    pm().newBomb = thing;
    play->RunFrames(1);
    EXPECT_EQ(pm().bombImage->sprite(), pm().bombSprites[1]);
    hero.bottomUpgrade = "";
    play->RunFrames(1);
    EXPECT_FALSE(pm().bombButton->activeSelf());
    EXPECT_EQ(pm().actionTransform->anchoredPosition().y, PlayMode::kActionHeight);
}

TEST_F(HudTest, TheSignPanelShowsTheSignsFirstTextUntilTheHeroStepsOff) {
    ASSERT_TRUE(Open(kFlatField));
    play->RunSeconds(0.3f);
    const Vector3 cell = pm().GetGridedPos(pm().player->transform().position());
    const int hx = static_cast<int>(cell.x), hy = static_cast<int>(cell.y);
    auto sign = std::make_unique<Placement>();
    // Two texts, to show that the panel takes the first one.
    sign->texts = std::vector<std::optional<std::string>>{"Mind the gap", "second page"};
    pm().levelData->SetPlacement(hx, hy, std::move(sign));
    pm().levelData->SetPlacement(hx + 1, hy, std::make_unique<Placement>());  // no texts

    pm().ShowSign(hx + 1, hy);
    EXPECT_FALSE(pm().signMenu->activeSelf()) << "an object without texts opens nothing";
    pm().ShowSign(hx, hy);
    ASSERT_TRUE(pm().signMenu->activeSelf());
    EXPECT_EQ(pm().signText->text(), "Mind the gap");
    // The panel remembers the cell of its sign and compares the hero's cell with it while open.
    EXPECT_EQ(pm().signPos, Vector2Int(hx, hy));
    play->RunFrames(3);
    EXPECT_TRUE(pm().signMenu->activeSelf()) << "open while the hero stands there";
    // One cell to the right is enough to leave the sign.
    pm().player->transform().SetPosition(pm().GetWorldPos(Vector2(static_cast<float>(hx + 1), static_cast<float>(hy))));
    play->RunFrames(2);
    EXPECT_FALSE(pm().signMenu->activeSelf());
    // (-1, -1) stands for no sign shown.
    EXPECT_EQ(pm().signPos, Vector2Int(-1, -1));
}

// The display on the 1600-wide canvas with the touch buttons, to look at.
TEST_F(HudTest, TheHudIsDrawn) {
    // The session has to exist before the level is opened in it; the one used by the other tests
    // has no such picture size.
    Session(1280, 720, true);
    ASSERT_TRUE(Open(std::string(kFlatField) + "timer 120\n"));
    if (!play->render()) GTEST_SKIP() << "no offscreen target";
    play->RunSeconds(0.7f);
    pm().coins = 42;
    pm().goldKeys = 3;
    pm().gotWorldKey = true;
    // Coins, keys and health are set as fields, so the texts and the slots each need their own
    // update before the picture.
    pm().UpdateText();
    pm().player->health = 2;
    pm().UpdateHealthUI();
    pm().player->handUpgrade = "Fire";
    {
        const Vector3 cell = pm().GetGridedPos(pm().player->transform().position());
        auto sign = std::make_unique<Placement>();
        sign->texts = std::vector<std::optional<std::string>>{"Welcome! Walk right to find the exit."};
        pm().levelData->SetPlacement(static_cast<int>(cell.x), static_cast<int>(cell.y), std::move(sign));
        // Placed under the hero, since the panel would close in the next frame if he stood
        // elsewhere.
        pm().ShowSign(static_cast<int>(cell.x), static_cast<int>(cell.y));
    }
    pm().player->bottomUpgrade = "Bomb";
    // One frame brings the bomb button in and lifts the action button above it.
    play->RunFrames(1);
    std::filesystem::create_directories("artefacts");
    ASSERT_TRUE(play->Screenshot("artefacts/play_hud.png", true));
}

} // namespace
