#pragma once
// The developer's tool that writes the hat and challenge files the server hands out:
// fill a challenge's replacement lists from the catalogue, write a challenge with its
// hats read from their files, write a hat with its picture, and list the hat files.
// Files go to "Generation/Hats" and "Generation/Challenges" of the data folder
// (SaveLoad::Folder()), in the save container. kvx-challenge-gen runs it.
#include <memory>
#include <string>
#include <vector>

#include "Challenge Generation/Challenge.h"
#include "Challenge Generation/ChallengeHat.h"

namespace kvx {
class Texture;
}

class ChallengeGenerator {
public:
    Challenge challenge;
    std::vector<int> hats;                      // hat numbers for the challenge, in award order
    std::shared_ptr<kvx::Texture> iconSprite;   // optional
    ChallengeHat hat;
    std::shared_ptr<kvx::Texture> hatSprite;

    static std::string HatPath(int number);        // "/Generation/Hats/hat_NNNN.hat"
    static std::string ChallengePath(int number);  // "/Generation/Challenges/challenge_NNNN.chl"

    // Every ground, decoration and slope item, and every block but item 3 that has no
    // play object, is replaced under the Replacement rule (any rotation, any colour):
    // ground, decorations and slopes by item 304, blocks by item 259. Reads the catalogue.
    void CustomGenCode();
    // False, with a log line, when a hat file is missing or the file cannot be written.
    bool GenerateChallenge();
    // False, with a log line, without a picture, with one of another size than the hat
    // template, or when the file cannot be written.
    bool GenerateHat();
    // One line per hat number 0-11: its name, that it does not exist, or that it failed.
    std::vector<std::string> ReadHats() const;
};
