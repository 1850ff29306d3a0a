// The library's bug report against the local protocol server: what is sent, what the
// level file keeps after success and after failure, and the one-report rule.
#include "tests/_Scripts/frontend/title/TitleTestSupport.h"

#include "_Scripts/frontend/BugReport.h"
#include "_Scripts/frontend/OnlineManager.h"
#include "tests/_Scripts/frontend/FrontendTestSupport.h"

namespace titletest {
namespace {

using kvx::server::Fault;

// Sends bug reports from the level library to a local server and checks the request, the level
// file afterwards and the report box. The fixture saves one level in slot 2, starts the title and
// opens that level's information, from which each report is made. Sending is asynchronous, so a
// test waits for the loading canvas to go before it reads the file again. The file is what carries
// state between tries: either a mark that the level was reported, or the details of a report that
// failed.
class BugReportTest : public TitleFixture {
protected:
    // The name and the level are saved before the title starts, so the library finds them when it
    // opens. Opening the information of slot 2 makes it the level that a report is about.
    void SetUp() override {
        TitleFixture::SetUp();
        OnlineManager::urlBase = local.Base();
        SaveName("Rosa");
        LevelFile level = frontendtest::SmallLevel("BROKEN", "Rosa");
        ASSERT_TRUE(SaveLoad::SaveLevel(2, level, true));
        StartTitle();
        title->MyLevelButton();
        title->levelMenu->OpenLevelInfo(2);
        Frames();
        report = title->levelMenu->bugReportBox.get();
        ASSERT_NE(report, nullptr);
    }
    // The address is static, so it is put back for tests that run later in the same process and
    // know nothing of this server.
    void TearDown() override {
        OnlineManager::urlBase = ServerProtocol::DefaultBaseAddress();
        TitleFixture::TearDown();
    }
    // Keeps only the bug reports, so other requests made by the title do not disturb the counts.
    std::vector<kvx::server::LoggedRequest> Bugs() const {
        std::vector<kvx::server::LoggedRequest> bugs;
        for (const auto& r : local.server.Requests())
            if (r.target.starts_with("/KVX/Levels/send_bug.php")) bugs.push_back(r);
        return bugs;
    }
    // Opens the report from the info box, types a description and sends it.
    void SendReport(const std::string& description) {
        title->levelMenu->BugReport();
        ASSERT_TRUE(report->gameObject().activeSelf());
        report->InputButton();
        ASSERT_TRUE(report->keyboard);
        report->keyboard->currentString = description;
        report->keyboard->entered = true;
        Frames();
        report->Send();
    }
    // The canvas is also hidden before anything is sent, so this tells something only when called
    // after a report has started.
    bool Finished() {
        return frontendtest::PumpUntil([&] { return !title->levelMenu->loadCanvas->activeSelf(); }, engine.get());
    }

    frontendtest::LocalServer local;
    BugReport* report = nullptr;
};

TEST_F(BugReportTest, SentWithItsDetailsThenMarkedAndRefusedNextTime) {
    SendReport("THE DOOR DOES NOT OPEN");
    ASSERT_TRUE(Finished());
    const auto bugs = Bugs();
    ASSERT_EQ(bugs.size(), 1u);
    const std::string guid = SaveLoad::LoadLevel(2)->creatorGuid.value_or("");
    EXPECT_EQ(bugs[0].target, "/KVX/Levels/send_bug.php?guid=" + guid);
    // The body is a whole level in the form the game saves, with the report inside it, so the
    // normal level reader can open it.
    const auto sent = SaveLoad::DeserializeLevelBytes(
        std::span(reinterpret_cast<const std::uint8_t*>(bugs[0].body.data()), bugs[0].body.size()));
    ASSERT_TRUE(sent && sent->bugInfo);
    EXPECT_EQ(sent->bugInfo->description, "THE DOOR DOES NOT OPEN");
    EXPECT_EQ(sent->bugInfo->version.value_or(""), "Game Version: " + title->currentVersion);
    EXPECT_TRUE(report->successBox->activeSelf());

    // The file is marked and its details are gone; the profile's list is unchanged.
    const std::optional<LevelFile> after = SaveLoad::LoadLevel(2);
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->bugReported);
    EXPECT_FALSE(after->bugInfo);
    // Marking the level writes slot 2 again and must not add a second entry for it.
    EXPECT_EQ(SaveLoad::LoadProfile().LevelList().Count(), 1u);

    // A second report is refused at once and sends nothing.
    report->CloseMenu(true);
    title->levelMenu->BugReport();
    report->Send();
    Frames(5);
    EXPECT_FALSE(report->gameObject().activeSelf());
    EXPECT_EQ(Bugs().size(), 1u);
}

TEST_F(BugReportTest, AFailedReportKeepsItsDetailsForALaterTry) {
    // Only the first request fails; the second try reaches the server normally.
    local.server.AddFault(Fault::Status("/KVX/Levels/send_bug.php", 500, 1));
    SendReport("FALLS THROUGH THE FLOOR");
    ASSERT_TRUE(Finished());
    EXPECT_FALSE(report->gameObject().activeSelf());
    std::optional<LevelFile> kept = SaveLoad::LoadLevel(2);
    ASSERT_TRUE(kept && kept->bugInfo);
    EXPECT_FALSE(kept->bugReported);
    EXPECT_EQ(kept->bugInfo->description, "FALLS THROUGH THE FLOOR");

    SendReport("FALLS THROUGH THE FLOOR");
    ASSERT_TRUE(Finished());
    // The refused request is logged as well, so two tries make two entries.
    EXPECT_EQ(Bugs().size(), 2u);
    kept = SaveLoad::LoadLevel(2);
    EXPECT_TRUE(kept->bugReported);
    EXPECT_FALSE(kept->bugInfo);
}

TEST_F(BugReportTest, DetailsNameTheDeviceButNeverIdentifyIt) {
    kvx::Platform device(*folder);
    // Fixed values are reported to the platform, so the texts below do not depend on the machine
    // running the test.
    device.ReportScreen(1280, 720, false);
    device.SetRefreshRates(60, {60});
    device.SetGraphicsMemoryMB(512);
    const BugInfo info = BugReport::MakeBugInfo("X", "1.6.1", device);
    EXPECT_EQ(info.deviceLang.value_or(""), "Device Language: English");
    EXPECT_EQ(info.usedLang.value_or(""), "Used Language: English");
    EXPECT_EQ(info.platform.value_or(""), "Platform: Linux");
    EXPECT_EQ(info.version.value_or(""), "Game Version: 1.6.1");
    EXPECT_EQ(info.screenSize.value_or(""), "Screen Size: 1280 x 720");
    EXPECT_EQ(info.screenRefresh.value_or(""), "Refresh Rate: 60 Hz");
    EXPECT_EQ(info.graphicsMemory.value_or(""), "Graphics Memory: 512 MB");
    EXPECT_TRUE(info.systemMemory.value_or("").starts_with("System Memory: "));
    const std::string id = device.DeviceUniqueIdentifier();
    // A field without a value is searched as empty text and passes. The id itself can't be empty,
    // because an empty string is found at position 0 and every check would fail.
    for (const auto* field : {&info.description, &info.deviceLang, &info.usedLang, &info.platform, &info.version,
                              &info.deviceModel, &info.operatingSystem, &info.systemMemory, &info.graphicsMemory,
                              &info.screenSize, &info.screenRefresh})
        EXPECT_EQ(field->value_or("").find(id), std::string::npos);
}

}  // namespace
}  // namespace titletest
