/*
 * Checks an Item and its MenuOptions as the level editor's data: the placement built from option
 * defaults, slope and corner tests, texts in the current language, option lookup, and the trip
 * through JSON. The tests build their items by hand and load no catalogue. Option() supplies menu
 * options whose texts show by their ending which language list was read.
 */
#include "_Scripts/data/Item.h"

#include <gtest/gtest.h>

#include "_Scripts/data/GameVar.h"
#include "tests/_Scripts/data/CatalogueTestLanguage.h"

namespace {

using catalogtest::WithLanguage;

// Derives the translated texts by suffix: "off" becomes "offJ" and "offES". All three value lists
// get the same length, so a test that needs a short one has to shrink it itself.
MenuOption Option(std::string name, std::vector<std::string> values = {}) {
    MenuOption o;
    o.optionName = name;
    o.optionNameJ = name + "J";
    o.optionNameES = name + "ES";
    o.valueNames = values;
    for (auto& v : values) {
        o.valueNamesJ.push_back(v + "J");
        o.valueNamesES.push_back(v + "ES");
    }
    return o;
}

TEST(ItemTest, DefaultPlacementTakesTheOptionDefaults) {
    Item item;
    item.number = 87;
    // The order matters, as optionData follows menuOptions position by position. 3.5 shows that a
    // default is carried over as a float and not rounded.
    for (float d : {1.0f, 0.0f, 3.5f}) {
        MenuOption o = Option("x");
        o.defaultValue = d;
        item.menuOptions.push_back(o);
    }
    const Placement p = item.GetDefaultPlacement();
    EXPECT_EQ(p.type, 87);
    EXPECT_EQ(p.rotation, 0);
    EXPECT_EQ(p.color, 0);
    EXPECT_EQ(p.optionData, (std::vector<float>{1, 0, 3.5f}));
    EXPECT_EQ(p.enemyHP, 1);
    EXPECT_FALSE(p.inner);

    Item plain;
    plain.number = 3;
    EXPECT_TRUE(plain.GetDefaultPlacement().optionData.empty());
}

TEST(ItemTest, SlopeAndCornerPieces) {
    Item item;
    item.number = 8;
    // The first argument is the number of the item in the cell and has to equal this item's own
    // number; the second is the piece. That is why piece 0 is a corner for item 8 but not when the
    // cell holds item 0.
    for (int r : {0, 2, 6, 8}) EXPECT_TRUE(item.IsCorner(8, r)) << r;
    for (int r : {1, 4, 16}) EXPECT_FALSE(item.IsCorner(8, r)) << r;
    for (int r : {16, 17, 18, 19}) EXPECT_TRUE(item.IsSlope(8, r)) << r;
    // The slope pieces here are 16 to 19, so 15 is the nearest value below them.
    EXPECT_FALSE(item.IsSlope(8, 15));
    EXPECT_FALSE(item.IsSlope(9, 16));   // another item's cell
    EXPECT_FALSE(item.IsCorner(0, 0));
}

TEST(ItemTest, ValueNames) {
    MenuOption tag = Option("Tag", {"zero", "one"});
    // An option named "Tag" shows "--" for 0 although its list has the name "zero" at that place.
    // Other options show their normal text for 0.
    EXPECT_EQ(tag.GetValueName(0), "--");
    EXPECT_EQ(tag.GetValueName(1), "one");

    const MenuOption two = Option("Mode", {"off", "on"});
    // The value is cut toward zero to get the index: 1.7 gives 1 and "on", and -0.5 gives 0 and
    // "off". When the index falls outside the list, the uncut value is printed instead, so 2.5
    // shows "2.5" and not "2".
    const std::vector<std::pair<float, std::string>> cases = {
        {0, "off"}, {1, "on"}, {1.7f, "on"}, {2, "2"}, {-1, "-1"}, {-0.5f, "off"}, {0.5f, "off"}, {2.5f, "2.5"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(two.GetValueName(value), text) << value;

    const MenuOption number = Option("Speed");
    EXPECT_EQ(number.GetValueName(2), "2");
    EXPECT_EQ(number.GetValueName(0.5f), "0.5");
    EXPECT_EQ(number.GetValueName(0), "0");  // only "Tag" shows "--"

    // A short translated list falls back to English rather than reading past its end.
    MenuOption shortList = Option("Mode", {"off", "on"});
    // Now the Spanish list has one entry and the English one two: index 0 is still Spanish, index
    // 1 is taken from English.
    shortList.valueNamesES.resize(1);
    WithLanguage spanish(Language::kSpanish);
    EXPECT_EQ(shortList.GetValueName(0), "offES");
    EXPECT_EQ(shortList.GetValueName(1), "on");
}

TEST(ItemTest, TextsFollowTheCurrentLanguage) {
    Item item;
    item.type = "Spring";
    item.typeJ = "バネ";
    item.typeES = "Muelle";
    item.description = "d";
    item.descriptionJ = "dJ";
    item.descriptionES = "dES";
    const MenuOption option = Option("Mode", {"off"});

    EXPECT_EQ(item.GetType(), "Spring");  // no advertising component: English
    // Only Spanish and Japanese have texts of their own here. Portuguese and 10 both end up with
    // the English ones.
    const std::vector<std::tuple<int, std::string, std::string, std::string>> cases = {
        {Language::kSpanish, "Muelle", "dES", "offES"},
        {Language::kJapanese, "バネ", "dJ", "offJ"},
        {Language::kPortuguese, "Spring", "d", "off"},
        {10, "Spring", "d", "off"},
    };
    for (const auto& [lang, type, description, value] : cases) {
        // Lives for one pass of the loop, so each language is gone before the next is set.
        WithLanguage language(lang);
        EXPECT_EQ(item.GetType(), type) << lang;
        EXPECT_EQ(item.GetDescription(), description) << lang;
        EXPECT_EQ(option.GetName(), lang == Language::kSpanish ? "ModeES" : lang == Language::kJapanese ? "ModeJ" : "Mode");
        EXPECT_EQ(option.GetValueName(0), value) << lang;
    }
}

TEST(ItemTest, OptionIndexMatchesTheEnglishNameOnly) {
    Item item;
    item.menuOptions = {Option("Speed"), Option("Angle"), Option("Speed")};
    // Two options share this name, and the first one wins. The comparison is exact: neither the
    // Japanese name nor another letter case finds anything.
    EXPECT_EQ(item.GetOptionIndex("Speed"), 0);
    EXPECT_EQ(item.GetOptionIndex("Angle"), 1);
    EXPECT_EQ(item.GetOptionIndex("AngleJ"), -1);
    EXPECT_EQ(item.GetOptionIndex("speed"), -1);
}

TEST(ItemTest, MenuDataForVariantsEnemiesOptionsAndColours) {
    Item item;
    // A plain item has no menu. Each item below changes one thing only, which shows that every one
    // of these conditions is enough by itself.
    EXPECT_FALSE(item.HasMenuData());
    Item variant;
    variant.lowerVariation = 0;  // item 0 is a variant like any other
    EXPECT_TRUE(variant.HasMenuData());
    Item enemy;
    enemy.itemType = ItemType::Enemy;
    EXPECT_TRUE(enemy.HasMenuData());
    Item options;
    options.menuOptions.push_back(Option("x"));
    EXPECT_TRUE(options.HasMenuData());
    Item colour;
    colour.colorChange = true;
    EXPECT_TRUE(colour.HasMenuData());
}

TEST(ItemTest, AssetRoundTripKeepsEveryMember) {
    Item item;
    item.type = "Cannon";
    item.itemType = ItemType::Object;
    item.number = 13;
    item.section = ToolSection::Mechanics;
    item.specialMap = MapType::Semi;
    item.menuOptions = {Option("Mode", {"Timer", "Power"})};
    item.thumbnailColor = {0.25f, 0.5f, 0.75f, 1};
    item.spawnOffset = {1, 1.5f};
    item.upperBound = {1, 2};
    item.tileSet.useTileSet = true;
    item.tileSet.slopeBR = 19;
    item.tileSet.extraConnections = {4};
    item.canGrab = false;
    item.oldType = OldType::Enemy;
    const std::string json = Json::Write(item);
    std::optional<Item> back;
    std::string error;
    // ASSERT, because back is dereferenced below and holds nothing after a failed read.
    ASSERT_TRUE(Json::Read(json, back, error)) << error;
    ASSERT_TRUE(back);
    EXPECT_TRUE(Json::Equal(item, *back));
    EXPECT_EQ(back->tileSet.slopeBR, 19);
    EXPECT_EQ(back->tileSet.extraConnections, std::vector<int>{4});

    // An asset sets only what differs from the defaults.
    ASSERT_TRUE(Json::Read(R"({"number":5})", back, error));
    // back still held the cannon, with canGrab false, when it was read into again. True here shows
    // that a read starts from a fresh Item and does not lay the JSON over the old one.
    EXPECT_TRUE(back->canGrab);
    EXPECT_EQ(back->rotateInc, 90);
    EXPECT_EQ(back->section, ToolSection::Blocks);
    EXPECT_EQ(back->sectionE, EffectSection::None);
    EXPECT_EQ(back->spawnOffset.x, 0.5f);
    EXPECT_EQ(back->size.y, 1);
    EXPECT_EQ(back->tile, -1);
}

} // namespace
