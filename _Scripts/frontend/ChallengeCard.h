#pragma once
// One card of the challenge tab: a server challenge's title, lives, level count, time
// limit and rule icons; a tap opens its information.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Challenge Generation/Challenge.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class KVXText;
namespace kvx {
class Image;
class Sprite;
} // namespace kvx

class ChallengeCard final : public kvx::Component {
    KVX_COMPONENT(ChallengeCard)
public:
    kvx::Handle<KVXText> title, lifeText, levelText, timeText;
    std::vector<kvx::Handle<kvx::Image>> icons;
    std::vector<std::shared_ptr<kvx::Sprite>> iconSprites;  // one per rule number; may be empty
    std::optional<Challenge> challenge;

    // "---" without a time limit, else the limit in whole seconds, at least three digits.
    static std::string TimeText(const Challenge& c);
    // The next icon takes the picture of each rule in turn; rules without one take none.
    static void ShowIcons(const Challenge& c, std::vector<kvx::Handle<kvx::Image>>& icons,
                          const std::vector<std::shared_ptr<kvx::Sprite>>& sprites);
    // The card's lines for a language (10 English, 22 Japanese, 34 Spanish).
    static std::string CardTitle(const Challenge& c, int language);
    static std::string CardLives(const Challenge& c);
    static std::string CardLevels(const Challenge& c);

    void SetChallenge(const Challenge& c);
};
