// Game: the play scene's own server requests, a random online level to play next and the
// statistics of a played level.
#include <algorithm>
#include <string>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "_Scripts/frontend/WinMenu.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"

using namespace kvx;

namespace {

const char* Name(OnlineLoadType type) {
    switch (type) {
    case OnlineLoadType::FromTitle: return "challenge start";
    case OnlineLoadType::FromLevel: return "next level";
    case OnlineLoadType::FromSkip: return "skip";
    }
    return "?";
}

// Null when the hub is gone or has no play session, so callers test the result before using it.
PlayMode* Session() {
    Game* g = GameVar::g.get();
    return g ? g->playMode.get() : nullptr;
}

bool Holds(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

} // namespace

// ---- random online level ----------------------------------------------------------------

Component* Game::OnlineCaller(OnlineLoadType type, GameObject* callObject) {
    if (!callObject) return nullptr;
    switch (type) {
    case OnlineLoadType::FromLevel: return callObject->GetComponent<WinMenu>();
    // The interface pointer is cast across to the component behind it, because the fetch needs a
    // Component to run on. A missing interface gives null, and the cast keeps it null.
    case OnlineLoadType::FromSkip: return dynamic_cast<Component*>(callObject->GetComponent<IChallengeScreen>());
    case OnlineLoadType::FromTitle: return dynamic_cast<Component*>(callObject->GetComponent<IChallengeStarter>());
    }
    return nullptr;
}

void Game::LoadOnlineLevel(OnlineLoadType type, int tryNum, GameObject* callObject) {
    Component* caller = OnlineCaller(type, callObject);
    // The fetch runs on the asking component, so a missing or disabled one is refused before any
    // request and takes the same way out as a failed fetch.
    if (!caller || !caller->isActiveAndEnabled()) {
        Log::Error(std::string("Random online level for the ") + Name(type) + ": the asking screen is missing or hidden");
        FailedOnlineLevel(type, callObject);
        return;
    }
    caller->StartRoutine(FetchRandomLevel(type, tryNum, callObject));
}

Routine Game::FetchRandomLevel(OnlineLoadType type, int tryNum, Handle<GameObject> callObject) {
    // With tryNum 0 the requests are attempts 0, 1 and 2, and the pass with attempt 3 gives up.
    // Starting at 2 leaves one request, and starting at 3 or more fails without sending any.
    for (int attempt = tryNum;; ++attempt) {
        if (attempt >= kOnlineTries) {
            FailedOnlineLevel(type, callObject.get());
            co_return;
        }
        HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::RandomLevel()));
        co_await WaitDone(request.shared());
        if (!request->Succeeded()) {
            Log::Warning("Random online level: " + request->Error());
            FailedOnlineLevel(type, callObject.get());
            co_return;
        }
        const ServerProtocol::DownloadReply reply = ServerProtocol::ReadDownload(request->Text());
        // Written before the reply is judged: a spent try leaves its id here, or 0 if it had none,
        // until the next reply replaces it.
        GameVar::onlineId = reply.id.value_or(0);
        if (!reply.id || reply.notFound) {
            Log::Info("level not valid");
            continue;
        }
        Log::Info("Random online level " + std::to_string(*reply.id));
        // A reply without a file, with one that is not Base64 or does not verify is spent
        // like an empty one: the next try may bring a good level.
        std::optional<LevelFile> level = ServerProtocol::DownloadedLevel(reply);
        if (!level) {
            Log::Warning("Random online level " + std::to_string(*reply.id) + ": the reply holds no usable level");
            continue;
        }
        // Stored only once the file has been read and verified, so failed tries leave the current
        // level untouched. It must come before the hand-over, which tells the screen that the
        // level is ready.
        GameVar::level = std::move(*level);
        FinishOnlineLevel(type, callObject.get());
        co_return;
    }
}

void Game::FinishOnlineLevel(OnlineLoadType type, GameObject* callObject) {
    // Looked up again instead of being kept across the wait, because the asking object may have
    // changed meanwhile. A null caller fails the casts below and no screen is called.
    Component* caller = OnlineCaller(type, callObject);
    switch (type) {
    case OnlineLoadType::FromTitle:
        if (auto* menu = dynamic_cast<IChallengeStarter*>(caller)) menu->FinishChallenge();
        // Returns instead of breaking, so a start from the title does not touch the session's
        // checkpoint.
        return;
    case OnlineLoadType::FromLevel:
        if (auto* menu = dynamic_cast<WinMenu*>(caller)) menu->NextLevelFinish();
        break;
    case OnlineLoadType::FromSkip:
        if (auto* screen = dynamic_cast<IChallengeScreen*>(caller)) screen->NextLevelFinish();
        break;
    }
    // The stored checkpoint belongs to the level being left, so it is overwritten for both ways of
    // moving on, even when the screen was not found.
    if (PlayMode* pm = Session()) pm->checkPoint = {-1, -1};
}

void Game::FailedOnlineLevel(OnlineLoadType type, GameObject* callObject) {
    Log::Warning(std::string("No random online level for the ") + Name(type));
    if (type == OnlineLoadType::FromTitle) {
        if (auto* menu = dynamic_cast<IChallengeStarter*>(OnlineCaller(type, callObject))) menu->ChallengeFetchFailed();
        return;
    }
    // Leaving play goes through the session and not the asking object, so it works even when that
    // object is null.
    if (PlayMode* pm = Session()) pm->ExitToMenu();
}

// ---- statistics -----------------------------------------------------------------------------

void Game::AddToOnlineStat(int level, int stat, int amount) {
    if (stat == 1) {
        // The level is noted before the request leaves, so a second call is dropped even while the
        // first is pending. A play whose request fails is therefore not sent again in this run.
        // Likes and clears skip this check.
        if (Holds(GameVar::incLevels, level)) return;
        GameVar::incLevels.push_back(level);
    }
    StartRoutine(SendStat(level, stat, amount));
}

Routine Game::SendStat(int level, int stat, int amount) {
    HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::AddLevelStat(level, stat, amount)));
    co_await WaitDone(request.shared());
    if (!request->Succeeded()) {
        Log::Warning("Statistic " + std::to_string(stat) + " of level " + std::to_string(level) + " not sent: " + request->Error());
        co_return;
    }
    // Plays have no list in the profile, so they end here.
    if (stat != 2 && stat != 3) co_return;
    // The profile as it is now: another request may have changed it since this one left.
    PlayerProfile profile = SaveLoad::LoadProfile();
    // A reference into the loaded profile: the edits below change what SaveProfile writes.
    std::vector<int>& list = stat == 3 ? profile.ClearedLevels() : profile.LikedLevels();
    // With liked levels {4, 7} and level 7, amount -1 leaves {4}, while amount 1 leaves {4, 7}
    // because an id already held is not added twice. A clear ignores the amount and can only add.
    if (stat == 2 && amount < 1) list.erase(std::remove(list.begin(), list.end(), level), list.end());
    else if (!Holds(list, level)) list.push_back(level);
    if (!SaveLoad::SaveProfile(profile)) Log::Error("The profile was not saved after statistic " + std::to_string(stat));
}
