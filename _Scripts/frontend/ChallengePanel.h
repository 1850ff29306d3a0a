#pragma once
// The challenge tab of the online screen: the server's challenges on a fixed number of
// cards, their information with the player's saved progress, and the classic challenge
// (six random levels, twelve lives). The start button hands over to the online menu.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Challenge Generation/Challenge.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

class ChallengeCard;
class ChallengeProgress;
class KVXText;
class OnlineMenu;
namespace kvx {
class GameObject;
class Image;
class Sprite;
} // namespace kvx

class ChallengePanel final : public kvx::Component {
    KVX_COMPONENT(ChallengePanel)
public:
    // ---- set by the scene ----
    kvx::Handle<OnlineMenu> om;
    std::vector<kvx::Handle<ChallengeCard>> cards;
    kvx::Handle<kvx::GameObject> info;
    kvx::Handle<KVXText> title, description, lifeText, levelText, timeText, buttonText;
    kvx::Handle<kvx::GameObject> limitedText, progressBar, progressBarFrame;
    std::vector<kvx::Handle<kvx::Image>> icons;
    std::vector<std::shared_ptr<kvx::Sprite>> iconSprites;

    // ---- state ----
    std::vector<std::optional<Challenge>> challenges;  // one per card place

    // The information lines, for the Japanese flag and the current language.
    static std::string InfoLives(int lifeCount, int lives);
    static std::string InfoLevels(int levelsBeaten, int levelCount);
    static std::string StartText(int levelsBeaten, bool japanese);
    static std::string ClassicLives(int lives);

    void Open();
    void OpenInfo(int index);
    void OpenClassic();
    void CloseInfo();
    bool InfoShown() const;

private:
    kvx::Routine GetChallenges();
    void SetBar(float fraction, bool shown);
    void PlaySound(bool select);
};
