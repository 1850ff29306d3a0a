/*
 * Turns a server challenge into the lines and rule icons of its card. SetChallenge keeps the
 * challenge, then fills each text from a static helper and hands the icons to ShowIcons. The
 * helpers keep no state, so ChallengePanel reuses TimeText and ShowIcons for its information view.
 */
#include "_Scripts/frontend/ChallengeCard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace {

std::string Padded(int value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*d", digits, value);
    return text;
}

}  // namespace

std::string ChallengeCard::TimeText(const Challenge& c) {
    const auto& types = c.challengeTypes;
    if (std::find(types.begin(), types.end(), ChallengeType::TimeLimit) == types.end()) return "---";
    // Rounds to whole seconds before padding: 89.6 becomes 090, while 1200 keeps its four digits.
    return Padded(static_cast<int>(std::lround(c.timeLimit)), 3);
}

void ChallengeCard::ShowIcons(const Challenge& c, std::vector<kvx::Handle<kvx::Image>>& icons,
                              const std::vector<std::shared_ptr<kvx::Sprite>>& sprites) {
    // Hiding the icons first clears those that a previous challenge with more rules left on.
    for (auto& icon : icons)
        if (kvx::Image* i = icon.get()) i->gameObject().SetActive(false);
    std::size_t next = 0;
    for (ChallengeType type : c.challengeTypes) {
        const auto rule = static_cast<std::size_t>(type);
        // The rule number indexes sprites, so it is checked first; next advances only for a rule
        // with a picture, so skipped rules leave no gap.
        if (rule >= sprites.size() || !sprites[rule] || next >= icons.size()) continue;
        if (kvx::Image* i = icons[next++].get()) {
            i->SetSprite(sprites[rule]);
            i->gameObject().SetActive(true);
        }
    }
}

std::string ChallengeCard::CardTitle(const Challenge& c, int language) {
    if (language == 22) return c.challengeTitleJP.value_or("");
    if (language == 34) return c.challengeTitleES.value_or("");
    return c.challengeTitle.value_or("");
}

std::string ChallengeCard::CardLives(const Challenge& c) {
    // A count of 5 reads *05; zero or less reads --.
    return c.lifeCount <= 0 ? "--" : "*" + Padded(c.lifeCount, 2);
}

std::string ChallengeCard::CardLevels(const Challenge& c) {
    return c.levelCount <= 0 ? "--" : "*" + std::to_string(c.levelCount);
}

void ChallengeCard::SetChallenge(const Challenge& c) {
    challenge = c;
    if (KVXText* t = title.get()) t->SetText(CardTitle(c, GameVar::UsedLang()));
    if (KVXText* t = lifeText.get()) t->SetText(CardLives(c));
    if (KVXText* t = levelText.get()) t->SetText(CardLevels(c));
    if (KVXText* t = timeText.get()) t->SetText(TimeText(c));
    ShowIcons(c, icons, iconSprites);
}
