/*
 * Checks the text forms that tests use to describe levels and input. A fixture text is parsed into
 * a main and a sub area, which can be packed into a level file and unpacked again. Bad fixture
 * lines and bad script lines must fail, and the generated dense level must fill both of its areas.
 */
#include "scenes/LevelFixture.h"

#include <gtest/gtest.h>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/input/ScriptedInput.h"
#include "scenes/PlayScenario.h"

namespace {

TEST(LevelFixtureTest, APictureBecomesCellsBottomRowFirst) {
    std::string error;
    // The two numbers after map are the column and row of the picture's bottom left cell. Of the
    // two rows drawn here, the last lands on y 20 and the first on y 21, so the @ in the second
    // column becomes the start position (11, 21).
    auto areas = scenes::ParseFixture("background 4\n"
                                      "key X 3 7 0 2\n"
                                      "key X 0 2 0 1\n"
                                      "map 10 20\n"
                                      ".@~\n"
                                      "#/X\n"
                                      "end\n"
                                      "place 1 2 123 1 3\n"
                                      "area sub\n"
                                      "water 4.5 2\n",
                                      &error);
    ASSERT_TRUE(areas) << error;
    const LevelData& m = areas->main;
    EXPECT_EQ(m.background, 4);
    EXPECT_EQ(m.startPos, kvx::Vector2Int(11, 21));
    EXPECT_EQ(m.Block(10, 20, 0), 0);  // ground, auto-tiled
    EXPECT_EQ(m.Block(11, 20, 0), 1);
    EXPECT_EQ(m.Block(11, 20, 1), 16);  // the rising slope keeps its piece
    EXPECT_EQ(m.Block(12, 21, 8), 121);
    EXPECT_EQ(m.Block(12, 20, 0), 2);
    EXPECT_EQ(m.Block(12, 20, 2), 1);
    // The first number of a key line is a layer and the second is the value put there; the last
    // lands two layers higher. So "3 7 0 2" gives layer 3 a 7 and layer 5 a 2, while "0 2 0 1"
    // fills layers 0 and 2.
    EXPECT_EQ(m.Block(12, 20, 3), 7) << "a key with two lines fills both layers";
    EXPECT_EQ(m.Block(12, 20, 5), 2);
    // A cell that nothing was drawn on holds -1, because 0 is already a real piece value.
    EXPECT_EQ(m.Block(0, 0, 0), -1);
    ASSERT_NE(m.Placement(1, 2), nullptr);
    EXPECT_EQ(m.Placement(1, 2)->type, 123);
    EXPECT_EQ(m.Placement(1, 2)->color, 3);
    EXPECT_FLOAT_EQ(areas->sub.waterLevel, 4.5f);
    EXPECT_EQ(areas->sub.waterType, 2);

    // The level file opens again as the same areas.
    const LevelFile file = scenes::ToLevelFile(*areas, "x");
    auto back = SaveLoad::DecompressLevelData(*file.mainData);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->blocks, m.blocks);
}

TEST(LevelFixtureTest, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"map 0 0\n?\nend\n", "line 2: unknown character '?'"},
        {"music\n", "line 1: music needs a number"},
        {"area middle\n", "line 1: area is main or sub"},
        {"place 300 1 2\n", "line 1: place outside the grid"},
        {"map 248 0\n####\nend\n", "line 2: map reaches outside the grid"},
        {"jump 3\n", "line 1: unknown word 'jump'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(scenes::ParseFixture(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(LevelFixtureTest, ScriptStepsByTimeAndKeyName) {
    kvx::ScriptedInput script;
    std::string error;
    EXPECT_TRUE(scenes::AddScriptLine(script, "0.5 hold Right 1", &error)) << error;
    EXPECT_TRUE(scenes::AddScriptLine(script, "1 press Space", &error)) << error;
    EXPECT_TRUE(scenes::AddScriptLine(script, "2 touch 640 360 0.2", &error)) << error;
    // A misspelt key must fail the line, or a script would run on without that input.
    EXPECT_FALSE(scenes::AddScriptLine(script, "1 hold Rihgt 1", &error));
    EXPECT_EQ(error, "unknown key \"Rihgt\"");
    EXPECT_FALSE(scenes::AddScriptLine(script, "soon press A", &error));
    EXPECT_FALSE(scenes::AddScriptLine(script, "1 wiggle A", &error));
}

TEST(LevelFixtureTest, TheDenseLevelFillsBothAreas) {
    const scenes::FixtureAreas dense = scenes::DenseLevel(2000);
    for (const LevelData* area : {&dense.main, &dense.sub}) {
        int front = 0, back = 0, objects = 0;
        for (int x = 0; x < 250; ++x)
            for (int y = 0; y < 250; ++y) {
                front += area->Block(x, y, 0) >= 0;
                back += area->Block(x, y, 3) >= 0;
                objects += area->Placement(x, y) != nullptr;
            }
        // An area has 62500 cells. The front layer may have gaps but must fill more than 40000 of
        // them, while layer 3 must fill every one.
        EXPECT_GT(front, 40000);
        EXPECT_EQ(back, 250 * 250);
        EXPECT_GT(objects, 1900);
    }
}

} // namespace
