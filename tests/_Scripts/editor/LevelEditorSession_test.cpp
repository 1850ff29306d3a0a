#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "engine/tilemap/Tilemap.h"

namespace {

using namespace kvx;
using editortest::EditorTest;

class EditorSessionTest : public EditorTest {};

TEST_F(EditorSessionTest, NewLevelHasItsDefaults) {
    LevelEditor& e = Open();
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

} // namespace
