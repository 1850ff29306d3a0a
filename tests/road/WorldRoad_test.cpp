// The whole road of one world, as players walk it, through the real scenes and the
// engine's input against the protocol server on 127.0.0.1: a player with three levels and
// a world of two maps whose three level dots point at them plays the world from the
// library to its end (which clears it and its levels), uploads it (its levels go up
// first, then the world), finds it in the newest worlds and by a world search; a second
// player on a fresh profile finds it, keeps it, plays it to its end (its levels downloaded
// at their dots) and likes it there, and the server counts the download, the clear and
// the like. The two players' halves are two tests, each within the suite's time limit.
// Each screen is saved under artefacts/road/ in the working folder.
#include <gtest/gtest.h>

#include "_Scripts/_World/WorldPlay.h"
#include "_Scripts/_World/WorldPlayer.h"
#include "_Scripts/frontend/WorldMenu.h"
#include "_Scripts/frontend/WorldPanel.h"
#include "engine/ui/Dropdown.h"
#include "scenes/LevelFixture.h"
#include "scenes/WorldEditScene.h"
#include "tests/road/RoadSupport.h"

namespace roadtest {
namespace {

constexpr int kGrass = 0, kDirtPath = 2, kLevelDot = 7;

class WorldRoadTest : public RoadTest {
protected:
    void StartWorldRun(const std::string& profile, const std::string& name) {
        GameVar::worldNumber = -1;
        GameVar::worldOnline = GameVar::returnToWorld = false;
        GameVar::onlineWorld.reset();
        GameVar::savedWorlds.clear();
        GameVar::incWorlds.clear();
        ASSERT_NO_FATAL_FAILURE(StartRun(profile));
        scenes::RegisterWorldEditScene(*engine);
        ASSERT_NO_FATAL_FAILURE(TapNamed(nullptr, "Start Button"));
        ASSERT_NO_FATAL_FAILURE(TypeOnKeyboard(name));
        ASSERT_NO_FATAL_FAILURE(TapKey("Enter"));
        ASSERT_TRUE(RunUntil([&] { return SaveLoad::LoadProfile().creatorName == name; }));
        Frames(60);
    }

    // A level of floor and an exit door in `slot`, made by the player.
    static void SaveLevel(int slot, const std::string& name) {
        const std::optional<scenes::FixtureAreas> areas = scenes::ParseFixture(
            "area main\nkey S 0 125 0 0\nmap 10 10\n..@..........\n###############\nend\nmap 12 11\nS\nend\n"
            "place 21 11 110\n");
        ASSERT_TRUE(areas);
        LevelFile level = scenes::ToLevelFile(*areas, name);
        const PlayerProfile profile = SaveLoad::LoadProfile();
        level.creator = profile.creatorName;
        level.creatorGuid = profile.guid;
        ASSERT_TRUE(SaveLoad::SaveLevel(slot, level, true));
    }

    // Two maps of grass crossed by a path row from the start cell; the first map has two
    // level dots on it, the second one.
    static void SaveWorld(int slot, const std::string& name) {
        std::vector<std::unique_ptr<WorldData>> maps;
        const std::vector<std::vector<int>> dotsOfMap = {{4, 8}, {5}};
        int level = 0;
        for (const auto& dots : dotsOfMap) {
            auto map = std::make_unique<WorldData>();
            for (auto& column : map->ground)
                for (auto& cell : column) cell[0] = kGrass;
            map->startX = 1;
            map->startY = 5;
            for (int x = 1; x <= 9; ++x) {
                map->ground[static_cast<std::size_t>(x)][5][1] = kDirtPath;
                map->connections[static_cast<std::size_t>(x)][5] = (x > 1 ? 2 : 0) | (x < 9 ? 1 : 0);
            }
            for (const int x : dots) {
                auto dot = std::make_unique<WorldPlacement>(kLevelDot, 1);
                const std::optional<LevelFile> file = SaveLoad::LoadLevel(level);
                dot->levelNumber = level++;
                dot->texts = std::vector<std::optional<std::string>>{file->levelName, file->creator};
                map->placements[static_cast<std::size_t>(x)][5] = std::move(dot);
            }
            maps.push_back(std::move(map));
        }
        const PlayerProfile profile = SaveLoad::LoadProfile();
        WorldFile world(name, profile.creatorName, profile.guid, "THREE LEVELS OVER TWO MAPS", maps);
        ASSERT_TRUE(SaveLoad::SaveWorld(world, slot));
        PlayerProfile withWorld = SaveLoad::LoadProfile();
        withWorld.WorldList().Set(slot, name);
        ASSERT_TRUE(SaveLoad::SaveProfile(withWorld));
    }

    // World play from the start of the first map: the figure walks right to each level dot
    // in turn, the dot's level is played to its exit door and the map comes back with the
    // dot cleared, map after map; at the world's end the credits run, an online world asks
    // for a like (answered yes when `like`), and the title comes back.
    void PlayTheWorldToItsEnd(const std::vector<int>& dotsPerMap, const std::string& prefix, bool like) {
        int shot = 0;
        for (std::size_t map = 0; map < dotsPerMap.size(); ++map)
            for (int dot = 0; dot < dotsPerMap[map]; ++dot) {
                ASSERT_TRUE(RunUntil([&] {
                    return WPlay() && WPlay()->player && WPlay()->worldDataIndex == static_cast<int>(map) &&
                           !WPlay()->IntroShowing();
                }, 40)) << "map " << map << " is walked";
                ASSERT_TRUE(WalkRightUntil([] { return Shown(WPlay()->playLevelButtons); }, 20))
                    << "the figure reaches dot " << dot << " of map " << map;
                Frames(5);
                const std::string n = std::to_string(++shot);
                if (shot == 1) ASSERT_NO_FATAL_FAILURE(Shot(prefix + "-map"));
                ASSERT_NO_FATAL_FAILURE(TapNamed(nullptr, "Play Level"));
                ASSERT_NO_FATAL_FAILURE(PlayToTheExit(prefix + "-level-" + n, prefix + "-level-" + n + "-won"));
                ASSERT_NO_FATAL_FAILURE(TapNamed(WinPanel(), "Map"));
                ASSERT_TRUE(RunUntil([] { return WPlay() && WPlay()->player; }, 40)) << "back on the map";
                Frames(60);  // the dot is cleared half a second later
            }
        if (like) {
            ASSERT_TRUE(RunUntil([] { return FindShown(nullptr, "Yes") != nullptr; }, 90)) << "the ending asks for a like";
            ASSERT_NO_FATAL_FAILURE(Shot(prefix + "-ending"));
            ASSERT_NO_FATAL_FAILURE(TapNamed(nullptr, "Yes"));
        }
        ASSERT_TRUE(RunUntil([] { return TitleScreen::Current() != nullptr; }, 90)) << "the world's end";
    }

    static WorldMenu& Worlds() { return *Title().levelMenu->worldMenu; }
    static WorldPanel& Panel() { return *Menu().wp; }
    int WorldCardTitled(const std::string& title) {
        WorldPanel& p = Panel();
        for (int i = 0; i < WorldPanel::kCards; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (Shown(p.worldCards[k]) && p.worldTexts[k]->text() == title) return i;
        }
        return -1;
    }
    static WorldPlay* WPlay() {
        for (WorldPlay* p : kvx::GameObject::FindObjectsOfType<WorldPlay>())
            if (p->gameObject().activeInHierarchy()) return p;
        return nullptr;
    }

    // ---- steps of the road ------------------------------------------------------------
    void FirstPlayerMakesAWorld() {
        // ---- first player: three levels and a world of two maps -----------------------------
        ASSERT_NO_FATAL_FAILURE(StartWorldRun("first", "ROSA"));
        for (const auto& [slot, name] : {std::pair{0, "MEADOW"}, {1, "BRIDGE"}, {2, "SUMMIT"}})
            ASSERT_NO_FATAL_FAILURE(SaveLevel(slot, name));
        ASSERT_NO_FATAL_FAILURE(SaveWorld(0, "HIGHLANDS"));
    }

    // From the title after a run of the world: the library's world tab and the world's
    // upload with its levels first; the world's online id.
    void UploadTheWorld(int& worldId) {
        // ---- its upload, levels first ----------------------------------------------------------
        ASSERT_TRUE(RunUntil([] {
            return Shown(Title().levelMenuObject) || FindShown(nullptr, "Start Button") || FindShown(nullptr, "My Creations");
        }, 30)) << "the title is ready";
        if (!Shown(Title().levelMenuObject)) {
            if (FindShown(nullptr, "Start Button")) ASSERT_NO_FATAL_FAILURE(TapNamed(nullptr, "Start Button"));
            Frames(60);
            if (!Shown(Title().levelMenuObject)) {
                Shot("w00-local-title");
                ASSERT_NO_FATAL_FAILURE(TapNamed(nullptr, "My Creations"));
            }
            ASSERT_TRUE(RunUntil([] { return Shown(Title().levelMenuObject); }));
        }
        if (!Shown(&Worlds().gameObject())) ASSERT_NO_FATAL_FAILURE(TapNamed(Library(), "Worlds Tab"));
        Frames(3);
        ASSERT_EQ(Worlds().currentSquares.size(), 1u);
        ASSERT_NO_FATAL_FAILURE(Shot("w01-world-tab"));
        TapAt(Worlds().currentSquares[0]->GetComponent<kvx::RectTransform>()->worldRect().center());
        ASSERT_TRUE(Shown(Worlds().worldInfo));
        EXPECT_EQ(Worlds().worldTitle->text(), "HIGHLANDS");
        ASSERT_NO_FATAL_FAILURE(Shot("w02-world-info"));
        ASSERT_NO_FATAL_FAILURE(TapNamed(&Worlds().gameObject(), "Upload"));
        ASSERT_TRUE(Shown(Worlds().uploadLevelsBox)) << "three local dots: the levels go first";
        ASSERT_NO_FATAL_FAILURE(Shot("w03-levels-first"));
        ASSERT_NO_FATAL_FAILURE(TapNamed(&Worlds().gameObject(), "Upload Levels"));
        Frames(2);
        EXPECT_EQ(Worlds().currentLevelText->text(), "(1/3) MEADOW");
        ASSERT_NO_FATAL_FAILURE(Shot("w04-uploading-levels"));
        ASSERT_TRUE(RunUntil([] { return Shown(Worlds().uploadBox); })) << "every level went up";
        for (int slot = 0; slot < 3; ++slot) EXPECT_GT(SaveLoad::LoadLevel(slot)->onlineId, 0) << slot;
        ASSERT_NO_FATAL_FAILURE(Shot("w05-world-offer"));
        ASSERT_NO_FATAL_FAILURE(TapNamed(&Worlds().gameObject(), "Confirm"));
        ASSERT_TRUE(RunUntil([] { return SaveLoad::LoadWorld(0)->onlineId > 0; })) << "the world got its id";
        worldId = SaveLoad::LoadWorld(0)->onlineId;
        ASSERT_TRUE(store.Get(kvx::server::Kind::World, worldId).has_value());
        EXPECT_EQ(SaveLoad::LoadProfile().UploadedWorlds(), std::vector<int>{worldId});
        Frames(3);
        ASSERT_NO_FATAL_FAILURE(Shot("w06-world-uploaded"));
        ASSERT_NO_FATAL_FAILURE(TapNamed(&Worlds().gameObject(), "Close"));
        ASSERT_NO_FATAL_FAILURE(TapNamed(Library(), "Back"));
        ASSERT_TRUE(RunUntil([] { return Shown(Title().titleButtons); }));
    }
};

TEST_F(WorldRoadTest, AWorldPlayedToItsEndUploadedAndFoundOnline) {
    ASSERT_NO_FATAL_FAILURE(FirstPlayerMakesAWorld());

    // ---- the library's world tab: played to its end, which clears it and its levels ------
    ASSERT_NO_FATAL_FAILURE(TapNamed(nullptr, "My Creations"));
    ASSERT_TRUE(RunUntil([] { return Shown(Title().levelMenuObject); }));
    ASSERT_NO_FATAL_FAILURE(TapNamed(Library(), "Worlds Tab"));
    Frames(3);
    TapAt(Worlds().currentSquares[0]->GetComponent<kvx::RectTransform>()->worldRect().center());
    ASSERT_NO_FATAL_FAILURE(TapNamed(&Worlds().gameObject(), "Play"));
    ASSERT_NO_FATAL_FAILURE(PlayTheWorldToItsEnd({2, 1}, "w00-local", false));
    EXPECT_TRUE(SaveLoad::LoadWorld(0)->beaten);
    for (int slot = 0; slot < 3; ++slot) EXPECT_TRUE(SaveLoad::LoadLevel(slot)->beaten) << slot;

    int worldId = 0;
    ASSERT_NO_FATAL_FAILURE(UploadTheWorld(worldId));

    // ---- online: the newest worlds and a world search -----------------------------------
    ASSERT_NO_FATAL_FAILURE(OpenOnline());
    ASSERT_TRUE(RunUntil([&] { return !Shown(Menu().loadCanvas); })) << "the level list is in";
    ASSERT_NO_FATAL_FAILURE(TapNamed(Online(), "WORLDS Tab"));
    ASSERT_TRUE(RunUntil([&] { return WorldCardTitled("HIGHLANDS") >= 0; })) << "the newest worlds show it";
    ASSERT_TRUE(RunUntil([&] { return !Shown(Menu().loadCanvas); }));
    Frames(3);
    ASSERT_NO_FATAL_FAILURE(Shot("w07-online-worlds"));
    ASSERT_NO_FATAL_FAILURE(TapNamed(Online(), "SEARCH Tab"));
    Menu().search->sortDropdown->SetValue(1);  // world mode
    ASSERT_NO_FATAL_FAILURE(TapNamed(Online(), "Title Field"));
    ASSERT_NO_FATAL_FAILURE(TypeOnKeyboard("HIGH"));
    ASSERT_NO_FATAL_FAILURE(TapKey("Enter"));
    Frames(3);
    ASSERT_NO_FATAL_FAILURE(TapNamed(Online(), "Search"));
    ASSERT_TRUE(RunUntil([&] { return ResultTitled("HIGHLANDS"); })) << "the world search finds it";
    Frames(3);
    ASSERT_NO_FATAL_FAILURE(Shot("w08-world-search"));
    FinishRun();
}

// The second player's half, from a world the first player cleared and uploaded.
TEST_F(WorldRoadTest, ADownloadedWorldKeptPlayedToItsEndAndLiked) {
    ASSERT_NO_FATAL_FAILURE(FirstPlayerMakesAWorld());
    // Cleared as the first test plays it.
    for (int slot = 0; slot < 3; ++slot) ASSERT_TRUE(SaveLoad::SetLevelBool(slot, "beaten", true));
    ASSERT_TRUE(SaveLoad::SetWorldBool(0, "beaten", true));
    int worldId = 0;
    ASSERT_NO_FATAL_FAILURE(UploadTheWorld(worldId));
    FinishRun();

    // ---- second player: finds it, keeps it, plays it, likes it ------------------------------
    ASSERT_NO_FATAL_FAILURE(StartWorldRun("second", "MILO"));
    ASSERT_NO_FATAL_FAILURE(OpenOnline());
    ASSERT_TRUE(RunUntil([&] { return !Shown(Menu().loadCanvas); })) << "the level list is in";
    ASSERT_NO_FATAL_FAILURE(TapNamed(Online(), "WORLDS Tab"));
    ASSERT_TRUE(RunUntil([&] { return WorldCardTitled("HIGHLANDS") >= 0; }));
    ASSERT_TRUE(RunUntil([&] { return !Shown(Menu().loadCanvas); }));
    ASSERT_NO_FATAL_FAILURE(TapNamed(Online(), "World Card " + std::to_string(WorldCardTitled("HIGHLANDS"))));
    ASSERT_TRUE(RunUntil([&] { return Panel().InfoShown() && !Panel().downloadText->text().empty(); }))
        << "the download opened the world's information";
    Frames(3);
    ASSERT_NO_FATAL_FAILURE(Shot("w09-online-world-info"));
    EXPECT_EQ(Panel().titleText->text(), "HIGHLANDS");
    EXPECT_EQ(Panel().creatorText->text().substr(0, 7), "BY ROSA");
    EXPECT_EQ(Panel().idText->text(), "WORLD " + std::to_string(worldId));
    EXPECT_EQ(Panel().saveText->text(), "SAVE");
    ASSERT_NO_FATAL_FAILURE(TapNamed(Online(), "Save"));
    Frames(2);
    EXPECT_EQ(Panel().saveText->text(), "SAVED");
    const std::optional<WorldFile> kept = SaveLoad::LoadWorld(0);
    ASSERT_TRUE(kept.has_value()) << "kept in the second player's library";
    EXPECT_EQ(kept->worldName, "HIGHLANDS");
    EXPECT_TRUE(WorldMenu::GatherDots(*kept).empty()) << "every dot of the kept world is online";
    // Played into "World Edit" to its end, each online level downloaded at its dot, and
    // liked when the ending asks.
    ASSERT_NO_FATAL_FAILURE(TapNamed(Online(), "Play"));
    ASSERT_TRUE(RunUntil([] { return WPlay() && WPlay()->worldData && WPlay()->player; }, 30)) << "world play started";
    EXPECT_TRUE(WPlay()->onlyPlay);
    EXPECT_EQ(WPlay()->worldDatas.size(), 2u);
    EXPECT_TRUE(GameVar::worldOnline);
    ASSERT_NO_FATAL_FAILURE(PlayTheWorldToItsEnd({2, 1}, "w10-online", true));
    ASSERT_TRUE(RunUntil([&] { return (*store.Stats(kvx::server::Kind::World, worldId))[1] == 1; }))
        << "the like is counted on the server";
    EXPECT_EQ(SaveLoad::LoadProfile().LikedWorlds(), std::vector<int>{worldId});
    const auto stats = store.Stats(kvx::server::Kind::World, worldId);
    ASSERT_TRUE(stats);
    EXPECT_EQ((*stats)[0], 1) << "keeping and playing count one download";
    EXPECT_EQ((*stats)[2], 1) << "the world's end counts a clear";
    Frames(3);
    ASSERT_NO_FATAL_FAILURE(Shot("w11-back-at-the-title"));
    FinishRun();
}


} // namespace
} // namespace roadtest
