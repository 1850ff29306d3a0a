/*
 * Sets up a new player's profile, and fills each key-binding table from its default table the
 * first time it is asked for.
 */
#include "_Scripts/data/PlayerProfile.h"

#include "_Scripts/data/GameVar.h"
#include "engine/core/Random.h"

PlayerProfile::PlayerProfile(std::string creatorName_) : creatorName(std::move(creatorName_)) {
    GenerateGuid();
    likedLevels.emplace();
}

void PlayerProfile::GenerateGuid() { guid = kvx::Random::NewGuid(); }

PlayerProfile::KeyTable& PlayerProfile::Keybind1() const {
    // A table already set or read is kept; only an absent one is filled.
    if (!keybind1) keybind1 = GameVar::GetKeybindCopy(GameVar::DefaultKey1());
    return *keybind1;
}

PlayerProfile::KeyTable& PlayerProfile::Keybind2() const {
    if (!keybind2) keybind2 = GameVar::GetKeybindCopy(GameVar::DefaultKey2());
    return *keybind2;
}
