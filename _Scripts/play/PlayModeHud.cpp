// PlayMode: the head-up display. Coin and key counters, the world-key icon, the level
// timer and the hero's health slots.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

using namespace kvx;

namespace {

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
    const int shown = static_cast<int>(std::ceil(timeRemaining));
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
    const int m = hero->maxHealth + (plus3 ? 3 : 0), h = hero->health;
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
