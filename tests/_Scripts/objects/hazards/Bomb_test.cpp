// Bombs: the cells a blast breaks by radius, the plain-tile rule and the grid's edge; what
// lights a bomb and sets it off; the magnet's hold; the fused variant beside fuse cells.
#include <gtest/gtest.h>

#include "HazardTestSupport.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/objects/fire/Fire.h"
#include "_Scripts/objects/hazards/Bomb.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "engine/tilemap/AnimatedTile.h"

namespace {

using namespace kvx;
using hazardtest::HazardTest;

// Stone over x0..x1, y 1..9 with a hole at (hx, 5); ground below; 24 cells wide.
std::string StoneField(int x0, int x1, int hx, char holeFill = '.') {
    // Rows are written from y 10 down to y 0, because the map text lists its top row first. Row 10
    // stays empty above the stone. The start cell (11, 1) is clear of the stone for the spans used
    // here, which end at x 9 or 6.
    std::string map = "map 0 0\n";
    for (int y = 10; y >= 0; --y) {
        for (int x = 0; x < 24; ++x) {
            char c = '.';
            if (y == 0) c = '#';
            else if (y <= 9 && x >= x0 && x <= x1) c = (x == hx && y == 5) ? holeFill : 'B';
            map += c;
        }
        map += '\n';
    }
    return map + "end\nstart 11 1\n";
}

// Helpers that put a bomb of a chosen radius into the open level and count the emptied cells. A
// test opens its level first, then makes the bomb, since both helpers work on the current session.
class BombTest : public HazardTest {
protected:
    // The radius goes onto the shared play template before the object is generated, so the new
    // bomb already has it when it starts. The template keeps that radius for later bombs until it
    // is set again.
    Bomb* MakeBomb(int x, int y, int radius) {
        if (Bomb* t = pr().templates->PlayTemplate(71)->GetComponent<Bomb>()) t->eRadius = radius;
        PlayObject* po = pr().GenerateObject(71, x, y, 0);
        // Held by handle over the first frame, because a bomb may be replaced as it starts. The
        // result is then null instead of a dangling pointer, so callers check it before use.
        const Handle<Bomb> b(po ? po->GetComponent<Bomb>() : nullptr);
        Frames(1);  // started
        return b.get();
    }
    // Block gives -1 for an empty cell, so the bomb's own hole is counted too. Radius 1 therefore
    // gives 9: eight stones broken plus the hole.
    int Broken(int x0, int x1) {
        int n = 0;
        for (int x = x0; x <= x1; ++x)
            for (int y = 1; y <= 9; ++y) n += Block(x, y) == -1;
        return n;
    }
};

// In the edge case the bomb sits at x 0 with radius 2, so of the columns -2 to 2 just 0, 1 and 2
// exist: 3 columns by 5 rows make 15 cells instead of 25.
TEST_F(BombTest, ABlastBreaksItsSquareOrCrossOfBombableCells) {
    const struct {
        const char* name;
        int x0, x1, bombX, radius;
        int broken;  // empty cells of the stone afterwards, the bomb's own hole with them
        bool shake;
    } cases[] = {
        {"radius 0: the cross of five cells", 1, 9, 5, 0, 5, false},
        {"radius 1: three by three, no shake", 1, 9, 5, 1, 9, false},
        {"radius 2: five by five with a shake", 1, 9, 5, 2, 25, true},
        {"radius 2 at the left edge: the columns past it are skipped", 0, 6, 0, 2, 15, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenHazards(StoneField(c.x0, c.x1, c.bombX)));
        Bomb* b = MakeBomb(c.bombX, 5, c.radius);
        ASSERT_NE(b, nullptr);
        // Drains the sounds made so far, so the counts below belong to the blast alone.
        play->TakeSounds();
        b->Detonate();
        EXPECT_EQ(Broken(c.x0, c.x1), c.broken);
        EXPECT_EQ(game().shakeValue > 0, c.shake);
        const auto sounds = play->TakeSounds();
        EXPECT_EQ(Count(sounds, Bomb::kBoomSound), 1);
        EXPECT_EQ(Count(sounds, Bomb::kBoomSound2), 1);
        // The bomb may be destroyed or kept as a despawned object within the next two frames; the
        // handle lets the check accept both without touching a dead pointer.
        const Handle<Bomb> gone(b);
        Frames(2);
        EXPECT_TRUE(!gone.get() || gone->GetComponent<PlayObject>()->despawned);
        // Only layer 0 empties, and the front map follows it.
        EXPECT_EQ(pm().GetTile(*pm().frontMap, c.bombX + 1, 5), nullptr);
        // Three cells to the right is past the largest radius of 2 and still inside the stone, so
        // its tile must remain: x 8 for a bomb at 5, x 3 for one at 0.
        EXPECT_NE(pm().GetTile(*pm().frontMap, c.bombX + 3, 5), nullptr);
    }
}

TEST_F(BombTest, OnlyPlainTilesOfBombableCellsBreakAndIceBreaksToo) {
    ASSERT_TRUE(OpenHazards("key i 0 5 0 0\n" + StoneField(1, 9, 5)));
    // An animated tile is not a plain tile: its cell stays though its item is bombable.
    auto odd = AnimatedTile::Create({}, 1.0f);
    // This changes the front map's tile and leaves the level data at block 2, so a cell that stays
    // can only be due to the kind of tile.
    pm().frontMap->SetTile(4, 5, odd);
    Bomb* b = MakeBomb(5, 5, 1);
    ASSERT_NE(b, nullptr);
    b->Detonate();
    EXPECT_EQ(Block(4, 5), 2);
    EXPECT_EQ(Block(6, 5), -1);
    // Three by three is 9 with the hole, less the cell with the animated tile, leaves 8.
    EXPECT_EQ(Broken(1, 9), 8);
}

// Each part opens the level anew, because a blast in the part before has already emptied cell (6,
// 5), the cell whose loss is the sign that the bomb went off.
TEST_F(BombTest, FireFusesPowerAndTheMagnet) {
    ASSERT_TRUE(OpenHazards(StoneField(1, 9, 5)));
    {
        SCOPED_TRACE("a fuse flame sets it off in the same frame, whatever its fuse");
        Bomb* b = MakeBomb(5, 5, 1);
        ASSERT_NE(b, nullptr);
        // A fuse of 100 s cannot run out in one frame, so the broken cell must come from the fuse
        // flame.
        b->fuse = 100;
        FireOn(*b).fuseLit = true;
        Frames(1);
        EXPECT_EQ(Block(6, 5), -1);
    }
    ASSERT_TRUE(OpenHazards(StoneField(1, 9, 5)));
    {
        SCOPED_TRACE("fire lights it; it goes off when the fuse runs out");
        Bomb* b = MakeBomb(5, 5, 1);
        ASSERT_NE(b, nullptr);
        b->fuse = 1;
        // Ten frames without fire show that the fuse does not run on an unlit bomb.
        Frames(10);
        EXPECT_FALSE(b->lit);
        FireOn(*b).flaming = true;
        Frames(1);
        // The flame is taken away after a single frame, so the countdown that follows depends on
        // the bomb's own lit state.
        FireOn(*b).flaming = false;
        EXPECT_TRUE(b->lit) << "once lit it stays lit";
        EXPECT_TRUE(b->light->activeSelf());
        const int frames = FramesUntil([&] { return Block(6, 5) == -1; }, 120);
        // A fuse of 1 s at 60 frames a second gives 60 frames, with 3 to spare either way for the
        // frame in which it was lit and the one in which it breaks the cell.
        EXPECT_NEAR(frames, 60, 3);
    }
    ASSERT_TRUE(OpenHazards(StoneField(1, 9, 5)));
    {
        SCOPED_TRACE("held by the magnet: the fuse stays at 2 s and it refuses to go off");
        Bomb* b = MakeBomb(5, 5, 1);
        ASSERT_NE(b, nullptr);
        PlayObject* po = b->GetComponent<PlayObject>();
        b->Light();
        b->fuse = 0.5f;
        po->heldByMagnet = true;
        // One second is twice the 0.5 s fuse, so without the magnet's hold the bomb would have
        // gone off by now.
        Frames(60);
        EXPECT_FLOAT_EQ(b->fuse, Bomb::kMagnetFuse);
        b->fuse = 0.1f;
        // A direct call is refused as well, and it puts the fuse back from 0.1 s to the magnet's
        // value. The neighbour cell still reads 2, its stone.
        b->Detonate();
        EXPECT_FLOAT_EQ(b->fuse, Bomb::kMagnetFuse);
        EXPECT_EQ(Block(6, 5), 2);
        po->heldByMagnet = false;
        const int frames = FramesUntil([&] { return Block(6, 5) == -1; }, 200);
        // The count starts from the held 2 s, not from the 0.1 s set earlier, hence about 120
        // frames.
        EXPECT_NEAR(frames, 120, 3);
    }
}

// The size handed to the spawn call sets the blast radius: sizes 1, 2 and 3 give radius 1, 2 and
// 3.
TEST_F(BombTest, ABombReleasedBigBlastsWider) {
    ASSERT_TRUE(OpenHazards(StoneField(1, 9, 5)));
    GameObject* spawner = GameObject::Create("Spawner");
    spawner->transform().SetPosition(Cell(12, 5));
    Placement placed;
    placed.type = 71;
    const struct {
        float size;
        int radius;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}};
    for (const auto& c : cases) {
        PlayObject* po = pr().SpawnObject(*spawner, nullptr, placed, c.size);
        ASSERT_NE(po, nullptr);
        EXPECT_EQ(po->GetComponent<Bomb>()->eRadius, c.radius) << c.size;
        // Takes the bomb out of play before the next size is spawned at the same spot.
        po->ForcedUnRender();
    }
    Destroy(spawner);
}

// The variant is chosen as the bomb starts, by its radius and the fuse cells next to it. Radius 0
// and 1 are replaced; radius 2 keeps the original object although the same fuse cells are there.
TEST_F(BombTest, ASmallBombBesideFuseCellsBecomesItsFusedVariant) {
    const struct {
        const char* name;
        int radius;
        bool fused;
    } cases[] = {{"radius 1", 1, true}, {"radius 0", 0, true}, {"radius 2 stays as it is", 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fuse cells right of and above the bomb's cell.
        ASSERT_TRUE(OpenHazards("map 0 0\n......\n..f...\n..f...\n..ff..\n......\n######\nend\nstart 5 1\n"));
        // The count is taken before the bomb is made. One more afterwards, not two, shows that the
        // variant takes the place of the first bomb.
        const std::size_t before = All<Bomb>().size();
        Bomb* placed = MakeBomb(2, 2, c.radius);
        Frames(1);
        std::vector<Bomb*> bombs = All<Bomb>();
        ASSERT_EQ(bombs.size(), before + 1);
        Bomb* b = bombs.back();
        // A plain bomb has no fuse arms, so a null arm tells the two kinds apart.
        const bool isFused = b->fuseRight.get() != nullptr;
        EXPECT_EQ(isFused, c.fused);
        if (!c.fused) {
            EXPECT_EQ(b, placed);
            continue;
        }
        // An arm is shown where a fuse cell adjoins: (3, 2) to the right and (2, 3) above. Below
        // and to the left the cells are empty, so those arms stay hidden.
        EXPECT_TRUE(b->fuseRight->activeSelf());
        EXPECT_TRUE(b->fuseUp->activeSelf());
        EXPECT_FALSE(b->fuseDown->activeSelf());
        EXPECT_FALSE(b->fuseLeft->activeSelf());
        const PlayObject* po = b->GetComponent<PlayObject>();
        // The replacement must take over the grid cell and be listed among the game's objects, as
        // the bomb it replaces was made for that cell.
        EXPECT_EQ(po->xPos, 2);
        EXPECT_EQ(po->yPos, 2);
        EXPECT_NE(std::find_if(game().objects.begin(), game().objects.end(), [&](const auto& h) { return h.get() == &b->gameObject(); }),
                  game().objects.end());
    }
}

// The grid fire itself, not a flag set by hand: burning wood beside a bomb lights it.
TEST_F(BombTest, BurningWoodBesideABombLightsIt) {
    ASSERT_TRUE(OpenHazards("map 0 0\n"
                            "............\n"
                            "....WWW.....\n"
                            "############\n"
                            "end\n"
                            "start 10 1\n"));
    Frames(30);
    Bomb* b = MakeBomb(3, 1, 1);
    ASSERT_NE(b, nullptr);
    // Keeps the bomb from going off while the test waits, so that its lit flag can still be read.
    b->fuse = 100;
    Frames(10);
    // Lying beside wood that does not burn must not light it, otherwise the wait below would prove
    // nothing.
    ASSERT_FALSE(b->lit);
    GameObject* match = GameObject::Create("Match");
    // The component serves just to start the fire at (4, 1), the wood cell next to the bomb. Its
    // object is destroyed at once, so the fire has to go on without it.
    match->AddComponent<Fire>()->SetFire(4, 1, 3);
    Destroy(match);
    EXPECT_LT(FramesUntil([&] { return b->lit; }, 180), 180) << "the fire beside it reaches the bomb";
}

} // namespace
