/*
 * Drives the screen shown once a level is won. OpenMenu pauses play, picks an arrangement for the
 * win type and shows the object, after which the button methods pass control to the play session,
 * the level fetch or the like request. Each arrangement sets visibility and title through Layout
 * and then settles the hat picture and the new-hat text; the final challenge stage tries to grant
 * a hat where the others show the worn one. GameVar tells what is being played, and profiles and
 * hats go through SaveLoad. NextButton only asks for a level, and NextLevelFinish must run after
 * it has arrived to reload the editor scene.
 */
#include "_Scripts/frontend/WinMenu.h"

#include <algorithm>
#include <vector>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/player/Hat.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace kvx;

namespace {
constexpr const char* kEditorSceneName = "Editor Scene";
constexpr int kLikeStat = 2;

void Show(const Handle<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}
void Entry(const Handle<KVXText>& t, int index) {
    if (KVXText* k = t.get()) k->SetText(index);
}
void Clear(const Handle<KVXText>& t) {
    if (KVXText* k = t.get()) k->SetText(std::string());
}
bool Holds(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
} // namespace

// ---- opening --------------------------------------------------------------------------------

void WinMenu::OpenMenu(WinType type) {
    // CloseMenu only hides the object and leaves this flag as it is.
    GameVar::paused = true;
    switch (type) {
    case WinType::Offline: OpenOffline(); break;
    case WinType::Online: OpenOnline(); break;
    case WinType::Challenge: OpenChallenge(); break;
    case WinType::ChallengeFinal: OpenChallengeFinal(); break;
    case WinType::World: OpenWorld(); break;
    }
    // Activation comes last, so the screen appears already arranged.
    gameObject().SetActive(true);
}

void WinMenu::CloseMenu() { gameObject().SetActive(false); }

void WinMenu::Layout(float heroX, bool star, bool next, bool map, int title) {
    if (RectTransform* r = zelmoRect.get()) r->SetAnchoredPosition({heroX, r->anchoredPosition().y});
    Show(starButton, star);
    Show(starText, star);
    Show(nextButton, next);
    Show(mapButton, map);
    Show(menuButton, true);
    Entry(titleText, title);
    // Two buttons or three, the row stays centred.
    std::vector<RectTransform*> shown;
    // activeSelf looks at the button's own switch. OpenMenu lays the row out before it activates
    // this object, so a test that included the parents could find no button shown.
    for (const auto& h : rowButtons)
        if (GameObject* o = h.get(); o && o->activeSelf())
            if (auto* r = o->GetComponent<RectTransform>()) shown.push_back(r);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Offsets are counted from the middle of the row: with a rowStep of 320, three buttons
        // land at -320, 0 and 320, two at -160 and 160, and a single one at 0. With none shown the
        // loop body never runs, so size() - 1 is not evaluated on an empty list.
        const float x = (static_cast<float>(i) - static_cast<float>(shown.size() - 1) / 2) * rowStep;
        shown[i]->SetAnchoredPosition({x, shown[i]->anchoredPosition().y});
    }
}

void WinMenu::OpenOffline() {
    Layout(0, false, false, false, 0);
    DisplayCurrentHat();
    Clear(newHatText);
}

void WinMenu::OpenOnline() {
    Layout(kStarShift, true, true, false, 0);
    Entry(nextText, 0);
    DisplayCurrentHat();
    Clear(newHatText);
}

void WinMenu::OpenChallenge() {
    Layout(kStarShift, true, true, false, 0);
    Entry(nextText, 1);
    DisplayCurrentHat();
    Clear(newHatText);
}

// The last stage has no next level, so the next button stays hidden. A loaded challenge offers its
// own hats; without one the reward comes from the normal table.
void WinMenu::OpenChallengeFinal() {
    SaveLoad::ResetChallengeProgress();
    Layout(kStarShift, true, false, false, 1);
    if (GameVar::challenge) UnlockSpecialHat();
    else UnlockNormalHat();
}

void WinMenu::OpenWorld() {
    // Only a positive id can be liked. LikeLevel makes the same test, so the star is hidden
    // exactly where a tap on it would do nothing.
    const bool online = GameVar::onlineId > 0;
    Layout(online ? kStarShift : 0, online, false, true, 0);
    DisplayCurrentHat();
    Clear(newHatText);
}

// ---- hats -----------------------------------------------------------------------------------

void WinMenu::ShowHat(std::shared_ptr<Sprite> picture) {
    for (const auto& h : hatImages)
        if (Image* image = h.get()) {
            image->SetSprite(picture);
            // A null picture hides the image, which is how callers say that there is no hat to
            // show.
            image->gameObject().SetActive(picture != nullptr);
        }
}

void WinMenu::DisplayCurrentHat() {
    // A negative number means no hat is worn. Otherwise specialHat decides whether the number is
    // looked up in the built-in table or among the saved challenge hats.
    if (GameVar::currentHat < 0) {
        ShowHat(nullptr);
    } else if (!GameVar::specialHat) {
        const Hat* hat = Hat::FromTable(GameVar::currentHat);
        ShowHat(hat ? hat->image : nullptr);
    } else {
        const std::optional<ChallengeHat> hat = SaveLoad::LoadSpecialHat(GameVar::currentHat);
        ShowHat(hat && hat->hatBytes ? SaveLoad::CreateSprite(*hat->hatBytes) : nullptr);
    }
}

// Walks the challenge's hats in their stored order and grants at most one per call. With hats 4, 7
// and 9 and only 4 owned, 7 is the one saved and shown.
void WinMenu::UnlockSpecialHat() {
    if (GameVar::challenge && GameVar::challenge->hats) {
        const PlayerProfile profile = SaveLoad::LoadProfile();
        for (const ChallengeHat& hat : *GameVar::challenge->hats) {
            if (Holds(profile.SpecialHats(), hat.hatNumber)) continue;
            // The first hat not owned is the reward, whether or not the save takes it.
            if (SaveLoad::SaveSpecialHat(hat)) {
                ShowHat(hat.hatBytes ? SaveLoad::CreateSprite(*hat.hatBytes) : nullptr);
                Entry(newHatText, 0);
                return;
            }
            // A failed save ends the search instead of trying the next hat, and the new-hat text
            // is cleared below.
            break;
        }
    }
    Clear(newHatText);
}

void WinMenu::UnlockNormalHat() {
    const PlayerProfile profile = SaveLoad::LoadProfile();
    std::vector<int> owned;
    if (profile.unlockedHats && !profile.unlockedHats->empty())
        owned.assign(profile.unlockedHats->begin(), profile.unlockedHats->end());
    else
        owned.push_back(-1);
    // The test goes by entries, so repeats count too. Passing it guarantees that the free list
    // below is not empty.
    if (static_cast<int>(owned.size()) >= GameVar::maxHatCount) {
        ShowHat(nullptr);
        Entry(newHatText, 1);
        return;
    }
    // Drawing from the free numbers equals drawing until one is free, without a loop that
    // repeats entries could make long; fewer than 55 entries always leave one free.
    std::vector<int> free;
    for (int hat = 0; hat < GameVar::maxHatCount; ++hat)
        if (!Holds(owned, hat)) free.push_back(hat);
    // The list's size is passed as the upper bound, so the index is valid only because Range
    // leaves that bound out.
    const int hat = free[static_cast<std::size_t>(Random::Range(0, static_cast<int>(free.size())))];
    Entry(newHatText, 0);
    SaveLoad::UnlockHat(hat);
    const Hat* entry = Hat::FromTable(hat);
    ShowHat(entry ? entry->image : nullptr);
}

// ---- the ways on ----------------------------------------------------------------------------

void WinMenu::NextButton() {
    // The checkpoint of the finished level is dropped before another level is asked for.
    if (PlayMode* pm = playMode.get()) pm->checkPoint = {-1, -1};
    if (fetchAnotherLevel) fetchAnotherLevel(*this);
    else Log::Warning("another online level was asked for, but no level fetch is installed");
}

void WinMenu::NextLevelFinish() {
    // The play count rises only when the draw gives 0, so not every new level adds to it.
    if (Random::Range(0, 2) == 0) GameVar::playCount += 1;
    if (!GameVar::challengeMode) GameVar::fromOneMore = true;
    Engine& engine = Engine::Current();
    // The scene is looked up first, so an unregistered name ends in a log entry rather than a load
    // attempt.
    if (engine.HasScene(kEditorSceneName)) engine.LoadScene(kEditorSceneName);
    else Log::Error(std::string("Scene \"") + kEditorSceneName + "\" is not registered");
}

void WinMenu::MenuButton() {
    if (PlayMode* pm = playMode.get()) pm->ExitToMenu();
}

void WinMenu::MapButton() {
    if (PlayMode* pm = playMode.get()) pm->ClearLevelWorldMap();
}

void WinMenu::ReplayButton() {
    if (PlayMode* pm = playMode.get()) pm->PlayAgain();
}

void WinMenu::LikeLevel() {
    // The cheap tests come first; the profile is loaded only for a tap that could still count.
    if (likeDelay > 0) return;
    const int id = GameVar::onlineId;
    if (id <= 0) return;
    if (Holds(SaveLoad::LoadProfile().LikedLevels(), id)) return;  // a like here never unlikes
    // Set before the request starts, so a second tap within the two seconds cannot send the same
    // like again while the first is unanswered.
    likeDelay = kLikeDelay;
    StartRoutine(SendLike(id));
}

// The id comes in as a copy, so the like is recorded for the level that was tapped even if
// GameVar::onlineId changes during the wait.
Routine WinMenu::SendLike(int levelId) {
    HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::AddLevelStat(levelId, kLikeStat, 1)));
    co_await WaitDone(request.shared());
    // The liked list is written only after success, so a failed like can be tried again once the
    // delay has run out.
    if (!request.shared()->Succeeded()) {
        Log::Warning("like of level " + std::to_string(levelId) + " not sent");
        co_return;
    }
    // The profile is loaded afresh after the wait, because a copy taken before it would overwrite
    // anything saved in the meantime.
    PlayerProfile profile = SaveLoad::LoadProfile();
    if (!Holds(profile.LikedLevels(), levelId)) profile.LikedLevels().push_back(levelId);
    if (!SaveLoad::SaveProfile(profile)) Log::Error("profile not saved after a like");
}

void WinMenu::Update() {
    // Play is paused (time scale 0) while the screen shows.
    if (likeDelay > 0) likeDelay -= Engine::Current().unscaledDeltaTime();
}
