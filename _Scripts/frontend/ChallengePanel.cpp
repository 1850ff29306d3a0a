/*
 * Loads the server's challenges onto the cards and fills one shared information view for a chosen
 * challenge or for the classic run. Open clears the old state and starts GetChallenges, which asks
 * for the count and then for one challenge after another, storing each at its card's place.
 * OpenInfo reads from those places, so it does nothing for a place not yet filled. OpenInfo and
 * OpenClassic also set the current challenge and progress in GameVar, where ChallengeScreen reads
 * them.
 */
#include "_Scripts/frontend/ChallengePanel.h"

#include <algorithm>
#include <cstdio>

#include "_Scripts/data/ChallengeProgress.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/ChallengeCard.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Image.h"

namespace {

std::string TwoDigits(int value) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

void SetText(kvx::Handle<KVXText>& t, const std::string& text) {
    if (KVXText* k = t.get()) k->SetText(text);
}

void Shown(kvx::Handle<kvx::GameObject>& o, bool on) {
    if (kvx::GameObject* g = o.get()) g->SetActive(on);
}

}  // namespace

std::string ChallengePanel::InfoLives(int lifeCount, int lives) {
    // The limit decides only whether lives are counted; the number shown is what the player has
    // left, so a limit of 10 with 4 left reads x04.
    return lifeCount <= 0 ? "--" : "x" + TwoDigits(lives);
}

std::string ChallengePanel::InfoLevels(int levelsBeaten, int levelCount) {
    // Without a level count there is no goal to show: 3 beaten reads 3, against 3/8 for a
    // challenge of eight.
    if (levelCount <= 0) return std::to_string(levelsBeaten);
    return std::to_string(levelsBeaten) + "/" + std::to_string(levelCount);
}

std::string ChallengePanel::StartText(int levelsBeaten, bool japanese) {
    if (levelsBeaten == 0) return japanese ? "スタート!" : "START!";
    return japanese ? "つづく!" : "CONTINUE!";
}

std::string ChallengePanel::ClassicLives(int lives) {
    // No lives left is shown as the full MAX_LIVES, not as x00.
    return lives <= 0 ? "x" + std::to_string(GameVar::MAX_LIVES) : "x" + TwoDigits(lives);
}

// ---- the cards ---------------------------------------------------------------------------

void ChallengePanel::Open() {
    gameObject().SetActive(true);
    Shown(info, false);
    for (auto& card : cards)
        if (ChallengeCard* c = card.get()) c->gameObject().SetActive(false);
    // One empty place for each card, so that a challenge's number also indexes cards and OpenInfo
    // finds nothing from an earlier opening.
    challenges.assign(cards.size(), std::nullopt);
    if (OnlineMenu* menu = om.get()) {
        menu->StartLoading();
        menu->RunFetch(GetChallenges());
    }
}

kvx::Routine ChallengePanel::GetChallenges() {
    int count = 0;
    {
        // The handle lives in the routine across the wait, so r stays valid until the block ends.
        // A failed request leaves count at 0 and the loop below has nothing to do.
        kvx::HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::ChallengeCount()));
        co_await kvx::WaitDone(request.shared());
        const kvx::HttpRequest& r = *request.shared();
        if (r.Succeeded()) count = ServerProtocol::ReadChallengeCount(r.Text());
        else kvx::Log::Warning("challenge list: " + r.Error());
    }
    // The smaller number wins: with 8 cards, 12 challenges load 8, while 3 load 3 and leave the
    // other cards hidden.
    const int places = std::min(count, static_cast<int>(cards.size()));
    for (int i = 0; i < places; ++i) {
        kvx::HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::Challenge(i)));
        co_await kvx::WaitDone(request.shared());
        const kvx::HttpRequest& r = *request.shared();
        // A challenge that does not arrive or does not read leaves its card hidden.
        std::optional<Challenge> c = r.Succeeded() ? ServerProtocol::ReadChallenge(r.Text()) : std::nullopt;
        if (!c) continue;
        const auto place = static_cast<std::size_t>(i);
        challenges[place] = *c;
        if (ChallengeCard* card = cards[place].get()) {
            card->SetChallenge(*c);
            card->gameObject().SetActive(true);
        }
        // Ends the loading state with the first challenge that arrives instead of after the last;
        // the call after the loop covers a list from which nothing came.
        if (OnlineMenu* menu = om.get()) menu->StopLoading();
    }
    if (OnlineMenu* menu = om.get()) menu->StopLoading();
}

// ---- the information -------------------------------------------------------------------------

void ChallengePanel::SetBar(float fraction, bool shown) {
    Shown(progressBarFrame, shown);
    // Only x is scaled, and the clamp keeps a stored count above the level count from stretching
    // the bar past full size.
    if (kvx::GameObject* bar = progressBar.get()) bar->transform().SetLocalScale({std::clamp(fraction, 0.0f, 1.0f), 1, 1});
}

void ChallengePanel::OpenInfo(int index) {
    if (index < 0 || index >= static_cast<int>(challenges.size()) || !challenges[static_cast<std::size_t>(index)]) return;
    PlaySound(true);
    Shown(info, true);
    const Challenge& c = *challenges[static_cast<std::size_t>(index)];
    GameVar::challengeIndex = index;
    GameVar::challenge = c;
    // Progress is stored by place, not by challenge number, so only the ID check below ties it to
    // c.
    ChallengeProgress progress = SaveLoad::LoadChallengeProgress(index);
    // A progress stored for another challenge at this place starts afresh.
    if (progress.challengeID != c.challengeNumber) progress.Initialize(index, c);
    GameVar::challengeProgress = progress;
    Shown(limitedText, true);
    const bool japanese = GameVar::Japanese();
    SetText(title, japanese ? c.challengeTitleJP.value_or("") : c.challengeTitle.value_or(""));
    SetText(lifeText, InfoLives(c.lifeCount, progress.lives));
    SetText(levelText, InfoLevels(progress.levelsBeaten, c.levelCount));
    // The count is tested before dividing, so a challenge without one gets 0 and no frame; 3 of 8
    // gives 0.375.
    SetBar(c.levelCount > 0 ? static_cast<float>(progress.levelsBeaten) / static_cast<float>(c.levelCount) : 0,
           c.levelCount > 0);
    SetText(timeText, ChallengeCard::TimeText(c));
    ChallengeCard::ShowIcons(c, icons, iconSprites);
    SetText(buttonText, StartText(progress.levelsBeaten, japanese));
    SetText(description, japanese ? c.descriptionJP.value_or("") : c.description.value_or(""));
}

void ChallengePanel::OpenClassic() {
    PlaySound(true);
    Shown(info, true);
    // Index -1 and no challenge mark the classic run; ChallengeScreen::Open takes the missing
    // challenge as the sign that it is not a server one.
    GameVar::challengeIndex = -1;
    GameVar::challenge.reset();
    PlayerProfile profile = SaveLoad::LoadProfile();
    ChallengeProgress progress;
    progress.challengeIndex = -1;
    progress.levelsBeaten = profile.levelsBeaten;
    progress.lives = profile.lives;
    GameVar::challengeProgress = progress;
    // The profile is moved away here, so lives and levelsBeaten must be copied out before this
    // line.
    if (OnlineMenu* menu = om.get()) menu->profile = std::move(profile);
    Shown(limitedText, false);
    const int language = GameVar::UsedLang();
    if (language == 22) {
        SetText(title, "ノーマルチャレンジ");
        SetText(description, "12回の挑戦で6コースをクリア!\n\n帽子をアンロック!");
    } else if (language == 34) {
        SetText(title, "DESAFÍO NORMAL");
        SetText(description, "¡Supera 6 niveles con sólo 12 vidas!\n\n¡Puedes ganar gorros clásicos!");
    } else {
        SetText(title, "CLASSIC CHALLENGE");
        SetText(description, "Clear 6 random levels\nwith just 12 lives!\n\nClear all levels to\nunlock classic "
                             "hats!\n\nDo you accept the challenge?");
    }
    SetText(lifeText, ClassicLives(progress.lives));
    SetText(levelText, std::to_string(progress.levelsBeaten) + "/" + std::to_string(GameVar::MAX_LEVELS));
    SetBar(static_cast<float>(progress.levelsBeaten) / static_cast<float>(GameVar::MAX_LEVELS), true);
    SetText(timeText, "---");
    for (auto& icon : icons)
        if (kvx::Image* i = icon.get()) i->gameObject().SetActive(false);
    // Follows the same test as ClassicLives: 1 while lives are left, 0 when the full number is
    // shown.
    if (KVXText* t = buttonText.get()) t->SetText(progress.lives > 0 ? 1 : 0);
}

void ChallengePanel::CloseInfo() {
    PlaySound(false);
    Shown(info, false);
}

bool ChallengePanel::InfoShown() const {
    const kvx::GameObject* i = info.get();
    return i && i->activeSelf();
}

void ChallengePanel::PlaySound(bool select) {
    OnlineMenu* menu = om.get();
    if (!menu) return;
    if (select) menu->PlaySelect();
    else menu->PlayBack();
}
