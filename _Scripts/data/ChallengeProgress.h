#pragma once
// The player's run through one server challenge, kept in its own progress file.
// The classic challenge keeps the same two numbers (levels beaten, lives) in the
// player profile instead.
#include "_Scripts/data/JsonBinding.h"

class Challenge;

class ChallengeProgress {
public:
    int challengeIndex = 0;  // index among the server challenges; -1 the classic challenge
    int challengeID = 0;     // challengeNumber of its challenge; -1 when made because none was stored
    int levelsBeaten = 0;
    int lives = 0;
    int continuesUsed = 0;

    // A new run of `challenge`, which is challenge number `index` of the server's list.
    void Initialize(int index, const Challenge& challenge);

    static auto Members() {
        return std::make_tuple(Json::Field("challengeIndex", &ChallengeProgress::challengeIndex),
                               Json::Field("challengeID", &ChallengeProgress::challengeID),
                               Json::Field("levelsBeaten", &ChallengeProgress::levelsBeaten),
                               Json::Field("lives", &ChallengeProgress::lives),
                               Json::Field("continuesUsed", &ChallengeProgress::continuesUsed));
    }
};
