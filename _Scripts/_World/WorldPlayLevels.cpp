// A level dot entered from the map: the world state parked in GameVar while the level
// scene plays, taken back once on the return, and the clear applied half a second later.
#include "_Scripts/_World/WorldEditor.h"
#include "_Scripts/_World/WorldGame.h"
#include "_Scripts/_World/WorldPlay.h"
#include "_Scripts/_World/WorldPlayer.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/KVXText.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "_Scripts/frontend/ServerProtocol.h"

using namespace kvx;

namespace {

constexpr std::size_t U(int v) { return static_cast<std::size_t>(v); }
constexpr float kClearDelay = 0.5f;
constexpr const char* kLevelScene = "Editor Scene";
constexpr int kOnlineTries = 3;

// Takes any container of map pointers, since the walk and the editor may hold theirs differently.
// Maps are copied in full and empty slots stay null, so the indices still match.
template <class Maps>
WorldMaps CopyMaps(const Maps& maps) {
    WorldMaps out;
    for (const auto& m : maps) out.push_back(m ? std::make_unique<WorldData>(*m) : nullptr);
    return out;
}

} // namespace

void WorldPlay::PlayLevel() {
    if (introMenu.get() && introMenu->activeSelf()) return;
    const int x = progress.playerPosX, y = progress.playerPosY;
    const WorldPlacement* placement =
        worldData && WorldData::OnGrid(x, y) ? worldData->placements[U(x)][U(y)].get() : nullptr;
    // A cell without a placement, or one whose level number is negative, has no level to enter.
    if (!placement || placement->levelNumber < 0) return;
    // One download at a time; the figure holds still until it ends.
    if (downloading) return;
    // The state is parked before either way of loading, because the level scene replaces this one
    // and the walk is rebuilt from the parked copy.
    StoreState();
    SaveProgress();
    // Remembered for the case where the level turns out to be gone and this dot has to be cleared
    // without being played.
    enteredCell = {x, y};
    if (placement->online) {
        GameVar::online = true;
        GameVar::onlineId = placement->levelNumber;
        LoadOnlineLevel(placement->levelNumber, 0);
        return;
    }
    GameVar::online = false;
    LoadLocalLevel(placement->levelNumber);
}

void WorldPlay::LoadOnlineLevel(int id, int tryNum) {
    // Tries are numbered from 0, so 0, 1 and 2 each send a request and 3 gives up. Dropping the
    // flag lets the player enter a dot again.
    if (tryNum >= kOnlineTries) {
        downloading = false;
        Log::Warning("Online level " + std::to_string(id) + " did not come after " + std::to_string(kOnlineTries) + " tries");
        return;
    }
    downloading = true;
    StartRoutine(GetOnlineLevel(id, tryNum));
}

Routine WorldPlay::GetOnlineLevel(int id, int tryNum) {
    HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::Level(id)));
    co_await WaitDone(request.shared());
    // Held until the routine ends, because the text below is a reference into the request and the
    // fields are views of that text.
    const std::shared_ptr<HttpRequest> done = request.shared();
    if (!done || !done->Succeeded()) {
        Log::Warning("Online level " + std::to_string(id) + ": " + (done ? done->Error() : std::string("no request")));
        // A failed transfer ends the attempt at once; further tries are made just for replies that
        // arrive without a usable level.
        downloading = false;
        co_return;
    }
    const std::string& text = done->Text();
    const std::vector<std::string_view> fields = ServerProtocol::Fields(text);
    const ServerProtocol::DownloadReply reply = ServerProtocol::ReadDownload(text);
    if (reply.gone) {
        // A level taken off the server counts as cleared with its secret exit, so the
        // world stays playable; the clear lands on the dot that was entered.
        downloading = false;
        // Any clear left from an earlier level is dropped, so that the timer set here is the one
        // that counts.
        GameVar::clearLevel = GameVar::clearSecret = false;
        StartClearTimer(true, enteredCell);
        co_return;
    }
    // A reply without an id, or with a second field but no level bytes, is not a download at all,
    // and asking again is not attempted.
    if (!reply.id || (fields.size() >= 2 && !reply.bytes)) {
        Log::Warning("Online level " + std::to_string(id) + ": the reply is not a download");
        downloading = false;
        co_return;
    }
    // The id must be the one asked for, so a reply for another level is never played. A mismatch,
    // a not-found reply or a level that cannot be read falls through to the next try.
    if (!reply.notFound && *reply.id == id)
        if (std::optional<LevelFile> level = ServerProtocol::DownloadedLevel(reply)) {
            downloading = false;
            GameVar::level = std::move(*level);
            LoadLevelScene();
            co_return;
        }
    Log::Info("level not valid");
    // Starts a new routine for the next try while this one ends; downloading stays set in between,
    // so the figure keeps still.
    LoadOnlineLevel(id, tryNum + 1);
}

void WorldPlay::StoreState() {
    GameVar::wOnlyPlay = onlyPlay;
    const WorldGame* hub = GameVar::wg.get();
    GameVar::wPlaying = hub && hub->playing;
    // Copied and not moved, because the level may still fail to load, and then the walk goes on
    // with its own maps.
    GameVar::worldDatas = CopyMaps(worldDatas);
    GameVar::worldProgress = progress;
    GameVar::worldDataIndex = worldDataIndex;
    // The editor's maps, texts and settings are parked separately, so a test started from the
    // editor can return to the same unsaved world.
    if (const WorldEditor* e = wEditor.get()) {
        GameVar::worldDatasE = CopyMaps(e->worldDatas);
        GameVar::wLastCameraPos = e->lastCameraPos;
        GameVar::worldDataIndexE = e->worldDataIndex;
        GameVar::storedDesc = e->Description();
        GameVar::storedEnding = e->Ending();
        GameVar::storedLives = e->lives;
        GameVar::storedUsed = std::vector<bool>(e->worldUsed.begin(), e->worldUsed.end());
    }
}

void WorldPlay::RestoreState() {
    onlyPlay = GameVar::wOnlyPlay;
    if (WorldGame* hub = GameVar::wg.get()) hub->playing = GameVar::wPlaying;
    // Values are taken over just where something was parked. worldData is not set here: it points
    // into the restored maps once ContinueFromLevel calls SetWorld.
    if (GameVar::worldDatas) worldDatas = std::move(*GameVar::worldDatas);
    if (GameVar::worldProgress) progress = std::move(*GameVar::worldProgress);
    worldDataIndex = GameVar::worldDataIndex;
    if (WorldEditor* e = wEditor.get()) {
        // Editor slots beyond the parked list are emptied, so no map from before the return
        // remains.
        if (GameVar::worldDatasE)
            for (std::size_t i = 0; i < e->worldDatas.size(); ++i)
                e->worldDatas[i] = i < GameVar::worldDatasE->size() ? std::move((*GameVar::worldDatasE)[i]) : nullptr;
        e->lastCameraPos = GameVar::wLastCameraPos;
        e->worldDataIndex = GameVar::worldDataIndexE;
        if (KVXText* t = e->tmDescText.get()) t->SetText(GameVar::storedDesc.value_or(""));
        if (KVXText* t = e->tmEndingText.get()) t->SetText(GameVar::storedEnding.value_or(""));
        e->lives = GameVar::storedLives;
        if (GameVar::storedUsed)
            for (std::size_t i = 0; i < e->worldUsed.size() && i < GameVar::storedUsed->size(); ++i)
                e->worldUsed[i] = (*GameVar::storedUsed)[i];
    }
    // The parked state is taken back once.
    GameVar::worldDatas.reset();
    GameVar::worldDatasE.reset();
    GameVar::worldProgress.reset();
    GameVar::playFromWorld = false;
}

void WorldPlay::ContinueFromLevel() {
    // A parked record that does not fit the maps is never used.
    if (!progress.pathWalk || !progress.visitedWorld || worldDataIndex < 0 ||
        U(worldDataIndex) >= worldDatas.size() || !worldDatas[U(worldDataIndex)]) {
        Log::Error("The world state parked for the level does not fit its maps");
        if (Engine::Current().HasScene("Title Screen")) Engine::Current().LoadScene("Title Screen");
        return;
    }
    // The map is made current first, then its cells and cleared dots are restored. StartPlayMode
    // comes last because it puts the figure on the entered dot and starts the timer if the level
    // was won.
    SetWorld(worldDataIndex);
    SetAllPaths();
    SetAllCleared();
    StartPlayMode();
}

void WorldPlay::LoadLocalLevel(int slot) {
    // A slot that does not load leaves the player on the map, with the level number unchanged.
    if (!SaveLoad::LoadLevel(slot)) return;
    GameVar::levelNumber = slot;
    LoadLevelScene();
}

void WorldPlay::LoadLevelScene() {
    StopMusic();
    // Marks the level as entered from a world; RestoreState takes the mark back on the return.
    GameVar::playFromWorld = true;
    GameVar::onlyPlay = true;
    if (Engine::Current().HasScene(kLevelScene)) Engine::Current().LoadScene(kLevelScene);
    else Log::Error(std::string("No scene \"") + kLevelScene + "\" to play the level in");
}

void WorldPlay::StartClearTimer(bool secret, Vector2Int cell) {
    // There is room for one pending clear; a second call replaces the first and restarts the
    // delay.
    clearPending = true;
    clearCell = cell;
    clearPendingSecret = secret;
    clearTime = kClearDelay;
}

void WorldPlay::ClearLevel(bool secret) { ClearLevelAt({progress.playerPosX, progress.playerPosY}, secret); }

void WorldPlay::ClearLevelAt(Vector2Int cell, bool secret) {
    const int x = cell.x, y = cell.y;
    // The clear is recorded before the counts are taken, so the dot just won no longer counts as
    // remaining.
    ClearLevel(x, y, secret);
    // A castle checks the castles left, so clearing the last one finishes the map even with
    // ordinary dots open. Any other cell needs every level dot cleared.
    if (worldData && worldData->CheckIfCastle(x, y)) CheckForWorldClear();
    else CheckForWorldClearAlt();
}

bool WorldPlay::CheckForWorldClear() {
    return worldData && WorldCleared(worldData->GetCastleCount(worldDataIndex, progress));
}

bool WorldPlay::CheckForWorldClearAlt() {
    return worldData && WorldCleared(worldData->GetLevelCount(worldDataIndex, progress));
}

bool WorldPlay::WorldCleared(int remaining) {
    if (remaining > 0) return false;
    // Maps are counted from 0 but shown from 1, so index 0 reads as WORLD 1.
    const std::string n = std::to_string(worldDataIndex + 1);
    StartWorldIntro();
    // The texts are replaced after the banner has been started, so that it announces the clear and
    // not the map's title.
    if (KVXText* t = worldNumberText.get()) t->SetText("");
    if (KVXText* t = worldTitleText.get())
        t->SetText(GameVar::UsedLang() == Language::kSpanish ? "¡MUNDO " + n + " SUPERADO!" : "WORLD " + n + " CLEAR!");
    StopMusic();
    GameVar::Sound(51);
    // Tells the banner to go on to the next map when it is done.
    introLoadNext = true;
    return true;
}

int WorldPlay::NextWorld() const {
    // Looks at later maps only and never wraps round. From map 1, with slot 2 empty and map 3
    // unused, a filled map 4 is the answer.
    for (int i = worldDataIndex + 1; i < WorldProgress::kMaps && U(i) < worldDatas.size(); ++i)
        if (const WorldData* d = worldDatas[U(i)].get(); d && d->isUsed && !d->CheckIfEmpty()) return i;
    return -1;
}

void WorldPlay::LoadNextWorld() {
    const int next = NextWorld();
    if (next < 0) {
        WorldEnding();
        return;
    }
    // The move itself waits: the screen darkens first and the map is noted as pending, so the
    // change of tiles is not seen.
    blackLevel = 1;
    pendingWorld = next;
}

void WorldPlay::WorldEnding() {
    // A test goes back to the editor without credits, so no saved progress is reset and no world
    // is marked as beaten.
    if (!onlyPlay) {
        SwitchToEditor();
        return;
    }
    StartRoutine(WorldEndingCo());
}
