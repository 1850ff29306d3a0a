// The profile record: every member in stored order with its default, and the
// collections that the getters create and that reading fills in place.
#include "_Scripts/data/PlayerProfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "_Scripts/data/GameVar.h"

namespace {

// A file that cannot be opened gives an empty string, which is why the caller asserts that the
// text is not empty before comparing. Binary mode keeps the line ends as stored.
std::string Fixture(const char* name) {
    std::ifstream in(std::filesystem::path(KVX_TEST_DATA_DIR) / "files" / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A failed read is reported here and a default profile returned, so the caller never dereferences
// an empty optional.
PlayerProfile Read(const std::string& json) {
    std::optional<PlayerProfile> p;
    std::string error;
    EXPECT_TRUE(Json::Read(json, p, error)) << error;
    return p ? std::move(*p) : PlayerProfile();
}

TEST(PlayerProfile, ADefaultProfileWritesEveryMemberInStoredOrder) {
    const std::string expected = Fixture("default_profile.json");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Json::Write(PlayerProfile()), expected);
    EXPECT_EQ(Json::Write(Read(expected)), expected);
}

TEST(PlayerProfile, ReadingFillsTheCollectionsInPlace) {
    // The input mixes the special cases: a null table, list keys out of numeric order, a member
    // name in other letter case and an unknown member, which is ignored.
    const PlayerProfile p = Read(
        R"({"creatorName":"ann","Keybind1":{"PlayJump":13,"EditUndo":8},"Keybind2":null,"LevelList":{"4":"Four","0":"Zero"},)"
        R"("unlockedHats":[2,1],"likedlevels":[9],"Unknown":[1,2]})");
    EXPECT_EQ(p.creatorName, "ann");
    // The bindings the file names replace the defaults; the others stay.
    const auto& keys = p.Keybind1();
    EXPECT_EQ(keys.Count(), GameVar::DefaultKey1().Count());
    EXPECT_EQ(*keys.Find(Keybind::PlayJump), 13);
    EXPECT_EQ(*keys.Find(Keybind::EditUndo), 8);
    EXPECT_EQ(*keys.Find(Keybind::PlayLeft), *GameVar::DefaultKey1().Find(Keybind::PlayLeft));
    EXPECT_EQ(keys.begin()->first, Keybind::PlayLeft);  // the default order is kept
    EXPECT_EQ(p.Keybind2().Count(), GameVar::DefaultKey2().Count());
    EXPECT_EQ(p.LevelList().Count(), 2u);
    EXPECT_EQ(*p.LevelList().Find(4), "Four");
    // Entries keep the order of the text, so 4 comes before 0.
    EXPECT_EQ(p.LevelList().begin()->first, 4);
    EXPECT_EQ(*p.unlockedHats, (Json::Array<int>{2, 1}));
    EXPECT_EQ(p.LikedLevels(), std::vector<int>{9});  // a name in other letter case matches
    EXPECT_TRUE(p.SpecialHats().empty());
    EXPECT_TRUE(p.ControlMaps().Empty());
    EXPECT_EQ(p.musicVolume, 10);
    EXPECT_EQ(p.nextAutoSect, 70);
    EXPECT_FLOAT_EQ(p.autoSaveInterval, 120.0f);
}

TEST(PlayerProfile, KeyTablesAreCopiesOfTheDefaults) {
    PlayerProfile p;
    // If the getter handed out the shared default table, this change would reach every later
    // profile.
    p.Keybind1().Set(Keybind::PlayLeft, 1);
    EXPECT_NE(*GameVar::DefaultKey1().Find(Keybind::PlayLeft), 1);
    EXPECT_EQ(*PlayerProfile().Keybind1().Find(Keybind::PlayLeft), *GameVar::DefaultKey1().Find(Keybind::PlayLeft));
    p.SetKeybind2({{Keybind::PlayJump, 7}});
    // The setter replaces the whole table; the defaults are not merged in.
    EXPECT_EQ(p.Keybind2().Count(), 1u);
}

TEST(PlayerProfile, ANewPlayerGetsAFreshGuid) {
    const PlayerProfile a("bob"), b("bob");
    EXPECT_EQ(a.creatorName, "bob");
    ASSERT_TRUE(a.guid);
    ASSERT_EQ(a.guid->size(), 36u);
    for (std::size_t i = 0; i < 36; ++i) {
        const char c = (*a.guid)[i];
        // The hyphens split the 36 characters into groups of 8, 4, 4, 4 and 12.
        if (i == 8 || i == 13 || i == 18 || i == 23) EXPECT_EQ(c, '-') << *a.guid;
        else EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << *a.guid;
    }
    EXPECT_NE(a.guid, b.guid);
    EXPECT_TRUE(a.LikedLevels().empty());
    // A default profile has no guid, and its JSON can therefore match a fixed file.
    EXPECT_FALSE(PlayerProfile().guid);
}

} // namespace
