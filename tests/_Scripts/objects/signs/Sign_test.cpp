// Signs open their text or make someone speak it: the hero on the cell every 11th frame,
// NPCs and enemies walking in by kind and tag, a carrier while the hero touches it.
#include <gtest/gtest.h>

#include <string>

#include "../mechanisms/MechanismTestSupport.h"
#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/objects/Sign.h"
#include "_Scripts/objects/SpeechBubble.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/physics/BoxCollider.h"

namespace {

using namespace kvx;
using mechtest::MechanismTest;

// Stands in for an NPC through the INpc interface, with a flag the test sets to choose the answer
// about being an enemy.
class FakeNpc final : public Component, public INpc {
    KVX_COMPONENT(FakeNpc)
public:
    bool enemyFlag = false;
    bool NpcIsEnemy() const override { return enemyFlag; }
};

// Gives null both for an empty slot and for a component of another kind, so callers can treat
// either as "no bubble".
SpeechBubble* BubbleOf(const Handle<Component>& slot) { return dynamic_cast<SpeechBubble*>(slot.get()); }

// Each case opens its own field in the same session and differs only in what stands on the hero's
// cell. An empty text silences a speech sign but leaves it in place, while a sign saved without
// texts does not stay in use.
TEST_F(MechanismTest, SignsOnTheHerosCellOpenTheMenuOrMakeTheHeroSpeak) {
    struct Case {
        const char* name;
        std::string lines;  // what stands on the hero's cell (1, 1)
        bool menu, bubble, signLeft;
    } cases[] = {
        {"plain sign", "place 1 1 24\ntext 1 1 Read me\n", true, false, true},
        {"hero speech sign", "place 1 1 198 0 0 2 0\ntext 1 1 Hello there\n", false, true, true},
        {"hero speech sign with an empty text", "place 1 1 198 0 0 2 0\ntext 1 1 \n", false, false, true},
        {"speech sign saved without texts", "place 1 1 198 0 0 2 0\n", false, false, false},
        {"NPC speech sign", "place 1 1 198 0 0 0 0\ntext 1 1 Hi\n", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenField(c.lines));
        play->RunSeconds(0.5f);
        // The menu is recognised by the sign position that play mode holds: it must equal the
        // hero's cell exactly in the cases that open a menu.
        EXPECT_EQ(pm().signPos == Vector2Int(1, 1), c.menu);
        SpeechBubble* b = BubbleOf(pm().player->speechBubble);
        EXPECT_EQ(b != nullptr, c.bubble);
        if (b && b->text.get()) EXPECT_EQ(b->text->text(), "Hello there");
        Sign* sign = One<Sign>();
        // A sign that is gone and a sign that is still there but cancelled both count as not left.
        EXPECT_EQ(sign && !sign->canceled, c.signLeft);
    }
}

TEST_F(MechanismTest, AHeroSpeechBubbleIsRenewedWhileOnTheCellAndEndsFiveSecondsAfterLeaving) {
    ASSERT_TRUE(OpenField("place 1 1 198 0 0 2 0\ntext 1 1 Hello\n"));
    ParkHero({1.5f, 1.5f, 0});
    play->RunSeconds(0.3f);
    float lowest = 5;
    // The lowest remaining life over two seconds shows the renewal: without it the bubble would
    // run down by about two seconds.
    play->RunSeconds(2, [&] {
        if (SpeechBubble* b = BubbleOf(pm().player->speechBubble)) lowest = std::min(lowest, b->lifeTime);
    });
    // Renewed every 11 frames of 0.02 s.
    EXPECT_GT(lowest, Sign::kSpeechSeconds - 11 * 0.02f - 0.03f);
    // The last renewal can lie up to 0.22 s before the hero leaves, so a five-second bubble ends
    // between about 4.78 and 5 s afterwards. The checks at 4.5 s and 5.3 s sit on either side of
    // that span.
    ParkHero({6.5f, 1.5f, 0});
    play->RunSeconds(4.5f);
    EXPECT_NE(BubbleOf(pm().player->speechBubble), nullptr);
    play->RunSeconds(0.8f);
    EXPECT_EQ(BubbleOf(pm().player->speechBubble), nullptr);
}

// One sign is reused for all rows: its type and tag are rewritten and a new speaker is handed to
// it each time. A speaker must match in both kind and tag.
TEST_F(MechanismTest, NpcsAndEnemiesSpeakBySignKindAndTag) {
    enum Who { PlainNpc, EnemyNpc, PlainEnemy };
    struct Case {
        const char* name;
        int type, tag;
        Who who;
        int speakerTag;
        bool speaks;
    } cases[] = {
        {"plain NPC on an NPC sign", Sign::Npc, 0, PlainNpc, 0, true},
        {"plain NPC on an enemy sign", Sign::EnemySpeaker, 0, PlainNpc, 0, false},
        {"enemy NPC on an NPC sign", Sign::Npc, 0, EnemyNpc, 0, false},
        {"enemy NPC on an enemy sign", Sign::EnemySpeaker, 0, EnemyNpc, 0, true},
        {"enemy on an enemy sign", Sign::EnemySpeaker, 0, PlainEnemy, 0, true},
        {"enemy on an NPC sign", Sign::Npc, 0, PlainEnemy, 0, false},
        {"enemy with the sign's tag", Sign::EnemySpeaker, 2, PlainEnemy, 2, true},
        {"enemy with another tag", Sign::EnemySpeaker, 2, PlainEnemy, 3, false},
        {"NPC with the sign's tag", Sign::Npc, 2, PlainNpc, 2, true},
        {"hero sign", Sign::Player, 0, PlainEnemy, 0, false},
    };
    ASSERT_TRUE(OpenField("place 8 1 198 0 0 0 0\ntext 8 1 Halt\n"));
    play->RunSeconds(0.2f);
    Sign* sign = One<Sign>();
    ASSERT_NE(sign, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sign->type = c.type;
        sign->tagNum = c.tag;
        // Kept inactive: only its parts are asked for.
        GameObject* o = GameObject::Create("Speaker");
        o->SetActive(false);
        // Every speaker gets an Enemy component, the plain NPC too. The row with a plain NPC on an
        // enemy sign thus shows that the NPC's own answer outweighs the component.
        o->AddComponent<Enemy>();
        auto* po = o->AddComponent<PlayObject>();
        po->tagNum = c.speakerTag;
        if (c.who != PlainEnemy) o->AddComponent<FakeNpc>()->enemyFlag = c.who == EnemyNpc;
        auto* box = o->AddComponent<BoxCollider>();
        // The trigger is called directly with the speaker's box, so no physics contact is needed
        // and the bubble can be checked at once.
        sign->OnTriggerEnter(*box);
        SpeechBubble* b = BubbleOf(po->speechBubble);
        EXPECT_EQ(b != nullptr, c.speaks);
        if (b) EXPECT_FLOAT_EQ(b->lifeTime, Sign::kSpeechSeconds);
        // The bubble has its own game object and is destroyed separately from the speaker. The
        // frame run afterwards separates this case from the next.
        if (b) Destroy(&b->gameObject());
        Destroy(o);
        play->RunFrames(1);
    }
}

} // namespace
