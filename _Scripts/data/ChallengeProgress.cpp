/*
 * Resets every field of a progress record, taking the ID and lives from the challenge.
 */
#include "_Scripts/data/ChallengeProgress.h"

#include "Challenge Generation/Challenge.h"

void ChallengeProgress::Initialize(int index, const Challenge& challenge) {
    challengeIndex = index;
    challengeID = challenge.challengeNumber;
    levelsBeaten = 0;
    lives = challenge.lifeCount;
    continuesUsed = 0;
}
