/*
 * Checks the defaults of a menu entry, the rule that tells whether it can only be rotated, and the
 * choice between its English and Japanese texts.
 */
#include "_Scripts/data/MenuData.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "tests/_Scripts/data/CatalogueTestLanguage.h"

namespace {

TEST(MenuDataTest, NewDataHasItsListsFilledWithNothing) {
    const MenuData data;
    EXPECT_EQ(data.types.size(), 10u);
    EXPECT_EQ(data.varName.size(), 5u);
    for (const auto& t : data.types) EXPECT_FALSE(t);
    for (float v : data.varMax) EXPECT_EQ(v, 0);
    EXPECT_FALSE(data.OnlyRotate());
}

TEST(MenuDataTest, OnlyRotateNeedsNoVariantsAndNoNamedOptions) {
    kvx::Engine engine;
    MenuData data;
    data.canRotate = true;
    EXPECT_TRUE(data.OnlyRotate());
    // Index 4 is the last option name and index 9 below the last variant, so OnlyRotate has to
    // look through both lists to the end.
    data.varName[4] = "Speed";
    EXPECT_FALSE(data.OnlyRotate());
    data.varName[4].clear();
    kvx::GameObject* variant = kvx::GameObject::CreateTemplate("variant");
    data.types[9] = variant;
    EXPECT_FALSE(data.OnlyRotate());
    kvx::Destroy(variant);
    // The destroyed template counts as none once a frame has run, although types[9] was never
    // cleared.
    engine.RunFrames(1, 0.02f);
    EXPECT_TRUE(data.OnlyRotate());  // a destroyed template is none
}

TEST(MenuDataTest, TextsInJapaneseOnlyWhenTheLanguageIs) {
    MenuData data;
    data.menuName = "Cannon";
    data.menuNameJ = "たいほう";
    data.variation = "Big";
    data.variationJ = "おおきい";
    data.varName[1] = "Speed";
    data.varNameJ[1] = "スピード";
    EXPECT_EQ(data.GetMenuName(), "Cannon");
    EXPECT_EQ(data.GetVarName(1), "Speed");
    // There are five names, so 5 is the first index past the end and gives an empty text.
    EXPECT_EQ(data.GetVarName(5), "");
    {
        catalogtest::WithLanguage spanish(Language::kSpanish);
        EXPECT_EQ(data.GetVariation(), "Big");
    }
    catalogtest::WithLanguage japanese(Language::kJapanese);
    EXPECT_EQ(data.GetMenuName(), "たいほう");
    EXPECT_EQ(data.GetVariation(), "おおきい");
    EXPECT_EQ(data.GetVarName(1), "スピード");
    EXPECT_EQ(data.GetVarName(-1), "");
}

} // namespace
