/*
 * Decides when a search may go out and which screen or server page comes next; sending and drawing
 * are left to the caller, which acts on the returned Typed, bool or Step.
 */
#include "_Scripts/frontend/SearchState.h"

#include <algorithm>

#include "_Scripts/editor/Keyboard.h"
#include "_Scripts/frontend/ServerProtocol.h"

SearchState::Typed SearchState::ReadKeyboard(const Keyboard& k) {
    Typed t;
    t.level = typeMode == "level";
    if (!t.level && typeMode != "user") return t;
    if (!k.canceled && !k.entered) return t;
    typeMode = "none";
    if (k.canceled || k.currentString.empty()) {
        t.kind = Typed::Prompt;
        return t;
    }
    t.kind = Typed::Text;
    t.text = k.currentString;
    (t.level ? sendLevel : sendUser) = true;
    return t;
}

void SearchState::CountDown(float seconds) {
    if (coolDown > 0) coolDown = std::max(0.0f, coolDown - seconds);
}

bool SearchState::TakeTerms(bool typing, const std::string& levelTerm, const std::string& userTerm) {
    if (typing || coolDown > 0) return false;
    if (!sendLevel && !sendUser) return false;
    // Both terms must match to be refused: a new creator with the same title is a new search.
    if (levelTerm == lastLevel && userTerm == lastUser) return false;
    lastLevel = levelTerm;
    lastUser = userTerm;
    pageOffset = 0;
    coolDown = kCoolDown;
    currentOffset = 0;
    fromPrevious = false;
    return true;
}

SearchState::Step SearchState::Turn(int amount) {
    const int lines = static_cast<int>(searchResults.size());
    if (amount < 0 && currentOffset == 0) {
        if (pageOffset == 0) return Step::Stay;
        // Stepping back enters the previous page at its last screen, 11.
        currentOffset = kScreensPerPage - 1;
        --pageOffset;
        return Step::Fetch;
    }
    // With 48 lines, screen 10 may still step on (40 < 44) but screen 11 may not (44 < 44 fails),
    // so the next step asks for a server page.
    if (amount <= 0 || 4 * currentOffset < lines - 4) {
        currentOffset += amount;
        return Step::Screen;
    }
    // A short page is the last one.
    if (lines < ServerProtocol::kSearchPageLines || pageOffset > kLastPage - 1) return Step::Stay;
    currentOffset = 0;
    fromPrevious = true;
    ++pageOffset;
    return Step::Fetch;
}
