// Power-ups, potions, keys, checkpoints and speed pads as the hero and enemies take them.
#include <gtest/gtest.h>

#include <memory>

#include "PowersTestSupport.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/player/Checkpoint.h"
#include "_Scripts/player/Key.h"
#include "_Scripts/player/Potion.h"
#include "_Scripts/player/Powerup.h"
#include "_Scripts/player/SpeedBoost.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace kvx;
using powerstest::FakeEnemy;
using powerstest::PowersTest;

// Puts single pickups next to a live hero or a fake enemy and checks what taking them changes: the
// taker's fields, the sounds, and whether the level cell keeps its item. Place makes the pickup
// and marks its cell, then a test calls the collect method or trigger callback directly, so the
// outcome does not hang on movement. Tests that run a table of sessions end each case with
// play.reset(), and the next Hero() starts afresh. Two tests use scripted input instead and let
// the hero walk into the items.
class PickupTest : public PowersTest {
protected:
    // A copy of item `item`'s play template standing on cell (x, y) as if placed there:
    // the cell's front layer holds the item, and its start delay has run out.
    template <class T>
    T* Place(int item, int x, int y, bool spawned = false) {
        // A missing template is reported with EXPECT and a null return, because gtest's fatal
        // assertions cannot be used in a function that returns a value. Callers therefore assert
        // on the result themselves.
        const GameObject* templ = pr().templates->PlayTemplate(item);
        EXPECT_NE(templ, nullptr) << item;
        if (!templ) return nullptr;
        GameObject* o = Instantiate(*templ, pm().GetWorldPos(Vector2(static_cast<float>(x), static_cast<float>(y))),
                                    Quaternion::identity());
        auto* po = o->GetComponent<PlayObject>();
        // The coordinates, the spawned flag and the cell's content are written before SetActive,
        // so whatever runs on activation already finds the object tied to its cell.
        po->xPos = x;
        po->yPos = y;
        po->spawned = spawned;
        pm().levelData->Cell(x, y)[0] = item;
        o->SetActive(true);
        play->RunFrames(3);
        return o->GetComponent<T>();
    }
    // Reads layer 0, the one Place writes; -1 means the cell is empty.
    int Front(int x, int y) { return pm().levelData->Block(x, y, 0); }
};

TEST_F(PickupTest, EachUpgradeFillsItsSlotAndShowsItsOverlay) {
    struct Case {
        int item;
        // A pointer to member lets one loop check different slots of the hero through h.*c.slot.
        std::string PlayerController::*slot;
        const char* power;
    };
    // One hero takes these in order, and later items overwrite earlier ones: 129 replaces "Fire"
    // with "Sword", and three items share the wheel slot. So each slot is read right after its own
    // pickup, and the checks after the loop depend on 129 being the last hand item.
    const Case cases[] = {
        {123, &PlayerController::handUpgrade, "Fire"},    {129, &PlayerController::handUpgrade, "Sword"},
        {130, &PlayerController::bottomUpgrade, "Bomb"},  {131, &PlayerController::armorUpgrade, "Plus 3"},
        {136, &PlayerController::jumpUpgrade, "Jump"},    {137, &PlayerController::wheelUpgrade, "Speed"},
        {138, &PlayerController::wheelUpgrade, "Jet"},    {139, &PlayerController::wheelUpgrade, "Wall"},
    };
    PlayerController& h = Hero();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        ASSERT_TRUE(h.GivePower(c.item));
        EXPECT_EQ(h.*c.slot, c.power);
    }
    EXPECT_TRUE(h.bottomAnimation->activeSelf());
    EXPECT_NE(h.pa->handSr->sprite(), nullptr) << "the overlay frame shows at once";
    // Only the two hand items are stored, in the order they were taken; the bottom, armor, jump
    // and wheel items leave the list alone.
    EXPECT_EQ(h.storedHands, (std::vector<int>{123, 129}));
    EXPECT_EQ(h.currentHand, 129);
    ASSERT_TRUE(h.GivePower(123));
    EXPECT_EQ(h.storedHands, (std::vector<int>{123, 129})) << "taken again: not stored twice";
    EXPECT_EQ(h.currentHand, 123);
}

TEST_F(PickupTest, AnotherHandPowerEndsTheMagnetButTheMagnetDoesNot) {
    PlayerController& h = Hero();
    h.direction = -1;
    ASSERT_TRUE(h.GivePower(126));
    h.Magnet();
    ASSERT_TRUE(h.useMagnet);
    // Taking 126 again with the magnet running must not switch it off, so ending the magnet has to
    // depend on which hand power arrives. Item 124 then does end it.
    ASSERT_TRUE(h.GivePower(126));
    EXPECT_TRUE(h.useMagnet);
    ASSERT_TRUE(h.GivePower(124));
    EXPECT_FALSE(h.useMagnet);
    EXPECT_EQ(h.handUpgrade, "Ice");
}

TEST_F(PickupTest, HealthArmorAndCookiesRaiseHealthToTheirLimits) {
    struct Case {
        const char* name;
        int item;
        bool armor;
        int before, after;
        bool cookie;
    };
    // With maxHealth at 3 the limit is 3, or 3 + 3 = 6 with the "Plus 3" armor. The armor item
    // therefore takes 2 to 6, and a heart takes 2 to 3 but leaves 3 as it is.
    const Case cases[] = {
        {"armor", 131, false, 2, 6, false},       {"heart", 107, false, 2, 3, false},
        {"heart at the limit", 107, false, 3, 3, false}, {"cookie", 109, false, 1, 3, true},
        {"cookie with armor", 109, true, 4, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerController& h = Hero();
        h.maxHealth = 3;
        if (c.armor) h.armorUpgrade = "Plus 3";
        h.health = c.before;
        Powerup* p = Place<Powerup>(c.item, 12, 6);
        ASSERT_NE(p, nullptr);
        // Taking the sounds here discards those of the set-up, so the count below covers the
        // pickup alone.
        play->TakeSounds();
        p->CollectPowerup(h);
        EXPECT_EQ(h.health, c.after);
        EXPECT_EQ(h.cookieTime > 9.9f, c.cookie);
        // A fresh hero may still have its spawn invincibility of about one second; the 9.9
        // threshold keeps that from passing for the cookie's ten.
        EXPECT_EQ(h.invinsible > 9.9f, c.cookie) << "ten seconds of invincibility";
        EXPECT_TRUE(p->collected);
        EXPECT_EQ(Front(12, 6), -1) << "taken for good";
        EXPECT_TRUE(p->GetComponent<PlayObject>()->despawned);
        EXPECT_EQ(CountSound(play->TakeSounds(), 4), 1);
        p->CollectPowerup(h);
        EXPECT_EQ(h.health, c.after) << "a second touch does nothing";
        // The hero and the pickup belong to this session, so h and p must not be used after the
        // reset.
        play.reset();
    }
}

TEST_F(PickupTest, TheHeroTakesAPowerUpByWalkingIntoItAfterItsStartDelay) {
    Session(320, 180, false);
    // Rows count up from the floor at 0, so the item at (5, 1) lies on the hero's own row, three
    // cells to its right.
    ASSERT_TRUE(Open("map 0 0\n"
                     "..........\n"
                     "..@.......\n"
                     "##########\n"
                     "end\n"
                     "place 5 1 123\n"));
    Hold(KeyCode::Right, 0.05f, 0.8f);
    play->RunSeconds(1);
    EXPECT_EQ(hero()->handUpgrade, "Fire");
    EXPECT_EQ(pm().ChooseAction(), 4);
}

TEST_F(PickupTest, ARatEatsAPickupWithoutClearingItsCell) {
    Hero();
    Powerup* p = Place<Powerup>(123, 12, 6);
    ASSERT_NE(p, nullptr);
    FakeEnemy* rat = AddEnemy({0, 0, 0});
    rat->type = "Rat";
    play->TakeSounds();
    // The callback gets the rat's collider directly. The pickup despawns as it would for the hero,
    // but the cell keeps item 123 and the hero gains no power.
    p->OnTriggerEnter(*rat->GetComponent<BoxCollider>());
    EXPECT_EQ(CountSound(play->TakeSounds(), 28), 1);
    EXPECT_TRUE(p->GetComponent<PlayObject>()->despawned);
    EXPECT_EQ(Front(12, 6), 123) << "it comes back with its cell";
    EXPECT_EQ(hero()->handUpgrade, "");
}

TEST_F(PickupTest, PotionsChangeTheHeroOnlyWhenTheSizeWouldChange) {
    struct Case {
        const char* name;
        int item;
        float before;
        bool cart;
        float after;
        int sound;  // -1 none
    };
    // The sizes are 0.5, 1 and 2. Item 105 returns to 1 from either side, 421 takes 1 to 0.5 and
    // 104 takes 1 to 2. A potion that would change nothing, or a grow potion in a mine cart, is
    // refused: sound -1 and the potion stays.
    const Case cases[] = {
        {"restore from small", 105, 0.5f, false, 1, 26}, {"restore at normal size", 105, 1, false, 1, -1},
        {"restore from big", 105, 2, false, 1, 26},     {"shrink", 421, 1, false, 0.5f, 61},
        {"shrink when small", 421, 0.5f, false, 0.5f, -1}, {"grow", 104, 1, false, 2, 25},
        {"grow when big", 104, 2, false, 2, -1},        {"grow in a mine cart", 104, 1, true, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerController& h = Hero();
        h.transform().SetLocalScale({c.before, c.before, 1});
        // A bare object is enough here: a non-null minecart is what marks the hero as riding.
        if (c.cart) h.minecart = &GameObject::Create("Cart")->transform();
        Potion* potion = Place<Potion>(c.item, 12, 6);
        ASSERT_NE(potion, nullptr);
        play->TakeSounds();
        potion->GrowPlayer(h);
        EXPECT_FLOAT_EQ(h.transform().localScale().x, c.after);
        const std::vector<int> sounds = play->TakeSounds();
        if (c.sound >= 0) {
            EXPECT_EQ(CountSound(sounds, c.sound), 1);
        }
        // The sound column doubles as the expected use: a potion despawns exactly in the cases
        // that name a sound.
        EXPECT_EQ(potion->GetComponent<PlayObject>()->despawned, c.sound >= 0);
        EXPECT_EQ(Front(12, 6), c.item) << "the hero's potions come back with their cell";
        play.reset();
    }
}

TEST_F(PickupTest, PotionsResizeEnemiesAndTheEnemyComesBackAtItsNewSize) {
    struct Case {
        const char* name;
        int item;
        float before;
        const char* kind;
        float after;
        bool cellCleared, grown, shrunk;
    };
    // Growing and shrinking use up the potion's cell and mark the enemy's placement. Restoring 2
    // to 1 changes the enemy too, but leaves the cell and both placement flags as they were. A
    // chomper refuses to grow, so its potion stays.
    const Case cases[] = {
        {"grow", 104, 1, "Beetle", 2, true, true, false},
        {"grow when big", 104, 2, "Beetle", 2, false, false, false},
        {"grow a chomper", 104, 1, "Chomper", 1, false, false, false},
        {"shrink", 421, 1, "Beetle", 0.5f, true, false, true},
        {"restore", 105, 2, "Beetle", 1, false, false, false},
        {"restore at normal size", 105, 1, "Beetle", 1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hero();
        // The placement is where the new size is recorded for the enemy's return, so the cell
        // needs one before the potion acts; the coordinates set on e->po tie the enemy to it.
        pm().levelData->SetPlacement(20, 6, std::make_unique<Placement>());
        FakeEnemy* e = AddEnemy(pm().GetWorldPos(Vector2(20, 6)));
        e->type = c.kind;
        e->po->xPos = 20;
        e->po->yPos = 6;
        e->transform().SetLocalScale({c.before, c.before, 1});
        // Only the enemy's own flag is matched to its starting size. The placement is left
        // unmarked, which is why "grow when big" expects false there.
        e->grown = c.before > 1;
        Potion* potion = Place<Potion>(c.item, 12, 6);
        ASSERT_NE(potion, nullptr);
        potion->Activate(*e->GetComponent<BoxCollider>());
        EXPECT_FLOAT_EQ(e->transform().localScale().x, c.after);
        const bool changed = c.after != c.before;
        // A change of size updates the mass exactly once, and a refused potion does not touch it.
        EXPECT_EQ(e->massCalls, changed ? 1 : 0);
        if (changed) {
            EXPECT_EQ(e->grown, c.after > 1);
            EXPECT_EQ(e->shrunk, c.after < 1);
        }
        EXPECT_EQ(Front(12, 6), c.cellCleared ? -1 : c.item);
        const Placement* placed = pm().levelData->Placement(20, 6);
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->grown, c.grown);
        EXPECT_EQ(placed->shrunk, c.shrunk);
        EXPECT_EQ(potion->GetComponent<PlayObject>()->despawned, changed);
        play.reset();
    }
}

TEST_F(PickupTest, KeysCountOnceAndPlacedKeysClearTheirCell) {
    struct Case {
        int item;
        bool spawned;
        int silver, gold;
        bool world;
        int lifeSound;
    };
    // Items 19, 20 and 167 are the silver, gold and world keys. Item 22 raises no key count and
    // plays the extra life sound instead. The last row repeats 19 as a spawned key, which does not
    // own the cell it lies on.
    const Case cases[] = {
        {19, false, 1, 0, false, 0}, {20, false, 0, 1, false, 0}, {167, false, 0, 0, true, 0},
        {22, false, 0, 0, false, 1}, {19, true, 1, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << (c.spawned ? " spawned" : " placed"));
        Hero();
        // Place writes only the cell's front layer, so the placement is added here for its removal
        // to be visible.
        pm().levelData->SetPlacement(12, 6, std::make_unique<Placement>());
        Key* key = Place<Key>(c.item, 12, 6, c.spawned);
        ASSERT_NE(key, nullptr);
        play->TakeSounds();
        key->CollectKey();
        key->CollectKey();  // touched twice in one frame
        EXPECT_EQ(pm().silverKeys, c.silver);
        EXPECT_EQ(pm().goldKeys, c.gold);
        EXPECT_EQ(pm().gotWorldKey, c.world);
        const std::vector<int> sounds = play->TakeSounds();
        EXPECT_EQ(CountSound(sounds, 20), 1);
        EXPECT_EQ(CountSound(sounds, 53), c.lifeSound) << "an extra life";
        EXPECT_EQ(Front(12, 6), c.spawned ? c.item : -1);
        // A placed key takes both the item and the placement with it; a spawned one leaves both.
        EXPECT_EQ(pm().levelData->Placement(12, 6) == nullptr, !c.spawned);
        play->RunFrames(2);
        play.reset();
    }
}

TEST_F(PickupTest, ACheckpointTakesItsCellAndAreaOnceAndShowsRaised) {
    PlayerController& h = Hero();
    Checkpoint* flag = Place<Checkpoint>(21, 12, 2);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->sr->sprite(), flag->offSprite);
    // Set before the touch, because the checkpoint records the area along with its cell.
    pm().main = false;  // the hero stands in the sub area
    play->TakeSounds();
    flag->OnTriggerEnter(*h.GetComponent<BoxCollider>());
    EXPECT_EQ(pm().checkPoint, (Vector2Int{12, 2}));
    EXPECT_FALSE(pm().checkPointMain);
    flag->OnTriggerEnter(*h.GetComponent<BoxCollider>());
    EXPECT_EQ(CountSound(play->TakeSounds(), 4), 1) << "the active checkpoint again plays nothing";
    pm().main = true;
    play->RunFrames(1);
    EXPECT_EQ(flag->sr->sprite(), flag->onSprite);
    // Moving the checkpoint elsewhere lowers this flag without a touch: its sprite follows
    // pm().checkPoint and is refreshed as frames run.
    pm().checkPoint = {3, 3};
    play->RunFrames(1);
    EXPECT_EQ(flag->sr->sprite(), flag->offSprite);
}

TEST_F(PickupTest, ASpeedPadBoostsAMovingHeroItsWayEveryQuarterSecond) {
    struct Case {
        const char* name;
        int padDirection, heroDirection;
        bool moving;
        float boost;
    };
    // Direction 1 boosts only a hero facing 1, while 0 accepts either way. The standing hero gets
    // nothing even on the pad that takes both.
    const Case cases[] = {
        {"along its arrow", 1, 1, true, 10}, {"against its arrow", 1, -1, true, 0},
        {"both ways", 0, -1, true, 10},      {"standing", 0, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerController& h = Hero();
        SpeedBoost* pad = Place<SpeedBoost>(115, 12, 2);
        ASSERT_NE(pad, nullptr);
        pad->direction = c.padDirection;
        h.direction = c.heroDirection;
        h.boost = 0;
        h.moveRight = c.moving;
        pad->OnTriggerStay(*h.GetComponent<BoxCollider>());
        EXPECT_FLOAT_EQ(h.boost, c.boost);
        if (c.boost > 0) {
            EXPECT_FLOAT_EQ(pad->transform().localScale().x, 1.3f);
            pad->OnTriggerStay(*h.GetComponent<BoxCollider>());
            EXPECT_FLOAT_EQ(h.boost, c.boost) << "resting";
            // A standing hero gets no boost, so a stay callback during the wait cannot start the
            // pad's rest again. The 0.27 s are just over its quarter second.
            h.moveRight = false;
            play->RunSeconds(0.27f);
            h.direction = c.heroDirection;
            // Direction, boost and movement are set again after the wait, since the frames in
            // between may have changed them. From 9 the push adds 5 and gives 14, where a hero at
            // 0 got 10.
            h.boost = 9;  // a boosted hero gets the smaller push
            h.moveRight = true;
            pad->OnTriggerStay(*h.GetComponent<BoxCollider>());
            EXPECT_FLOAT_EQ(h.boost, 14.0f);
        }
        play.reset();
    }
}

} // namespace

namespace {

using namespace kvx;

// The showcase run of the play tool: every kind of pickup on the way, then three shots.
TEST_F(PickupTest, ThePickupsScenarioRunsCleanAndTakesEveryPickup) {
    ASSERT_TRUE(OpenScenario("powers"));
    // Cleared after the scenario has opened, so the loop at the end reports only lines logged
    // during the run, each as its own failure.
    Log::Clear();
    play->TakeSounds();
    bool shrunk = false;
    // Watched on every frame, because the restore potion undoes the shrinking before the run ends.
    play->RunSeconds(3.0f, [&] { shrunk = shrunk || hero()->Shrunk(); });
    // Fetched only after the run, as a respawn would have replaced the hero object.
    PlayerController& h = *hero();
    const std::vector<int> sounds = play->TakeSounds();
    EXPECT_EQ(h.handUpgrade, "Fire");
    EXPECT_EQ(pm().silverKeys, 1);
    EXPECT_EQ(pm().checkPoint, (Vector2Int{9, 2}));
    EXPECT_EQ(CountSound(sounds, 66), 1) << "the speed pad";
    EXPECT_TRUE(shrunk) << "the shrink potion";
    EXPECT_FALSE(h.Shrunk()) << "and the restore potion after it";
    EXPECT_FALSE(h.dead);
    EXPECT_GE(CountSound(sounds, 9), 1) << "fire shots";
    for (const std::string& line : Log::Lines()) ADD_FAILURE() << line;
}

} // namespace
