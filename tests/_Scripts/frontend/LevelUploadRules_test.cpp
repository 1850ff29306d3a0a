/*
 * Checks the rules for offering a level upload, then runs a whole upload against a protocol server
 * in memory. The decision table needs neither disk nor network: it sets flags on a LevelFile and
 * asks Decide. The flow test stores a level in slot 0, lets Prepare set the flag and hand out file
 * and bytes, sends them through OnlineManager, and passes the answer to Finish, which records the
 * id or takes the flag back. These steps share their state through the stored files, so the test
 * reloads level and profile after Finish.
 */
#include "_Scripts/frontend/LevelUploadRules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/OnlineManager.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "tests/_Scripts/data/FilesTestSupport.h"
#include "tests/_Scripts/frontend/FrontendTestSupport.h"

using kvx::server::Fault;

namespace {

TEST(LevelUploadRules, DecisionTable) {
    struct Case {
        const char* what;
        bool saved, uploaded, uploaded2, beaten;
        int onlineId;
        bool offer;
        const char* mode;
        int refusal;
    };
    // The rows also fix which rule wins when several apply. A downloaded level gives 0 though it
    // is flagged uploaded, a second upload gives 1 though the level is not cleared, and a missing
    // clear gives 2 though it was uploaded once. After one upload the id decides: -1 and 0 are
    // offered again as "uploaded2", while 12 is refused with 3.
    const Case cases[] = {
        {"downloaded, even when cleared", true, false, false, true, -1, false, "", 0},
        {"downloaded and flagged uploaded", true, true, false, true, 7, false, "", 0},
        {"uploaded twice", false, true, true, true, 7, false, "", 1},
        {"uploaded twice, never cleared", false, true, true, false, -1, false, "", 1},
        {"uploaded once, answer never came", false, true, false, true, -1, true, "uploaded2", -1},
        {"uploaded once, id 0", false, true, false, true, 0, true, "uploaded2", -1},
        {"uploaded once with its id", false, true, false, true, 12, false, "", 3},
        {"cleared, never uploaded", false, false, false, true, -1, true, "uploaded", -1},
        {"not cleared", false, false, false, false, -1, false, "", 2},
        {"uploaded but not cleared", false, true, false, false, -1, false, "", 2},
    };
    for (const Case& c : cases) {
        LevelFile f;
        f.saved = c.saved;
        f.uploaded = c.uploaded;
        f.uploaded2 = c.uploaded2;
        f.beaten = c.beaten;
        f.onlineId = c.onlineId;
        const LevelUploadDecision d = LevelUploadRules::Decide(f);
        EXPECT_EQ(d.offer, c.offer) << c.what;
        EXPECT_EQ(d.mode, c.mode) << c.what;
        EXPECT_EQ(d.refusal, c.refusal) << c.what;
    }
}

// Serves as both of the first two arguments of TryUploadLevel. The request type is dropped, since
// this fixture sends nothing but level uploads.
class Library : public kvx::Component, public IOnlineCaller {
    KVX_COMPONENT(Library)
public:
    std::shared_ptr<std::vector<std::string>> results = std::make_shared<std::vector<std::string>>();
    void OnlineRequestFinished(const std::string&, const std::string& result) override { results->push_back(result); }
};

class LevelUploadFlowTest : public filestest::DataFolderTest {
protected:
    void SetUp() override {
        // Has to come first: the platform below is built on the base fixture's `folder`.
        DataFolderTest::SetUp();
        GameVar::versionNum = "01060100";
        OnlineManager::urlBase = local.Base();
        platform = std::make_unique<kvx::Platform>(*folder);
        OnlineManager::SetPlatform(platform.get());
        library = kvx::GameObject::Create("library")->AddComponent<Library>();
    }
    void TearDown() override {
        // OnlineManager holds a plain pointer to a platform this fixture owns, so it is cleared
        // before the platform goes away.
        OnlineManager::SetPlatform(nullptr);
        DataFolderTest::TearDown();
    }
    // Confirms the offer with the toggle off and waits for the answer; the result.
    std::string Upload(const std::string& mode) {
        auto prepared = LevelUploadRules::Prepare(0, mode, false);
        EXPECT_TRUE(prepared);
        // EXPECT_TRUE does not end the function, so this return keeps a failed Prepare from being
        // dereferenced.
        if (!prepared) return "";
        // Kept in a member so that the file stays alive over the frames that pass until the answer
        // comes.
        sent = std::move(prepared->file);
        library->results->clear();
        OnlineManager::TryUploadLevel(*library, *library, *sent, prepared->bytes);
        EXPECT_TRUE(frontendtest::PumpUntil([&] { return !library->results->empty(); }, &engine));
        return library->results->empty() ? "" : library->results->front();
    }

    // Declared first, so it is destroyed after the engine and the platform.
    frontendtest::LocalServer local;
    kvx::Engine engine;
    std::unique_ptr<kvx::Platform> platform;
    Library* library = nullptr;
    std::optional<LevelFile> sent;
};

TEST_F(LevelUploadFlowTest, AFailedUploadTakesTheFlagBackAndASuccessRecordsTheId) {
    LevelFile level = frontendtest::SmallLevel("Cleared", "ann");
    level.beaten = true;
    ASSERT_TRUE(SaveLoad::SaveLevel(0, level, true));
    PlayerProfile profile("ann");
    ASSERT_TRUE(SaveLoad::SaveProfile(profile));

    // The server refuses: the flag set before sending is cleared, the offer stands.
    local.server.AddFault(Fault::Body("/KVX/Levels/upload_s3.php", "0", 1));
    // The fault answers a single request with "0", which OnlineManager reports as "failed". The
    // next Upload gets the server's own answer.
    const std::string failed = Upload("uploaded");
    EXPECT_EQ(failed, "failed");
    EXPECT_EQ(LevelUploadRules::Finish(0, "uploaded", failed, false, profile), std::nullopt);
    EXPECT_FALSE(SaveLoad::LoadLevel(0)->uploaded);
    EXPECT_TRUE(SaveLoad::LoadProfile().UploadedLevels().empty());
    // Shows the rollback through the rules: with no id recorded, a flag left set would make this
    // "uploaded2".
    EXPECT_EQ(LevelUploadRules::Decide(*SaveLoad::LoadLevel(0)).mode, "uploaded");

    // Accepted: the id goes into the file and the profile, and the level is online.
    const std::string id = Upload("uploaded");
    // The store starts empty and the refused request used up no id, so the first accepted level
    // gets 1.
    EXPECT_EQ(id, "1");
    EXPECT_EQ(LevelUploadRules::Finish(0, "uploaded", id, false, profile), 1);
    const auto stored = SaveLoad::LoadLevel(0);
    EXPECT_TRUE(stored->uploaded);
    EXPECT_FALSE(stored->allowOtherMaps);
    EXPECT_EQ(stored->onlineId, 1);
    const PlayerProfile saved = SaveLoad::LoadProfile();
    EXPECT_EQ(saved.UploadedLevels(), std::vector<int>{1});
    EXPECT_FALSE(saved.allowOtherMapsDefault);
    // Cleared, uploaded once and with an id above 0: the same case as id 12 in the decision table.
    EXPECT_EQ(LevelUploadRules::Decide(*stored).refusal, LevelUploadDecision::AlreadyOnline);

    // The copy on the server carries the flag and the toggle set before sending.
    auto download = ServerProtocol::Get(local.Base(), ServerProtocol::Level(1));
    ASSERT_TRUE(frontendtest::PumpUntil([&] { return download->IsDone(); }));
    const auto online = ServerProtocol::DownloadedLevel(ServerProtocol::ReadDownload(download->Text()));
    ASSERT_TRUE(online);
    EXPECT_TRUE(online->uploaded);
    EXPECT_FALSE(online->allowOtherMaps);
    // The bytes were made before the server gave out an id, so only the local file knows it.
    EXPECT_EQ(online->onlineId, -1);

    // Answers that are not an id above 0 all roll back.
    for (const char* answer : {"0", "-3", "abc", "", "failed"}) {
        // The flag is set anew in each round because the Finish before it cleared it; otherwise
        // the check below would pass without a rollback.
        ASSERT_TRUE(SaveLoad::SetLevelBool(0, "uploaded2", true));
        EXPECT_EQ(LevelUploadRules::Finish(0, "uploaded2", answer, true, profile), std::nullopt) << answer;
        EXPECT_FALSE(SaveLoad::LoadLevel(0)->uploaded2) << answer;
    }
    EXPECT_FALSE(LevelUploadRules::Prepare(5, "uploaded", true)); // an empty slot
}

} // namespace
