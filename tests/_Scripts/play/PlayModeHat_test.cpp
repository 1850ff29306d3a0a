// The hat the player chose is on the hero when play starts.
#include <gtest/gtest.h>

#include <memory>

#include "_Scripts/data/AssetCatalogue.h"
#include "_Scripts/data/ChallengeProgress.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/player/Hat.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "PlayTestSupport.h"

namespace {

const char* kFlat =
    "map 0 0\n"
    "......\n"
    ".@....\n"
    "######\n"
    "end\n";

// True when the renderer still exists, its object and all its parents are active, and it has a
// picture. Whether the renderer itself is enabled is not part of it, so tests that care ask for
// that separately.
bool Shows(const kvx::Handle<kvx::SpriteRenderer>& r) {
    return r && r->gameObject().activeInHierarchy() && r->sprite();
}

// Replaces the global hat table with two hats of known pictures for the length of a test and puts
// the real table back afterwards. The choice of hat is reset as well, since it is global too.
class PlayHatTest : public playtest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        savedHats = GameVar::hats;
        // Each call makes a new sprite, so the four pictures are different objects and comparing
        // sprites tells exactly which hat and which size is worn.
        auto picture = [] { return kvx::Sprite::Create(kvx::Texture::Create(4, 4)); };
        Hat a, b;
        a.image = picture();
        a.smolImage = picture();
        b.image = picture();
        b.smolImage = picture();
        GameVar::hats = {a, b};
    }
    void TearDown() override {
        GameVar::hats = savedHats;
        GameVar::currentHat = -1;
        GameVar::specialHat = false;
        PlayTest::TearDown();
    }
    std::vector<Hat> savedHats;
};

TEST_F(PlayHatTest, TheChosenHatIsOnTheHeroAtTheStart) {
    struct Case {
        const char* what;
        int currentHat;
        bool special;
        int shown;  // entry of the table on the hero, -1 none
    };
    // The table has two entries, so index 1 is valid and 7 is past its end. The last row chooses
    // an earned hat by number 3, for which this test saves no file. In all rows but the first, the
    // hero simply starts without a hat.
    const Case cases[] = {
        {"second hat of the table", 1, false, 1},
        {"no hat", -1, false, -1},
        {"a hat the table no longer has", 7, false, -1},
        {"an earned hat whose file is missing", 3, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The choice has to be set before the session opens the level, because the hat is put on
        // when play starts.
        GameVar::currentHat = c.currentHat;
        GameVar::specialHat = c.special;
        Session();
        ASSERT_TRUE(Open(kFlat));
        auto* hero = dynamic_cast<PlayerController*>(pm().player.get());
        ASSERT_NE(hero, nullptr);
        if (c.shown < 0) {
            // Checks all four renderers, the normal and the small pair, so that a hat left on just
            // one of them is noticed too.
            for (const auto* r : {&hero->hat, &hero->hatS, &hero->smHat, &hero->smHatS}) EXPECT_FALSE(Shows(*r));
            continue;
        }
        const Hat& worn = GameVar::hats[c.shown];
        EXPECT_TRUE(Shows(hero->hat));
        EXPECT_EQ(hero->hat->sprite(), worn.image);
        EXPECT_EQ(hero->hatS->sprite(), worn.image);
        EXPECT_EQ(hero->smHat->sprite(), worn.smolImage);
        EXPECT_EQ(hero->smHatS->sprite(), worn.smolImage);
        // The normal-size hero shows the normal pair only.
        EXPECT_TRUE(hero->hat->enabled());
        // The small picture is already set at this point, as checked above, but its renderer stays
        // off while the hero has its normal size.
        EXPECT_FALSE(hero->smHat->enabled());
    }
}

TEST_F(PlayHatTest, AnEarnedHatFromItsFileIsWornAtTheStart) {
    // This first session covers loading the templates and saving the hat; the second one below
    // starts play with that hat chosen.
    Session();
    // Earned hats are stored as raw pixels of the hat templates' sizes.
    const auto big = AssetCatalogue::LoadTexture(AssetCatalogue::kHatTemplate);
    const auto small = AssetCatalogue::LoadTexture(AssetCatalogue::kSmallHatTemplate);
    ASSERT_TRUE(big && small);
    auto pixels = [](const kvx::Texture& t) {
        // Four bytes a pixel, all with the value 200. The width is cast first, so the whole
        // product is computed as size_t.
        return Json::Bytes(static_cast<std::size_t>(t.width()) * t.height() * 4, 200);
    };
    ChallengeHat earned;
    earned.hatName = "Goggles";
    earned.hatNumber = 5;
    earned.hatBytes = pixels(*big);
    // Says that the small picture is there as well; the last two checks depend on it.
    earned.hasSmol = true;
    earned.smolBytes = pixels(*small);
    ASSERT_TRUE(SaveLoad::SaveSpecialHat(earned));

    // 5 matches the saved hat's number and lies past the two entries of the table, so the picture
    // can come only from the file.
    GameVar::currentHat = 5;
    GameVar::specialHat = true;
    Session();
    ASSERT_TRUE(Open(kFlat));
    auto* hero = dynamic_cast<PlayerController*>(pm().player.get());
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(Shows(hero->hat));
    // The table's pictures are 4 pixels wide, so a width equal to the template's shows that the
    // stored pixels were used.
    EXPECT_EQ(hero->hat->sprite()->texture()->width(), big->width());
    ASSERT_TRUE(hero->smHat->sprite());
    EXPECT_EQ(hero->smHat->sprite()->texture()->width(), small->width());
}

} // namespace
