#pragma once
// The short title card of "Editor Scene" when a level of a challenge run, of a world run
// or a further random online level starts: the lives, the level number of the run, the
// level's title and creator, for two seconds (two and a half for a further level), then
// play goes on. After a death in a challenge with a checkpoint reached it shows the skip
// screen instead: try again from the checkpoint, try from the start, or skip the level.
#include <string>

#include "_Scripts/play/PlayServices.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class KVXText;
class PlayMode;
namespace kvx {
class GameObject;
}

class ChallengeScreen final : public kvx::Component, public IChallengeScreen {
    KVX_COMPONENT(ChallengeScreen)
public:
    // ---- set by the scene ----
    kvx::Handle<kvx::GameObject> zelmo;  // the hero figure of the card
    kvx::Handle<KVXText> lifeText, clearText, nameText, creatorText;
    kvx::Handle<kvx::GameObject> skipScreen;
    kvx::Handle<PlayMode> g;

    float timeRemaining = 0;

    // The lines of the cards, for a language (10 English, 22 Japanese, 34 Spanish).
    static std::string ChallengeLives(int lives);
    static std::string ChallengeLevel(int levelsBeaten, int levelCount, bool serverChallenge, int maxLevels,
                                      int language);
    static std::string WorldLives(int lives);

    void Open() override;
    void OpenWorld() override;
    void OpenOneMore() override;
    void OpenSkip() override;
    void Hide() override;
    bool IsShown() const override;
    void NextLevelFinish() override;
    void ClearTexts() override;

    void TryAgainButton();
    void TryFromStartButton();
    void SkipButton();

    void Update() override;

private:
    void Show();
    void SetTitleAndCreator();
};
