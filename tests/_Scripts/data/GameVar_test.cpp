/*
 * Exercises GameVar's static state and helpers: defaults, links to live components, key tables and
 * names, character filters, the language choice and catalogue loading. The state is static, so a
 * value that one test writes is still there for the next one in the same process. Tests that set
 * the mask, the challenge, the sound player or the hat hook therefore put it back before they end,
 * and RunDefaults depends on that. Language is switched through scoped WithLanguage objects
 * instead of being written to GameVar directly.
 */
#include "_Scripts/data/GameVar.h"

#include <gtest/gtest.h>

#include "_Scripts/data/AssetCatalogue.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/KeyCode.h"
#include "engine/io/Utf8.h"
#include "tests/_Scripts/data/CatalogueTestLanguage.h"

namespace {

using kvx::KeyCode;
using catalogtest::WithLanguage;

// Key tables and GetKeyName work on plain integers, so enum values pass through here before they
// are stored or compared.
constexpr int Code(KeyCode k) { return static_cast<int>(k); }

// Reads the values without setting them first, so it holds only while no earlier test in the
// process has left one changed.
TEST(GameVarTest, RunDefaults) {
    EXPECT_EQ(GameVar::versionNum, "01060100");
    EXPECT_EQ(GameVar::MAX_LEVELS, 6);
    EXPECT_EQ(GameVar::MAX_LIVES, 12);
    EXPECT_EQ(GameVar::maxHatCount, 55);
    EXPECT_EQ(GameVar::levelNumber, -1);
    EXPECT_EQ(GameVar::worldNumber, -1);
    EXPECT_EQ(GameVar::currentHat, -1);
    EXPECT_EQ(GameVar::vectorUp.y, 1);
    EXPECT_EQ(GameVar::vectorRight.x, 1);
    EXPECT_FLOAT_EQ(GameVar::standardRatio, 1.7777778f);
    EXPECT_FLOAT_EQ(GameVar::lockRatio, 1.7272727f);
    // The reciprocal of lockRatio: 1 / 1.7272727 = 0.57894737. The two have to change together.
    EXPECT_FLOAT_EQ(GameVar::lockRatioR, 0.57894737f);
    EXPECT_EQ(GameVar::returnType, ReturnType::None);
    EXPECT_FALSE(GameVar::level);
    EXPECT_FALSE(GameVar::worldGuid);
    EXPECT_TRUE(GameVar::savedLevels.empty());
}

TEST(GameVarTest, UiMaskSetsTheQueryFilter) {
    EXPECT_FALSE(GameVar::uiFilter.useLayerMask);
    GameVar::SetUiMask(~(1 << 5));
    EXPECT_EQ(GameVar::uiMask, ~(1 << 5));
    EXPECT_TRUE(GameVar::uiFilter.useLayerMask);
    // The filter holds its mask unsigned while uiMask is signed, hence 1u here. Both have every
    // bit set except bit 5.
    EXPECT_EQ(GameVar::uiFilter.mask(), ~(1u << 5));
    EXPECT_EQ(GameVar::uiFilter.triggers, kvx::QueryTriggers::Ignore);
    GameVar::SetUiMask(0);
    // Replaces the whole filter after the mask is zeroed, so nothing SetUiMask wrote to it stays
    // behind, useLayerMask included.
    GameVar::uiFilter = {};
}

TEST(GameVarTest, MaxLevelsFollowsTheServerChallenge) {
    EXPECT_EQ(GameVar::MaxLevels(), 6);
    // While a challenge is present its levelCount wins, even above MAX_LEVELS: 10 instead of 6.
    // Emptying the optional brings the constant back.
    GameVar::challenge.emplace();
    GameVar::challenge->levelCount = 10;
    EXPECT_EQ(GameVar::MaxLevels(), 10);
    GameVar::challenge.reset();
    EXPECT_EQ(GameVar::MaxLevels(), 6);
}

TEST(GameVarTest, LinksReadMissingOnceTheirSceneIsGone) {
    // Declared before any object is created, and needed later to run the frame that follows
    // Destroy.
    kvx::Engine engine;
    // A registered component is the link; destroying its object (a scene unload) clears it.
    struct Player : kvx::Component, ISoundPlayer {
        KVX_COMPONENT(Player)
    public:
        // Records the number instead of playing anything, so the test can see which calls reached
        // the component.
        void Sound(int number) override { played.push_back(number); }
        std::vector<int> played;
    };
    kvx::GameObject* object = kvx::GameObject::Create("sound player");
    Player* player = object->AddComponent<Player>();
    GameVar::soundPlayer = player;
    GameVar::Sound(20);
    EXPECT_EQ(player->played, std::vector<int>{20});

    kvx::Destroy(object);
    // The link is checked after one frame has run, not straight after Destroy. From here on the
    // raw pointer player must not be used, since its object is gone; only the link may be asked.
    engine.RunFrames(1, 0.02f);
    EXPECT_FALSE(GameVar::soundPlayer);
    GameVar::Sound(21);  // silent, no crash

    // A new component registering itself replaces the dead link.
    kvx::GameObject* next = kvx::GameObject::Create("sound player 2");
    Player* second = next->AddComponent<Player>();
    GameVar::soundPlayer = second;
    GameVar::Sound(4);
    EXPECT_EQ(second->played, std::vector<int>{4});
    // Unlinked while the component still exists, so later tests start with no sound player.
    GameVar::soundPlayer = nullptr;
}

TEST(GameVarTest, DefaultKeyTables) {
    const auto& one = GameVar::DefaultKey1();
    const auto& two = GameVar::DefaultKey2();
    EXPECT_EQ(one.Count(), 18u);
    EXPECT_EQ(two.Count(), 12u);
    // Each row holds an action, its code in the first table and its code in the second. A second
    // value of -1 means the action must be absent there: 6 of the 18 rows have it, which leaves
    // the 12 entries counted above. The 0 for PlayJump is different: the entry exists and its
    // value is 0.
    const std::vector<std::tuple<Keybind, int, int>> rows = {
        {Keybind::PlayLeft, 97, 276},  {Keybind::PlayRight, 100, 275}, {Keybind::PlayJump, 32, 0},
        {Keybind::PlayAction, 120, 110}, {Keybind::PlayBomb, 99, 109}, {Keybind::PlaySwap, 304, 303},
        {Keybind::PlayUp, 119, 273},   {Keybind::PlayDown, 115, 274},  {Keybind::EditUp, 119, 273},
        {Keybind::EditDown, 115, 274}, {Keybind::EditLeft, 97, 276},   {Keybind::EditRight, 100, 275},
        {Keybind::EditItem, 101, -1},  {Keybind::EditCopy, 99, -1},    {Keybind::EditPaste, 118, -1},
        {Keybind::EditStart, 13, -1},  {Keybind::EditHere, 303, -1},   {Keybind::EditUndo, 122, -1},
    };
    for (const auto& [bind, first, second] : rows) {
        // ASSERT, because the next line dereferences the result and a missing action gives nothing
        // to dereference.
        ASSERT_TRUE(one.Find(bind));
        EXPECT_EQ(*one.Find(bind), first);
        if (second < 0) {
            EXPECT_FALSE(two.Find(bind));
        } else {
            ASSERT_TRUE(two.Find(bind));
            EXPECT_EQ(*two.Find(bind), second);
        }
    }

    // A copy is independent; filling keeps what is set and adds only missing actions.
    GameVar::KeyTable mine = GameVar::GetKeybindCopy(one);
    mine.Set(Keybind::PlayJump, Code(KeyCode::Z));
    // The shared default still reads 32 after the copy's jump key was changed to Z.
    EXPECT_EQ(*GameVar::DefaultKey1().Find(Keybind::PlayJump), 32);
    GameVar::KeyTable partial;
    partial.Set(Keybind::PlayLeft, Code(KeyCode::J));
    GameVar::FillKeys(partial, two);
    // One entry was set beforehand and the second table has 12, PlayLeft among them, so filling
    // adds 11. Were PlayLeft overwritten the count would be the same, which is why its value is
    // checked as well.
    EXPECT_EQ(partial.Count(), 12u);
    EXPECT_EQ(*partial.Find(Keybind::PlayLeft), Code(KeyCode::J));
    EXPECT_FALSE(partial.Find(Keybind::EditUndo));  // the second table has no edit shortcuts
}

TEST(GameVarTest, KeyNames) {
    // Keys with a fixed label of their own. None gives an empty text, and punctuation is put in
    // brackets, except that the bracket keys stand alone.
    const std::vector<std::pair<KeyCode, std::string>> table = {
        {KeyCode::LeftShift, "L-SHIFT"}, {KeyCode::RightShift, "R-SHIFT"}, {KeyCode::LeftControl, "L-CTRL"},
        {KeyCode::RightControl, "R-CTRL"}, {KeyCode::LeftAlt, "L-ALT"},   {KeyCode::RightAlt, "R-ALT"},
        {KeyCode::Up, "UP"},               {KeyCode::Down, "DOWN"},        {KeyCode::Left, "LEFT"},
        {KeyCode::Right, "RIGHT"},         {KeyCode::Backspace, "BACK"},   {KeyCode::Return, "ENTER"},
        {KeyCode::CapsLock, "CAPS"},       {KeyCode::None, ""},            {KeyCode::Minus, "[-]"},
        {KeyCode::Equals, "[=]"},          {KeyCode::Plus, "[+]"},         {KeyCode::Quote, "[\"]"},
        {KeyCode::Semicolon, "[;]"},       {KeyCode::Comma, "[,]"},        {KeyCode::Period, "[.]"},
        {KeyCode::LeftBracket, "["},       {KeyCode::RightBracket, "]"},   {KeyCode::Backslash, "[\\]"},
        {KeyCode::Exclaim, "[!]"},         {KeyCode::Question, "[?]"},     {KeyCode::Slash, "[/]"},
    };
    EXPECT_EQ(table.size(), 27u);
    for (const auto& [key, text] : table) EXPECT_EQ(GameVar::GetKeyName(Code(key)), text) << Code(key);

    // Other codes: the input facility's name without "Alpha", "Keypad" as "K-", 7 characters, upper case.
    const std::vector<std::pair<int, std::string>> rule = {
        {Code(KeyCode::F1), "F1"},           {Code(KeyCode::A), "A"},
        {Code(KeyCode::Alpha7), "7"},        {Code(KeyCode::Keypad3), "K-3"},
        {Code(KeyCode::KeypadEnter), "K-ENTER"}, {Code(KeyCode::KeypadMultiply), "K-MULTI"},
        {Code(KeyCode::LeftWindows), "LEFTWIN"}, {Code(KeyCode::Space), "SPACE"},
        {Code(KeyCode::PageDown), "PAGEDOW"},    {9999, "9999"},
    };
    // The steps run in order, with "Keypad" shortened before the cut: KeypadMultiply becomes
    // "K-Multiply", then "K-Multi", then "K-MULTI". Cutting first would leave "KeypadM". "K-ENTER"
    // is exactly 7 characters and stays whole, while PageDown loses its last letter. The code 9999
    // has no key name and shows as its digits.
    for (const auto& [code, text] : rule) EXPECT_EQ(GameVar::GetKeyName(code), text) << code;
}

TEST(GameVarTest, CharacterSetsHaveTheirSizes) {
    EXPECT_EQ(GameVar::EnglishSet().size(), 76u);
    EXPECT_EQ(GameVar::LatinSet().size(), 108u);
    EXPECT_EQ(GameVar::KanaSet().size(), 161u);
    EXPECT_EQ(GameVar::SeparatorSet().size(), 3u);
    for (const auto* set : {&GameVar::EnglishSet(), &GameVar::LatinSet(), &GameVar::KanaSet()}) {
        // Sorts a copy, because the sets are handed out by reference and shared. Sorting brings
        // equal characters side by side, and adjacent_find sees only neighbours.
        std::vector<char32_t> sorted = *set;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a character listed twice";
    }
}

TEST(GameVarTest, CheckIfEnglish) {
    // The accepted set is wider than the name says: accented Spanish letters and inverted marks
    // pass, and so do line breaks and quotes. A tab, "@" and "ö" do not. One character outside the
    // set is enough to refuse the whole text, and an empty text passes.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {"hello world_42 (ok)?", true},
        {"ÁRBOL ÑANDÚ ¿QUÉ?", true},  // lower-cased first
        {"line\r\nbreak 'q' \"dq\"", true},
        {"café", true},
        {"ばね", false},
        {"tab\there", false},
        {"@home", false},
        {"ö", false},
        {"\xff", false},  // ill-formed bytes are no English character
    };
    for (const auto& [text, english] : cases) EXPECT_EQ(GameVar::CheckIfEnglish(text), english) << text;
    // An optional without a value counts as English, just like the empty text.
    EXPECT_TRUE(GameVar::CheckIfEnglish(std::optional<std::string>{}));
}

TEST(GameVarTest, FilterSafe) {
    // With true, commas and both kinds of quote are removed as well; with false they stay. The
    // other removals below do not depend on the flag being set.
    EXPECT_EQ(GameVar::FilterSafe("a,b", true), "ab");
    EXPECT_EQ(GameVar::FilterSafe("a,b", false), "a,b");
    EXPECT_EQ(GameVar::FilterSafe("say \"hi\" it's", true), "say hi its");
    EXPECT_EQ(GameVar::FilterSafe("say \"hi\" it's", false), "say \"hi\" it's");
    const std::string kana = "がっこう パンダ ー ぁ";
    EXPECT_EQ(GameVar::FilterSafe(kana, true), kana);
    // The emoji takes four bytes in UTF-8 and has to go as one character; leaving some of its
    // bytes would make the result ill-formed.
    EXPECT_EQ(GameVar::FilterSafe("x\xF0\x9F\x98\x80y\xF0\x9F\x98\x80z", true), "xyz");  // an emoji, everywhere
    EXPECT_EQ(GameVar::FilterSafe("ÁÉ ñ ¿?¡!", true), "ÁÉ ñ ¿?¡!");
    // Even with false, the angle brackets, "=", "@", the tab and the line break are dropped.
    // CheckIfEnglish accepts a line break, so passing that check does not mean a text comes
    // through here unchanged.
    EXPECT_EQ(GameVar::FilterSafe("a<b>=c@d\te\n", false), "abcde");
    // Kana are kept but kanji are not, so a mixed Japanese text loses part of its characters
    // without any error.
    EXPECT_EQ(GameVar::FilterSafe("漢字かな", true), "かな");
    EXPECT_EQ(GameVar::FilterSafe("ok\xC3", true), "ok");  // a cut-off character is dropped
}

TEST(GameVarTest, KeyboardChoiceAndLanguage) {
    // The value when no WithLanguage object is alive; the item tests expect English texts for 10.
    EXPECT_EQ(GameVar::UsedLang(), 10);
    EXPECT_FALSE(GameVar::Japanese());
    EXPECT_FALSE(GameVar::PCKeyboard());
    {
        // Each language has its own block, so its helper is destroyed before the next one is made
        // and two never overlap.
        WithLanguage spanish(Language::kSpanish);
        EXPECT_TRUE(GameVar::SpanishKeyboard());
    }
    {
        WithLanguage portuguese(Language::kPortuguese);
        EXPECT_TRUE(GameVar::SpanishKeyboard());
    }
    {
        WithLanguage japanese(Language::kJapanese);
        EXPECT_TRUE(GameVar::Japanese());
        // Set on the helper's own ads object. The same question was answered false at the top of
        // the test, where no helper existed.
        japanese.ads.pcMode = true;
        EXPECT_TRUE(GameVar::PCKeyboard());
    }
}

TEST(GameVarTest, SmallChallengeHatPictures) {
    kvx::Log::SetEcho(false);
    // The name must match in full, punctuation and case included, and a name that is not listed
    // gives -1. Since 0 is a valid entry, callers have to compare with -1 and not test for zero.
    EXPECT_EQ(GameVar::SpecialHatEntry("Goggles"), 0);
    EXPECT_EQ(GameVar::SpecialHatEntry(":D"), 1);
    EXPECT_EQ(GameVar::SpecialHatEntry("200K Tiny Hats!"), 5);
    EXPECT_EQ(GameVar::SpecialHatEntry("Mini Zelmo"), 7);
    EXPECT_EQ(GameVar::SpecialHatEntry("top hat"), -1);

    // Without a hub there is no special picture, whatever the hook.
    static int hookCalls = 0;
    // The lambda has no captures; it can count its calls because hookCalls is static.
    GameVar::hubSpecialHat = [](int) -> std::shared_ptr<kvx::Sprite> {
        ++hookCalls;
        return nullptr;
    };
    ChallengeHat named;
    named.hatName = "Clown";
    EXPECT_FALSE(GameVar::GetSmolChallengeHat(named));
    // The count proves that the hook was never reached; the null result alone would not, as the
    // hook returns null too.
    EXPECT_EQ(hookCalls, 0);
    GameVar::hubSpecialHat = nullptr;

    // Bad small-picture bytes give no sprite and a log line.
    kvx::Log::Clear();
    // The log was emptied just before, so a line found afterwards comes from this picture. Three
    // bytes are there to be decoded, but they make no image.
    ChallengeHat own;
    own.hasSmol = true;
    own.smolBytes = Json::Bytes{1, 2, 3};
    EXPECT_FALSE(GameVar::GetSmolChallengeHat(own));
    EXPECT_FALSE(kvx::Log::Lines().empty());
    own.smolBytes.reset();
    // hasSmol is still true here while the bytes are gone: the flag alone must not lead to reading
    // them.
    EXPECT_FALSE(GameVar::GetSmolChallengeHat(own));
    kvx::Log::SetEcho(true);
}

TEST(GameVarTest, CataloguesLoadOnceAndInstallTheWorldItems) {
    AssetCatalogue::SetRoots({});
    GameVar::LoadItems();
    // ASSERT here and on the size, since the checks below index into items and would read out of
    // bounds on an empty list.
    ASSERT_TRUE(GameVar::loadedItems);
    ASSERT_GT(GameVar::items.size(), 472u);
    EXPECT_EQ(GameVar::GetItem(Item::kSpeaker)->number, Item::kSpeaker);
    // Valid indexes run from 0 to size - 1. The two values just outside that range give null, not
    // an out-of-bounds read.
    EXPECT_FALSE(GameVar::GetItem(-1));
    EXPECT_FALSE(GameVar::GetItem(static_cast<int>(GameVar::items.size())));
    // Tile sets are initialised with their item's number.
    EXPECT_EQ(GameVar::items[0].tileSet.Item(), 0);
    EXPECT_EQ(GameVar::items[0].tileSet.tiles.size(), 20u);
    // Compares addresses: the world model points into GameVar::worldItems and holds no copy, so
    // that list has to stay where it is while installed.
    EXPECT_EQ(WorldItem::Get(WorldItem::kLevelDot), &GameVar::worldItems[WorldItem::kLevelDot]);
    EXPECT_TRUE(WorldItem::IsPathItem(18));

    // A second call keeps the lists as they are.
    GameVar::items[0].type = "changed";
    GameVar::LoadItems();
    EXPECT_EQ(GameVar::items[0].type, "changed");
    // The items stay loaded for the rest of the process, so the marker text is taken out again by
    // hand.
    GameVar::items[0].type = "Ground";
    WorldItem::InstallCatalogue(nullptr);  // leave the world model as other tests expect it
}

} // namespace
