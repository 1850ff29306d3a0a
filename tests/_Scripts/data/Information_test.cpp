/*
 * Checks that InitializeInfo fills the tool descriptions once, in the language current at the
 * first call. With Japanese, the descriptions are keyed by Japanese names, and toJ leads from the
 * English name to that key.
 */
#include "_Scripts/data/Information.h"

#include <gtest/gtest.h>

#include "_Scripts/data/AssetCatalogue.h"
#include "tests/_Scripts/data/CatalogueTestLanguage.h"

namespace {

class InformationTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        // The flag has to be cleared along with the tables. While it is set InitializeInfo does
        // nothing, so clearing only the tables would leave them empty for the next test.
        Information::initialized = false;
        Information::info.Clear();
        Information::toJ.Clear();
        AssetCatalogue::SetRoots({});
    }
};

TEST_F(InformationTest, EnglishTableOncePerRun) {
    Information::InitializeInfo();
    EXPECT_TRUE(Information::initialized);
    EXPECT_EQ(Information::info.Count(), 89u);
    EXPECT_FALSE(Information::GetInfo("Stone Block").empty());
    EXPECT_FALSE(Information::GetInfo("Lava").empty());
    EXPECT_EQ(Information::GetInfo("Eraser"), "");
    EXPECT_EQ(Information::GetInfo("No such tool"), "");
    EXPECT_EQ(Information::toJ.Count(), 0u);

    // A second call changes nothing, even after the language changed.
    catalogtest::WithLanguage japanese(Language::kJapanese);
    Information::InitializeInfo();
    EXPECT_FALSE(Information::GetInfo("Stone Block").empty());
    EXPECT_EQ(Information::toJ.Count(), 0u);
}

TEST_F(InformationTest, JapaneseTableKeysByJapaneseNames) {
    catalogtest::WithLanguage japanese(Language::kJapanese);
    Information::InitializeInfo();
    EXPECT_TRUE(Information::initialized);
    EXPECT_EQ(Information::info.Count(), 89u);
    EXPECT_EQ(Information::GetInfo("Stone Block"), "");
    ASSERT_TRUE(Information::toJ.Find("Stone Block"));
    const std::string stoneJ = *Information::toJ.Find("Stone Block");
    // Two steps are needed in Japanese: toJ turns the English name into the Japanese one, and that
    // one finds the description. The English name alone gives an empty text.
    EXPECT_FALSE(Information::GetInfo(stoneJ).empty());
    EXPECT_EQ(Information::toJ.Count(), 90u);  // the tools and the eraser
    EXPECT_TRUE(Information::toJ.Find("Eraser"));
}

} // namespace
