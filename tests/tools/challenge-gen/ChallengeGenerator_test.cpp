// The challenge authoring tool: the replacement lists from the catalogue, a challenge
// written with its hats and read back as the server would hand it out, the missing-hat
// refusal, the hat listing, and the program's exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Challenge Generation/ChallengeGenerator.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/core/Log.h"
#include "engine/io/Storage.h"
#include "engine/render/Texture.h"

namespace {

// These tests depend on two pieces of global state, the folder SaveLoad works in and the log, so
// both are set up afresh for each test. Each test also gets its own temporary directory, so a hat
// written in one test cannot satisfy another.
class ChallengeGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvx::Log::SetEcho(false);
        kvx::Log::Clear();
        // mkdtemp replaces the six X characters in place. It therefore needs a writable buffer,
        // and root may be taken from pattern only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "kvx-gen-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        folder = std::make_unique<kvx::Storage>(root);
        SaveLoad::SetFolder(folder.get());
    }
    void TearDown() override {
        // SaveLoad was given a raw pointer to the Storage that folder owns. It is cleared before
        // folder.reset() so that it is not left pointing at a destroyed object.
        SaveLoad::SetFolder(nullptr);
        folder.reset();
        // With an error_code, remove_all reports a file error there instead of throwing, so a
        // failed clean-up does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        kvx::Log::SetEcho(true);
    }
    static std::shared_ptr<kvx::Texture> Picture(int w, int h) {
        auto t = kvx::Texture::Create(w, h);
        // Red is x * 8, which fits a byte up to a width of 32: the last column gives 31 * 8 = 248.
        // In a wider picture column 32 would give 256, stored as 0.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) t->SetPixel32(x, y, {static_cast<std::uint8_t>(x * 8), 40, 200, 255});
        t->Apply();
        return t;
    }
    // Builds a new generator per call, so no field of one hat leaks into the next. The result is
    // GenerateHat's own, and callers assert it because later steps need the file.
    bool WriteHat(int number, const std::string& name) {
        ChallengeGenerator gen;
        gen.hat.hatNumber = number;
        gen.hat.hatName = name;
        gen.hatSprite = Picture(32, 32);
        return gen.GenerateHat();
    }
    // Matches a part of a line, not a whole one. SetUp clears the log, so a hit comes from the
    // current test.
    bool LogHas(const std::string& text) {
        const auto& lines = kvx::Log::Lines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
    }
    std::filesystem::path root;
    std::unique_ptr<kvx::Storage> folder;
};

// The hats are asked for as 4, 1, so a result sorted by number would put Moon first and fail.
TEST_F(ChallengeGeneratorTest, AChallengeCarriesItsHatsInOrderAndReadsBackAsServed) {
    ASSERT_TRUE(WriteHat(4, "Comet"));
    ASSERT_TRUE(WriteHat(1, "Moon"));
    EXPECT_TRUE(std::filesystem::exists(root / "Generation/Hats/hat_0004.hat"));
    ChallengeGenerator gen;
    gen.challenge.challengeNumber = 12;
    gen.challenge.challengeTitle = "Low Gravity";
    gen.challenge.challengeTypes = {ChallengeType::Gravity, ChallengeType::OneHP};
    gen.challenge.gravityMult = 0.4f;
    gen.hats = {4, 1};
    gen.iconSprite = Picture(8, 8);
    ASSERT_TRUE(gen.GenerateChallenge());

    const auto bytes = folder->ReadBytes("/Generation/Challenges/challenge_0012.chl");
    ASSERT_TRUE(bytes);
    const std::optional<Challenge> c = SaveLoad::DeserializeChallengeBytes(*bytes);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->challengeTitle, "Low Gravity");
    EXPECT_EQ(c->gravityMult, 0.4f);
    ASSERT_TRUE(c->hats);
    ASSERT_EQ(c->hats->size(), 2u);
    EXPECT_EQ((*c->hats)[0].hatName, "Comet");
    EXPECT_EQ((*c->hats)[1].hatName, "Moon");
    EXPECT_NE(SaveLoad::CreateSprite(*(*c->hats)[0].hatBytes), nullptr) << "the picture fits the hat template";
    ASSERT_TRUE(c->iconBytes);
    // The icon is stored as raw pixels of four bytes, 8 * 8 * 4 = 256, and not as an encoded
    // image.
    EXPECT_EQ(c->iconBytes->size(), 8u * 8u * 4u);
}

TEST_F(ChallengeGeneratorTest, AMissingHatWritesNoChallengeAndNamesTheHat) {
    ASSERT_TRUE(WriteHat(1, "Moon"));
    ChallengeGenerator gen;
    gen.challenge.challengeNumber = 3;
    gen.challenge.iconBytes = Json::Bytes{9, 9};
    gen.hats = {1, 7};
    // Hat 1 exists and hat 7 does not, so one missing hat is enough to refuse the whole challenge,
    // even after a good one.
    EXPECT_FALSE(gen.GenerateChallenge());
    EXPECT_TRUE(LogHas("Hat 7 does not exist"));
    EXPECT_FALSE(folder->FileExists(ChallengeGenerator::ChallengePath(3)));
    // Without an icon picture the record's own icon bytes stay.
    gen.hats = {1};
    // The same generator is used again after its refusal, so a failed run must not leave state
    // behind that blocks the next.
    ASSERT_TRUE(gen.GenerateChallenge());
    EXPECT_EQ(gen.challenge.iconBytes, (Json::Bytes{9, 9}));
}

TEST_F(ChallengeGeneratorTest, AHatPictureMustHaveTheTemplateSize) {
    ChallengeGenerator gen;
    gen.hat.hatNumber = 2;
    gen.hatSprite = Picture(16, 32);
    EXPECT_FALSE(gen.GenerateHat());
    EXPECT_FALSE(folder->FileExists(ChallengeGenerator::HatPath(2)));
    gen.hatSprite = nullptr;
    EXPECT_FALSE(gen.GenerateHat());
}

TEST_F(ChallengeGeneratorTest, ReplacementListsTakeGroundSlopesDecorationsAndPlainBlocks) {
    ChallengeGenerator gen;
    gen.CustomGenCode();
    ASSERT_TRUE(gen.challenge.beforeReplace && gen.challenge.afterReplace);
    const auto& before = *gen.challenge.beforeReplace;
    const auto& after = *gen.challenge.afterReplace;
    // The two lists are read in parallel: after[i] is the replacement for before[i], so their
    // sizes must agree before the loop indexes both.
    ASSERT_EQ(before.size(), after.size());
    ASSERT_FALSE(before.empty());
    for (std::size_t i = 0; i < before.size(); ++i) {
        const Item& item = GameVar::items[before[i].type];
        EXPECT_EQ(before[i].rotation, -1);
        EXPECT_EQ(before[i].color, -1);
        EXPECT_NE(item.number, 3) << "item 3 is never replaced";
        // The replacement depends on the kind of item: blocks, taken only when playObject is
        // empty, become 259, while ground, slopes and decorations become 304.
        if (item.itemType == ItemType::Block) {
            EXPECT_TRUE(item.playObject.empty()) << item.number;
            EXPECT_EQ(after[i].type, 259);
        } else {
            EXPECT_TRUE(item.itemType == ItemType::Ground || item.itemType == ItemType::Slope ||
                        item.itemType == ItemType::Decoration)
                << item.number;
            EXPECT_EQ(after[i].type, 304);
        }
    }
}

TEST_F(ChallengeGeneratorTest, TheListingNamesEachHatOrWhyNot) {
    ASSERT_TRUE(WriteHat(0, "Star"));
    ASSERT_TRUE(folder->WriteText("/Generation/Hats/hat_0002.hat", "neither container nor legacy"));
    const std::vector<std::string> lines = ChallengeGenerator().ReadHats();
    // The listing has a fixed length, one line per number from 0, although only two files exist
    // here. The line index is therefore the hat number.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "Hat 0: Star");
    EXPECT_EQ(lines[1], "Hat 1 does not exist");
    EXPECT_EQ(lines[2], "Failed to open Hat 2");
}

#ifdef KVX_CHALLENGE_GEN
TEST_F(ChallengeGeneratorTest, TheProgramExitsNonZeroOnEveryFailure) {
    const std::string data = (root / "tool").string();
    std::ofstream(root / "hat.json") << R"({"hatName":"Sun","hatNumber":5})";
    std::ofstream(root / "challenge.json") << R"({"challengeNumber":9,"challengeTitle":"Dark"})";
    std::ofstream(root / "broken.json") << "{";
    auto picture = Picture(32, 32);
    const std::vector<std::uint8_t> png = picture->EncodeToPNG();
    std::ofstream(root / "hat.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    auto run = [&](const std::string& args) {
        // Paths are put in single quotes for the shell. Leak detection is off because a leak
        // report in a sanitizer build would change the exit code under test.
        const std::string command =
            "ASAN_OPTIONS=detect_leaks=0 '" + std::string(KVX_CHALLENGE_GEN) + "' --data '" + data + "' " + args + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // The value -1 equals none of the expected codes, so an abnormal end of the shell fails
        // the case.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string dir = root.string() + "/";
    // The order matters, because the cases share one data folder: the first writes hat 5, which
    // the second needs. Code 1 marks work that failed, and code 2 arguments that could not be
    // understood.
    const struct { std::string args; int code; } kCases[] = {
        {"hat '" + dir + "hat.json' '" + dir + "hat.png'", 0},
        {"challenge '" + dir + "challenge.json' --hats 5", 0},
        {"challenge '" + dir + "challenge.json' --hats 5,6", 1},  // hat 6 has no file
        {"challenge '" + dir + "broken.json'", 1},
        {"hat '" + dir + "hat.json' '" + dir + "missing.png'", 1},
        {"list-hats", 0},
        {"challenge '" + dir + "challenge.json' --hats five", 2},
        {"", 2},
    };
    for (const auto& c : kCases) EXPECT_EQ(run(c.args), c.code) << c.args;
    EXPECT_TRUE(std::filesystem::exists(root / "tool/Generation/Hats/hat_0005.hat"));
    EXPECT_TRUE(std::filesystem::exists(root / "tool/Generation/Challenges/challenge_0009.chl"));
}
#endif

}  // namespace
