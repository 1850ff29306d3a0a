#include "engine/render/SpriteSet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace kvx {
namespace {

namespace fs = std::filesystem;

struct OrderCase {
    const char* a;
    const char* b;
};

TEST(SpriteSetOrder, NaturalNameOrder) {
    // Each pair is in order: a before b, never b before a.
    const OrderCase cases[] = {
        {"run2.png", "run10.png"},       // digits by value
        {"run9", "run10"},
        {"Walk_1", "walk_2"},            // letters ignore case
        {"walk_2", "Walk_3"},
        {"a", "a1"},                     // a prefix first
        {"a01", "a1"},                   // equal values: plain byte order decides
        {"A1", "a1"},
        {"f1x", "f01y"},                 // leading zeros do not count
        {"x99999999999999999999998", "x99999999999999999999999"},  // longer than any integer
        {"frame.png", "frame_2.png"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(SpriteSet::NaturalLess(c.a, c.b)) << c.a << " < " << c.b;
        EXPECT_FALSE(SpriteSet::NaturalLess(c.b, c.a)) << c.b << " < " << c.a;
    }
    EXPECT_FALSE(SpriteSet::NaturalLess("same", "same"));
}

// A resource folder of tiny one-colour pictures; the red channel tells them apart.
class SpriteSetTest : public ::testing::Test {
protected:
    SpriteSetTest() {
        root = fs::temp_directory_path() / ("kvx_spriteset_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        SpriteSet::ClearCache();
        Log::Clear();
    }
    ~SpriteSetTest() override {
        SpriteSet::ClearCache();
        fs::remove_all(root);
    }
    void Picture(const std::string& rel, std::uint8_t red, int w = 4, int h = 2) {
        fs::create_directories((root / rel).parent_path());
        auto t = Texture::Create(w, h);
        t->Fill({red, 0, 0, 255});
        ASSERT_TRUE(t->SavePNG((root / rel).string()));
    }
    void Text(const std::string& rel, const std::string& bytes) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel, std::ios::binary) << bytes;
    }
    static std::vector<int> Reds(const SpriteList& set) {
        std::vector<int> out;
        for (const auto& s : set) out.push_back(s->texture()->GetPixel32(0, 0).r);
        return out;
    }
    fs::path root;
};

TEST_F(SpriteSetTest, FolderLoadsItsPicturesInNaturalOrder) {
    Picture("Boss/Walk/walk10.png", 10);
    Picture("Boss/Walk/walk2.png", 2);
    Picture("Boss/Walk/Walk1.PNG", 1);
    Picture("Boss/Walk/deeper/walk3.png", 3);  // sub-folders are other sets
    Text("Boss/Walk/notes.txt", "not a picture");
    Text("Boss/Walk/walk5.png", "broken bytes");

    const SpriteList& set = SpriteSet::Load(root.string(), "Boss/Walk", {{0.5f, 0.0f}, 32});
    EXPECT_EQ(Reds(set), (std::vector<int>{1, 2, 10}));
    EXPECT_TRUE(Log::Contains("walk5.png skipped"));
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set[1]->name, "walk2");
    EXPECT_EQ(set[1]->pivot(), (Vector2{0.5f, 0.0f}));
    EXPECT_FLOAT_EQ(set[1]->size().x, 4.0f / 32);
    // A trailing slash names the same folder.
    EXPECT_EQ(Reds(SpriteSet::Load(root.string(), "Boss/Walk/", {{0.5f, 0.0f}, 32})), (std::vector<int>{1, 2, 10}));
}

TEST_F(SpriteSetTest, SetsAreReadOncePerPathAndSettings) {
    Picture("Idle/0.png", 7);
    const SpriteList& first = SpriteSet::Load(root.string(), "Idle");
    ASSERT_EQ(first.size(), 1u);
    fs::remove_all(root / "Idle");
    const SpriteList& again = SpriteSet::Load(root.string(), "Idle");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], first[0]);  // the same sprite, not a reload
    // Other settings are another set, read from the files as they are now.
    EXPECT_TRUE(SpriteSet::Load(root.string(), "Idle", {{0.5f, 0.5f}, 16}).empty());
}

TEST_F(SpriteSetTest, OnePictureOrNothing) {
    Picture("Boss/Hurt.png", 9);
    EXPECT_EQ(Reds(SpriteSet::Load(root.string(), "Boss/Hurt")), (std::vector<int>{9}));

    EXPECT_TRUE(SpriteSet::Load(root.string(), "Boss/Missing").empty());

    // Paths that would leave the resource folder are refused before anything is read.
    Picture("outside.png", 1);
    for (const std::string& bad : std::vector<std::string>{"", "../outside", "Boss/../../outside", (root / "outside").string()}) {
        Log::Clear();
        EXPECT_TRUE(SpriteSet::Load((root / "Boss").string(), bad).empty()) << bad;
        EXPECT_TRUE(Log::Contains("refused")) << bad;
    }
}

} // namespace
} // namespace kvx
