// Sticky blocks and assemblies: the merge rule, tiles taken out of the ground and given
// back turned as they were, and the bookkeeping of the attachers.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AssemblyTestSupport.h"
#include "_Scripts/objects/mechanisms/Attacher.h"
#include "_Scripts/objects/mechanisms/Bolt.h"
#include "_Scripts/objects/mechanisms/Motor.h"
#include "_Scripts/objects/mechanisms/StickyBlock.h"
#include "_Scripts/objects/mechanisms/Weight.h"
#include "_Scripts/play/ChunkMap.h"

namespace {

using namespace kvx;
using asmtest::AssemblyTest;

// Covers how sticky blocks gather objects and how attachers keep account of them. The catch tests
// write velocities and flags by hand and call AttachObject directly, while the tile test lets an
// arrow in a small level drive the block. Every catch must leave matching links: the member points
// to its root through topParent, and the root lists it in childObjects. The last two tests use
// bare attachers, without a block, to check modifier slots, delays and the mass estimate.
TEST_F(AssemblyTest, TheMergeRuleTakesOnlyResting_FreeObjectsWhileTheBlockMoves) {
    ASSERT_TRUE(OpenField("place 10 5 97\n"));
    play->RunFrames(2);
    StickyBlock* block = One<StickyBlock>();
    ASSERT_NE(block, nullptr);
    PlayObject& self = *block->po;
    GameObject* other = GameObject::Create("Other Parent");
    struct Case {
        const char* what;
        Vector3 blockVelocity;
        bool blockSpecial;
        std::function<void(PlayObject&)> prepare;
        bool caught;
    };
    const Vector3 moving{1, 0, 0}, still{};
    // A catch needs a block that moves or has specialAttach set, and a target that is free and at
    // rest. The last five rows use a moving block and spoil one condition each, so a wrong catch
    // points to a single rule.
    const Case cases[] = {
        {"a block at rest catches nothing", still, false, [](PlayObject&) {}, false},
        {"a moving block catches a resting object", moving, false, [](PlayObject&) {}, true},
        {"a block that sticks anyway catches at rest", still, true, [](PlayObject&) {}, true},
        {"a moving object is never caught", moving, false, [](PlayObject& t) { t.moveVelocity = {0, 1, 0}; }, false},
        {"an object marked noPiston is never caught", moving, false, [](PlayObject& t) { t.noPiston = true; }, false},
        {"an object with a parent is not caught", moving, false,
         [&](PlayObject& t) { t.transform().SetParent(&other->transform(), true); }, false},
        {"a member of an assembly is not caught", moving, false, [](PlayObject& t) { t.attached = true; }, false},
        {"the block's own root is not caught", moving, false, [&](PlayObject& t) { self.topParent = &t; }, false},
    };
    for (const Case& c : cases) {
        // One block serves all the cases, so its state is written anew each time and nothing
        // carries over from the row before.
        self.moveVelocity = c.blockVelocity;
        self.specialAttach = c.blockSpecial;
        self.topParent.reset();
        PlayObject* target = Box({20, 8});
        c.prepare(*target);
        // Read before the attempt, since a catch itself gives the target a parent.
        const bool hadParent = target->transform().parent() != nullptr;
        block->AttachObject(target->gameObject(), 3);
        self.topParent.reset();
        // The attached flag alone proves nothing, because one row sets it beforehand; the target
        // must also name this block as its root.
        EXPECT_EQ(target->attached && !hadParent && target->topParent.get() == &self, c.caught) << c.what;
        if (!c.caught) continue;
        EXPECT_EQ(target->transform().parent(), &block->transform()) << c.what;
        // The target stood at (20, 8), far from the block. The catch moves it to the neighbouring
        // place, and side 3 is one unit to the right.
        EXPECT_NEAR(target->transform().localPosition().x, 1, 1e-5f) << c.what;
        EXPECT_FALSE(target->canMove) << c.what;
        EXPECT_EQ(target->rb.get(), nullptr) << c.what << ": the caught object's body is gone for every holder";
        // The component can still be found right after the catch, but it is already marked
        // destroyed, while the handle in rb reads empty at once.
        EXPECT_TRUE(target->GetComponent<RigidBody>()->destroyed()) << c.what;
        // Earlier catches stay in the list, so the newest is looked for at its end.
        EXPECT_EQ(self.childObjects.back().get(), target) << c.what;
    }
}

TEST_F(AssemblyTest, CatchingTheRootOfAnotherAssemblyBringsAllItsMembers) {
    ASSERT_TRUE(OpenField("place 10 5 97\n"));
    play->RunFrames(2);
    StickyBlock* block = One<StickyBlock>();
    PlayObject& self = *block->po;
    self.moveVelocity = {1, 0, 0};
    PlayObject* root = Box({20, 8});
    PlayObject* first = Box({21, 8});
    PlayObject* second = Box({22, 8});
    // The second assembly is built by hand with both directions of the link, member to root and
    // root to member.
    for (PlayObject* m : {first, second}) {
        m->topParent = root;
        m->attached = true;
        root->childObjects.emplace_back(m);
    }
    block->AttachObject(root->gameObject(), 0);
    // The list stays flat: the caught root comes first, then its members in their old order, all
    // directly under the block.
    ASSERT_EQ(self.childObjects.size(), 3u);
    EXPECT_EQ(self.childObjects[0].get(), root);
    EXPECT_EQ(self.childObjects[1].get(), first);
    EXPECT_EQ(self.childObjects[2].get(), second);
    for (PlayObject* m : {root, first, second}) EXPECT_EQ(m->topParent.get(), &self);
    // The old root gives up its list, so no member is held by two roots.
    EXPECT_TRUE(root->childObjects.empty());
}

// A block riding an arrow takes the turned stone above it and the resting sticky block
// below; the stone's cell stays a hole until the block leaves play, and then the stone
// comes back to that cell, turned as it was, although the assembly has moved on.
TEST_F(AssemblyTest, ATakenTileLeavesAHoleAndReturnsTurnedWhenTheBlockLeaves) {
    // The map's lower left cell is (5, 2), so its top row is y 4: equal turned stones at (5, 4)
    // and (7, 4), and the arrow at (5, 3), the cell of the upper block.
    ASSERT_TRUE(OpenField("key Z 0 2 3\nkey a 6 75 1\nmap 5 2\nZ.Z\na..\n...\nend\nplace 5 3 97\nplace 5 2 97\n"));
    ChunkMap& front = *pm().frontMap;
    // The stone at (7, 4) has the same key as the one to be taken, so its matrix, copied before
    // play runs, shows how that one must look when it returns.
    const Matrix4x4 turned = front.GetCellTransform(7, 4);
    ASSERT_TRUE(front.GetExactlyTile(5, 4));
    play->RunSeconds(0.3f);
    auto blocks = All<StickyBlock>();
    ASSERT_EQ(blocks.size(), 2u);
    // The blocks are told apart by their placed row, because the order in which they are found is
    // not relied on.
    StickyBlock* mover = blocks[0]->po->yPos == 3 ? blocks[0] : blocks[1];
    StickyBlock* below = mover == blocks[0] ? blocks[1] : blocks[0];
    ASSERT_TRUE(mover->upObject.get()) << "the stone above was taken";
    EXPECT_EQ(mover->downObject.get(), &below->gameObject());
    // The hole must show in both places, as -1 in the level data and as no tile in the front map.
    EXPECT_EQ(Cell(5, 4)[0], -1);
    EXPECT_FALSE(front.GetExactlyTile(5, 4));
    const float startX = mover->transform().position().x;
    play->RunSeconds(1.0f);
    const Vector3 moved = mover->transform().position();
    EXPECT_GT(moved.x - startX, 1.5f) << "the assembly moved on";
    EXPECT_NEAR(mover->upObject->transform().position().x, moved.x, 1e-3f) << "the stone rides along";
    EXPECT_NEAR(below->transform().position().y, moved.y - 1, 1e-3f);
    EXPECT_TRUE(below->po->attached);

    mover->po->ForcedUnRender();
    play->RunFrames(1);
    // Tile 2 with turn 3, as the key for Z set it.
    EXPECT_EQ(Cell(5, 4)[0], 2);
    EXPECT_EQ(Cell(5, 4)[1], 3);
    ASSERT_TRUE(front.GetExactlyTile(5, 4));
    const Matrix4x4 back = front.GetCellTransform(5, 4);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(back.m[i], turned.m[i], 1e-5f) << "the stone returns turned as it was";
    EXPECT_TRUE(All<StickyBlock>().empty()) << "the caught block leaves with the assembly";
}

TEST_F(AssemblyTest, OnlyTheFirstModifierOfEachKindCountsButEveryCatchRestartsTheDelays) {
    ASSERT_TRUE(OpenField(""));
    auto make = [](const char* name) { return GameObject::Create(name); };
    auto* top = make("Top")->AddComponent<Attacher>();
    auto* inner = make("Inner")->AddComponent<Attacher>();
    top->attachers.emplace_back(inner);
    Weight* w1 = make("W1")->AddComponent<Weight>();
    Weight* w2 = make("W2")->AddComponent<Weight>();
    Motor* m1 = make("M1")->AddComponent<Motor>();
    Bolt* b1 = make("B1")->AddComponent<Bolt>();
    top->SetWeight(w1, nullptr, nullptr);
    // Set to zero so that a restart can be seen: the second call must bring it back to the full
    // delay although its own weight is turned away.
    w1->delay = 0;
    // The weight slot is taken, so w2 is ignored, while the empty motor and bolt slots accept m1
    // and b1. The first call's nulls had left them free.
    top->SetWeight(w2, m1, b1);
    EXPECT_EQ(top->weight.get(), w1);
    EXPECT_EQ(inner->weight.get(), w1) << "passed down the tree";
    EXPECT_EQ(inner->motor.get(), m1);
    EXPECT_FLOAT_EQ(w1->delay, Attacher::kWeightDelay);
    EXPECT_FLOAT_EQ(m1->delay, Attacher::kMotorDelay);
    EXPECT_FLOAT_EQ(b1->delay, Attacher::kBoltDelay);
    EXPECT_TRUE(top->PhysicsRotate());
}

TEST_F(AssemblyTest, TheCentreOfMassEstimateLiesBelowTheLowestAddedObject) {
    ASSERT_TRUE(OpenField(""));
    struct Case {
        const char* what;
        std::vector<Vector2> offsets;
        Vector2 com;
    };
    // In the second row 2 - 0.5 would give 1.5, but the estimate is held at -0.5. In the third, x
    // is (2 + 0) / 2 = 1 and y is -1 - 0.5 = -1.5.
    const Case cases[] = {
        {"nothing added", {}, {0, 0}},
        {"only above: never above -0.5", {{0, 2}}, {0, -0.5f}},
        {"mean x, lowest y less half a cell", {{2, 1}, {0, -1}}, {1, -1.5f}},
    };
    for (const Case& c : cases) {
        GameObject* o = GameObject::Create("Attacher");
        o->transform().SetPosition({10, 10, 0});
        auto* a = o->AddComponent<Attacher>();
        // Boxes are placed in world positions about the attacher at (10, 10), while the estimate
        // comes back relative to it.
        for (Vector2 off : c.offsets) a->AddMass(*Box({10 + off.x, 10 + off.y}));
        EXPECT_NEAR(a->GetAverageCom().x, c.com.x, 1e-5f) << c.what;
        EXPECT_NEAR(a->GetAverageCom().y, c.com.y, 1e-5f) << c.what;
    }
}

} // namespace
