/*
 * Checks how a Placement is written as JSON, copied, cloned, compared and read back, mostly
 * starting from the one record that Sample builds. The copy constructor and Clone are set against
 * each other: the first clears linked and turns missing texts into empty ones, the second keeps
 * both. Equality is probed by changing a fresh clone in one place at a time, and independence by
 * changing copies and then writing the source again. The remaining tests cover how modifiers are
 * replaced or appended, the JSON properties and the depth limit on nested inner records.
 */
#include "_Scripts/data/Placement.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"

namespace {

// The texts hold one missing and one present entry because copying and comparing tell the two
// apart, and linked is true so that a copy which clears it can be seen.
Placement Sample() {
    Placement p;
    p.type = 120;
    p.rotation = 2;
    p.color = 3;
    p.optionData = {1.0f, 0.5f};
    p.otherX = 10;
    p.otherY = 20;
    p.linked = true;
    p.texts = std::vector<std::optional<std::string>>{std::nullopt, std::string("A")};
    p.SetInner(nullptr);
    Placement pocket;
    pocket.type = 7;
    // The pocket is a local passed by address, so inner, an owning pointer, has to get a record of
    // its own that outlives this function.
    p.SetInner(&pocket);
    ModifierPlacement m(300, 1, 2, std::make_unique<Placement>(pocket));
    m.optionData = {4.0f};
    m.texts = std::vector<std::optional<std::string>>{std::string("m")};
    p.AddModifier(std::move(m));
    p.enemyHP = 4;
    return p;
}

} // namespace

TEST(Placement, DefaultJsonListsFieldsThenProperties) {
    // The whole text is compared, which fixes the member order too: the properties Modifiers and
    // OtherPos come after the fields. enemyHP is the one default that is not zero, false, null or
    // empty.
    EXPECT_EQ(Json::Write(Placement()),
              "{\"type\":0,\"rotation\":0,\"color\":0,\"optionData\":[],\"otherX\":0,\"otherY\":0,\"inner\":null,"
              "\"linked\":false,\"grown\":false,\"shrunk\":false,\"texts\":null,\"npcHead\":0,\"npcBody\":0,"
              "\"npcEnemy\":false,\"enemyHP\":1,\"enemyFlip\":false,\"Modifiers\":[],\"OtherPos\":{\"x\":0,\"y\":0}}");
    EXPECT_EQ(Json::Write(ModifierPlacement()),
              "{\"type\":0,\"rotation\":0,\"color\":0,\"inner\":null,\"optionData\":[],\"texts\":null}");
}

TEST(Placement, CopyDropsLinkedFillsMissingTextsAndStillEqualsItsSource) {
    const Placement src = Sample();
    const Placement copy(src);
    EXPECT_FALSE(copy.linked);
    ASSERT_TRUE(copy.texts);
    // The source list {missing, "A"} becomes {"", "A"}.
    EXPECT_EQ(*copy.texts, (std::vector<std::optional<std::string>>{std::string(), std::string("A")}));
    EXPECT_FALSE(copy.Equals(&src));  // a missing text and "" differ
    Placement noMissing = src.Clone();
    noMissing.texts = copy.texts;
    EXPECT_TRUE(noMissing.linked);
    EXPECT_TRUE(copy.Equals(&noMissing));  // linked is never compared

    Placement none;
    // Filling works on entries inside a list; a list that is absent altogether stays absent.
    EXPECT_FALSE(Placement(none).texts.has_value());

    const Placement exact = src.Clone();
    EXPECT_TRUE(exact.linked);
    EXPECT_EQ(exact.texts, src.texts);
    EXPECT_TRUE(Json::Equal(exact, src));
}

TEST(Placement, CopiesShareNothingWithTheirSource) {
    Placement src = Sample();
    // The JSON text serves as a snapshot: a vector, text list or inner record still shared with a
    // copy would carry the edits below back into src.
    const std::string before = Json::Write(src);
    Placement copy(src);
    ModifierPlacement modCopy(src.Modifiers()[0]);
    copy.optionData[0] = 9;
    (*copy.texts)[1] = "changed";
    copy.inner->type = 99;
    copy.Modifiers()[0].optionData[0] = 9;
    (*copy.Modifiers()[0].texts)[0] = "changed";
    copy.Modifiers()[0].inner->type = 98;
    modCopy.optionData.push_back(1);
    modCopy.texts->clear();
    EXPECT_EQ(Json::Write(src), before);
}

TEST(Placement, EqualsComparesEverythingButLinkedAndModifierTexts) {
    const Placement base = Sample();
    const std::pair<const char*, std::function<void(Placement&)>> changes[] = {
        {"type", [](Placement& p) { p.type++; }},
        {"rotation", [](Placement& p) { p.rotation++; }},
        {"color", [](Placement& p) { p.color++; }},
        {"otherY", [](Placement& p) { p.otherY++; }},
        {"grown", [](Placement& p) { p.grown = true; }},
        {"npcBody", [](Placement& p) { p.npcBody = 1; }},
        {"npcEnemy", [](Placement& p) { p.npcEnemy = true; }},
        {"enemyHP", [](Placement& p) { p.enemyHP = 1; }},
        {"enemyFlip", [](Placement& p) { p.enemyFlip = true; }},
        {"option value", [](Placement& p) { p.optionData[1] = 0.25f; }},
        {"option count", [](Placement& p) { p.optionData.push_back(0); }},
        {"inner", [](Placement& p) { p.inner->type = 8; }},
        {"no inner", [](Placement& p) { p.inner.reset(); }},
        {"modifier option", [](Placement& p) { p.Modifiers()[0].optionData[0] = 5; }},
        {"modifier inner", [](Placement& p) { p.Modifiers()[0].inner.reset(); }},
        {"modifier count", [](Placement& p) { p.AddModifier(301, 0, 0, nullptr); }},
        {"texts missing", [](Placement& p) { p.texts.reset(); }},
        {"texts empty", [](Placement& p) { p.texts->clear(); }},
        {"text", [](Placement& p) { (*p.texts)[1] = "B"; }},
    };
    for (const auto& [what, change] : changes) {
        // A clone is needed here, not a copy: the copy constructor would turn the missing text
        // into "" and every comparison would fail for that reason alone.
        Placement other = base.Clone();
        change(other);
        // Both directions are tried, since a comparison that walks its own list only could accept
        // a longer one on the other side, such as two options against three.
        EXPECT_FALSE(base.Equals(&other)) << what;
        EXPECT_FALSE(other.Equals(&base)) << what;
    }
    Placement same = base.Clone();
    same.linked = false;
    (*same.Modifiers()[0].texts)[0] = "other";
    EXPECT_TRUE(base.Equals(&same));
    EXPECT_TRUE(base.Equals(&base));
    EXPECT_FALSE(base.Equals(nullptr));

    Placement noTexts, emptyTexts;
    emptyTexts.texts.emplace();
    EXPECT_FALSE(noTexts.Equals(&emptyTexts));
    EXPECT_TRUE(noTexts.Equals(&noTexts));
}

TEST(Placement, AddModifierReplacesTheSameTypeAndRotationAndAppendsOthers) {
    Placement p;
    p.AddModifier(300, 1, 2, nullptr);
    auto pocket = std::make_unique<Placement>();
    pocket->type = 5;
    p.AddModifier(300, 1, 4, std::move(pocket));
    ASSERT_EQ(p.Modifiers().size(), 1u);
    // The second call matches type 300 and rotation 1, so colour 4 replaces 2 and the list stays
    // at one entry.
    EXPECT_EQ(p.Modifiers()[0].color, 4);
    EXPECT_EQ(p.Modifiers()[0].inner->type, 5);

    p.AddModifier(300, 2, 0, nullptr);
    EXPECT_EQ(p.Modifiers().size(), 2u);

    ModifierPlacement whole(300, 1, 6, nullptr);
    whole.optionData = {3};
    whole.texts = std::vector<std::optional<std::string>>{std::string("t")};
    p.AddModifier(std::move(whole));
    ASSERT_EQ(p.Modifiers().size(), 2u);
    EXPECT_EQ(p.Modifiers()[0].color, 6);
    // Replacing with a whole record drops the old pocket instead of merging it.
    EXPECT_FALSE(p.Modifiers()[0].inner);
    EXPECT_EQ(p.Modifiers()[0].optionData, (std::vector<float>{3}));
    EXPECT_EQ((*p.Modifiers()[0].texts)[0], "t");
}

TEST(Placement, ModifiersAndOtherPosRoundTripThroughJson) {
    Placement p = Sample();
    p.AddModifier(301, 3, 1, nullptr);
    p.SetOtherPos({4, 249});
    const std::string json = Json::Write(p);
    std::optional<Placement> back;
    std::string error;
    ASSERT_TRUE(Json::Read(json, back, error)) << error;
    ASSERT_EQ(back->Modifiers().size(), 2u);
    EXPECT_EQ(back->Modifiers()[0].type, 300);
    EXPECT_EQ(back->Modifiers()[1].rotation, 3);
    EXPECT_EQ(back->OtherPos(), (kvx::Vector2Int{4, 249}));
    EXPECT_TRUE(Json::Equal(p, *back));
    EXPECT_EQ(Json::Write(*back), json);

    // OtherPos comes after the fields and sets the cell once more.
    ASSERT_TRUE(Json::Read("{\"OtherPos\":{\"x\":1,\"y\":2},\"otherX\":5}", back, error));
    // The members take effect in the order of the text: OtherPos sets 1 and 2, otherX then
    // replaces the 1 with 5, and otherY keeps the 2.
    EXPECT_EQ(back->otherX, 5);
    EXPECT_EQ(back->otherY, 2);
}

TEST(Placement, InnerNestingIsBoundedForReadingCopyingAndComparing) {
    // Builds depth nested objects around a null, so chain(2) gives {"inner":{"inner":null}}.
    auto chain = [](int depth) {
        std::string json;
        for (int k = 0; k < depth; ++k) json += "{\"inner\":";
        json += "null";
        for (int k = 0; k < depth; ++k) json += "}";
        return json;
    };
    std::optional<Placement> p;
    std::string error;
    EXPECT_FALSE(Json::Read(chain(Placement::kMaxDepth + 1), p, error));
    ASSERT_TRUE(Json::Read(chain(Placement::kMaxDepth), p, error)) << error;

    // A deeper chain built in memory is copied down to the limit.
    kvx::Log::SetEcho(false);
    Placement deep;
    Placement* tip = &deep;
    for (int k = 0; k < 3 * Placement::kMaxDepth; ++k) {
        tip->inner = std::make_unique<Placement>();
        tip = tip->inner.get();
    }
    Placement copy(deep);
    int depth = 0;
    for (const Placement* q = &copy; q->inner; q = q->inner.get()) ++depth;
    // The loop counts links, not records: kMaxDepth records, the outer one included, are joined by
    // kMaxDepth - 1 links.
    EXPECT_EQ(depth, Placement::kMaxDepth - 1);
    EXPECT_FALSE(copy.Equals(&deep));
    kvx::Log::SetEcho(true);
}
