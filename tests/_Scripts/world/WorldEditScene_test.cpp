// The scene as a player sees it: a drawn map, the tool bar with its variation menu, the
// settings tabs and the pause menu, saved as screenshots.
#include "tests/_Scripts/world/WorldTestSupport.h"

#include "_Scripts/_World/WorldEditMenu.h"
#include "_Scripts/data/AdManager.h"
#include "_Scripts/_World/WorldToolbar.h"
#include "_Scripts/_World/WorldToolButton.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace worldtest;

namespace {

// A small island with a hill, a path with level dots, a bridge, ladders and decorations.
void BuildIsland(WorldTest& t, WorldEditor& e) {
    WorldData& m = *e.worldData;
    auto g = [&](int x, int y, int z, int v) { m.ground[x][y][z] = v; };
    for (int x = 1; x <= 16; ++x)
        for (int y = 1; y <= 10; ++y) g(x, y, 0, kGrass);
    for (int x = 8; x <= 12; ++x)
        for (int y = 5; y <= 8; ++y) g(x, y, 1, kStone);
    for (int x = 3; x <= 7; ++x) {
        g(x, 3, 1, kDirtPath);
        m.connections[x][3] = (x > 3 ? 2 : 0) | (x < 7 ? 1 : 0);
    }
    for (int x = 17; x <= 19; ++x) {
        g(x, 4, 0, kBridge);
    }
    g(2, 8, 1, kTree);
    g(3, 9, 1, kFlowers);
    g(14, 9, 1, kTree);
    m.toppers[9][4][1] = kLadderUp;
    m.toppers[13][2][0] = kFence;
    m.placements[5][3] = std::make_unique<WorldPlacement>(kLevelDot, 1);
    m.placements[7][3] = std::make_unique<WorldPlacement>(kCastle, 1);
    m.placements[10][6] = std::make_unique<WorldPlacement>(kSign, 2);
    m.startX = 3;
    m.startY = 3;
    (void)t;
}

} // namespace

TEST_F(WorldTest, ScreenshotsOfTheMapToolBarAndMenus) {
    WorldEditor& e = Open(-1, true);
    BuildIsland(*this, e);
    Redraw();
    session->RunFrames(3);
    EXPECT_TRUE(session->Screenshot("/tmp/world_map.png"));

    WorldToolbar* bar = session->toolbar();
    ASSERT_NE(bar, nullptr);
    bar->toolButtons[3]->Activate();  // the level dot: a chain of 18 variations
    bar->EditMenuButton();
    session->RunFrames(2);
    EXPECT_TRUE(session->Screenshot("/tmp/world_toolbar_menu.png"));
    bar->EditMenuButton();

    e.OpenMenuTab(1);
    session->RunFrames(2);
    EXPECT_TRUE(session->Screenshot("/tmp/world_tab_maps.png"));
    e.OpenMenuTab(2);
    session->RunFrames(2);
    EXPECT_TRUE(session->Screenshot("/tmp/world_tab_names.png"));
    e.OpenMenuTab(2);
    e.PauseButton();
    session->RunFrames(2);
    EXPECT_TRUE(session->Screenshot("/tmp/world_pause.png"));

    // The same screens in Japanese and Spanish: the scene is built again in the language.
    for (const int lang : {22, 34}) {
        AdManagerBase* ads = GameVar::adManager.get();
        ASSERT_NE(ads, nullptr);
        ads->usedLang = lang;
        ads->japanese = lang == 22;
        ads->spanish = lang == 34;
        ASSERT_TRUE(session->Open(-1));
        WorldEditor& le = ed();
        EXPECT_EQ(le.musicNames[0], lang == 22 ? "モリ" : "BOSQUE");
        le.OpenMenuTab(2);
        session->RunFrames(2);
        const std::string tag = lang == 22 ? "ja" : "es";
        EXPECT_TRUE(session->Screenshot("/tmp/world_tab_names_" + tag + ".png"));
        le.OpenMenuTab(2);
        le.PauseButton();
        session->RunFrames(2);
        EXPECT_TRUE(session->Screenshot("/tmp/world_pause_" + tag + ".png"));
    }
    GameVar::adManager->usedLang = 10;
    GameVar::adManager->japanese = GameVar::adManager->spanish = false;
}

// The four tab captions read as large as the other screens' tab captions (20 pixels and
// more at 720 pixels high), each fits its button, and the row stays clear of the tool bar.
TEST_F(WorldTest, TabCaptionsAreReadableAndFitBesideTheToolBar) {
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{960, 720}}) {
        SCOPED_TRACE(w);
        WorldEditor& e = Open(-1, false, w, h);
        session->RunFrames(2);
        const kvx::Rect play = e.topButtons->transform().Find("Play")->gameObject().GetComponent<kvx::RectTransform>()->worldRect();
        for (int i = 0; i < 4; ++i) {
            kvx::Transform* tab = e.topButtons->transform().Find("Tab " + std::to_string(i));
            ASSERT_NE(tab, nullptr);
            auto* rect = tab->gameObject().GetComponent<kvx::RectTransform>();
            kvx::Text* caption = tab->gameObject().GetComponentInChildren<kvx::Text>();
            ASSERT_NE(caption, nullptr);
            const float scale = rect->worldRect().height / rect->sizeDelta().y;
            EXPECT_GE(static_cast<float>(caption->fontSize()) * scale, 20.0f) << caption->text();
            EXPECT_LE(caption->preferredWidth(), caption->GetComponent<kvx::RectTransform>()->sizeDelta().x) << caption->text();
            EXPECT_GT(rect->worldRect().xMin(), e.toolBarX);
            EXPECT_LE(rect->worldRect().xMax(), play.xMin());
        }
        session.reset();
    }
}
