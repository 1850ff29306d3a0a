/*
 * Keeps the books of a page fetch: StartFetch resets cards and count before the panel runs the
 * coroutine, and each stored cover goes through Count.
 */
#include "_Scripts/_LevelSort/LevelSort.h"

#include "_Scripts/frontend/LevelPanel.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "engine/core/Log.h"

void LevelSort::StartFetch(kvx::Routine fetch) {
    om->ClearLevelCards();
    om->StartLoading();
    om->foundLevels = 0;
    lp->RunFetch(std::move(fetch));
}

bool LevelSort::TakeCover(bool succeeded, const std::string& text, const std::string& error, int index,
                          int expected) {
    if (!succeeded) {
        kvx::Log::Warning("online list: cover request failed: " + error);
        return false;
    }
    om->StoreCover(text, index);
    Count(expected);
    return true;
}

void LevelSort::Count(int expected) {
    ++om->foundLevels;
    // An equality test, so a fetch must pass the same expected number for each card.
    if (om->foundLevels == expected) {
        om->StopLoading();
        lp->EnableButtons();
    }
}
