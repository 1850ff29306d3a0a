/*
 * Checks the binding that writes records as compact JSON and reads them back, guided by the tuple
 * each record returns from Members(). Sample gathers the different kinds of member in one record,
 * while F, S and TwoCases isolate a single behaviour. ReadOk and ReadError wrap Json::Read and
 * check its outcome, so the tests state just a text and what should come of it. Many expectations
 * rest on Sample's defaults, since lists and dictionaries are read on top of what the constructor
 * put there; changing a default changes the expected texts.
 */
#include "_Scripts/data/JsonBinding.h"

#include <gtest/gtest.h>

#include <climits>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <numeric>
#include <string>

#include "_Scripts/data/BufferPool.h"
#include "_Scripts/data/Keybind.h"

namespace {

// A small record to nest inside Sample. The defaulted comparison lets a test check a whole nested
// value at once, and the text member can be null as well as empty.
struct Item {
    int a = 0;
    Json::Text s;
    bool operator==(const Item&) const = default;
    static auto Members() { return std::make_tuple(Json::Field("a", &Item::a), Json::Field("s", &Item::s)); }
};

enum class Mode { Off = 0, On = 1 };

// Every kind of member the binding knows, with non-trivial defaults.
struct Sample {
    int i = 5;
    float f = 0;
    bool b = false;
    Mode mode = Mode::Off;
    Json::Text t;
    std::string plain = "x";
    // This list and the array below start non-empty on purpose: reading adds to the list but
    // replaces the array, and with empty defaults the two would look alike.
    std::vector<int> list{1, 2};
    Json::Array<int> arr{9};
    std::optional<Item> rec;
    Item byValue{7, "seven"};
    std::vector<Item> items;
    std::array<std::array<int, 2>, 3> grid{};
    Json::Table<int> table;
    std::optional<Json::Bytes> bytes;
    OrderedDictionary<std::string, int> dict{{"one", 1}};

    int Count() const { return static_cast<int>(list.size()); }
    kvx::Vector2Int Pos() const { return pos; }
    void SetPos(kvx::Vector2Int p) { pos = p; }

    // A lazily created table behind a getter-only property, like the profile's key tables.
    OrderedDictionary<Keybind, int>& Keys() const {
        // Filled at the first call, whoever makes it. The method is const and the table mutable,
        // so that writing a const Sample can create it too; reading JSON then works on a table
        // that already holds both entries.
        if (!keys) keys = OrderedDictionary<Keybind, int>{{Keybind::PlayLeft, 37}, {Keybind::PlayRight, 39}};
        return *keys;
    }

    // The order of this tuple is the order of the written text. Keys hands out a reference, so it
    // is filled in place. Count is written but skipped on reading, as it has no setter. Pos goes
    // through its getter and setter because pos is private.
    static auto Members() {
        return std::make_tuple(
            Json::Field("i", &Sample::i), Json::Field("f", &Sample::f), Json::Field("b", &Sample::b),
            Json::Field("mode", &Sample::mode), Json::Field("t", &Sample::t), Json::Field("plain", &Sample::plain),
            Json::Field("list", &Sample::list), Json::Field("arr", &Sample::arr), Json::Field("rec", &Sample::rec),
            Json::Field("byValue", &Sample::byValue), Json::Field("items", &Sample::items),
            Json::Field("grid", &Sample::grid), Json::Field("table", &Sample::table),
            Json::Field("bytes", &Sample::bytes), Json::Field("dict", &Sample::dict),
            Json::Collection("Keys", [](auto& s) -> auto& { return s.Keys(); }),
            Json::ReadOnly("Count", [](const Sample& s) { return s.Count(); }),
            Json::Property(
                "Pos", [](const Sample& s) { return s.Pos(); }, [](Sample& s, kvx::Vector2Int p) { s.SetPos(p); }));
    }

private:
    kvx::Vector2Int pos;
    mutable std::optional<OrderedDictionary<Keybind, int>> keys;
};

// Two members whose names differ only in letter case.
struct TwoCases {
    int value = 0;
    int Value = 0;
    static auto Members() {
        return std::make_tuple(Json::Field("value", &TwoCases::value), Json::Field("Value", &TwoCases::Value));
    }
};

template <class T>
std::optional<T> ReadOk(const std::string& json) {
    std::optional<T> out;
    std::string error;
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. After a failure
    // the result comes back empty, so a caller that may see one should check it before
    // dereferencing.
    EXPECT_TRUE(Json::Read(json, out, error)) << json << " -> " << error;
    return out;
}

template <class T>
std::string ReadError(const std::string& json) {
    std::optional<T> out;
    std::string error;
    EXPECT_FALSE(Json::Read(json, out, error)) << json;
    // A failed read must not hand out a half-filled record.
    EXPECT_FALSE(out.has_value());
    return error;
}

struct F {
    float f = 0;
    static auto Members() { return std::make_tuple(Json::Field("f", &F::f)); }
};
struct S {
    Json::Text s;
    static auto Members() { return std::make_tuple(Json::Field("s", &S::s)); }
};

} // namespace

TEST(JsonBinding, DefaultRecordIsWrittenCompactInMemberOrder) {
    Sample s;
    // Compares the whole text, which pins the order, the absence of spaces and the form of each
    // kind: floats keep a decimal part, enums are numbers, empty optionals are null and an empty
    // table is []. Count is 2 because the default list has two entries.
    EXPECT_EQ(Json::Write(s),
              "{\"i\":5,\"f\":0.0,\"b\":false,\"mode\":0,\"t\":null,\"plain\":\"x\",\"list\":[1,2],\"arr\":[9],"
              "\"rec\":null,\"byValue\":{\"a\":7,\"s\":\"seven\"},\"items\":[],\"grid\":[[0,0],[0,0],[0,0]],"
              "\"table\":[],\"bytes\":null,\"dict\":{\"one\":1},\"Keys\":{\"PlayLeft\":37,\"PlayRight\":39},"
              "\"Count\":2,\"Pos\":{\"x\":0,\"y\":0}}");
}

TEST(JsonBinding, FloatsAreShortestTextThatReadsBackToTheSameFloat) {
    // As few digits as still lead back to the same float: "1e-45" is enough for the smallest one,
    // while a third needs eight digits. Whole numbers keep ".0" until the exponent form takes
    // over, as the rows for 16777216 and 1e8 show.
    const std::pair<float, const char*> cases[] = {
        {0.1f, "0.1"},        {120.0f, "120.0"},  {0.75f, "0.75"},   {1e-5f, "1e-05"},
        {-0.0f, "-0.0"},      {1e8f, "1e+08"},    {-2.5f, "-2.5"},   {16777216.0f, "16777216.0"},
        {3.4028235e38f, "3.4028235e+38"}, {1.4e-45f, "1e-45"}, {0.3f, "0.3"}, {1.0f / 3, "0.33333334"},
    };
    for (const auto& [value, text] : cases) {
        F rec{value};
        const std::string json = Json::Write(rec);
        EXPECT_EQ(json, std::string("{\"f\":") + text + "}");
        auto back = ReadOk<F>(json);
        ASSERT_TRUE(back);
        // Compares bits, because -0.0 == 0.0 is true and a lost sign would go unnoticed.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back->f), std::bit_cast<std::uint32_t>(value)) << text;
    }
    // Not finite: a string that reads back; integers and long digit strings read as floats.
    EXPECT_EQ(Json::Write(F{INFINITY}), "{\"f\":\"Infinity\"}");
    // NaN is not equal even to itself, so isnan is the way to check it.
    EXPECT_TRUE(std::isnan(ReadOk<F>(Json::Write(F{NAN}))->f));
    EXPECT_EQ(ReadOk<F>("{\"f\":3}")->f, 3.0f);
    // This is the exact value of the float nearest to 0.1, written out in full.
    EXPECT_EQ(ReadOk<F>("{\"f\":0.100000001490116119384765625}")->f, 0.1f);
    // Too small for a float quietly becomes 0, but too large is an error: 1e39 lies above the
    // largest float, about 3.4e38.
    EXPECT_EQ(ReadOk<F>("{\"f\":1e-60}")->f, 0.0f);
    ReadError<F>("{\"f\":1e39}");
}

// Short decimals take a quicker conversion than the general one; both give the same float.
TEST(JsonBinding, ShortDecimalsReadAsTheFullConversionReadsThem) {
    // Picked for the edges of a float. 16777217 is 2^24 + 1, which no float can hold: it lies
    // halfway between two neighbours, so the rounding shows.
    std::vector<std::string> texts = {"0.1",       "0.05",       "-0.0",      "0.0",         "7",
                                      "16777216.0", "16777217.0", "1677721.7", "0.0000000001", "0.00000000001",
                                      "99999999.0", "3.4028235",  "-2.5",      "123.456",     "0.33333334"};
    // A fixed seed gives the same 20000 texts in every run, so a failure can be repeated. The
    // multiplication below overflows, which is well defined for unsigned numbers.
    std::uint32_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const std::string digits = std::to_string(seed % 20000000u);
        // The place of the decimal point comes from the top bits and may be anywhere from before
        // the first digit to after the last. For "1234567", 3 gives "123.4567", 7 gives
        // "1234567.0", and 0 gives ".1234567".
        const std::size_t point = (seed >> 25) % (digits.size() + 1);
        texts.push_back((point == digits.size() ? digits : digits.substr(0, point) + "." + digits.substr(point)) +
                        (point == digits.size() ? ".0" : ""));
        // JSON allows no number that starts with a point, so ".1234567" becomes "0.1234567".
        if (texts.back()[0] == '.') texts.back().insert(0, "0");
    }
    for (const std::string& text : texts) {
        float expected = 0;
        // The reference: from_chars converts straight to float, so there is no rounding to double
        // in between.
        std::from_chars(text.data(), text.data() + text.size(), expected);
        auto back = ReadOk<F>("{\"f\":" + text + "}");
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back->f), std::bit_cast<std::uint32_t>(expected)) << text;
    }
}

TEST(JsonBinding, StringsEscapeOnlyQuoteBackslashControlsAndLineSeparators) {
    // The third text is built with its length, as it starts with a zero byte that would end a C
    // string. The last row is the counterpart: a slash, DEL, accented letters, an emoji and
    // U+2027, the direct neighbour of U+2028, are all written as they are.
    const std::pair<std::string, std::string> cases[] = {
        {"a\"b\\c", "a\\\"b\\\\c"},
        {"\b\t\n\f\r", "\\b\\t\\n\\f\\r"},
        {std::string("\x00\x01\x1f", 3), "\\u0000\\u0001\\u001f"},
        {"\xC2\x85|\xE2\x80\xA8|\xE2\x80\xA9", "\\u0085|\\u2028|\\u2029"},
        {"/ \x7F \xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80 \xE2\x80\xA7", "/ \x7F \xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80 \xE2\x80\xA7"},
    };
    for (const auto& [text, escaped] : cases) {
        const std::string json = Json::Write(S{text});
        EXPECT_EQ(json, "{\"s\":\"" + escaped + "\"}");
        EXPECT_EQ(ReadOk<S>(json)->s, text);
    }
}

TEST(JsonBinding, ReadingStringsDecodesEscapesAndRepairsBadUtf8) {
    // How many replacement characters appear depends on the bytes. A proper start that breaks off
    // becomes one, and the character after it is kept. Bytes that fit into no sequence become one
    // each, so the overlong form gives two and the encoded surrogate three.
    const std::pair<std::string, std::string> cases[] = {
        {"\\u00e9\\u00C9\\/", "\xC3\xA9\xC3\x89/"},
        {"\\ud83d\\ude00", "\xF0\x9F\x98\x80"},             // surrogate pair
        {"\\ud83dx", "\xEF\xBF\xBDx"},                      // lone high surrogate
        {"\\ude00", "\xEF\xBF\xBD"},                        // lone low surrogate
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},                 // byte that never starts a sequence
        {"\xE6\x97" "x", "\xEF\xBF\xBDx"},                  // cut sequence: one replacement
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},           // overlong form
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // encoded surrogate
    };
    for (const auto& [body, text] : cases) {
        auto rec = ReadOk<S>("{\"s\":\"" + body + "\"}");
        ASSERT_TRUE(rec && rec->s);
        EXPECT_EQ(*rec->s, text) << body;
    }
}

TEST(JsonBinding, MembersMatchExactlyThenIgnoringCaseAndUnknownOnesAreSkipped) {
    // "count" matches the getter-only Count, so its 99 is dropped without an error. The value of
    // "UNKNOWN" is nested, so skipping it has to step over whole arrays and objects.
    auto s = ReadOk<Sample>(
        "{\"I\":9,\"UNKNOWN\":{\"deep\":[1,{\"x\":null},\"s\",true,-1.5e3]},\"Plain\":\"y\",\"mode\":1,"
        "\"BYVALUE\":{\"A\":3},\"pos\":{\"X\":4,\"y\":5},\"count\":99}");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->i, 9);
    EXPECT_EQ(s->plain, "y");
    EXPECT_EQ(s->mode, Mode::On);
    // A nested record is a new value: members the JSON leaves out take the constructor default.
    EXPECT_EQ(s->byValue, (Item{3, std::nullopt}));
    EXPECT_EQ(s->Pos(), (kvx::Vector2Int{4, 5}));
    EXPECT_EQ(s->Count(), 2);  // getter-only property skipped

    // Both names have an exact match, so each value finds its own member although the JSON has
    // them in the opposite order to Members().
    auto both = ReadOk<TwoCases>("{\"Value\":2,\"value\":1}");
    EXPECT_EQ(both->value, 1);
    EXPECT_EQ(both->Value, 2);
    // "VALUE" equals neither name exactly. Ignoring case both would do, and the value goes to the
    // one listed first.
    auto folded = ReadOk<TwoCases>("{\"VALUE\":5}");
    EXPECT_EQ(folded->value, 5);
    EXPECT_EQ(folded->Value, 0);
}

TEST(JsonBinding, ListsAndDictionariesAreFilledInPlaceArraysReplaced) {
    // "playright" replaces the default 39 with 68 in place, "PlayJump" is new and goes to the end,
    // and "21" is read as the number of an action, which is written back by name as EditDown.
    auto s = ReadOk<Sample>(
        "{\"list\":[3],\"arr\":[1,2],\"dict\":{\"two\":2,\"one\":11},"
        "\"Keys\":{\"PlayJump\":32,\"playright\":68,\"21\":40}}");
    ASSERT_TRUE(s);
    // The default {1, 2} followed by the 3 that was read, while the array below has lost its
    // default 9.
    EXPECT_EQ(s->list, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s->arr, (Json::Array<int>{1, 2}));
    // Replaced entries keep their slot; new ones follow; keys by name (any case) or number.
    const std::string json = Json::Write(*s);
    EXPECT_NE(json.find("\"dict\":{\"one\":11,\"two\":2}"), std::string::npos) << json;
    EXPECT_NE(json.find("\"Keys\":{\"PlayLeft\":37,\"PlayRight\":68,\"PlayJump\":32,\"EditDown\":40}"),
              std::string::npos)
        << json;
    // An action name that cannot be resolved fails the whole read; the entry is not just left out.
    EXPECT_EQ(ReadError<Sample>("{\"Keys\":{\"NoSuchAction\":1}}").empty(), false);
}

TEST(JsonBinding, NullIsKeptForNullablesAndRefusedForValues) {
    auto s = ReadOk<Sample>(
        "{\"t\":null,\"rec\":null,\"list\":null,\"arr\":null,\"dict\":null,\"Keys\":null,\"bytes\":null,\"table\":null}");
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->t);
    EXPECT_FALSE(s->rec);
    // The list held {1, 2} by default, so null empties it and does not mean "leave as it is". The
    // same goes for the array and the dictionary below.
    EXPECT_TRUE(s->list.empty());
    EXPECT_TRUE(s->arr.empty());
    EXPECT_EQ(s->dict.Count(), 0u);
    EXPECT_EQ(s->Keys().Count(), 2u);  // a getter-only table cannot be replaced by null

    // Null is refused inside a list too, not only as the value of a member.
    const char* refused[] = {
        "{\"i\":null}",        "{\"f\":null}",     "{\"b\":null}",          "{\"mode\":null}",
        "{\"plain\":null}",    "{\"byValue\":null}", "{\"items\":[null]}",  "{\"list\":[1,null]}",
        "{\"grid\":null}",     "{\"Pos\":null}",
    };
    for (const char* json : refused) EXPECT_FALSE(ReadError<Sample>(json).empty()) << json;
    // The same faults far from the end of the text, where rows are read without end checks.
    std::string rows;
    // 40 rows of 6 characters put 240 bytes after the row under test.
    for (int i = 0; i < 40; ++i) rows += ",[7,8]";
    // The numbers go one past the int range on either side, or break the JSON form, as a leading
    // zero or a bare minus does. "[3]" and "[3,4,5]" are fine as JSON but do not fit the two
    // columns set by the first row.
    for (const char* bad : {"[3,4.5]", "[3,04]", "[3,2147483648]", "[3,-2147483649]", "[3,12345678901]", "[3,4,]",
                            "[3,\"4\"]", "[3]", "[3,4,5]", "[3,-]", "[3 4]"})
        EXPECT_FALSE(ReadError<Sample>("{\"table\":[[1,2]," + std::string(bad) + rows + "]}").empty()) << bad;
    auto far = ReadOk<Sample>("{\"table\":[[1,2],[-2147483648,2147483647],[ 3 ,4]" + rows + "]}");
    ASSERT_TRUE(far);
    // Three rows written out plus the 40 repeated ones, so the last row has index 42.
    EXPECT_EQ(far->table.rows, 43u);
    EXPECT_EQ(far->table(1, 0), INT_MIN);
    EXPECT_EQ(far->table(2, 0), 3);
    EXPECT_EQ(far->table(42, 1), 8);

    // The literal null as the whole text is no record and no error.
    std::optional<Sample> out;
    std::string error;
    // Success with an empty result: callers must look at both the return value and the optional,
    // as true alone does not promise a record.
    EXPECT_TRUE(Json::Read("null", out, error));
    EXPECT_FALSE(out);
}

TEST(JsonBinding, ArraysMustHaveTheirShape) {
    auto s = ReadOk<Sample>("{\"grid\":[[1,2],[3,4],[5,6]],\"table\":[[1,2,3],[4,5,6]]}");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->grid[2][1], 6);
    EXPECT_EQ(s->table.rows, 2u);
    EXPECT_EQ(s->table.cols, 3u);
    EXPECT_EQ(s->table(1, 0), 4);
    // The grid's shape, 3 by 2, is fixed by its type. A table takes its column count from the
    // first row, and each later row must match it, neither shorter nor longer.
    const char* refused[] = {
        "{\"grid\":[[1,2],[3,4]]}",          "{\"grid\":[[1,2],[3,4],[5,6],[7,8]]}",
        "{\"grid\":[[1,2],[3,4],[5]]}",      "{\"grid\":[[1,2],[3,4],[5,6,7]]}",
        "{\"table\":[[1,2],[3]]}",           "{\"table\":[[1],[2,3]]}",
        "{\"table\":[1,2]}",                 "{\"grid\":[1,2,3]}",
        // Rows after the first are read by a shorter path; it must refuse the same.
        "{\"table\":[[1,2],[3,4.5]]}",       "{\"table\":[[1,2],[3,04]]}",
        "{\"table\":[[1,2],[3,2147483648]]}", "{\"table\":[[1,2],[3,4,]]}",
        "{\"table\":[[1,2],[3,\"4\"]]}",     "{\"table\":[[1,2],[3,4]}",
    };
    for (const char* json : refused) EXPECT_FALSE(ReadError<Sample>(json).empty()) << json;
    // The same faults far from the end of the text, where rows are read without end checks.
    std::string rows;
    for (int i = 0; i < 40; ++i) rows += ",[7,8]";
    for (const char* bad : {"[3,4.5]", "[3,04]", "[3,2147483648]", "[3,-2147483649]", "[3,12345678901]", "[3,4,]",
                            "[3,\"4\"]", "[3]", "[3,4,5]", "[3,-]", "[3 4]"})
        EXPECT_FALSE(ReadError<Sample>("{\"table\":[[1,2]," + std::string(bad) + rows + "]}").empty()) << bad;
    auto far = ReadOk<Sample>("{\"table\":[[1,2],[-2147483648,2147483647],[ 3 ,4]" + rows + "]}");
    ASSERT_TRUE(far);
    EXPECT_EQ(far->table.rows, 43u);
    EXPECT_EQ(far->table(1, 0), INT_MIN);
    EXPECT_EQ(far->table(2, 0), 3);
    EXPECT_EQ(far->table(42, 1), 8);

    auto spaced = ReadOk<Sample>("{\"table\":[[1,2],[ -3 , 4 ],[-2147483648,2147483647],[0,-0]]}");
    ASSERT_TRUE(spaced);
    // Spaces around numbers change nothing, and -0 becomes a plain 0, as an int has no negative
    // zero. The data lies row after row in one vector.
    EXPECT_EQ(spaced->table.data, (std::vector<int>{1, 2, -3, 4, INT_MIN, INT_MAX, 0, 0}));
}

// A large table is read into a kept buffer that still holds the last table's values:
// only the new table's own values may come out, on the short path and the long one.
TEST(JsonBinding, ATableReadIntoAKeptBufferHoldsOnlyItsOwnValues) {
    // A fill of 0 or more puts that value in every cell; a negative one numbers the cells, r * 14
    // + c, so that no two are alike. With spaced, rows 500, 1500 and so on get a space before each
    // number, which takes the read off the short path partway through the table.
    auto table = [](int rows, int fill, bool spaced) {
        std::string json = "{\"table\":[";
        for (int r = 0; r < rows; ++r) {
            json += r ? ",[" : "[";
            for (int c = 0; c < 14; ++c) {
                json += (c ? "," : "") + std::string(spaced && r % 1000 == 500 ? " " : "");
                json += std::to_string(fill >= 0 ? fill : r * 14 + c);
            }
            json += "]";
        }
        return json + "]}";
    };
    for (const bool spaced : {false, true}) {
        auto old = ReadOk<Sample>(table(9000, 9, false));
        ASSERT_TRUE(old);
        // Must come before the second read, so that the buffer is there to be taken. It held 9000
        // * 14 = 126000 nines, more than the 84000 values read next, so a leftover would show as a
        // wrong value or a wrong size. old's table has been moved from and is not used again.
        BufferPool<int>::Give(std::move(old->table.data));
        auto s = ReadOk<Sample>(table(6000, -1, spaced));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->table.rows, 6000u);
        std::vector<int> expected(6000 * 14);
        // Counts up from 0, the same numbers that a fill of -1 wrote into the JSON.
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_TRUE(s->table.data == expected) << "spaced " << spaced;
    }
}

TEST(JsonBinding, MalformedJsonAndWrongKindsAreReadErrors) {
    // Covers broken syntax, text after the end, numbers that are not ints and values of the wrong
    // kind. The last two rows name a member that Sample does not have: a skipped value is still
    // checked, so a misspelt literal there fails the read as well.
    const char* refused[] = {
        "",  "{",  "{\"i\":1,}",  "{\"i\":1}x",  "{\"i\":1}{}",  "[]",  "{\"i\" 1}",  "{i:1}",
        "{\"i\":01}",  "{\"i\":1.5}",  "{\"i\":1e2}",  "{\"i\":2147483648}",  "{\"i\":-2147483649}",
        "{\"i\":\"5\"}",  "{\"i\":true}",  "{\"b\":1}",  "{\"t\":5}",  "{\"f\":1.}",  "{\"f\":-}",
        "{\"f\":.5}",  "{\"list\":{}}",  "{\"rec\":[]}",  "{\"t\":\"abc}",  "{\"t\":\"\\x\"}",
        "{\"t\":\"\\u12\"}",  "{\"bytes\":\"Zm9v!\"}",  "{\"bytes\":5}",  "{\"x\":tru}",  "{\"x\":nul}",
    };
    for (const char* json : refused) {
        std::string error = ReadError<Sample>(json);
        // The message has to give the byte position; being non-empty is not enough here.
        EXPECT_NE(error.find("JSON error at byte"), std::string::npos) << json << " -> " << error;
    }
    // Blanks are allowed before, inside and after the record, and -0 is a valid int.
    EXPECT_EQ(ReadOk<Sample>(" \r\n\t{ \"i\" : -0 , \"b\" : true }\n")->i, 0);
}

TEST(JsonBinding, NestingDeeperThanTheLimitIsAReadError) {
    // The outer object counts as one level, so only depth - 1 arrays are added: a depth of 3 gives
    // {"x":[[]]}. Sample has no member "x", so the limit is being checked on a value that is
    // merely skipped.
    auto nested = [](int depth) {
        std::string json = "{\"x\":";
        for (int k = 1; k < depth; ++k) json += "[";
        for (int k = 1; k < depth; ++k) json += "]";
        return json + "}";
    };
    // Exactly the limit is still accepted; one level more is refused.
    ReadOk<Sample>(nested(Json::kMaxDepth));
    EXPECT_NE(ReadError<Sample>(nested(Json::kMaxDepth + 1)).find("nested deeper"), std::string::npos);
    EXPECT_FALSE(ReadError<Sample>(nested(100000)).empty());  // no stack exhaustion
}

TEST(JsonBinding, EveryKindOfMemberRoundTrips) {
    Sample s;
    s.i = -7;
    s.f = 1e-5f;
    s.b = true;
    s.mode = static_cast<Mode>(42);  // an unnamed value is kept as its number
    s.t = "line\xE2\x80\xA8" "break \xC3\xB1";
    // An empty text here and a missing one in the items below: the two have to stay different
    // after reading.
    s.rec = Item{1, std::string()};
    s.items = {Item{2, "b"}, Item{3, std::nullopt}};
    s.grid = {{{1, 2}, {3, 4}, {5, 6}}};
    s.table = Json::Table<int>(2, 2);
    s.table(1, 1) = 9;
    s.bytes = Json::Bytes{0, 255, 10, 13};
    s.dict.Set("z", 26);
    s.Keys().Set(Keybind::EditUndo, 90);
    s.SetPos({-3, 300});
    const std::string json = Json::Write(s);
    auto back = ReadOk<Sample>(json);
    ASSERT_TRUE(back);
    // Bytes are written as Base64: 00 FF 0A gives "AP8K", and the single 0D left over gives
    // "DQ==".
    EXPECT_NE(json.find("\"bytes\":\"AP8KDQ==\""), std::string::npos);
    // The fresh record makes its two default entries first. The JSON replaces those and adds
    // EditUndo, so there are 3 and not 5.
    EXPECT_EQ(back->Keys().Count(), 3u);
    // A list is appended to its constructor default, like any list read in place.
    EXPECT_EQ(back->list, (std::vector<int>{1, 2, 1, 2}));
    EXPECT_FALSE(Json::Equal(s, *back));
    // Undoes the one expected difference, so whatever Equal still finds would be a real loss. The
    // text comparison needs it as well, because Count is written from the length of the list.
    back->list = s.list;
    EXPECT_TRUE(Json::Equal(s, *back));
    EXPECT_EQ(Json::Write(*back), json);
    // A single changed cell must make the records unequal, so Equal has to look at a table's
    // values and not just its size.
    back->table(0, 1) = 1;
    EXPECT_FALSE(Json::Equal(s, *back));
}
