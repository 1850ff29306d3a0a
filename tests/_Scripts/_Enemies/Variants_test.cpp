// The catalogue's variant enemies: each plays as its base kind with its own picture, size,
// hit points and touch, and in play walks or flies, hurts the hero and dies as that kind.
#include <gtest/gtest.h>

#include <typeinfo>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/ERiko.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "scenes/EditorTemplates.h"
#include "scenes/LevelFixture.h"
#include "scenes/VariantTemplates.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;

const Sprite* Picture(const GameObject& t) {
    const auto* e = t.GetComponent<Enemy>();
    const SpriteRenderer* r = e && e->sr ? e->sr.get() : t.GetComponent<SpriteRenderer>();
    return r ? r->sprite().get() : nullptr;
}

Vector2 Body(const GameObject& t) {
    const auto* box = t.GetComponent<BoxCollider>();
    return box ? box->size() : Vector2{};
}

TEST_F(EnemyTest, EveryVariantIsItsBaseKindWithItsOwnLookSizeHealthAndTouch) {
    // The real catalogue kinds, not the test enemies some of them stand for elsewhere.
    Session(320, 180, false);
    ASSERT_TRUE(Open(enemytest::kRoom));
    ObjectTemplates& templates = *pr().templates;
    struct Case {
        int item, base;
        int health;
        const char* touch;  // none: the base kind's
        float grow;         // body and picture against the base kind's
        Vector2 body;       // a body of its own (the knights, the golem)
    };
    const Case cases[] = {
        {414, 61, 1, nullptr, 1, {}},   {415, 62, 1, nullptr, 1, {}},   {416, 64, 1, nullptr, 1, {}},
        {417, 69, 3, nullptr, 1, {}},   {418, 68, 1, nullptr, 1, {}},   {419, 65, 2, nullptr, 1, {}},
        {422, 174, 1, nullptr, 1, {}},  {423, 64, 1, "None", 1, {}},    {424, 67, 1, nullptr, 1, {}},
        {425, 63, 1, nullptr, 1, {}},   {426, 175, 2, nullptr, 1, {}},  {427, 60, 1, nullptr, 1, {}},
        {428, 69, 1, nullptr, 1, {}},   {429, 61, 2, nullptr, 1, {0.8f, 0.9f}},
        {431, 61, 3, nullptr, 1, {}},   {432, 62, 3, nullptr, 1.6f, {}}, {433, 64, 2, nullptr, 1, {}},
        {434, 69, 1, nullptr, 1, {}},   {435, 60, 5, nullptr, 2, {}},   {436, 68, 2, nullptr, 1, {}},
        {437, 66, 2, nullptr, 1.3f, {}}, {438, 174, 1, nullptr, 1.3f, {}}, {440, 63, 2, nullptr, 1, {}},
        {441, 175, 3, nullptr, 1, {}},  {470, 61, 6, nullptr, 1, {1.8f, 1.8f}}, {471, 61, 5, nullptr, 1, {0.8f, 1.8f}},
    };
    scenes::BuildEditorTemplates();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(scenes::VariantBase(c.item), c.base);
        const GameObject* t = templates.PlayTemplate(c.item);
        const GameObject* base = templates.PlayTemplate(c.base);
        ASSERT_TRUE(t && base);
        const Enemy* e = t->GetComponent<Enemy>();
        const Enemy* b = base->GetComponent<Enemy>();
        ASSERT_TRUE(e && b);
        EXPECT_EQ(typeid(*e), typeid(*b));
        EXPECT_EQ(e->health, c.health);
        EXPECT_EQ(e->damageType, c.touch ? c.touch : b->damageType);
        EXPECT_FALSE(e->isBoss);
        const Vector2 body = c.body.x > 0 ? c.body : Body(*base) * c.grow;
        EXPECT_NEAR(Body(*t).x, body.x, 1e-3f);
        EXPECT_NEAR(Body(*t).y, body.y, 1e-3f);
        // Its own picture, as big as its body.
        const Sprite* pic = Picture(*t);
        const Sprite* basePic = Picture(*base);
        ASSERT_TRUE(pic && basePic);
        EXPECT_NE(pic->texture()->GetPixels32(), basePic->texture()->GetPixels32());
        if (c.body.x > 0) {
            EXPECT_GE(pic->size().y, c.body.y);
        } else {
            EXPECT_NEAR(pic->size().x, basePic->size().x * c.grow, 1e-3f);
        }
        if (const auto* serpent = dynamic_cast<const ERiko*>(e)) {
            const auto* baseTail = dynamic_cast<const ERiko*>(b)->tailTemplate.get();
            ASSERT_TRUE(serpent->tailTemplate && baseTail);
            EXPECT_NE(Picture(*serpent->tailTemplate)->texture()->GetPixels32(), Picture(*baseTail)->texture()->GetPixels32());
        }
        EXPECT_NE(scenes::EditorTemplate(c.item), nullptr);
    }
    EXPECT_EQ(scenes::VariantBase(61), 0);
}

// Each variant made in a hall lives through a second of play without a log line of error.
TEST_F(EnemyTest, EveryVariantPlaysASecondCleanly) {
    Session(320, 180, false);
    ASSERT_TRUE(Open(enemytest::kHall));
    const Vector2 corner = Cell(1, 9);
    ParkHero({corner.x, corner.y, 0});
    for (int item : {414, 415, 416, 417, 418, 419, 422, 423, 424, 425, 426, 427, 428, 429, 431, 432, 433, 434, 435, 436, 437,
                     438, 440, 441, 470, 471}) {
        Log::Clear();
        PlayObject* po = pr().GenerateObject(item, 10, 3, 0);
        ASSERT_NE(po, nullptr) << item;
        Handle<Enemy> e = po->GetComponent<Enemy>();
        play->RunSeconds(1);
        ASSERT_TRUE(e) << item;
        EXPECT_FALSE(e->dead) << item;
        for (const std::string& line : Log::Lines()) {
            EXPECT_NE(line.rfind("error", 0), 0u) << item << ": " << line;
            EXPECT_NE(line.rfind("warning", 0), 0u) << item << ": " << line;
        }
        e->po->ForcedUnRender();
        play->RunFrames(2);
    }
}

// In play: the walkers walk and the bats fly under the ceiling; a stomp kills the blue beetle
// and costs the big ones one hit point, the burning bat hurts whoever lands on it; fire and
// ice act by the variant.
TEST_F(EnemyTest, VariantsWalkFlyHurtAndDieAsTheirKinds) {
    std::string error;
    auto level = scenes::LoadFixtureFile(std::string(KVX_TEST_DATA_DIR) + "/play/variants.txt", &error);
    ASSERT_TRUE(level) << error;
    Session(640, 360, false);
    ASSERT_TRUE(play->Open(std::move(*level)));
    // Up in the corner, above the bats: nothing dives at it or walks into it.
    const Vector2 corner = Cell(1, 10);
    ParkHero({corner.x, corner.y, 0});
    Log::Clear();
    play->RunFrames(2);
    auto find = [&](int item) -> Enemy* {
        for (Enemy* e : All<Enemy>())
            if (e->po && e->po->itemType == item) return e;
        return nullptr;
    };
    const int kinds[] = {414, 415, 435, 471, 470, 425, 423, 416, 426};
    std::unordered_map<int, Vector2> start;
    for (int item : kinds) {
        Enemy* e = find(item);
        ASSERT_NE(e, nullptr) << item;
        start[item] = At(*e);
    }
    play->RunSeconds(4);
    for (int item : {414, 415, 435, 471, 470, 425, 426}) {
        Enemy* e = find(item);
        ASSERT_NE(e, nullptr) << item;
        EXPECT_GT(std::abs(At(*e).x - start[item].x), 0.5f) << item << " moved";
    }
    for (int bat : {423, 416}) {
        Enemy* e = find(bat);
        ASSERT_NE(e, nullptr) << bat;
        EXPECT_NEAR(At(*e).y, start[bat].y, 0.05f) << bat << " flies level";
        EXPECT_GT(std::abs(At(*e).x - start[bat].x), 0.5f) << bat << " moved";
    }
    for (const std::string& line : Log::Lines()) EXPECT_NE(line.rfind("error", 0), 0u) << line;

    struct Stomp {
        int item;
        bool heroHurt;
        int healthAfter;
    };
    for (const Stomp& s : {Stomp{414, false, 0}, Stomp{423, true, 1}, Stomp{435, false, 4}, Stomp{471, false, 4}, Stomp{470, false, 5}}) {
        Enemy* e = find(s.item);
        ASSERT_NE(e, nullptr) << s.item;
        hero()->invinsible = 0;
        hero()->health = 3;
        Touch(*e, 90);
        EXPECT_EQ(hero()->health < 3, s.heroHurt) << s.item;
        EXPECT_EQ(e->health, s.healthAfter) << s.item;
        EXPECT_EQ(e->dead, s.healthAfter == 0) << s.item;
        ParkHero({corner.x, corner.y, 0});
    }

    struct Element {
        int item;
        bool fireHurts, freezes;
    };
    for (const Element& c : {Element{423, false, true}, Element{416, true, false}, Element{470, false, true}}) {
        Enemy* e = find(c.item);
        ASSERT_NE(e, nullptr) << c.item;
        const int before = e->health;
        e->damageDelay = 0;
        e->Freeze();
        EXPECT_EQ(e->frozen, c.freezes) << c.item;
        e->TakeFireDamage(nullptr);
        EXPECT_EQ(e->health < before, c.fireHurts) << c.item;
    }
}

} // namespace
