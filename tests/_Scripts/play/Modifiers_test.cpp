/*
 * Places objects and modifiers through the play runtime and checks what each modifier does to the
 * object it is attached to. Object() creates the target, Modify() builds a placement record and
 * attaches it, and most tests then run frames before they read the result, because the effects
 * appear as the session runs. The relative rotation is the exception and can be read at once. Two
 * small fakes replace the hero and the damage listener, so that hits and reports can be counted.
 */
#include "_Scripts/play/Modifiers.h"

#include <gtest/gtest.h>

#include "PlayTestSupport.h"
#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/play/DamageDealer.h"
#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace kvx;
using playtest::PlayTest;

constexpr int kFireFlower = 123, kStillEnemy = 64;  // the bat: an enemy without behaviour of its own yet
constexpr int kHide = 196, kPointer = 197, kTag = 326, kLoadAttachment = 472;

// Index of a cell in the renderedO marks, which are stored column by column with 250 cells each:
// cell (5, 3) is 5 * 250 + 3 = 1253.
std::size_t Mark(int x, int y) { return static_cast<std::size_t>(x) * 250 + static_cast<std::size_t>(y); }

// A hero whose answer to damage the test decides. Every call counts as a hit, including those it
// refuses, so hits shows whether the dealer asked at all and takes decides what it hears back.
class FakeHero final : public PlayHero, public IHeroDamage {
    KVX_COMPONENT(FakeHero)
public:
    bool takes = true;
    int hits = 0;
    RigidBody* Body() const override { return nullptr; }
    bool TakeDamage(Vector3) override {
        ++hits;
        return takes;
    }
};

class FakeListener final : public Component, public IDamageListener {
    KVX_COMPONENT(FakeListener)
public:
    int told = 0;
    void PlayerDamaged() override { ++told; }
};

// All tests share a flat floor with the hero in cell (1, 1). The default target cell (5, 3) lies
// in the empty space above the floor, to the right of the hero.
class ModifierTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        ASSERT_TRUE(Open("map 0 0\n"
                         ".@........\n"
                         "##########\n"
                         "end\n"));
    }
    PlayObject* Object(int item, int rotation = 0, int x = 5, int y = 3) {
        PlayObject* po = pr().GenerateObject(item, x, y, rotation);
        EXPECT_NE(po, nullptr);
        return po;
    }
    // Returns the modifier's own game object, not the target. Options left empty stand for a level
    // that stores none for this modifier.
    GameObject* Modify(PlayObject& target, int item, int rotation = 0, std::vector<float> options = {}) {
        ModifierPlacement m;
        m.type = item;
        m.rotation = rotation;
        m.optionData = std::move(options);
        return pr().GenerateModifier(m, target);
    }
};

TEST_F(ModifierTest, RotationRelativeToTheObjectWrapsIntoZeroToThree) {
    struct Case {
        int modifier, object, rot;
    };
    // The result is modifier minus object, wrapped by 4: 0 on 3 gives -3, which becomes 1, and 1
    // on 3 gives -2, which becomes 2. The last row shows that a negative modifier rotation wraps
    // as well: -1 on 2 gives -3 and again 1.
    const Case cases[] = {{0, 0, 0}, {0, 3, 1}, {1, 3, 2}, {3, 0, 3}, {2, 1, 1}, {-1, 2, 1}};
    for (const Case& c : cases) {
        PlayObject* po = Object(kFireFlower, c.object);
        GameObject* m = Modify(*po, kHide, c.modifier);
        ASSERT_NE(m, nullptr);
        auto* rec = m->GetComponent<PlayModifier>();
        EXPECT_EQ(rec->rot, c.rot) << c.modifier << " on " << c.object;
        EXPECT_EQ(rec->attached.get(), po);
        // Each case creates a new target, so its list holds just this one modifier even though all
        // targets share a cell.
        EXPECT_EQ(po->modifs.size(), 1u);
    }
}

TEST_F(ModifierTest, TagLeavesItsTruncatedNumberAndLeavesPlay) {
    struct Case {
        std::vector<float> options;
        int tagNum;
    };
    // The fraction is cut off toward zero: 3.9 gives 3, and -1.5 gives -1 where rounding down
    // would give -2.
    const Case cases[] = {{{3.9f}, 3}, {{-1.5f}, -1}, {{}, 0}};  // a missing option reads as 0
    for (const Case& c : cases) {
        PlayObject* po = Object(kFireFlower);
        // Held by a Handle because the tag is gone after the next frame. The handle then reads as
        // null, whereas a plain pointer would dangle.
        Handle<GameObject> tag = Modify(*po, kTag, 0, c.options);
        play->RunFrames(1);
        EXPECT_EQ(po->tagNum, c.tagNum);
        EXPECT_EQ(tag.get(), nullptr) << "the tag itself leaves play at once";
        EXPECT_TRUE(pm().renderedO[Mark(5, 3)]) << "an attached modifier leaves its object's cell marked";
    }
}

TEST_F(ModifierTest, HideClearsEveryPictureOfItsObject) {
    PlayObject* po = Object(kFireFlower);
    Modify(*po, kHide);
    play->RunFrames(1);
    EXPECT_TRUE(po->invisible);
    for (auto* r : po->gameObject().GetComponentsInChildren<SpriteRenderer>(true)) {
        EXPECT_FALSE(r->enabled());
        // The pictures are both switched off and made fully transparent, so enabling a renderer
        // again would not be enough to show one.
        EXPECT_EQ(r->color().a, 0);
    }
}

TEST_F(ModifierTest, PointerAnglesTowardTheHero) {
    struct Case {
        const char* where;
        Vector3 hero;
        float z;
    };
    const Vector3 at{10, 10, 0};
    // The angle snaps to four directions, with 0 up and positive values turning left. A hero 2 to
    // the right and 5 up still gives 0 and not a slanted angle; left or right is chosen here when
    // the heights are equal.
    const Case cases[] = {
        {"level, left", {4, 10, 0}, 90},
        {"level, right", {14, 10, 0}, -90},
        {"above", {12, 15, 0}, 0},
        {"below", {12, 5, 0}, 180},
    };
    for (const Case& c : cases) EXPECT_NEAR(Pointer::PointAngles(at, c.hero).z, c.z, 1e-3) << c.where;
}

TEST_F(ModifierTest, PointerWaitsThenTurnsAPlainObjectOnlyAboutZAndABodyByItsOffset) {
    PlayObject* plain = Object(kFireFlower, 0, 5, 3);
    plain->pointerOffset = 0;
    Modify(*plain, kPointer);
    PlayObject* bodied = Object(kStillEnemy, 0, 6, 3);
    // The offset is added to the angle toward the hero. With the hero below, the plain object ends
    // at 180 + 0 and this one at 180 + 30 = 210.
    bodied->pointerOffset = 30;
    Modify(*bodied, kPointer);
    pm().player->transform().SetPosition(pm().GetWorldPos({5, 1}));  // below both
    // The hero has a physics body with a position of its own, so the body is moved along with the
    // transform to keep the two in agreement.
    pm().player->GetComponent<RigidBody>()->SetPosition({pm().player->transform().position().x, pm().player->transform().position().y});
    play->RunFrames(3);  // inside the first 0.1 s
    EXPECT_NEAR(plain->transform().eulerAngles().z, 0, 1e-3);
    // Together with the three frames before, this passes the 0.1 s wait, so both objects have
    // turned by now.
    play->RunFrames(6);
    const Vector3 e = plain->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.y, 0, 1e-3);
    EXPECT_NEAR(e.z, 180, 1e-2);
    // The body may report the same angle as a negative number; adding 360 before the remainder
    // turns -150 into 210.
    EXPECT_NEAR(std::fmod(bodied->rb->rotation() + 360.0f, 360.0f), 210, 1e-2);
}

TEST_F(ModifierTest, ABouncingEnemyTurnsToTheHeroAfterFacingAwayAQuarterSecond) {
    PlayObject* po = Object(kStillEnemy, 0, 6, 3);
    Enemy* e = po->GetComponent<Enemy>();
    e->pointerBounce = true;
    play->RunFrames(1);  // an enemy starts facing the hero
    // Set after the first frame, because the enemy picks its own direction at its start and would
    // overwrite an earlier value.
    e->direction = 1;  // facing right, the hero is to the left
    Modify(*po, kPointer);
    // The turn is due after the 0.1 s wait plus a quarter second, at about 0.35 s. At 0.3 s the
    // enemy still faces away, and at 0.4 s it has turned to -1.
    play->RunSeconds(0.1f + 0.2f);
    EXPECT_EQ(e->direction, 1);
    play->RunSeconds(0.1f);
    EXPECT_EQ(e->direction, -1);
}

TEST_F(ModifierTest, LoadAttachedObjectsStayLoadedFarFromTheView) {
    PlayObject* po = Object(kFireFlower, 0, 5, 3);
    // Attached before the load modifier, to show that the flag also reaches the other modifiers of
    // the same object.
    GameObject* hide = Modify(*po, kHide);
    Modify(*po, kLoadAttachment);
    play->RunFrames(1);
    EXPECT_TRUE(po->loadAttach);
    EXPECT_TRUE(hide->GetComponent<PlayObject>()->loadAttach);
    // More than a hundred cells from the object at x 5. The two seconds after it give the runtime
    // time to despawn whatever is not held loaded.
    ParkHero({120.5f, 1.5f, 0});
    play->RunSeconds(2);
    EXPECT_FALSE(po->despawned);
}

TEST_F(ModifierTest, DamageDealerTellsItsListenerOnlyOnDamageAndAPlacedDealerLeavesThroughItsRuntime) {
    GameObject* heroObj = GameObject::Create("Fake Hero");
    auto* hero = heroObj->AddComponent<FakeHero>();
    PlayObject* po = Object(kFireFlower);
    play->RunFrames(1);
    auto* dealer = po->gameObject().AddComponent<DamageDealer>();
    auto* listener = po->gameObject().AddComponent<FakeListener>();
    dealer->listener = listener;

    // The hero is asked but refuses, so there is a hit and no report.
    hero->takes = false;
    dealer->PlayerDamage(*hero);
    EXPECT_EQ(listener->told, 0);
    hero->takes = true;
    dealer->PlayerDamage(*hero);
    EXPECT_EQ(listener->told, 1);
    dealer->disabled = true;
    dealer->PlayerDamage(*hero);
    // Two and not three: a disabled dealer does not even ask the hero.
    EXPECT_EQ(hero->hits, 2);

    dealer->disabled = false;
    dealer->playerHitDestroy = true;
    hero->takes = false;  // invincible: still destroyed
    dealer->PlayerDamage(*hero);
    // The dealer removes the whole placed object through the runtime, which also clears the cell's
    // mark. If the mark stayed set, the cell would still count as occupied.
    EXPECT_TRUE(po->despawned);
    EXPECT_FALSE(pm().renderedO[Mark(5, 3)]) << "its cell is free to stream it back";
}

} // namespace
