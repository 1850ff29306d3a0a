// The spider: where it may spin a web, its supply of webs, and the descent on its thread from
// a ceiling above the hero, with the thread leaving play with the spider.
#include <gtest/gtest.h>

#include <cmath>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/ESpider.h"
#include "_Scripts/objects/fire/Web.h"
#include "_Scripts/objects/power/ButtonTop.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;
using enemytest::kHall;

constexpr int kSpider = 67;

class SpiderTest : public EnemyTest {
protected:
    Handle<ESpider> Make(int x, int y) {
        PlayObject* po = pr().GenerateObject(kSpider, x, y, 0);
        return po ? po->GetComponent<ESpider>() : nullptr;
    }
    std::vector<Web*> Webs() {
        std::vector<Web*> out;
        for (Web* w : GameObject::FindObjectsOfType<Web>())
            if (!w->gameObject().destroyed() && !w->gameObject().isTemplate()) out.push_back(w);
        return out;
    }
    // A static box standing in the level.
    GameObject* Box(Vector2 at, Vector2 size, bool buttonTop = false) {
        GameObject* o = GameObject::Create("Obstacle");
        o->transform().SetPosition({at.x, at.y, 0});
        o->AddComponent<RigidBody>()->SetBodyType(RigidBodyType::Static);
        o->AddComponent<BoxCollider>()->SetSize(size);
        if (buttonTop) o->AddComponent<ButtonTop>();
        Physics::SyncTransforms();
        return o;
    }
};

// A web goes into the free cell diagonally ahead of and below the spider's feet, at the cell's
// centre, spawned and growing from a fifth of its size. No web when the spider has none left,
// stands tilted, or the cell holds a tile, a solid object or a web already; a button's top
// does not count.
TEST_F(SpiderTest, SpinsAWebOnlyIntoAFreeCell) {
    enum Blocker { None, NoWebs, Tilted, Tile, Solid, ButtonTopOnly, WebThere };
    struct Case {
        Blocker blocker;
        bool spins;
    } cases[] = {{None, true}, {NoWebs, false}, {Tilted, false}, {Tile, false}, {Solid, false}, {ButtonTopOnly, true}, {WebThere, false}};
    ASSERT_TRUE(OpenWithEnemies(kHall));
    int column = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.blocker));
        column += 2;
        // The probe cell is (column + 1, row): row 1 is floor for the tile case.
        const int row = c.blocker == Tile ? 1 : 6;
        Handle<ESpider> s = Make(column, row + 1);
        ASSERT_TRUE(s);
        play->RunFrames(2);
        const Vector2 cell = Cell(column + 1, row);
        s->transform().SetPosition({cell.x - 0.7f, cell.y + 0.7f, 0});
        s->transform().SetEulerAngles({0, 0, c.blocker == Tilted ? 30.0f : 0.0f});
        s->direction = 1;
        s->webCount = c.blocker == NoWebs ? 0 : ESpider::kMaxWebs;
        if (c.blocker == Solid) Box(cell + Vector2(0.3f, 0), {0.3f, 0.3f});
        if (c.blocker == ButtonTopOnly) Box(cell, {0.6f, 0.2f}, true);
        if (c.blocker == WebThere) {
            s->CheckForWeb();
            play->RunFrames(1);
        }
        const std::size_t before = Webs().size();
        const int count = s->webCount;
        s->CheckForWeb();
        ASSERT_EQ(Webs().size(), before + (c.spins ? 1 : 0));
        EXPECT_EQ(s->webCount, count - (c.spins ? 1 : 0));
        if (c.spins) {
            const Web* w = Webs().back();
            EXPECT_NEAR(w->transform().position().x, cell.x, 1e-4f);
            EXPECT_NEAR(w->transform().position().y, cell.y, 1e-4f);
            EXPECT_FLOAT_EQ(w->transform().localScale().x, ESpider::kWebStartScale);
            EXPECT_TRUE(w->scaleIn);
            ASSERT_TRUE(w->po);
            EXPECT_TRUE(w->po->spawned) << "lighting it must leave the level's placements alone";
            EXPECT_EQ(w->po->xPos, column + 1);
            EXPECT_EQ(w->po->yPos, row);
        }
        s->po->ForcedUnRender();
    }
}

// Three webs at most; one comes back every 2 s.
TEST_F(SpiderTest, RegainsAWebEveryTwoSecondsUpToThree) {
    ASSERT_TRUE(OpenWithEnemies(kHall));
    Handle<ESpider> s = Make(10, 2);
    ASSERT_TRUE(s);
    play->RunSeconds(0.5f);
    s->webCount = 0;
    s->webDelay = 0;
    play->RunSeconds(1.9f);
    EXPECT_EQ(s->webCount, 0);
    play->RunSeconds(0.2f);
    EXPECT_EQ(s->webCount, 1);
    play->RunSeconds(8);
    EXPECT_EQ(s->webCount, ESpider::kMaxWebs);
}

// Upside down on the ceiling with the hero below, it waits 2 to 4 s, lowers itself at 2 units a
// second on a thread, and lands facing the hero. The thread stays behind and leaves play with
// the spider.
TEST_F(SpiderTest, DescendsOnAThreadAndLandsFacingTheHero) {
    Random::InitState(11);
    ASSERT_TRUE(OpenWithEnemies(kHall));
    // It crawls along the ceiling meanwhile, up to 6 units.
    const Vector2 top = Cell(3, 10);
    ParkHero({Cell(17, 2).x, Cell(17, 2).y, 0});
    Handle<ESpider> s = Make(3, 10);
    ASSERT_TRUE(s);
    play->RunFrames(1);
    s->transform().SetPosition({top.x, top.y + 0.5f - 0.3f, 0});
    s->transform().SetEulerAngles({0, 0, 180});
    s->rb->SetPosition({top.x, top.y + 0.2f});
    s->rb->SetRotation(180);
    const float wait = s->hangDelay;
    EXPECT_GE(wait, ESpider::kHangDelayMin);
    EXPECT_LE(wait, ESpider::kHangDelayMax);
    float waited = 0;
    play->RunSeconds(4.5f, [&] { if (s && !s->hanging && !s->hangWeb) waited += 1.0f / 60; });
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->hangWeb) << "it started down";
    EXPECT_NEAR(waited, wait, 0.1f);
    EXPECT_TRUE(std::count_if(s->objects.begin(), s->objects.end(), [&](const Handle<GameObject>& h) { return h.get() == s->hangWeb.get(); }))
        << "the thread is registered with its spider";

    // Down the thread, then landing on the floor.
    if (s->hanging) {
        const float y0 = At(*s).y;
        play->RunSeconds(0.5f);
        if (s->hanging) EXPECT_NEAR(y0 - At(*s).y, 1.0f, 0.1f) << "2 units a second";
    }
    int landedFacing = 0;
    play->RunSeconds(4, [&] { if (s && !s->hanging && landedFacing == 0) landedFacing = s->direction; });
    EXPECT_FALSE(s->hanging);
    EXPECT_EQ(landedFacing, 1) << "faces the hero on its right";
    EXPECT_GT(s->hangWeb->transform().localScale().y, 3) << "the thread reaches down from the ceiling";

    Handle<GameObject> thread = s->hangWeb;
    s->po->ForcedUnRender();
    play->RunFrames(2);
    EXPECT_FALSE(thread) << "gone with its spider";
}

} // namespace
