// Non-player characters (standing, walking, following; their composite picture in play and
// as the editor's proxy; freezing and hurt colours) and the merchant (price, sale, the
// merchant leaving while its price is on offer).
#include <gtest/gtest.h>

#include "../editor/EditorTestSupport.h"
#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/ENPC.h"
#include "_Scripts/_Enemies/Merchant.h"
#include "_Scripts/_Enemies/NPCSprite.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/editor/EditorObject.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/CharacterTemplates.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;

constexpr int kHeart = 107;

// An open room eighteen cells wide on a one-row floor, four rows high.
std::string Room(const std::string& places) { return enemytest::WalledRoom(18, 4, 1, false, places); }

void ExpectColor(Color got, Color want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-4f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-4f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-4f) << what;
    EXPECT_NEAR(got.a, want.a, 1e-4f) << what;
}

ENPC* NpcAt(int x, int y) {
    for (ENPC* n : GameObject::FindObjectsOfType<ENPC>())
        if (n->po && n->po->xPos == x && n->po->yPos == y && !n->gameObject().destroyed()) return n;
    return nullptr;
}

// A following friendly character walks up to the hero and stands within 1.25 of it, its
// head bobbing every .2 s; a hostile one never stops. Hostile ones hurt from the side and
// can be stomped, friendly ones are harmless.
TEST_F(EnemyTest, CharactersFollowAndStand) {
    struct Case {
        bool hostile;
        float heroDx;  // the hero's distance to its right
        bool walks;
    } cases[] = {{false, 4, true}, {false, 1, false}, {true, 1, true}, {true, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hostile ? "hostile" : "friendly") + " at " + std::to_string(c.heroDx));
        ASSERT_TRUE(OpenWithEnemies(Room("place 6 1 430 0 2 2\nnpc 6 1 1 2 " + std::to_string(c.hostile) + "\n")));
        play->RunFrames(20);
        ENPC* npc = NpcAt(6, 1);
        ASSERT_TRUE(npc);
        EXPECT_EQ(npc->mode, ENPC::kFollow);
        EXPECT_EQ(npc->damageType, c.hostile ? "Top" : "Solid");
        EXPECT_FLOAT_EQ(npc->walkSpeed, c.hostile ? 3.0f : 2.0f);
        ParkHero({At(*npc).x + c.heroDx, At(*npc).y, 0});
        play->RunSeconds(0.5f);  // its walk towards the hero's start dies away
        const Vector2 start = At(*npc);
        Transform* neck = npc->npcSprite->neck.get();
        int bobs = 0;
        bool lastBobbed = npc->bobbed;
        play->RunSeconds(0.5f, [&] {
            if (npc->bobbed != lastBobbed) ++bobs;
            lastBobbed = npc->bobbed;
        });
        const float moved = At(*npc).x - start.x;
        if (c.walks) {
            EXPECT_GT(moved, 0.2f) << "towards the hero";
            EXPECT_EQ(neck->localPosition().y, 0.0f);
        } else {
            EXPECT_NEAR(moved, 0, 0.05f);
            EXPECT_GE(bobs, 2) << "every .2 s";
            EXPECT_LE(bobs, 3) << "every .2 s";
            EXPECT_FLOAT_EQ(neck->localPosition().y, npc->bobbed ? -ENPC::kBobDepth : 0.0f);
        }
    }
}

// The placement's sets, colour and eye colour make the picture; the head turns with the
// facing and the body mirrors; a hurt flash shades it and white restores its own colour;
// frozen it turns pale blue with purple eyes even when its template says it never freezes.
TEST_F(EnemyTest, ACharactersPictureFollowsItsPlacement) {
    ASSERT_TRUE(OpenWithEnemies(Room("place 6 1 430 0 4 0\nnpc 6 1 3 5 1\n")));
    play->RunFrames(20);
    ENPC* npc = NpcAt(6, 1);
    ASSERT_TRUE(npc);
    NPCSprite& pic = *npc->npcSprite;
    const auto& bodies = *scenes::NpcBodySets();
    const auto& heads = *scenes::NpcHeadSets();
    EXPECT_EQ(pic.bodySet, 5);
    EXPECT_EQ(pic.headSet, 3);
    EXPECT_EQ(pic.body->sprite(), bodies[5].sprites[static_cast<std::size_t>(npc->sa->currentFrame)]);
    ExpectColor(pic.eyes->color(), pic.evilCol, "hostile eyes");
    const Color own = game().tileColors.at(4);
    ExpectColor(pic.body->color(), own, "body in the placement's colour");
    for (int facing : {-1, 1}) {
        npc->direction = facing;
        pic.FacingUpdate();
        EXPECT_EQ(pic.head->sprite(), heads[3].sprites[facing == -1 ? 1u : 2u]);
        EXPECT_EQ(pic.eyes->sprite(), heads[3].spritesG[facing == -1 ? 1u : 2u]);
        EXPECT_EQ(pic.body->flipX(), facing == 1);
    }
    npc->SetEnemyColor({1, 0, 0, 1});
    ExpectColor(pic.head->color(), Color{0.8f, 0, 0, 0.8f}, "hurt");
    npc->SetEnemyColor(Color::white());
    ExpectColor(pic.head->color(), own, "own colour back");
    npc->noFreeze = true;
    npc->Freeze();
    EXPECT_TRUE(npc->frozen);
    EXPECT_EQ(npc->rb->bodyType(), RigidBodyType::Kinematic);
    ExpectColor(pic.body->color(), NPCSprite::kFrozenBody, "frozen body");
    ExpectColor(pic.eyes->color(), NPCSprite::kFrozenEyes, "frozen eyes");
    // A set number from elsewhere shows set 0.
    pic.SetBody(40);
    EXPECT_EQ(pic.bodies, bodies[0].sprites);
}

class NpcProxyTest : public editortest::EditorTest {};

// The editor's proxy shows the placement's body, head, colour and eye colour, and follows
// the property menu's changes.
TEST_F(NpcProxyTest, TheProxyFollowsThePlacement) {
    LevelEditor& e = Open(-1, true);
    e.SelectItem(Item::kNpc);
    session->Click({7, 6});
    Placement* placed = area().Placement(7, 6);
    ASSERT_NE(placed, nullptr);
    ::EditorObject* proxy = e.GetEditorObject({7, 6});
    ASSERT_NE(proxy, nullptr);
    auto* pic = proxy->gameObject().GetComponent<NPCSprite>();
    ASSERT_NE(pic, nullptr);
    const auto& bodies = *scenes::NpcBodySets();
    const auto& heads = *scenes::NpcHeadSets();
    struct Case {
        int head, body, color;
        bool enemy;
    } cases[] = {{0, 0, 0, false}, {2, 6, 3, true}, {7, 1, 5, false}};
    for (const Case& c : cases) {
        placed->npcHead = c.head;
        placed->npcBody = c.body;
        placed->color = c.color;
        placed->npcEnemy = c.enemy;
        session->RunFrames(1);
        EXPECT_EQ(pic->body->sprite(), bodies[static_cast<std::size_t>(c.body)].sprites[0]);
        EXPECT_EQ(pic->bodyG->sprite(), bodies[static_cast<std::size_t>(c.body)].spritesG[0]);
        EXPECT_EQ(pic->head->sprite(), heads[static_cast<std::size_t>(c.head)].sprites[1]);
        ExpectColor(pic->eyes->color(), c.enemy ? pic->evilCol : pic->goodCol, "eyes");
        const Color tint = GameVar::g && c.color < static_cast<int>(GameVar::g->tileColors.size())
                               ? GameVar::g->tileColors[static_cast<std::size_t>(c.color)]
                               : Color::white();
        ExpectColor(pic->head->color(), tint, "head");
    }
    session->Screenshot("/tmp/editor_npc.png");
}

// ---- the merchant -------------------------------------------------------------------------------

class MerchantTest : public EnemyTest {
protected:
    // The hero stands on the merchant's cell (2, 1); the ware is a heart above it.
    Merchant* OpenShop(int price) {
        if (!OpenWithEnemies(Room("place 2 1 119 0 0 " + std::to_string(price) + "\nplace 2 2 107\n"), false)) return nullptr;
        play->RunFrames(20);
        auto all = GameObject::FindObjectsOfType<Merchant>();
        return all.empty() ? nullptr : all.front();
    }
    int Hearts() {
        int n = 0;
        for (const auto& h : game().objects)
            if (const GameObject* o = h.get(); o && !o->destroyed())
                if (const auto* p = o->GetComponent<PlayObject>(); p && p->itemType == kHeart) ++n;
        return n;
    }
};

// 9 coins buy nothing at a price of 10; 10 coins buy the ware, made one cell up, leave 0
// coins, and the merchant leaves for good.
TEST_F(MerchantTest, SellsForItsPrice) {
    for (int coins : {9, 10}) {
        SCOPED_TRACE(coins);
        Handle<Merchant> m = OpenShop(10);
        ASSERT_TRUE(m);
        ASSERT_TRUE(m->itemObj) << "the heart above is the ware";
        EXPECT_EQ(Hearts(), 0) << "the ware does not come alive above the merchant";
        EXPECT_TRUE(m->glass->activeSelf());
        pm().coins = coins;
        play->RunFrames(2);
        ASSERT_EQ(pm().merchant.get(), m.get());
        EXPECT_EQ(pm().currentAction, 8);
        pm().ActionButton();
        play->RunFrames(2);
        if (coins < 10) {
            EXPECT_TRUE(m);
            EXPECT_EQ(pm().coins, 9);
            EXPECT_EQ(Hearts(), 0);
            continue;
        }
        EXPECT_FALSE(m) << "gone after the sale";
        EXPECT_EQ(pm().coins, 0);
        EXPECT_EQ(Hearts(), 1);
        EXPECT_EQ(pm().merchant.get(), nullptr);
        EXPECT_FALSE(pm().costBack->activeSelf());
        EXPECT_EQ(pm().levelData->Placement(2, 1), nullptr) << "it does not come back";
        for (const auto& h : game().objects)
            if (const GameObject* o = h.get(); o && !o->destroyed())
                if (const auto* p = o->GetComponent<PlayObject>(); p && p->itemType == kHeart) {
                    EXPECT_NEAR(At(*p).x, Cell(2, 2).x, 0.01f);
                    EXPECT_NEAR(At(*p).y, Cell(2, 2).y, 0.01f);
                }
    }
}

// The price shows only while the hero stands in the merchant's cell, in the player's
// language; a merchant that leaves play while on offer takes its offer with it.
TEST_F(MerchantTest, ThePriceShowsInItsCellOnly) {
    EXPECT_EQ(Merchant::PriceText(10, 10), "COST: 10");
    EXPECT_EQ(Merchant::PriceText(7, Merchant::kSpanish), "COSTO: 7");
    Session(1280, 720, true);
    play->SetSceneHook(scenes::InstallTestEnemiesInScene);
    ASSERT_TRUE(Open(Room("place 2 1 119 0 0 3\nplace 2 2 107\n")));
    play->RunFrames(20);
    Handle<Merchant> m = GameObject::FindObjectOfType<Merchant>();
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->active);
    EXPECT_EQ(pm().costText->text(), "COST: 3");
    EXPECT_TRUE(pm().costBack->activeSelf());
    play->Screenshot("/tmp/merchant_price.png", true);
    ParkHero({Cell(5, 1).x, Cell(5, 1).y, 0});
    play->RunFrames(2);
    EXPECT_FALSE(m->active);
    EXPECT_EQ(pm().costText->text(), "");
    EXPECT_FALSE(pm().costBack->activeSelf());
    EXPECT_EQ(pm().merchant.get(), nullptr);

    ParkHero({Cell(2, 1).x, Cell(2, 1).y, 0});
    play->RunFrames(2);
    ASSERT_EQ(pm().merchant.get(), m.get());
    m->GetComponent<PlayObject>()->ForcedUnRender();
    EXPECT_EQ(pm().merchant.get(), nullptr) << "at once, not when the object is destroyed";
    EXPECT_FALSE(pm().costBack->activeSelf());
    pm().coins = 5;
    pm().ActionButton();
    play->RunFrames(2);
    EXPECT_EQ(pm().coins, 5);

    // In the top row there is no cell for a ware: the merchant does not appear.
    Handle<PlayObject> top = pr().GenerateObject(Item::kMerchant, 6, 249, 0);
    ASSERT_TRUE(top);
    play->RunFrames(2);
    EXPECT_FALSE(top);
}

} // namespace
