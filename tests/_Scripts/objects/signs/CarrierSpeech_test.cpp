// A speech sign attached to an object makes that object speak its text while the hero
// touches it; without a text it says nothing.
#include <gtest/gtest.h>

#include <string>

#include "../mechanisms/MechanismTestSupport.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/objects/Sign.h"
#include "_Scripts/objects/SpeechBubble.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Text.h"

namespace {

using namespace kvx;
using mechtest::MechanismTest;

// The object types the map text below places: the first stands on the cell as an ordinary
// placement, the second is laid on that same cell as its modifier.
constexpr int kCrate = 74, kSpeechSign = 198;

TEST_F(MechanismTest, ACarrierSpeaksItsSignsTextWhileTheHeroTouchesIt) {
    const struct {
        const char* name;
        TextList texts;
        bool speaks;
    } cases[] = {
        {"with a text", std::vector<std::optional<std::string>>{std::string("Mind the gap")}, true},
        {"with an empty text", std::vector<std::optional<std::string>>{std::string()}, false},
        {"saved without texts", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string map = "map 0 0\n";
        // Rows are written from the top down, so row 11 comes first and the '#' line after the
        // loop becomes row 0. The start at (1, 1) and the crate at (5, 1) therefore both stand on
        // the floor.
        for (int row = 11; row >= 1; --row) map += std::string(30, '.') + "\n";
        map += std::string(30, '#') + "\nend\nstart 1 1\n";
        map += "place 5 1 " + std::to_string(kCrate) + "\nmodifier 5 1 " + std::to_string(kSpeechSign) + " 0 3\n";
        scenes::FixtureAreas areas = playtest::Areas(map);
        Placement* crate = areas.main.Placement(5, 1);
        ASSERT_NE(crate, nullptr);
        ASSERT_EQ(crate->Modifiers().size(), 1u);
        // The texts have to be set before the areas are turned into a level file, because the
        // session opens that file. A missing list and a list holding an empty string are different
        // saved states, and both must stay silent.
        crate->Modifiers().front().texts = c.texts;
        Session(960, 540, false);
        ASSERT_TRUE(play->Open(scenes::ToLevelFile(areas, "test")));
        const Sign* sign = One<Sign>();
        ASSERT_NE(sign, nullptr);
        Hold(KeyCode::Right, 0.1f, 2);
        std::string said;
        PlayObject* speaker = nullptr;
        // The bubble is looked for during the run, not after it, so a speech that has ended by
        // then still counts. Both variables keep the last bubble seen.
        play->RunSeconds(2.2f, [&] {
            for (PlayObject* p : All<PlayObject>())
                if (auto* b = dynamic_cast<SpeechBubble*>(p->speechBubble.get()); b && b->text.get()) {
                    said = b->text->text();
                    speaker = p;
                }
        });
        // An empty string stands for "nobody spoke", so a bubble with an empty text would count as
        // silence too.
        EXPECT_EQ(!said.empty(), c.speaks);
        if (!c.speaks) continue;
        EXPECT_EQ(said, "Mind the gap");
        ASSERT_NE(speaker, nullptr);
        EXPECT_EQ(speaker->itemType, kCrate) << "the carrier speaks, not the sign";
        // The cast gives null for an empty slot as well, so this passes when the hero has no
        // bubble.
        EXPECT_EQ(dynamic_cast<SpeechBubble*>(pm().player->speechBubble.get()), nullptr) << "not the hero";
    }
}

} // namespace
