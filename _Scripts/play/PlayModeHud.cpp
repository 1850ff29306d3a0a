// PlayMode: the head-up display. Coin and key counters, the world-key icon, the level
// timer, the hero's health slots and the choice of the context action button.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace kvx;

namespace {

// The same formatted text goes to each label whose handle still resolves. snprintf never writes
// past the 16 bytes, so an overlong value is cut short instead of overrunning the buffer; "%02d"
// turns 7 into "07".
void Show(const std::vector<Handle<Text>>& texts, int value, const char* format) {
    char buf[16];
    std::snprintf(buf, sizeof buf, format, value);
    for (const auto& h : texts)
        if (Text* t = h.get()) t->SetText(buf);
}

void SetShown(const Handle<GameObject>& h, bool shown) {
    if (GameObject* o = h.get()) o->SetActive(shown);
}

} // namespace

void PlayMode::UpdateText() {
    // The counters themselves are capped here, not just their text, so whatever was collected
    // beyond kMaxCount is lost.
    coins = std::min(coins, kMaxCount);
    silverKeys = std::min(silverKeys, kMaxCount);
    goldKeys = std::min(goldKeys, kMaxCount);
    Show(coinText, coins, "%02d");
    Show(silverKeyText, silverKeys, "%02d");
    Show(goldKeyText, goldKeys, "%02d");
    SetShown(worldKeyIcon, gotWorldKey);
}

void PlayMode::UpdateTimerText() {
    for (const auto& part : timerParts) SetShown(part, useTimer);
    Show(timerText, lastTime, "%03d");
}

void PlayMode::UpdateTimer(float dt) {
    if (!useTimer || GameVar::paused) return;
    timeRemaining -= dt;
    // Rounding up means 9.2 seconds left still reads 10, and 0 appears only when the time has
    // really run out.
    const int shown = static_cast<int>(std::ceil(timeRemaining));
    // The labels are rewritten only when the whole second drops, not on each frame.
    if (shown < lastTime) {
        lastTime = shown;
        UpdateTimerText();
    }
    if (lastTime <= 0) {
        if (PlayHero* hero = player.get()) hero->dead = true;
        SwitchToEditor();
    }
}

void PlayMode::UpdateHealthUI() {
    const PlayHero* hero = player.get();
    if (!hero) return;
    const bool plus3 = hero->armorUpgrade == "Plus 3";
    // With maxHealth 3, "Plus 3" and health 5, m is 6: bars show in slots 0 to 5, red in 0 to 2,
    // purple in 3 and 4, and slot 5 stays an empty bar.
    const int m = hero->maxHealth + (plus3 ? 3 : 0), h = hero->health;
    // A list shorter than kHealthSlots yields an empty handle, which SetShown ignores.
    auto at = [](const std::vector<Handle<GameObject>>& list, int i) {
        return i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : Handle<GameObject>();
    };
    for (int i = 0; i < kHealthSlots; ++i) {
        SetShown(at(healthBars, i), i < m);
        const bool purple = plus3 && i >= hero->maxHealth && i < h;
        SetShown(at(healthReds, i), !purple && i < h);
        SetShown(at(healthPurples, i), purple);
    }
}

// The first match wins, so the order of the tests is the priority. The result is also the index
// into actionSprites, and 0 means there is nothing to do and no button.
int PlayMode::ChooseAction() const {
    const PlayHero* hero = player.get();
    if (!hero) return 0;
    if (goldLock && goldKeys > 0) return 1;
    if (silverLock && silverKeys > 0) return 2;
    // A hero in the air, mounted or in a minecart falls through to the later tests, so another
    // action can still be offered in front of a door.
    if (door && hero->grounded && !hero->mounted && !hero->minecart) return 3;
    if (merchant && hero->grounded) return 8;
    if (hero->HasLadders()) return 10;
    if (levelData) {
        const Vector3 cell = GetGridedPos(hero->transform().position());
        const int x = static_cast<int>(cell.x), y = static_cast<int>(cell.y);
        if (InGridBounds(x, y))
            if (const Placement* p = levelData->Placement(x, y); p && p->type == kWaterLever) return 6;
    }
    // Hand powers come last: a usable lock, door, merchant, ladder or lever takes the button away
    // from them.
    static constexpr std::pair<const char*, int> kHand[] = {{"Fire", 4},  {"Ice", 5},        {"Magnet", 9},
                                                            {"Acid", 11}, {"Boomerang", 12}, {"Sword", 13}};
    for (const auto& [power, code] : kHand)
        if (hero->handUpgrade == power) return code;
    return 0;
}

void PlayMode::UpdateActionButton() {
    const PlayHero* hero = player.get();
    if (!hero) return;
    const int code = ChooseAction();
    // The button is touched only when the choice changes. A code past the end of actionSprites
    // still shows the button, with the picture it had before.
    if (code != currentAction) {
        SetShown(actionButton, code != 0);
        if (code != 0 && code < static_cast<int>(actionSprites.size()))
            if (Image* image = actionImage.get()) image->SetSprite(actionSprites[static_cast<std::size_t>(code)]);
        currentAction = code;
    }
    RectTransform* at = actionTransform.get();
    if (hero->bottomUpgrade == "Bomb") {
        // The action button is moved to its bomb height only at the moment the bomb button
        // appears; its x position is kept.
        if (GameObject* b = bombButton.get(); b && !b->activeSelf()) {
            b->SetActive(true);
            if (at) at->SetAnchoredPosition({at->anchoredPosition().x, kActionHeightWithBomb});
        }
        const std::size_t picture = newBomb ? 1 : 0;
        if (Image* image = bombImage.get(); image && picture < bombSprites.size()) image->SetSprite(bombSprites[picture]);
    } else {
        SetShown(bombButton, false);
        if (at) at->SetAnchoredPosition({at->anchoredPosition().x, kActionHeight});
    }
    if (auto* bomb = newBomb ? newBomb->gameObject().GetComponent<IBomb>() : nullptr) bomb->Light();
    const bool storing = mainData && mainData->playerStatus && mainData->playerStatus->storeHands;
    SetShown(swapButton, storing && hero->storedHands.size() > 1);
}

void PlayMode::ShowSign(int x, int y) {
    if (!levelData || !InGridBounds(x, y)) return;
    const Placement* p = levelData->Placement(x, y);
    // A placement without texts leaves the screen as it is, including a sign that is already open.
    if (!p || !p->texts || p->texts->empty()) return;
    if (KVXText* t = signText.get()) t->SetText(p->texts->front().value_or(std::string()));
    SetShown(signMenu, true);
    // CloseSignWhenLeft compares the hero's cell with this one.
    signPos = {x, y};
}

void PlayMode::CloseSign() {
    SetShown(signMenu, false);
    // The pair -1, -1 marks that no sign is open, and CloseSignWhenLeft stops early on it.
    signPos = {-1, -1};
}

void PlayMode::CloseSignWhenLeft() {
    if (signPos == Vector2Int{-1, -1}) return;
    const PlayHero* hero = player.get();
    // Without a hero the cell becomes -1, -1, which cannot equal the cell of an open sign, so the
    // sign closes.
    const Vector3 cell = hero ? GetGridedPos(hero->transform().position()) : Vector3(-1, -1, 0);
    if (static_cast<int>(cell.x) != signPos.x || static_cast<int>(cell.y) != signPos.y) CloseSign();
}
