/*
 * Sets level settings on an open editor, calls the handlers behind the settings buttons and reads
 * the level's data back. Numeric settings must stay within their ranges, a power button toggles
 * its slot, and Escape closes one thing per press. Menus and the fluid line are checked on scene
 * objects instead, and for the fluid line a frame must run between changing the data and looking.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EditorTestSupport.h"
#include "_Scripts/editor/PowerButton.h"
#include "engine/core/GameObject.h"

namespace {

using namespace kvx;
using editortest::EditorTest;

class EditorSettingsTest : public EditorTest {};

// Steps outward from 1.8 and 0.2 change nothing, which fixes the two ends, while 1.7 + 0.5 is cut
// to 1.8 rather than refused. 0.9 + 0.05 is 0.95 by arithmetic but must become 1.0, because
// results near normal snap to it; 1.2 - 0.1 must stay 1.1.
TEST_F(EditorSettingsTest, GravityStepTable) {
    LevelEditor& e = Open();
    struct Case {
        float from, step, to;
    } cases[] = {
        {1.8f, 0.1f, 1.8f}, {0.2f, -0.1f, 0.2f}, {1.0f, 0.1f, 1.1f}, {1.0f, -0.1f, 0.9f},
        {0.9f, 0.05f, 1.0f}, {1.1f, -0.05f, 1.0f}, {1.2f, -0.1f, 1.1f}, {1.7f, 0.5f, 1.8f},
    };
    for (const Case& c : cases) {
        e.Environment().gravity = c.from;
        e.AddGravity(c.step);
        EXPECT_NEAR(e.Environment().gravity, c.to, 1e-5f) << c.from << " + " << c.step;
    }
    // Repeats a table row without the 1e-5 tolerance, which would let a value slightly off 1 pass.
    e.Environment().gravity = 0.9f;
    e.AddGravity(0.05f);
    EXPECT_EQ(e.Environment().gravity, 1.0f) << "a snapped value is exactly 1";
    EXPECT_EQ(LevelEditor::GravityName(1.0f, Language::kEnglish), "NORMAL");
}

TEST_F(EditorSettingsTest, ClampsAndNamesTable) {
    LevelEditor& e = Open();
    e.Environment().music = -2;
    e.AddMusic(-1);
    EXPECT_EQ(e.Environment().music, -2);
    e.Environment().music = 14;
    e.AddMusic(1);
    EXPECT_EQ(e.Environment().music, 14);
    e.Environment().weather = -1;
    e.AddWeather(-1);
    EXPECT_EQ(e.Environment().weather, -1);
    // A step that overshoots lands on the end of the range: 290 + 30 = 320 becomes 300, and 300 -
    // 400 = -100 becomes 0.
    e.levelData->timer = 290;
    e.AddTime(30);
    EXPECT_EQ(e.levelData->timer, 300);
    e.AddTime(-400);
    EXPECT_EQ(e.levelData->timer, 0);
    e.Players().maxHealth = 1;
    e.AddHealth(-1);
    EXPECT_EQ(e.Players().maxHealth, 1);
    e.AddHealth(20);
    EXPECT_EQ(e.Players().maxHealth, 9);
    e.levelData->waterLevel = 249;
    e.MoveWaterLine(1);
    EXPECT_EQ(e.levelData->waterLevel, 249);
    // -1 is the level stored when there is no fluid, but moving the line gives a real level, so -2
    // is raised to 0.
    e.levelData->waterLevel = -1;
    e.MoveWaterLine(-1);
    EXPECT_EQ(e.levelData->waterLevel, 0);
    e.SetWaterType(-1);
    EXPECT_EQ(e.levelData->waterType, -1);
    EXPECT_EQ(e.levelData->waterLevel, -1);
    e.SetWaterType(7);  // not a fluid: nothing
    EXPECT_EQ(e.levelData->waterType, -1);
    e.SetWaterType(0);
    EXPECT_GE(e.levelData->waterLevel, 0) << "choosing a fluid turns the level on";

    struct Name {
        int music, weather, language;
        const char* musicName;
        const char* weatherName;
    } names[] = {
        {-2, -1, Language::kEnglish, "AUTO", "CLEAR"},
        {14, 2, Language::kSpanish, "FÁBRICA", "METEORO"},
        {0, 1, Language::kJapanese, "モリ", "雪"},
        {15, 3, Language::kEnglish, "15", "3"},  // from a file: shown as numbers
        {-7, -5, Language::kEnglish, "-7", "-5"},
    };
    for (const Name& n : names) {
        EXPECT_EQ(LevelEditor::MusicName(n.music, n.language), n.musicName);
        EXPECT_EQ(LevelEditor::WeatherName(n.weather, n.language), n.weatherName);
    }
}

TEST_F(EditorSettingsTest, PowerSlotsSingleAndSeveralHands) {
    LevelEditor& e = Open();
    GameObject* o = GameObject::Create("Power");
    auto* fire = o->AddComponent<PowerButton>();
    fire->powerNumber = 7;
    fire->powerType = "Hand";
    e.SetPower(*fire);
    EXPECT_EQ(e.Players().handUpgrade, 7);
    e.SetPower(*fire);
    EXPECT_EQ(e.Players().handUpgrade, -1) << "the chosen power again clears the slot";
    e.SetPower(*fire);
    // Turning multi on copies the hand slot's power into the list. Turning it off and on again
    // must find 7 already there. Pressing the same button in this mode then takes 7 out of the
    // list and empties the slot too.
    e.MultiChanged(true);
    e.MultiChanged(false);
    e.MultiChanged(true);
    EXPECT_EQ(e.Players().storedHands, std::vector<int>{7}) << "the hand power goes in once";
    e.SetPower(*fire);
    EXPECT_TRUE(e.Players().storedHands.empty());
    EXPECT_EQ(e.Players().handUpgrade, -1);
}

TEST_F(EditorSettingsTest, EscapeSequenceOverThePanels) {
    LevelEditor& e = Open();
    ASSERT_NE(e.mainMenu.get(), nullptr);
    e.WaterMenuButton();
    e.OpenMainMenu();
    ASSERT_TRUE(e.waterMenu->activeSelf());
    e.CopyButton();
    e.EscapeKey();
    EXPECT_FALSE(e.copyMode) << "copy mode first";
    e.EscapeKey();
    EXPECT_FALSE(e.waterMenu->activeSelf()) << "then the water menu";
    EXPECT_TRUE(e.mainMenu->activeSelf());
    e.EscapeKey();
    EXPECT_FALSE(e.mainMenu->activeSelf()) << "then the main menu";
    e.EscapeKey();
    EXPECT_TRUE(e.mainMenu->activeSelf()) << "and with nothing open it opens";
}

} // namespace

namespace {

using namespace kvx;

class EditorFluidLineTest : public editortest::EditorTest {};

// The line of the shown area's fluid follows its level; no fluid shows none.
TEST_F(EditorFluidLineTest, LineFollowsTypeAndLevel) {
    LevelEditor& e = Open();
    e.SetWaterType(1);
    // Level 7 puts the line at 7.5 above the grid's origin, half a cell up.
    e.levelData->waterLevel = 7;
    session->RunFrames(1);
    for (std::size_t i = 0; i < e.fluidLines.size(); ++i) EXPECT_EQ(e.fluidLines[i]->activeSelf(), i == 1) << i;
    EXPECT_NEAR(e.fluidLines[1]->transform().position().y, e.mainGrid->position().y + 7.5f, 1e-3f);
    e.SetWaterType(-1);
    session->RunFrames(1);
    for (auto& l : e.fluidLines) EXPECT_FALSE(l->activeSelf());
}

} // namespace
