#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "_Scripts/data/AdManager.h"
#include "engine/tilemap/Tilemap.h"

namespace {

using namespace kvx;
using editortest::EditorTest;

class EditorSessionTest : public EditorTest {};

TEST_F(EditorSessionTest, NewLevelHasItsDefaults) {
    LevelEditor& e = Open();
    // A new level opens quietly: no missing file and no missing text is reported.
    EXPECT_FALSE(kvx::Log::Contains("doesn't exist"));
    EXPECT_FALSE(kvx::Log::Contains("has no text"));
    ASSERT_TRUE(e.mainData && e.subData);
    EXPECT_EQ(e.startPoint, Vector2Int(3, 3));
    EXPECT_EQ(e.mainData->background, 2);
    EXPECT_EQ(e.mainData->waterType, -1);
    // The ground slab x 1-5, y 1-2 is tiled as one piece of ground.
    EXPECT_EQ(Layer({1, 2}, 1), 0);  // top left
    EXPECT_EQ(Layer({3, 2}, 1), 1);  // top middle
    EXPECT_EQ(Layer({5, 1}, 1), 8);  // bottom right
    // The start guard puts the start block on the start cell.
    EXPECT_EQ(Layer({3, 3}, 0), Item::kStartBlock);
    EXPECT_TRUE(e.frontMap->HasTile({3, 3, 0}));
    EXPECT_EQ(e.tool, "0");
}

// Entering the editor shows an ad, except to a player who has just chosen a name, within
// a minute of the last one, or a second time in one session.
TEST_F(EditorSessionTest, EntryAdRules) {
    LevelEditor& e = Open();
    session->RunFrames(40);  // the stand-in service answers a load after half a second
    AdManager* ads = AdManager::Current();
    ASSERT_NE(ads, nullptr) << "the editor made the run's advertising object";
    ASSERT_TRUE(ads->interstitialAd) << "an ad was loaded meanwhile";
    const struct {
        const char* name;
        bool shownAd, firstTime;
        float editorTime;
        bool shows;
    } cases[] = {
        {"a returning player", false, false, 0, true},
        {"a new player", false, true, 0, false},
        {"within a minute of the last", false, false, 12, false},
        {"already shown in this session", true, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ads->showing = false;
        if (!ads->interstitialAd) ads->LoadInterstitialAd(false);
        session->RunFrames(2);
        ASSERT_TRUE(ads->interstitialAd);
        e.shownAd = c.shownAd;
        GameVar::firstTime = c.firstTime;
        GameVar::editorTime = c.editorTime;
        e.StartEditor();
        EXPECT_EQ(ads->showing, c.shows);
        EXPECT_EQ(e.shownAd, c.shows || c.shownAd);
        EXPECT_FALSE(GameVar::firstTime);
        EXPECT_FLOAT_EQ(GameVar::editorTime, c.shows ? LevelEditor::kEntryAdPause : c.editorTime);
    }
    GameVar::editorTime = 0;
}

} // namespace
