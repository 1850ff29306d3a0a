/*
 * Checks how play objects come into the field, leave it and freeze while in it. PlayRenderer makes
 * them from level data or through a spawner, and renderedO marks the cells already made, so a mark
 * and its object have to change together. UnRender and UnRenderF(false) can be refused, while
 * UnRenderF(true) goes through. The small fakes stand in for hooks, spawners, guards and two-point
 * managers, and write down when they were called. Tests on single objects use Make, while
 * streaming tests open their own level and move the hero or ask for renders.
 */
#include "_Scripts/play/PlayObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PlayTestSupport.h"
#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"

namespace {

using namespace kvx;
using playtest::PlayTest;

constexpr int kStillEnemy = 64;        // an enemy that stands where it is placed (the bat, which has no behaviour yet)
constexpr int kFireFlower = 123;  // a plain object

const char* kField =
    "map 0 0\n"
    "..........\n"
    ".@........\n"
    "##########\n"
    "end\n";

// Index of a cell in renderedO and loadZoned, which run column by column with 250 cells to a
// column: (5, 1) is 5 * 250 + 1 = 1251.
std::size_t Mark(int x, int y) { return static_cast<std::size_t>(x) * 250 + static_cast<std::size_t>(y); }

// Records the moments of a despawn, with what the field looked like at each.
struct Journal {
    std::vector<std::string> events;
};

// Logs whether the enemy's own objects were already dropped when the extra hook ran. An enemy that
// is gone also reads as "left", and the journal must be set before the hook can fire.
class FakeHook final : public Component, public IExtraUnRender {
    KVX_COMPONENT(FakeHook)
public:
    Journal* journal = nullptr;
    Handle<Enemy> enemy;
    void UnRender() override {
        const Enemy* e = enemy.get();
        journal->events.push_back(std::string("extra, enemy objects ") + (e && e->objects.empty() ? "gone" : "left"));
    }
};

// Looks at the stopper's cell at the moment it is told of a despawn, so the journal shows whether
// the swallowed tile was put back before the spawner heard. Both journal and pm must be set first.
class FakeSpawner final : public Component, public ISpawner {
    KVX_COMPONENT(FakeSpawner)
public:
    Journal* journal = nullptr;
    Handle<PlayMode> pm;
    Vector3Int stopper;
    void Despawn(GameObject&) override {
        Game* g = GameVar::g.get();
        const bool tileBack = pm->iconMap->PeekTile(stopper.x, stopper.y) == g->iconTiles[6].get();
        journal->events.push_back(std::string("despawn, stopper ") + (tileBack ? "back" : "missing"));
    }
};

// Refuses without looking at anything, which leaves the guard as the one reason an unforced
// despawn can fail.
class FakeGuard final : public Component, public IStreamGuard {
    KVX_COMPONENT(FakeGuard)
public:
    bool CanDespawn() const override { return false; }
};

// A two-point object's manager that writes down what the builder tells it.
class FakeTwoPoint final : public ILevelDataManager {
    KVX_COMPONENT(FakeTwoPoint)
public:
    // The list is static because the renderer makes the managers itself and the test never holds
    // one. It outlives them, so it must be cleared before each sequence to be checked.
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
    void SetType(int item) override { Calls().push_back("type " + std::to_string(item)); }
    void SetColor(int color) override { Calls().push_back("color " + std::to_string(color)); }
    void SetPoints(Vector2Int a, Vector2Int b) override {
        Calls().push_back("points " + std::to_string(a.x) + "," + std::to_string(a.y) + " " + std::to_string(b.x) + "," +
                          std::to_string(b.y));
    }
    void Dispose() override {
        Calls().push_back("dispose");
        Destroy(&gameObject());
    }
};

class PlayObjectTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        ASSERT_TRUE(Open(kField));
    }
    // A started object of the item on a visible cell, past its start protection.
    PlayObject* Make(int item, int x = 5, int y = 1) {
        // Item, cell and a zero rotation go to the renderer, which also marks the cell in
        // renderedO.
        PlayObject* po = pr().GenerateObject(item, x, y, 0);
        EXPECT_NE(po, nullptr);
        // The object starts within this frame. Its protection is cleared only afterwards, because
        // a positive despawnProtect makes UnRender refuse, as the "just started" case shows.
        play->RunFrames(1);
        po->despawnProtect = 0;
        return po;
    }
};

// Collects the play objects on a cell that have not despawned, passing over dead handles and
// objects without a PlayObject. It returns a list so that a check for size 1 also catches an
// object made twice.
std::vector<PlayObject*> Live(Game& g, int x, int y) {
    std::vector<PlayObject*> out;
    for (auto& h : g.objects)
        if (GameObject* o = h.get())
            if (auto* po = o->GetComponent<PlayObject>(); po && !po->despawned && po->xPos == x && po->yPos == y) out.push_back(po);
    return out;
}

// Opens no level in its set-up, unlike PlayObjectTest, so each test opens the one it needs.
class PlayStreamTest : public PlayTest {
protected:
    std::vector<PlayObject*> LiveAt(int x, int y) { return Live(game(), x, y); }
};

TEST(PlayFieldBands, EachSideCoversItsEdgeDownToTwoCells) {
    using S = PlayRenderer::Side;
    // The corners are the lower left and upper right of the view. The full band adds 4 cells on
    // each side: x from 10 - 4 = 6 to 30 + 4 = 34, y from 20 - 4 = 16 to 32 + 4 = 36. A single
    // side keeps its outer edge and reaches inwards by the width, but at least 1: Up with width 3
    // starts at 36 - 3 = 33, and with width 0 at 36 - 1 = 35.
    const Vector2Int l{10, 20}, r{30, 32};
    struct Case {
        S side;
        int width;
        PlayRenderer::CellRange cells;
    };
    const Case cases[] = {
        {S::All, 0, {6, 34, 16, 36}},
        {S::Up, 1, {6, 34, 35, 36}},
        {S::Up, 0, {6, 34, 35, 36}},  // a turn inside the cell still covers two rows
        {S::Up, 3, {6, 34, 33, 36}},
        {S::Down, 1, {6, 34, 16, 17}},
        {S::Down, 4, {6, 34, 16, 20}},
        {S::Left, 2, {6, 8, 16, 36}},
        {S::Right, 1, {33, 34, 16, 36}},
        {S::Right, 5, {29, 34, 16, 36}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayRenderer::Band(c.side, l, r, c.width), c.cells) << static_cast<int>(c.side) << " width " << c.width;
}

TEST(PlayObjectStandin, SidesThatAcceptAnAttacherTurnWithTheStandin) {
    // Bare objects are enough here: the answer comes from the stick flags and the arguments, with
    // no level open.
    PlayObject up;
    up.stickUp = true;
    PlayObject left;
    left.stickLeft = true;
    PlayObject all;
    all.stickUp = all.stickDown = all.stickLeft = all.stickRight = true;
    const Vector3Int at{10, 10, 0};
    struct Case {
        const char* what;
        const PlayObject& standin;
        Vector3Int attacher;
        int rot;
        bool sticks;
    };
    // One rotation step is a clockwise quarter turn: up goes to right, then down, and left needs
    // three steps to face down. A rotation outside 0 to 3 gives no offset, so a single side then
    // matches only the standin's own cell. With all four flags set the attacher's position no
    // longer matters, even at (40, 3).
    const Case cases[] = {
        {"up side, unturned", up, {10, 11, 0}, 0, true},
        {"up side turned once faces right", up, {11, 10, 0}, 1, true},
        {"up side turned once no longer above", up, {10, 11, 0}, 1, false},
        {"up side turned twice faces down", up, {10, 9, 0}, 2, true},
        {"left side turned three times faces down", left, {10, 9, 0}, 3, true},
        {"rotation out of range matches the standin's own cell", up, {10, 10, 0}, 4, true},
        {"rotation out of range", up, {10, 11, 0}, -1, false},
        {"all sides, anywhere", all, {40, 3, 0}, 2, true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.standin.CanStickStandin(at, c.attacher, c.rot), c.sticks) << c.what;
}

TEST_F(PlayStreamTest, ATwoPointObjectIsMadeOnceAndDisposedWithTheField) {
    ASSERT_TRUE(Open(kField));
    constexpr int kPlatform = 6;
    // The template must be registered before the render that meets the platform, since the
    // renderer builds the object from it.
    pr().templates->RegisterTwoPoint(kPlatform, [](const Item&) {
        GameObject* t = GameObject::CreateTemplate("Test Platform");
        t->AddComponent<FakeTwoPoint>();
        return t;
    });
    Placement plat;
    plat.type = kPlatform;
    plat.color = 2;
    // The key holds both end points, (3, 2) and (12, 2), which come back in the "points" call.
    pm().levelDataP->platforms.Set("3,2,12,2", plat);
    // The placement was added after the level opened, so the platform data has to be rebuilt
    // before a render can find it.
    pm().platformData->Rebuild(pm().levelDataP->platforms, true);
    FakeTwoPoint::Calls().clear();

    pr().RenderFullScreen();  // the band holds all its registration cells
    EXPECT_EQ(FakeTwoPoint::Calls(), (std::vector<std::string>{"type 6", "color 2", "points 3,2 12,2"}));
    EXPECT_EQ(pm().platformData->platforms.Count(), 1u);
    pr().RenderRight(1);
    EXPECT_EQ(FakeTwoPoint::Calls().size(), 3u) << "a shown two-point object is not made again";

    FakeTwoPoint::Calls().clear();
    // A full render clears the field first, so the old manager is disposed before its replacement
    // is told its type, colour and points.
    pr().RenderFullScreen();
    EXPECT_EQ(FakeTwoPoint::Calls(), (std::vector<std::string>{"dispose", "type 6", "color 2", "points 3,2 12,2"}));
}

TEST_F(PlayStreamTest, ADynamicBodyInAcidMeltsAStillOneStays) {
    ASSERT_TRUE(Open("map 0 0\n"
                     ".@..AAA...\n"
                     "##########\n"
                     "end\n"));
    // Both crates share the acid cell and have no gravity, so the body type is the one thing that
    // sets them apart.
    auto crate = [&](RigidBodyType type) {
        GameObject* o = GameObject::Create("Crate");
        o->transform().SetPosition(pm().GetWorldPos({5, 1}));
        auto* body = o->AddComponent<RigidBody>();
        body->SetBodyType(type);
        body->SetGravityScale(0);
        auto* po = o->AddComponent<PlayObject>();
        po->xPos = 5;
        po->yPos = 1;
        game().AddToObjects(o);
        return po;
    };
    PlayObject* still = crate(RigidBodyType::Kinematic);
    // Held by handle because the object is destroyed during the frames below. The handle then
    // reads null, where a plain pointer would dangle.
    Handle<PlayObject> falling = crate(RigidBodyType::Dynamic);
    // Sounds from opening the level are thrown away here, so a sound 30 found later comes from the
    // two frames of melting.
    play->TakeSounds();
    play->RunFrames(2);
    EXPECT_EQ(falling.get(), nullptr) << "melted and gone";
    EXPECT_FALSE(still->despawned);
    const std::vector<int> sounds = play->TakeSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 30), sounds.end());
}

TEST_F(PlayStreamTest, ObjectsStreamInNearTheViewLeaveBehindItAndComeBackNew) {
    ASSERT_TRUE(Open("map 0 0\n"
                     ".@..\n"
                     "####\n"
                     "end\n"
                     "place 6 1 123\n"
                     "place 90 1 123\n"
                     "place 92 1 64\n"));
    ASSERT_EQ(LiveAt(6, 1).size(), 1u);
    EXPECT_TRUE(LiveAt(90, 1).empty());
    // The serial is copied as a number because the object will be gone when it is compared. It
    // tells a new object from the old one even if both end up at the same address.
    const std::uint64_t first = LiveAt(6, 1)[0]->gameObject().serial();

    ParkHero({90.5f, 3.5f, 0});  // above the flower: a hero standing in it would take it
    play->RunSeconds(2);
    EXPECT_EQ(LiveAt(90, 1).size(), 1u);
    EXPECT_EQ(LiveAt(92, 1).size(), 1u);
    EXPECT_TRUE(LiveAt(6, 1).empty());
    // The cleared mark is what lets the flower be made again when the hero returns.
    EXPECT_FALSE(pm().renderedO[Mark(6, 1)]);

    // The mark against this enemy has to outlast a full trip away and back, while the flower at
    // (90, 1) returns as usual.
    pm().PreventEnemy(92, 1);  // killed in this life
    ParkHero({2.5f, 1.5f, 0});
    play->RunSeconds(2);
    ASSERT_EQ(LiveAt(6, 1).size(), 1u);
    EXPECT_NE(LiveAt(6, 1)[0]->gameObject().serial(), first);

    ParkHero({90.5f, 3.5f, 0});
    play->RunSeconds(2);
    EXPECT_EQ(LiveAt(90, 1).size(), 1u);
    EXPECT_TRUE(LiveAt(92, 1).empty()) << "a killed enemy stays away until the list empties";
}

// Each case sets up one reason to stay, tries the streaming despawn and then removes the object by
// force. The cell's mark must follow the object: cleared if it left, kept if it stayed.
TEST_F(PlayObjectTest, StreamingDespawnRefusals) {
    struct Case {
        const char* what;
        void (*arrange)(PlayObject&, PlayMode&);
        bool leaves;
    };
    const Case cases[] = {
        {"plain object", [](PlayObject&, PlayMode&) {}, true},
        {"just started", [](PlayObject& o, PlayMode&) { o.despawnProtect = 0.1f; }, false},
        {"in an assembly", [](PlayObject& o, PlayMode&) { o.attached = true; }, false},
        {"under an assembly top", [](PlayObject& o, PlayMode&) { o.topParent = &o; }, false},
        {"on a sticker",
         [](PlayObject& o, PlayMode&) {
             GameObject* s = GameObject::Create("Sticker");
             s->SetTag("Sticker");
             o.transform().SetParent(&s->transform(), true);
         },
         false},
        {"in a load zone", [](PlayObject&, PlayMode& p) { p.loadZoned[Mark(5, 1)] = true; }, false},
        {"guarded (smasher away from rest)", [](PlayObject& o, PlayMode&) { o.gameObject().AddComponent<FakeGuard>(); }, false},
    };
    for (const Case& c : cases) {
        PlayObject* po = Make(kFireFlower);
        c.arrange(*po, pm());
        po->UnRender();
        EXPECT_EQ(po->despawned, c.leaves) << c.what;
        EXPECT_EQ(pm().renderedO[Mark(5, 1)], !c.leaves) << c.what;
        if (!c.leaves) {
            // The links and the load zone are undone before the forced call. The zone belongs to
            // the play mode, not the object, so it would otherwise reach the next case. Start
            // protection and the guard are still in force when UnRenderF(true) runs.
            po->attached = false;
            po->topParent = nullptr;
            po->transform().SetParent(nullptr, true);
            pm().loadZoned[Mark(5, 1)] = false;
            po->UnRenderF(true);  // a forced despawn passes every streaming refusal
            EXPECT_TRUE(po->despawned) << c.what;
        }
        // Lets a frame pass before the next case makes its object on the same cell.
        play->RunFrames(1);
    }
}

TEST_F(PlayObjectTest, DespawnStepsRunInOrderAndOnce) {
    Journal journal;
    PlayObject* po = Make(kStillEnemy);
    Enemy* e = po->GetComponent<Enemy>();
    GameObject* shot = GameObject::Create("Shot");
    PlayObject* shotPo = Make(kFireFlower, 6, 1);
    // The list holds one object without a PlayObject and one with it. The first is checked as
    // destroyed, the second as despawned, so both ways of dropping an enemy's objects are covered.
    e->objects = {Handle<GameObject>(shot), Handle<GameObject>(&shotPo->gameObject())};
    auto* hook = po->gameObject().AddComponent<FakeHook>();
    hook->journal = &journal;
    hook->enemy = e;
    po->extraUnRender = hook;
    GameObject* spawnerObj = GameObject::Create("Spawner");
    auto* spawner = spawnerObj->AddComponent<FakeSpawner>();
    spawner->journal = &journal;
    spawner->pm = &pm();
    spawner->stopper = {4, 2, 0};
    po->spawnHost = spawner;
    // The same cell the fake spawner looks at. The despawn has to put the stopper back there
    // before it calls the spawner for the journal to say "back".
    po->stopperPos = {4, 2, 0};

    po->UnRenderF(false);
    po->UnRenderF(true);  // an object leaves once
    // Exactly two entries also show that the second UnRenderF call did nothing, although it was
    // forced.
    EXPECT_EQ(journal.events, (std::vector<std::string>{"extra, enemy objects gone", "despawn, stopper back"}));
    EXPECT_TRUE(shot->destroyed());
    EXPECT_TRUE(shotPo->despawned);
    EXPECT_FALSE(pm().renderedO[Mark(5, 1)]);
    EXPECT_TRUE(po->gameObject().destroyed());
    // No frame has run since the despawn, so the object must have been taken off the list within
    // the call itself.
    for (auto& h : game().objects) EXPECT_NE(h.get(), &po->gameObject());
}

// These rules apply even to UnRenderF(false), which is a direct call and not the streaming
// UnRender. Only the forced form gets past them.
TEST_F(PlayObjectTest, KeepAliveRulesHoldOnlyUnforcedDespawns) {
    struct Case {
        const char* what;
        void (*arrange)(PlayObject&);
    };
    const Case cases[] = {
        {"chomper on its stem", [](PlayObject& o) { o.enemy->type = "Chomper"; }},
        {"hook with a child in range",
         [](PlayObject& o) {
             auto* hook = o.gameObject().AddComponent<FakeHook>();
             // Static because the hook keeps the pointer after this lambda returns and writes
             // through it in the forced despawn. A local journal would be gone by then.
             static Journal sink;
             hook->journal = &sink;
             o.extraUnRender = hook;
             o.checkForChildren = true;
             // An object is at no distance from itself, so using it as its own child meets the
             // range test without placing a second one.
             o.childObjects = {Handle<PlayObject>(&o)};  // itself, in range
         }},
    };
    for (const Case& c : cases) {
        PlayObject* po = Make(kStillEnemy);
        c.arrange(*po);
        po->UnRenderF(false);
        EXPECT_FALSE(po->despawned) << c.what;
        po->UnRenderF(true);
        EXPECT_TRUE(po->despawned) << c.what;
        play->RunFrames(1);
    }
}

TEST_F(PlayObjectTest, TheCurrentBossIsSuspendedOutOfViewAndAForcedDespawnEndsTheFight) {
    PlayObject* po = Make(kStillEnemy);
    Enemy* boss = po->GetComponent<Enemy>();
    boss->isBoss = true;
    // The flag alone does not make it the current boss; the play mode must point to this enemy
    // too.
    pm().boss = boss;
    RigidBody* body = po->rb.get();
    // Starts as dynamic so that both the switch to kinematic and the return to the former type can
    // be seen.
    body->SetBodyType(RigidBodyType::Dynamic);

    po->UnRenderF(false);
    EXPECT_FALSE(po->despawned);
    EXPECT_TRUE(po->suspended);
    EXPECT_EQ(body->bodyType(), RigidBodyType::Kinematic);
    play->RunFrames(1);  // back in view
    EXPECT_FALSE(po->suspended);
    EXPECT_EQ(body->bodyType(), RigidBodyType::Dynamic);

    po->UnRenderF(true);
    EXPECT_TRUE(po->despawned);
    // Checked without running a frame, so the forced despawn itself must let go of the boss.
    EXPECT_EQ(pm().boss.get(), nullptr);
}

TEST_F(PlayObjectTest, PauseFreezesAMovingSpinningObjectAndUnPauseRestoresIt) {
    GameObject* o = GameObject::Create("Crate");
    o->transform().SetPosition(pm().GetWorldPos({5, 5}));
    auto* body = o->AddComponent<RigidBody>();
    // Without gravity the velocity set below stays at (2, 1) until the pause, and can be compared
    // after it.
    body->SetGravityScale(0);
    auto* po = o->AddComponent<PlayObject>();
    po->xPos = 5;
    po->yPos = 5;
    game().AddToObjects(o);
    play->RunFrames(1);
    body->SetVelocity({2, 1});
    body->SetAngularVelocity(90);

    GameVar::Pause();
    play->RunFrames(3);
    EXPECT_EQ(body->velocity(), Vector2(0, 0));
    EXPECT_EQ(body->angularVelocity(), 0);
    // The position is taken after three paused frames and compared exactly after three more, so
    // even a slight drift would fail.
    const Vector3 held = o->transform().position();
    play->RunFrames(3);
    EXPECT_EQ(o->transform().position(), held);

    GameVar::UnPause();
    // No frame runs between UnPause and these checks, so the saved velocity and spin must be
    // restored by the call itself.
    EXPECT_NEAR(body->velocity().x, 2, 1e-4);
    EXPECT_NEAR(body->velocity().y, 1, 1e-4);
    EXPECT_NEAR(body->angularVelocity(), 90, 1e-3);
}

TEST_F(PlayObjectTest, AnObjectHeldByTheMagnetSurvivesClearingWhileTheHeroLives) {
    PlayObject* held = Make(kFireFlower, 5, 1);
    PlayObject* other = Make(kFireFlower, 6, 1);
    held->heldByMagnet = true;
    pr().ClearScreen();
    EXPECT_FALSE(held->despawned);
    EXPECT_TRUE(other->despawned);
    // The flower that left is also off the list, not just flagged, and the held one is the single
    // entry remaining.
    ASSERT_EQ(game().objects.size(), 1u);
    EXPECT_EQ(game().objects[0].get(), &held->gameObject());
    EXPECT_TRUE(pm().renderedO[Mark(5, 1)]) << "the next full render must not make it twice";

    // Being held protects the object only while the hero lives. With health at 0 the next clearing
    // takes it as well.
    pm().player->health = 0;
    game().ClearObjects();
    EXPECT_TRUE(held->despawned);
    EXPECT_TRUE(game().objects.empty());
}

TEST_F(PlayObjectTest, SpawnedObjectsTellTheirSpawnerAndAreNotMadeAgain) {
    Journal journal;
    PlayObject* host = Make(kFireFlower, 5, 1);
    auto* spawner = host->gameObject().AddComponent<FakeSpawner>();
    spawner->journal = &journal;
    spawner->pm = &pm();
    // The stopper cell has no bearing on this test, which counts the journal's entries and does
    // not read their text.
    spawner->stopper = {0, 0, 0};
    Placement chomper;
    chomper.type = kStillEnemy;
    chomper.color = 3;
    // The placement gives no position, so the object takes its cell from the host: xPos 5. The
    // last argument is the scale, 2 here, which leaves z at 1, and colour 3 is looked up in
    // tileColors.
    PlayObject* po = pr().SpawnObject(host->gameObject(), spawner, chomper, 2);
    ASSERT_NE(po, nullptr);
    EXPECT_TRUE(po->spawned);
    EXPECT_EQ(po->xPos, 5);
    EXPECT_EQ(po->transform().localScale(), Vector3(2, 2, 1));
    EXPECT_EQ(po->spawnColor, game().tileColors[3]);
    Placement none;
    none.type = 2;  // a block: no play object
    EXPECT_EQ(pr().SpawnObject(host->gameObject(), spawner, none, 1), nullptr);

    play->RunFrames(1);
    // Cleared after the start frame, as Make does, since this object did not come from Make.
    po->despawnProtect = 0;
    // The host stands on the cell that the spawned object also names. Clearing the mark here would
    // let the host be made a second time.
    po->ForcedUnRender();
    EXPECT_EQ(journal.events.size(), 1u);
    EXPECT_TRUE(pm().renderedO[Mark(5, 1)]) << "the spawner's own cell stays marked";
}

} // namespace
