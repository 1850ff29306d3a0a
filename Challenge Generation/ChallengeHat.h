#pragma once
// A hat earned from a challenge, stored whole in its hat file and inside its challenge.
#include "_Scripts/data/JsonBinding.h"

class ChallengeHat {
public:
    Json::Text hatName;  // lower-cased, it selects a special hat picture
    Json::Text hatNameJP;
    Json::Text hatNameES;
    int hatNumber = 0;  // identity: the hat file's number and the profile's special hat entry
    int rarity = 0;
    std::optional<Json::Bytes> hatBytes;  // raw pixels of the large picture
    bool hasSmol = false;                 // the hat has its own small picture
    std::optional<Json::Bytes> smolBytes;

    static auto Members() {
        return std::make_tuple(
            Json::Field("hatName", &ChallengeHat::hatName), Json::Field("hatNameJP", &ChallengeHat::hatNameJP),
            Json::Field("hatNameES", &ChallengeHat::hatNameES), Json::Field("hatNumber", &ChallengeHat::hatNumber),
            Json::Field("rarity", &ChallengeHat::rarity), Json::Field("hatBytes", &ChallengeHat::hatBytes),
            Json::Field("hasSmol", &ChallengeHat::hasSmol), Json::Field("smolBytes", &ChallengeHat::smolBytes));
    }
};
