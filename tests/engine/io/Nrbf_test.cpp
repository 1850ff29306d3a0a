#include "engine/io/Nrbf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using kvx::NrbfObject;
using kvx::NrbfReader;
using kvx::NrbfValue;

namespace {

std::vector<std::uint8_t> Fixture(const std::string& name) {
    std::ifstream in(std::string(KVX_TEST_DATA_DIR) + "/legacy/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Writes streams by hand, for the shapes the fixtures do not show and for hostile input.
struct Stream {
    std::vector<std::uint8_t> b;

    Stream& U8(std::uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Stream& I32(std::int32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Stream& Str(const std::string& s) {
        std::size_t n = s.size();
        do {
            std::uint8_t byte = n & 0x7F;
            n >>= 7;
            b.push_back(byte | (n ? 0x80 : 0));
        } while (n);
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Stream& Header(std::int32_t root) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    Stream& Library(std::int32_t id, const std::string& name) { return U8(12).I32(id).Str(name); }
    // ClassWithMembersAndTypes with every member an Int32 primitive.
    Stream& IntClass(std::int32_t id, const std::string& name, const std::vector<std::string>& members,
                     const std::vector<std::int32_t>& values, std::int32_t library = 2) {
        U8(5).I32(id).Str(name).I32(static_cast<std::int32_t>(members.size()));
        for (const auto& m : members) Str(m);
        for (std::size_t i = 0; i < members.size(); ++i) U8(0);  // Primitive
        for (std::size_t i = 0; i < members.size(); ++i) U8(8);  // Int32
        I32(library);
        for (auto v : values) I32(v);
        return *this;
    }
    // ClassWithMembersAndTypes with every member an object.
    Stream& ObjectClassStart(std::int32_t id, const std::string& name, const std::vector<std::string>& members) {
        U8(5).I32(id).Str(name).I32(static_cast<std::int32_t>(members.size()));
        for (const auto& m : members) Str(m);
        for (std::size_t i = 0; i < members.size(); ++i) U8(2);  // Object
        return I32(2);
    }
    Stream& Ref(std::int32_t id) { return U8(9).I32(id); }
    Stream& End() { return U8(11); }
};

std::optional<kvx::NrbfDocument> Parse(const std::vector<std::uint8_t>& bytes, std::string& error) {
    return NrbfReader::Read(bytes, error);
}

} // namespace

// ---- the fixtures written by the legacy classes -----------------------------------------

TEST(NrbfTest, StoredLevelGraph) {
    std::string error;
    auto doc = Parse(Fixture("level_03.kvx"), error);
    ASSERT_TRUE(doc) << error;
    const NrbfObject* root = doc->RootObject();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->TypeName(), "LevelFile");
    EXPECT_EQ(*root->Member("levelName")->AsString(), "Stored Level");
    EXPECT_EQ(root->Member("onlineId")->AsInt64(), 1234);
    EXPECT_FALSE(root->Member("allowOtherMaps")->AsBool());
    EXPECT_TRUE(root->Member("bugInfo")->IsNull());

    // A member that refers to an object written later is resolved.
    const NrbfObject* main = root->Member("mainData")->AsObject();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->ShortTypeName(), "CompressedLevelData");
    EXPECT_EQ(main->Member("waterLevel")->AsDouble(), 3.5);

    // A two-dimensional int array, rows outermost.
    const NrbfObject* blocks = main->Member("blocks")->AsObject();
    ASSERT_NE(blocks, nullptr);
    ASSERT_EQ(blocks->lengths, (std::vector<std::int32_t>{3, 14}));
    EXPECT_EQ(blocks->values[14 + 6].AsInt64(), 75);  // row 1, column 6
    EXPECT_EQ(blocks->values[2 * 14 + 13].AsInt64(), 2);

    // A list: only the first _size items of the (longer) _items array.
    const NrbfObject* placements = main->Member("placements")->AsObject();
    ASSERT_TRUE(placements && placements->IsList());
    ASSERT_EQ(placements->ListItems().size(), 2u);
    const NrbfObject* sign = placements->ListItems()[0].AsObject()->Member("placement")->AsObject();
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->Member("type")->AsInt64(), 81);
    EXPECT_EQ(sign->Member("inner")->AsObject()->Member("enemyHP")->AsInt64(), 3);
    auto texts = sign->Member("texts")->AsObject()->ListItems();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(*texts[1].AsString(), "\u3053\u3093\u306b\u3061\u306f");
    auto options = sign->Member("optionData")->AsObject()->ListItems();
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[1].AsDouble(), 2.5);

    // A dictionary keyed by text.
    const NrbfObject* platforms = main->Member("platforms")->AsObject();
    ASSERT_TRUE(platforms && platforms->IsDictionary());
    auto pairs = platforms->DictionaryPairs();
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(*pairs[0].first->AsString(), "1,2,5,2");
    EXPECT_EQ(pairs[0].second->AsObject()->Member("type")->AsInt64(), 54);

    // An empty dictionary (written without its pairs) and an empty two-dimensional array.
    const NrbfObject* sub = root->Member("subData")->AsObject();
    const NrbfObject* subPlatforms = sub->Member("platforms")->AsObject();
    ASSERT_TRUE(subPlatforms && subPlatforms->IsDictionary());
    EXPECT_TRUE(subPlatforms->DictionaryPairs().empty());
    const NrbfObject* subBlocks = sub->Member("blocks")->AsObject();
    ASSERT_NE(subBlocks, nullptr);
    EXPECT_EQ(subBlocks->lengths, (std::vector<std::int32_t>{0, 14}));
}

TEST(NrbfTest, OldLevelFloatGridAndProfileTables) {
    std::string error;
    auto level = Parse(Fixture("level_00.kvx"), error);
    ASSERT_TRUE(level) << error;
    const NrbfObject* grid = level->RootObject()->Member("compData")->AsObject();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->lengths.size(), 2u);
    EXPECT_EQ(grid->lengths[1], 22);
    EXPECT_EQ(grid->elementType, kvx::NrbfPrimitive::Single);
    EXPECT_EQ(grid->values.size(), static_cast<std::size_t>(grid->lengths[0]) * 22);

    auto profile = Parse(Fixture("player_profile.kpp"), error);
    ASSERT_TRUE(profile) << error;
    const NrbfObject* p = profile->RootObject();
    EXPECT_EQ(p->TypeName(), "PlayerProfile");
    EXPECT_EQ(p->Member("buttonScale")->AsDouble(), 1.25);
    // Enumeration keys and values of a dictionary.
    auto keys = p->Member("keybind1")->AsObject()->DictionaryPairs();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].first->AsInt64(), 0);     // PlayLeft
    EXPECT_EQ(keys[0].second->AsInt64(), 276);  // left arrow
    EXPECT_EQ(keys[1].first->AsInt64(), 2);
    // An int dictionary and an int array.
    auto list = p->Member("levelList")->AsObject()->DictionaryPairs();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].first->AsInt64(), 42);
    const NrbfObject* hats = p->Member("unlockedHats")->AsObject();
    ASSERT_EQ(hats->values.size(), 3u);
    EXPECT_EQ(hats->values[1].AsInt64(), -1);
}

TEST(NrbfTest, JsonOfAGraph) {
    std::string error;
    auto hat = Parse(Fixture("hat_0007.hat"), error);
    ASSERT_TRUE(hat) << error;
    auto json = NrbfReader::ToJson(hat->Root(), error);
    ASSERT_TRUE(json) << error;
    // Byte arrays become Base64, strings stay UTF-8.
    EXPECT_NE(json->find("\"smolBytes\":\"/wCAAQ==\""), std::string::npos) << *json;
    EXPECT_NE(json->find("\"hatNameJP\":\"\u30b4\u30fc\u30b0\u30eb\""), std::string::npos) << *json;
    EXPECT_NE(json->find("\"hatNumber\":7,"), std::string::npos) << *json;

    auto level = Parse(Fixture("level_03.kvx"), error);
    ASSERT_TRUE(level) << error;
    json = NrbfReader::ToJson(level->Root(), error);
    ASSERT_TRUE(json) << error;
    EXPECT_NE(json->find("\"blocks\":[[0,16,0,-1,0,0,-1,0,-1,0,0,0,0,5],[8,"), std::string::npos);
    EXPECT_NE(json->find("\"platforms\":{\"1,2,5,2\":{\"type\":54,"), std::string::npos);
    EXPECT_NE(json->find("\"optionData\":[1,2.5]"), std::string::npos);
    EXPECT_NE(json->find("\"bugInfo\":null}"), std::string::npos);
    EXPECT_NE(json->find("\"placements\":[],\"platforms\":{},"), std::string::npos);

    auto profile = Parse(Fixture("player_profile.kpp"), error);
    ASSERT_TRUE(profile) << error;
    json = NrbfReader::ToJson(profile->Root(), error);
    ASSERT_TRUE(json) << error;
    EXPECT_NE(json->find("\"keybind1\":{\"0\":276,\"2\":119}"), std::string::npos) << *json;
    EXPECT_NE(json->find("\"levelList\":{\"42\":\"Not a file\"}"), std::string::npos) << *json;
}

// ---- shapes written by hand ---------------------------------------------------------------

TEST(NrbfTest, BackingFieldsInheritedFieldsSharedMetadataAndInlineObjects) {
    Stream s;
    s.Header(1).Library(2, "Game");
    // Root: an object member holding an inline class, then a reference to a second one.
    s.ObjectClassStart(1, "Holder", {"first", "second"});
    s.IntClass(3, "Point", {"<X>k__BackingField", "Base+y"}, {5, -6});
    s.Ref(4);
    // The second point reuses the metadata of the first (ClassWithId).
    s.U8(1).I32(4).I32(3).I32(7).I32(8);
    s.End();
    std::string error;
    auto doc = Parse(s.b, error);
    ASSERT_TRUE(doc) << error;
    const NrbfObject* holder = doc->RootObject();
    const NrbfObject* first = holder->Member("first")->AsObject();
    const NrbfObject* second = holder->Member("second")->AsObject();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Member("X")->AsInt64(), 5);
    EXPECT_EQ(first->Member("y")->AsInt64(), -6);
    EXPECT_EQ(second->Member("X")->AsInt64(), 7);
    EXPECT_EQ(second->TypeName(), "Point");
    EXPECT_EQ(first->classInfo->library, "Game");
    auto json = NrbfReader::ToJson(doc->Root(), error);
    ASSERT_TRUE(json) << error;
    EXPECT_EQ(*json, "{\"first\":{\"X\":5,\"y\":-6},\"second\":{\"X\":7,\"y\":8}}");
}

TEST(NrbfTest, ObjectArraysWithNullRunsAndStrings) {
    Stream s;
    s.Header(1);
    s.U8(16).I32(1).I32(6);  // ArraySingleObject of 6
    s.U8(6).I32(2).Str("a");  // an inline string
    s.U8(13).U8(3);           // three nulls
    s.Ref(2);                 // the same string again
    s.U8(8).U8(6);            // a boxed double
    double d = -0.25;
    std::uint8_t raw[8];
    std::memcpy(raw, &d, 8);
    s.b.insert(s.b.end(), raw, raw + 8);
    s.End();
    std::string error;
    auto doc = Parse(s.b, error);
    ASSERT_TRUE(doc) << error;
    auto json = NrbfReader::ToJson(doc->Root(), error);
    ASSERT_TRUE(json) << error;
    EXPECT_EQ(*json, "[\"a\",null,null,null,\"a\",-0.25]");
}

// Legacy texts may hold bytes that are not UTF-8; they must not reach saved JSON as such.
TEST(NrbfTest, TextsAreMadeValidUtf8) {
    Stream s;
    s.Header(1);
    s.U8(16).I32(1).I32(2);                 // ArraySingleObject of 2
    s.U8(6).I32(2).Str("Caf\xE9 \xC3\xA9");  // a Latin-1 byte, then a valid character
    s.U8(6).I32(3).Str("\xED\xA0\x80!");     // an encoded surrogate
    s.End();
    std::string error;
    auto doc = Parse(s.b, error);
    ASSERT_TRUE(doc) << error;
    const auto& texts = doc->RootObject()->values;
    EXPECT_EQ(*texts[0].AsString(), "Caf\uFFFD \u00E9");
    EXPECT_EQ(*texts[1].AsString(), "\uFFFD\uFFFD\uFFFD!");

    // Member names are kept as stored for matching, but their JSON keys are UTF-8.
    Stream named;
    named.Header(1).Library(2, "Lib").IntClass(1, "Thing", {"ok", "bad\xFF"}, {1, 2}).End();
    auto thing = Parse(named.b, error);
    ASSERT_TRUE(thing) << error;
    auto json = NrbfReader::ToJson(thing->Root(), error);
    ASSERT_TRUE(json) << error;
    EXPECT_EQ(*json, "{\"ok\":1,\"bad\uFFFD\":2}");
}

TEST(NrbfTest, MalformedStreamsFailWithAReason) {
    struct Case {
        const char* name;
        Stream stream;
    };
    std::vector<Case> cases;
    {
        Stream s;  // no header
        s.IntClass(1, "A", {"a"}, {1}).End();
        cases.push_back({"no header", s});
    }
    {
        Stream s;  // a reference to nothing
        s.Header(1).ObjectClassStart(1, "A", {"a"}).Ref(99).End();
        cases.push_back({"dangling reference", s});
    }
    {
        Stream s;  // the same id twice
        s.Header(1).Library(2, "G").IntClass(1, "A", {"a"}, {1}).IntClass(1, "B", {"b"}, {2}).End();
        cases.push_back({"duplicate id", s});
    }
    {
        Stream s;  // more nulls than the array holds
        s.Header(1).U8(16).I32(1).I32(2).U8(14).I32(3).End();
        cases.push_back({"null run too long", s});
    }
    {
        Stream s;  // a huge primitive array in a tiny stream: refused before allocating
        s.Header(1).U8(15).I32(1).I32(0x7FFFFFFF).U8(8).End();
        cases.push_back({"huge primitive array", s});
    }
    {
        Stream s;  // a huge object array made of null runs: over the value limit
        s.Header(1).U8(16).I32(1).I32(0x7FFFFFFF).U8(14).I32(0x7FFFFFFF).End();
        cases.push_back({"huge null array", s});
    }
    {
        Stream s;  // a rank-2 array whose size overflows
        s.Header(1).U8(7).I32(1).U8(2).I32(2).I32(0x7FFFFFFF).I32(0x7FFFFFFF).U8(0).U8(8).End();
        cases.push_back({"overflowing rank-2 array", s});
    }
    {
        Stream s;  // a string length of more than five bytes
        s.Header(1).U8(6).I32(1);
        for (int i = 0; i < 6; ++i) s.U8(0xFF);
        s.End();
        cases.push_back({"bad string length", s});
    }
    {
        Stream s;  // inline classes nested far deeper than any real graph
        s.Header(1);
        for (int i = 0; i < 10000; ++i) s.ObjectClassStart(i + 1, "N", {"n"});
        s.U8(10).End();
        cases.push_back({"deep nesting", s});
    }
    {
        Stream s;  // no end record
        s.Header(1).Library(2, "G").IntClass(1, "A", {"a"}, {1});
        cases.push_back({"no end", s});
    }
    {
        Stream s;  // the root id names no object
        s.Header(5).Library(2, "G").IntClass(1, "A", {"a"}, {1}).End();
        cases.push_back({"no root", s});
    }
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.stream.b, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(NrbfTest, JsonRefusesCyclesAndExplodingSharing) {
    {
        Stream s;  // a class whose member refers to itself
        s.Header(1).ObjectClassStart(1, "Loop", {"self"}).Ref(1).End();
        std::string error;
        auto doc = Parse(s.b, error);
        ASSERT_TRUE(doc) << error;  // the graph itself is fine
        EXPECT_FALSE(NrbfReader::ToJson(doc->Root(), error));
        EXPECT_NE(error.find("deeply"), std::string::npos);
    }
    {
        // 40 levels, each with two references to the next: 2^40 values written out.
        Stream s;
        s.Header(1);
        for (int i = 1; i <= 40; ++i) {
            s.ObjectClassStart(i, "Pair", {"a", "b"}).Ref(i + 1).Ref(i + 1);
        }
        s.U8(6).I32(41).Str("leaf").End();
        std::string error;
        auto doc = Parse(s.b, error);
        ASSERT_TRUE(doc) << error;
        EXPECT_FALSE(NrbfReader::ToJson(doc->Root(), error, 100, 100000));
        EXPECT_NE(error.find("too large"), std::string::npos);
    }
}

// ---- untrusted input: truncation and mutation never crash -------------------------------

TEST(NrbfTest, EveryTruncationFailsCleanly) {
    for (const char* name : {"level_03.kvx", "player_profile.kpp", "hat_0007.hat", "level_00.kvx"}) {
        std::vector<std::uint8_t> bytes = Fixture(name);
        ASSERT_FALSE(bytes.empty()) << name;
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + n);
            std::string error;
            EXPECT_FALSE(Parse(cut, error)) << name << " cut at " << n;
        }
    }
    std::string error;
    EXPECT_FALSE(Parse(Fixture("level_05.kvx"), error));
    EXPECT_NE(error.find("at byte"), std::string::npos) << error;
}

TEST(NrbfTest, RandomMutationsNeverCrash) {
    std::mt19937 rng(20240611);
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const char* name : {"level_03.kvx", "player_profile.kpp", "hat_0007.hat", "level_00.kvx"})
        seeds.push_back(Fixture(name));
    int parsed = 0;
    for (int round = 0; round < 6000; ++round) {
        std::vector<std::uint8_t> bytes = seeds[round % seeds.size()];
        int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            std::size_t at = rng() % bytes.size();
            switch (rng() % 5) {
            case 0: bytes[at] = static_cast<std::uint8_t>(rng()); break;
            case 1: bytes[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
            case 2: bytes.erase(bytes.begin() + at); break;
            case 3: bytes.insert(bytes.begin() + at, static_cast<std::uint8_t>(rng())); break;
            case 4:  // a boundary value over an int field
                for (std::size_t k = 0; k < 4 && at + k < bytes.size(); ++k)
                    bytes[at + k] = (rng() & 1) ? 0xFF : (k == 3 ? 0x7F : 0xFF);
                break;
            }
        }
        std::string error;
        auto doc = Parse(bytes, error);
        if (doc) {
            ++parsed;
            NrbfReader::ToJson(doc->Root(), error);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
    // Some mutations leave a valid stream (changed values); the walk must cope with those too.
    EXPECT_GT(parsed, 0);
}
