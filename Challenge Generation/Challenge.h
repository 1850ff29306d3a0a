#pragma once
// A server challenge: a run of random online levels under extra rules, with its
// lives, level count and hats. Read from the server's payload, never written here.
#include <optional>
#include <span>
#include <vector>

#include "Challenge Generation/ChallengeHat.h"
#include "_Scripts/data/JsonBinding.h"
#include "_Scripts/data/Placement.h"

enum class ChallengeType {
    OneHP = 0,
    Coinless = 1,
    TimeLimit = 2,
    Replacement = 3,
    NoJump = 4,
    Shrink = 5,
    Darkness = 6,
    Gravity = 7,
};

enum class ChallengeLevelType {
    Random = 0,
    Selected = 1,
    Custom = 2,
};

class Challenge {
public:
    Json::Text challengeTitle;
    Json::Text challengeTitleJP;
    Json::Text challengeTitleES;
    Json::Text shortName;
    Json::Text shortNameJP;
    Json::Text shortNameES;
    int challengeNumber = 0;  // identity of the challenge, matched by its saved progress
    std::vector<ChallengeType> challengeTypes;
    int lifeCount = 0;  // 0 or less: no lives shown
    int continues = 0;
    ChallengeLevelType levelType = ChallengeLevelType::Random;
    int levelCount = 0;  // 0 or less: the run has no end
    std::vector<int> levels;
    Json::Text description;
    Json::Text descriptionJP;
    Json::Text descriptionES;
    std::optional<Json::Array<ChallengeHat>> hats;
    std::optional<Json::Bytes> iconBytes;
    float timeLimit = 0;  // seconds
    // Objects replaced under the Replacement rule by the entry of afterReplace at the same place.
    std::optional<Json::Array<Placement>> beforeReplace;
    std::optional<Json::Array<Placement>> afterReplace;
    float gravityMult = 0;

    static auto Members() {
        return std::make_tuple(
            Json::Field("challengeTitle", &Challenge::challengeTitle),
            Json::Field("challengeTitleJP", &Challenge::challengeTitleJP),
            Json::Field("challengeTitleES", &Challenge::challengeTitleES),
            Json::Field("shortName", &Challenge::shortName), Json::Field("shortNameJP", &Challenge::shortNameJP),
            Json::Field("shortNameES", &Challenge::shortNameES),
            Json::Field("challengeNumber", &Challenge::challengeNumber),
            Json::Field("challengeTypes", &Challenge::challengeTypes),
            Json::Field("lifeCount", &Challenge::lifeCount), Json::Field("continues", &Challenge::continues),
            Json::Field("levelType", &Challenge::levelType), Json::Field("levelCount", &Challenge::levelCount),
            Json::Field("levels", &Challenge::levels), Json::Field("description", &Challenge::description),
            Json::Field("descriptionJP", &Challenge::descriptionJP),
            Json::Field("descriptionES", &Challenge::descriptionES), Json::Field("hats", &Challenge::hats),
            Json::Field("iconBytes", &Challenge::iconBytes), Json::Field("timeLimit", &Challenge::timeLimit),
            Json::Field("beforeReplace", &Challenge::beforeReplace),
            Json::Field("afterReplace", &Challenge::afterReplace),
            Json::Field("gravityMult", &Challenge::gravityMult));
    }
};
