#include "_Scripts/data/OrderedDictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string> Keys(const OrderedDictionary<std::string, int>& d) {
    std::vector<std::string> out;
    for (const auto& [k, v] : d) out.push_back(k);
    return out;
}
} // namespace

TEST(OrderedDictionary, EnumeratesInAddOrderAndReusesTheLastFreedSlot) {
    OrderedDictionary<std::string, int> d;
    d.Add("a", 1);
    d.Add("b", 2);
    d.Add("c", 3);
    d.Add("d", 4);
    EXPECT_FALSE(d.Add("b", 9));
    d.Set("c", 30);  // stays in its slot
    EXPECT_EQ(Keys(d), (std::vector<std::string>{"a", "b", "c", "d"}));

    // A rename (remove, then add) keeps the place.
    d.Remove("b");
    d.Add("b2", 2);
    EXPECT_EQ(Keys(d), (std::vector<std::string>{"a", "b2", "c", "d"}));

    // Two removals: the later freed slot is taken first.
    d.Remove("a");
    d.Remove("c");
    d.Add("x", 0);
    d.Add("y", 0);
    d.Add("z", 0);
    EXPECT_EQ(Keys(d), (std::vector<std::string>{"y", "b2", "x", "d", "z"}));
    EXPECT_EQ(*d.Find("b2"), 2);
    EXPECT_EQ(d.Find("a"), nullptr);
    EXPECT_EQ(d.Count(), 5u);

    // A copy holds the live entries in the same order, compacted.
    d.Remove("y");
    OrderedDictionary<std::string, int> copy(d);
    copy.Add("w", 0);
    EXPECT_EQ(Keys(copy), (std::vector<std::string>{"b2", "x", "d", "z", "w"}));
    d.Add("w", 0);
    EXPECT_EQ(Keys(d), (std::vector<std::string>{"w", "b2", "x", "d", "z"}));

    int& ref = d["b2"];
    d.Add("v", 5);  // references stay valid as the table grows
    ref = 22;
    EXPECT_EQ(*d.Find("b2"), 22);
    d.Clear();
    EXPECT_TRUE(Keys(d).empty());
}
