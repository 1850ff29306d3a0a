// The online menu's lost-upload recovery against the local protocol server: which slots
// are sent, that only the uploaded copy is marked lost, the waiting text, the counts and
// the tab it ends on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "_Scripts/data/KVXText.h"
#include "tests/_Scripts/frontend/WorldFixtures.h"
#include "tests/_Scripts/frontend/online/OnlineTestSupport.h"

namespace onlinetest {
namespace {

using kvx::server::Fault;

class LostRecoveryTest : public OnlineFixture {
protected:
    // The recovery uploads go to OnlineManager's own static address, which OpenOnline does not
    // set, so it is pointed at the local server here.
    void SetUp() override {
        OnlineFixture::SetUp();
        OnlineManager::urlBase = local.Base();
    }
    // The address is static and outlives the fixture, so it is restored before a later test can
    // use it.
    void TearDown() override {
        OnlineManager::urlBase = ServerProtocol::DefaultBaseAddress();
        OnlineFixture::TearDown();
    }
    // Saves a level straight into a library slot with the given online id, which is what the
    // recovery goes by when it picks the slots to send.
    void Level(int slot, int onlineId) {
        LevelFile file = frontendtest::SmallLevel("LEVEL " + std::to_string(slot), "ROSA");
        file.onlineId = onlineId;
        ASSERT_TRUE(SaveLoad::SaveLevel(slot, file, true));
    }
    void World(int slot, int onlineId) {
        WorldFile world = frontendtest::MakeWorld("WORLD " + std::to_string(slot), "guid-1", 1, {});
        world.onlineId = onlineId;
        frontendtest::SaveWorldSlot(slot, world);
    }
    // The first character of the path is dropped because joining an absolute path to root would
    // discard root. A file that cannot be opened reads as an empty string.
    std::string FileBytes(const std::string& path) const {
        std::ifstream in(root / path.substr(1), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Matches by prefix, so a query after the script name does not matter, and returns the logged
    // requests with their bodies.
    std::vector<kvx::server::LoggedRequest> Uploads(const std::string& path) const {
        std::vector<kvx::server::LoggedRequest> out;
        for (const auto& r : local.server.Requests())
            if (r.target.starts_with(path)) out.push_back(r);
        return out;
    }
    bool Finished() {
        return Pump([&] { return !menu->recovering; });
    }
};

TEST_F(LostRecoveryTest, SendsEverySlotThatWasOnlineMarkedLostOnlyOnTheServer) {
    // The id range table: 1 to 249999 were online.
    const std::pair<int, int> levels[] = {{0, 0}, {1, 1}, {2, 249999}, {3, 250000}, {4, -1}};
    for (auto [slot, id] : levels) Level(slot, id);
    // Worlds follow the same rule: id 17 was online and is sent, id 0 was not.
    World(0, 17);
    World(1, 0);
    // Slot 2 holds id 249999, one of the two levels that are sent, so comparing its bytes
    // afterwards tests a file the run really used.
    const std::string onDisk = FileBytes(SaveLoad::LevelPath(2));
    OpenOnline();

    menu->StartLostCheck();
    // The tabs are hidden while the run is on, and the waiting text is shown.
    EXPECT_FALSE(menu->tabButtons[0]->activeSelf());
    EXPECT_TRUE(menu->missingText->gameObject().activeSelf());
    Frames(2);
    EXPECT_TRUE(Saved("online-recovery.png"));
    ASSERT_TRUE(Finished());

    const auto sent = Uploads("/KVX/Levels/upload_s3.php");
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& r : sent) {
        // The request body is the level file itself, so it can be read back just like a file from
        // disk.
        const auto level = SaveLoad::DeserializeLevelBytes(
            std::span(reinterpret_cast<const std::uint8_t*>(r.body.data()), r.body.size()));
        ASSERT_TRUE(level);
        EXPECT_TRUE(level->lost);
        // Either id is accepted, so the check does not depend on the order of the uploads.
        EXPECT_TRUE(level->onlineId == 1 || level->onlineId == 249999) << level->onlineId;
        EXPECT_EQ(level->creator.value_or(""), "ROSA");
    }
    EXPECT_EQ(Uploads("/KVX/Worlds/upload_s3.php").size(), 1u);
    // The file on disk is never rewritten to send it.
    EXPECT_EQ(FileBytes(SaveLoad::LevelPath(2)), onDisk);
    EXPECT_FALSE(SaveLoad::LoadLevel(2)->lost);

    // Read from disk and not from the menu, so the counts must have been saved.
    const PlayerProfile profile = SaveLoad::LoadProfile();
    EXPECT_EQ(profile.checkedForLost, 1);
    EXPECT_EQ(profile.recoveredLevels, 2);
    EXPECT_EQ(profile.recoveredWorlds, 1);
    // It ends on the levels tab with the tabs back.
    EXPECT_EQ(menu->currentTab, 1);
    EXPECT_TRUE(menu->tabButtons[0]->activeSelf());
    EXPECT_FALSE(menu->missingText->gameObject().activeSelf());
}

TEST_F(LostRecoveryTest, DotsAdvancePerUploadAndAFailedWorldIsNotCounted) {
    for (int slot = 0; slot < 4; ++slot) Level(slot, 10 + slot);
    World(0, 30);
    World(1, 31);
    local.server.AddFault(Fault::Status("/KVX/Worlds/upload_s3.php", 500, 1));
    OpenOnline();
    menu->StartLostCheck();
    std::vector<std::string> texts;
    ASSERT_TRUE(Pump([&] {
        const std::string t = menu->missingText->text();
        // Looks at the text on each pump but keeps only the changes, which leaves one entry for
        // each step.
        if (texts.empty() || texts.back() != t) texts.push_back(t);
        return !menu->recovering;
    }));
    const std::string levels = "CHECKING FOR MISSING LEVELS...\n\nPLEASE WAIT\n";
    const std::string worlds = "CHECKING FOR MISSING WORLDS...\n\nPLEASE WAIT\n";
    // The dots follow the number of uploads modulo four: 0, 1, 2, 3, then 0 again after the fourth
    // level. The heading changes with the first world, so worlds start at one dot, and the failed
    // world moves the dots on as well.
    const std::vector<std::string> expected{levels, levels + ".", levels + "..", levels + "...", levels,
                                            worlds + ".", worlds + ".."};
    EXPECT_EQ(texts, expected);
    const PlayerProfile profile = SaveLoad::LoadProfile();
    EXPECT_EQ(profile.recoveredLevels, 4);
    EXPECT_EQ(profile.recoveredWorlds, 1);
    // Two worlds make two requests, so the one that failed is not sent again.
    EXPECT_EQ(Uploads("/KVX/Worlds/upload_s3.php").size(), 2u);
}

TEST_F(LostRecoveryTest, NothingToSendFinishesAtOnceAndLeavingAbandonsTheRun) {
    OpenOnline();
    menu->StartLostCheck();
    // With no slot to send, the run ends inside StartLostCheck, so no frame is pumped before this
    // check.
    EXPECT_FALSE(menu->recovering);
    EXPECT_EQ(SaveLoad::LoadProfile().checkedForLost, 1);
    EXPECT_EQ(menu->currentTab, 1);

    // A run left halfway counts nothing.
    Level(0, 5);
    Level(1, 6);
    menu->profile = SaveLoad::LoadProfile();
    local.server.AddFault(Fault::Delay("/KVX/Levels/upload_s3.php", 500));
    menu->StartLostCheck();
    // The delayed reply keeps the run open here. Without that there would be nothing to abandon.
    ASSERT_TRUE(menu->recovering);
    title->StartButton(false);
    Frames(60);
    EXPECT_EQ(SaveLoad::LoadProfile().checkedForLost, 1);
    // checkedForLost is already 1 from the first run, so this count is the one that tells whether
    // the abandoned run was recorded.
    EXPECT_EQ(SaveLoad::LoadProfile().recoveredLevels, 0);
}

}  // namespace
}  // namespace onlinetest
