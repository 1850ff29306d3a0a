/*
 * Checks that a hat gives its name in the current language, falling back to the English one for
 * other codes, and that lookups in the shared GameVar::hats table return null for an index outside
 * it.
 */
#include "_Scripts/player/Hat.h"

#include <gtest/gtest.h>

#include "_Scripts/data/GameVar.h"
#include "engine/core/Log.h"
#include "tests/_Scripts/data/CatalogueTestLanguage.h"

namespace {

TEST(HatTest, NameInTheCurrentLanguage) {
    const Hat hat{"Crown", "Kanmuri", "Corona", "Coroa", nullptr, nullptr};
    const std::pair<int, const char*> cases[] = {
        {22, "Kanmuri"}, {34, "Corona"}, {10, "Crown"}, {0, "Crown"}, {21, "Crown"}, {35, "Crown"}, {-1, "Crown"},
    };
    for (auto [lang, expected] : cases) {
        catalogtest::WithLanguage language(lang);
        EXPECT_EQ(hat.GetName(), expected) << lang;
    }
    EXPECT_EQ(hat.GetName(), "Crown");  // no language component: English
}

TEST(HatTest, TableEntriesOutsideTheTableAreRefused) {
    GameVar::hats = {Hat{"Cap", "", "", "", nullptr, nullptr}, Hat{"Bow", "", "", "", nullptr, nullptr}};
    EXPECT_EQ(Hat::FromTable(1)->hatName, "Bow");
    // Emptied so the checks below see just these lookups: -1 passes silently, while 2, one past
    // the last index, is logged.
    kvx::Log::Clear();
    EXPECT_EQ(Hat::FromTable(-1), nullptr);  // no hat worn
    EXPECT_FALSE(kvx::Log::Contains("refused"));
    EXPECT_EQ(Hat::FromTable(2), nullptr);
    EXPECT_TRUE(kvx::Log::Contains("hat 2 refused"));
    GameVar::hats.clear();
}

} // namespace
