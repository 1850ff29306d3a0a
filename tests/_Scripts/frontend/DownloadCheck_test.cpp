// Downloaded files that decode but describe what the game cannot build are unusable:
// the reader of the download hands out nothing for them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Challenge Generation/Challenge.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/WorldData.h"
#include "_Scripts/data/WorldFile.h"
#include "_Scripts/frontend/DownloadCheck.h"
#include "_Scripts/frontend/OnlineManager.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "engine/io/Base64.h"

namespace {

// Builds a world with a single map that `change` has already edited, so a case differs from the
// plain, usable map by that one edit.
WorldFile OneMapWorld(const std::function<void(WorldData&)>& change) {
    std::vector<std::unique_ptr<WorldData>> maps;
    maps.push_back(std::make_unique<WorldData>());
    change(*maps[0]);
    return WorldFile("HILLS", "ROSA", "guid-1", "", maps);
}

TEST(DownloadCheck, WorldsWithItemsOrCellsTheGameCannotBuildAreUnusable) {
    GameVar::LoadItems();
    ASSERT_FALSE(GameVar::worldItems.empty());
    // Valid indexes end at size - 1, so a catalogue of 100 items gives 103 here. The assertion
    // above makes sure the catalogue was loaded, as the plain map could otherwise be judged
    // against an empty one.
    const int unknown = static_cast<int>(GameVar::worldItems.size()) + 3;
    const struct {
        const char* name;
        std::function<void(WorldData&)> change;
        bool usable;
    } cases[] = {
        {"a plain map", [](WorldData&) {}, true},
        {"ground item outside the catalogue", [&](WorldData& m) { m.ground[4][5][0] = unknown; }, false},
        {"negative topper other than empty", [](WorldData& m) { m.toppers[1][1][2] = -7; }, false},
        {"object outside the catalogue",
         [&](WorldData& m) { m.placements[2][2] = std::make_unique<WorldPlacement>(unknown, 1); }, false},
        {"start cell off the map", [](WorldData& m) { m.startX = WorldData::kSize; }, false},
    };
    for (const auto& c : cases) {
        const WorldFile world = OneMapWorld(c.change);
        EXPECT_EQ(DownloadCheck::UsableWorld(world), c.usable) << c.name;
        // Through the download reader, as the screens receive it.
        const std::vector<std::uint8_t> bytes = OnlineManager::StoredBytes(world);
        // The reply is built by hand as a number, a comma and the Base64 of the stored bytes. A
        // bad value therefore has to survive storing and decoding and still be turned down by the
        // reader, not just by the direct check.
        const auto reply = ServerProtocol::ReadDownload("12," + kvx::Base64::Encode(bytes));
        EXPECT_EQ(ServerProtocol::DownloadedWorld(reply).has_value(), c.usable) << c.name;
    }
    // emplace() makes the list of maps present but empty, which is a different state from a list
    // that is absent.
    WorldFile empty;
    empty.datas.emplace();
    EXPECT_FALSE(DownloadCheck::UsableWorld(empty)) << "a world without a single map";
}

TEST(DownloadCheck, ChallengeReplacementsMustPairUpWithKnownItems) {
    GameVar::LoadItems();
    const int unknown = static_cast<int>(GameVar::items.size()) + 1;
    auto placed = [](int type) {
        Placement p;
        p.type = type;
        return p;
    };
    // An empty list leaves its member unset, because emplace() is skipped and the loop never runs.
    // So with({2}, {}) has a `beforeReplace` of one entry and no `afterReplace` at all.
    auto with = [&](std::initializer_list<int> before, std::initializer_list<int> after) {
        Challenge c;
        if (before.size()) c.beforeReplace.emplace();
        for (int t : before) c.beforeReplace->push_back(placed(t));
        if (after.size()) c.afterReplace.emplace();
        for (int t : after) c.afterReplace->push_back(placed(t));
        return c;
    };
    EXPECT_TRUE(DownloadCheck::UsableChallenge(Challenge{})) << "no replacements at all";
    EXPECT_TRUE(DownloadCheck::UsableChallenge(with({2, 108}, {4, 2})));
    EXPECT_FALSE(DownloadCheck::UsableChallenge(with({2, 108}, {4}))) << "an object replaced by nothing";
    EXPECT_FALSE(DownloadCheck::UsableChallenge(with({2}, {}))) << "a list without its partner";
    // Both lists have one entry here, so only the unknown type can cause the refusal.
    EXPECT_FALSE(DownloadCheck::UsableChallenge(with({2}, {unknown}))) << "a replacement outside the catalogue";
}

} // namespace
