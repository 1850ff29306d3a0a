/*
 * Runs the core of world play. Both starts fill the map list, pick a map with SetWorld, build or
 * resume the progress record, and then hand over to StartPlayMode, which hides the editor and puts
 * the figure on its cell. The record holds the open cells and cleared dots; the tile colours and
 * map objects are redrawn from it whenever a map is shown again. Clearing a dot or opening a gate
 * swaps the map object, notes the cell as cleared, spreads the path onward and then saves.
 * SetWorld has to come before anything that touches start cells or paths, since those work on the
 * current map and its index.
 */
#include "_Scripts/_World/WorldPlay.h"

#include <cstdio>

#include "_Scripts/_World/WorldEditor.h"
#include "_Scripts/_World/WorldGame.h"
#include "_Scripts/_World/WorldObject.h"
#include "_Scripts/_World/WorldPlayer.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Keybind.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tilemap/Tilemap.h"

using namespace kvx;

namespace {

constexpr std::size_t U(int v) { return static_cast<std::size_t>(v); }
constexpr int kSize = WorldData::kSize;

WorldGame* Hub() { return GameVar::wg.get(); }

} // namespace

int WorldPlay::C_Left_1, WorldPlay::C_Right_1, WorldPlay::C_Jump_1, WorldPlay::C_Action_1, WorldPlay::C_Up_1,
    WorldPlay::C_Down_1, WorldPlay::C_Left_2, WorldPlay::C_Right_2, WorldPlay::C_Jump_2, WorldPlay::C_Action_2,
    WorldPlay::C_Up_2, WorldPlay::C_Down_2;

void WorldPlay::LoadKeys() {
    const PlayerProfile profile = SaveLoad::LoadProfile();
    // The player's own binding wins, then the default table; a key found in neither becomes 0.
    auto key = [](const GameVar::KeyTable& table, const GameVar::KeyTable& defaults, Keybind k) {
        if (const int* v = table.Find(k)) return *v;
        const int* d = defaults.Find(k);
        return d ? *d : 0;
    };
    struct Slot {
        Keybind bind;
        int *first, *second;
    };
    // Each row ties one binding to its two targets, the first filled from the profile's first key
    // table and the second from its second, so a new key needs just one row here.
    const Slot slots[] = {{Keybind::PlayLeft, &C_Left_1, &C_Left_2},     {Keybind::PlayRight, &C_Right_1, &C_Right_2},
                          {Keybind::PlayJump, &C_Jump_1, &C_Jump_2},     {Keybind::PlayAction, &C_Action_1, &C_Action_2},
                          {Keybind::PlayUp, &C_Up_1, &C_Up_2},           {Keybind::PlayDown, &C_Down_1, &C_Down_2}};
    for (const Slot& s : slots) {
        *s.first = key(profile.Keybind1(), GameVar::DefaultKey1(), s.bind);
        *s.second = key(profile.Keybind2(), GameVar::DefaultKey2(), s.bind);
    }
}

// The maps are held by unique pointers and worldData points into them, so neither is carried over:
// the copy starts with an empty list and a null map pointer instead of one into the other object's
// maps. The progress record also starts fresh.
WorldPlay::WorldPlay(const WorldPlay& other)
    : Component(other), onlyPlay(other.onlyPlay), smokeEffect(other.smokeEffect), wEditor(other.wEditor),
      playerTemplate(other.playerTemplate) {}

// ---- starts --------------------------------------------------------------------------------

void WorldPlay::StartEditPlay() {
    WorldEditor* e = wEditor.get();
    if (!e) return;
    // Set before InitializeNewProgress, which reads it to choose the number of keys.
    onlyPlay = false;
    if (WorldGame* hub = Hub()) hub->playing = true;
    blackLevel = 0;
    worldDatas.clear();
    // Deep copies, so the walk has maps separate from the editor's. Empty slots are kept as null
    // so that each map keeps its index.
    for (const auto& m : e->worldDatas) worldDatas.push_back(m ? std::make_unique<WorldData>(*m) : nullptr);
    // The map must be current before the new record is made, because the figure's first cell is
    // taken from its start cell.
    SetWorld(e->worldDataIndex);
    InitializeNewProgress(e->lives);
    (*progress.visitedWorld)[U(worldDataIndex)] = true;
    // InitializeNewProgress sets the current map to 0, so the editor's map has to be written after
    // it.
    progress.currentWorld = worldDataIndex;
    CloseAndSpreadFromStart();
    StartPlayMode();
}

void WorldPlay::StartOnlyPlay() {
    WorldEditor* e = wEditor.get();
    onlyPlay = true;
    if (WorldGame* hub = Hub()) hub->playing = true;
    blackLevel = 0;
    const std::optional<WorldProgress> saved = SaveLoad::LoadWorldProgress(GameVar::worldNumber, GameVar::worldOnline);
    std::optional<WorldFile> file;
    if (GameVar::worldOnline && GameVar::onlineWorld) {
        // The downloaded world is moved out and the slot emptied, so it serves one start; another
        // online start needs a new download first.
        file.emplace(std::move(*GameVar::onlineWorld));
        GameVar::onlineWorld.reset();
    } else if (!GameVar::worldOnline) {
        file = SaveLoad::LoadWorld(GameVar::worldNumber);
    }
    std::string fault;
    // Map 0 is required because a new game begins there. The check stands before the map lists are
    // replaced, so a rejected file leaves them as they were.
    if (!file || !file->datas || !file->Map(0) || !ValidateWorld(*file, &fault)) {
        Log::Error("The world to play does not load" + (fault.empty() ? std::string() : ": " + fault));
        if (Engine::Current().HasScene("Title Screen")) Engine::Current().LoadScene("Title Screen");
        return;
    }
    worldDatas.clear();
    for (const auto& m : *file->datas) worldDatas.push_back(m ? std::make_unique<WorldData>(*m) : nullptr);
    ending = file->ending.value_or("");
    worldCreator = file->creator.value_or("");
    // The editor gets its own copies of the same maps before SetWorld, which passes it no more
    // than an index. Slots beyond the file's maps are emptied, so no earlier map stays behind.
    if (e) {
        for (std::size_t i = 0; i < e->worldDatas.size(); ++i)
            e->worldDatas[i] = i < worldDatas.size() && worldDatas[i] ? std::make_unique<WorldData>(*worldDatas[i]) : nullptr;
    }
    // A resumed game repaints the stored cells and removes the cleared objects; it does not spread
    // from the start, because the record already holds what was open.
    if (saved && Resumable(*saved, *file)) {
        progress = *saved;
        SetWorld(progress.currentWorld);
        SetAllPaths();
        SetAllCleared();
    } else {
        // Map 0 first, so that the new record finds its start cell and the spread has a map to run
        // on.
        SetWorld(0);
        InitializeNewProgress(file->lives);
        (*progress.visitedWorld)[0] = true;
        CloseAndSpreadFromStart();
    }
    StartPlayMode();
    // Comes after StartPlayMode, which hides the banner and resets its phase and would cancel an
    // intro begun earlier.
    StartWorldIntro();
}

bool WorldPlay::Resumable(const WorldProgress& saved, const WorldFile& file) const {
    if (saved.worldGuid != file.worldGuid) return false;
    // A record that does not fit the world's maps is another world's, whatever its guid.
    if (saved.currentWorld < 0 || saved.currentWorld >= WorldProgress::kMaps || !file.Map(saved.currentWorld)) return false;
    // Both tables are optional in the record; a resumed game without them would have no open cells
    // to restore.
    if (!saved.pathWalk || !saved.visitedWorld) return false;
    return WorldData::OnGrid(saved.playerPosX, saved.playerPosY);
}

void WorldPlay::InitializeNewProgress(int newLives) {
    progress = WorldProgress();
    progress.currentWorld = 0;
    progress.lives = newLives;
    // Test play starts with 99 keys so that gates can be tried freely, while real play starts with
    // none.
    progress.worldKeys = onlyPlay ? 0 : kTestKeys;
    // The tables are created and then filled with false explicitly, so every cell of every map
    // starts closed and no map counts as visited.
    progress.pathWalk.emplace();
    for (auto& map : *progress.pathWalk)
        for (auto& column : map) column.fill(false);
    progress.visitedWorld.emplace();
    progress.visitedWorld->fill(false);
    if (worldData) {
        progress.playerPosX = worldData->startX;
        progress.playerPosY = worldData->startY;
    }
}

// Closing comes first because SpreadPath halts at cells that are already open, so a leftover open
// cell would cut the spread short. Smoke is turned off, as this is the map's initial state and not
// a reward.
void WorldPlay::CloseAndSpreadFromStart() {
    fancy = false;
    SetAllPaths(false);
    if (worldData) SpreadPath(worldData->startX, worldData->startY, false, 0);
}

void WorldPlay::SetWorld(int index) {
    // A bad index changes nothing: the previous map, its index and its music stay in place.
    if (index < 0 || static_cast<std::size_t>(index) >= worldDatas.size() || !worldDatas[U(index)]) {
        Log::Error("World play has no map " + std::to_string(index));
        return;
    }
    worldDataIndex = index;
    worldData = worldDatas[U(index)].get();
    if (WorldEditor* e = wEditor.get()) e->SetWorldPlay(index);
    if (AudioSourceComponent* m = musicPlayer.get()) {
        const int n = worldData->music;
        // Shared worlds come from other players: an unknown track is silence.
        if (n < 0 || U(n) >= musics.size() || !musics[U(n)]) {
            Log::Info("World music " + std::to_string(n) + " is not in the scene; the map stays silent");
            // Stopped explicitly, or the previous map's track would go on playing here.
            m->Stop();
            return;
        }
        m->SetClip(musics[U(n)]);
        // The setting is scaled in tenths with 0.6 as the ceiling: a music volume of 10 gives 0.6,
        // and 5 gives 0.3.
        m->SetVolume(0.6f * static_cast<float>(GameVar::musicVolume) / 10.0f);
        m->SetPitch(1);
        m->SetLoop(true);
        m->Play();
    }
}

void WorldPlay::SpawnPlayer() {
    // The old figure goes first, so repeated starts and map moves never leave two of them.
    if (WorldPlayer* old = player.get()) Destroy(&old->gameObject());
    player.reset();
    const GameObject* templ = playerTemplate.get();
    if (!templ || !worldData) return;
    GameObject* made = Instantiate(*templ, Vector3::zero(), Quaternion::identity());
    if (!made) return;
    made->SetActive(true);
    WorldPlayer* p = made->GetComponent<WorldPlayer>();
    if (!p) return;
    player = p;
    p->worldPlay = this;
    int x = progress.playerPosX, y = progress.playerPosY;
    // A record whose cell lies off the grid falls back to the map's start cell.
    if (!WorldData::OnGrid(x, y)) {
        x = worldData->startX;
        y = worldData->startY;
    }
    p->SetPoint(x, y);
    // Placing the figure also counts as arriving, so a panel belonging to the cell's object opens
    // at once.
    p->currentObj = SetCurrentPos(x, y);
    p->UpdateObjectLayer();
}

void WorldPlay::StartPlayMode() {
    LoadKeys();
    DisableObjectUI();
    if (GameObject* m = pauseMenu.get()) m->SetActive(false);
    if (GameObject* m = introMenu.get()) m->SetActive(false);
    if (GameObject* m = endingMenu.get()) m->SetActive(false);
    if (GameObject* m = likeButtons.get()) m->SetActive(false);
    // Clears what a previous walk may have left: a banner in progress, a pending step to the next
    // map and a map waiting for black.
    introPhase = Intro::None;
    introLoadNext = false;
    pendingWorld = -1;
    for (GameObject* g : {moveButtons.get(), editorButtons.get(), keyButtons.get()})
        if (g) g->SetActive(true);
    if (WorldGame* hub = Hub()) hub->playing = true;
    if (WorldEditor* e = wEditor.get()) {
        e->SetGridActive(false);
        e->gameObject().SetActive(false);
        if (GameObject* tools = e->toolCanvas.get()) tools->SetActive(false);
    }
    gameObject().SetActive(true);
    SpawnPlayer();
    // Back from a won level: the clear follows shortly.
    // The parked position is the dot that was entered.
    if (GameVar::clearLevel) StartClearTimer(GameVar::clearSecret, {progress.playerPosX, progress.playerPosY});
    // Reset once the timer has taken its copy, so the next start does not clear another dot.
    GameVar::clearLevel = GameVar::clearSecret = false;
    UpdateUI();
}

void WorldPlay::SwitchToEditor() {
    DisableObjectUI();
    clearPending = false;
    // The routines are stopped just below, and a stopped download never reaches its own reset.
    // Left set, the flag would make PlayLevel refuse every later dot.
    downloading = false;
    StopAllRoutines();
    if (WorldPlayer* p = player.get()) Destroy(&p->gameObject());
    player.reset();
    StopMusic();
    // Opens every cell so that the editor shows the paths, secret ones included, in full colour.
    // The record is overwritten too, which does no harm to the next test since that begins with a
    // new one.
    SetAllPaths(true);
    if (WorldGame* hub = Hub()) hub->playing = false;
    gameObject().SetActive(false);
    if (WorldEditor* e = wEditor.get()) {
        e->SetGridActive(true);
        e->gameObject().SetActive(true);
        if (GameObject* tools = e->toolCanvas.get()) tools->SetActive(true);
        e->ContinueEditor();
    }
}

void WorldPlay::SaveProgress() {
    // Test play from the editor leaves no saved progress.
    if (onlyPlay) SaveLoad::SaveWorldProgress(progress, GameVar::worldOnline);
}

// ---- open cells ---------------------------------------------------------------------------

int WorldPlay::TopPath(int x, int y) const {
    if (!worldData) return -1;
    // Goes from the highest layer down and takes the first one that holds an item, so an item on
    // layer 3 hides one on layer 1.
    for (int z = 4; z >= 1; --z)
        if (const int p = worldData->Path(x, y, z); p >= 0) return p;
    return -1;
}

bool WorldPlay::IsOpen(int x, int y) const {
    // A missing record or a cell off the grid reads as closed.
    return progress.pathWalk && WorldData::OnGrid(x, y) && (*progress.pathWalk)[U(worldDataIndex)][U(x)][U(y)];
}

void WorldPlay::SetPathWalkable(int x, int y, bool walkable) {
    if (!WorldData::OnGrid(x, y)) return;
    const bool secret = TopPath(x, y) == kSecretPath;
    // An open cell has its full colour. A closed one is shown at half opacity, except a secret
    // path, which is fully transparent so that nothing gives it away.
    const Color c = walkable ? Color(1, 1, 1, 1) : secret ? Color(0, 0, 0, 0) : Color(1, 1, 1, 0.5f);
    if (WorldEditor* e = wEditor.get())
        for (const auto& map : e->pathMaps)
            if (Tilemap* m = map.get()) {
                // Tiles lock their colour unless told otherwise.
                m->SetTileFlags({x, y, 0}, TileFlags::None);
                m->SetColor({x, y, 0}, c);
            }
    // Picture and record change together here; code that writes the table directly would leave the
    // tiles showing the old state.
    if (progress.pathWalk) (*progress.pathWalk)[U(worldDataIndex)][U(x)][U(y)] = walkable;
}

void WorldPlay::SetAllPaths() {
    if (!progress.pathWalk) return;
    // Works from a copy, because SetPathWalkable writes to the same table during the loop. Each
    // cell gets back its own value, so just the colours change.
    const auto stored = (*progress.pathWalk)[U(worldDataIndex)];
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) SetPathWalkable(x, y, stored[U(x)][U(y)]);
}

void WorldPlay::SetAllPaths(bool walkable) {
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) SetPathWalkable(x, y, walkable);
}

void WorldPlay::SpreadPath(int x, int y, bool secret, int depth) {
    if (!worldData || !WorldData::OnGrid(x, y)) return;
    // An open cell ends this branch, which also keeps loops of path from running forever. Depth 0
    // is exempt, because a cleared dot is usually open already and must still pass the path on.
    if (depth > 0 && IsOpen(x, y)) return;
    if (TopPath(x, y) == kSecretPath && !secret) return;
    // Opened before the neighbours are visited; otherwise two linked cells would call each other
    // without end.
    SetPathWalkable(x, y, true);
    WorldGame* hub = Hub();
    if (fancy && hub)
        if (const GameObject* smoke = smokeEffect.get()) {
            GameObject* puff = Instantiate(*smoke, hub->TileToWorldPos(Vector2Int{x, y}), Quaternion::identity());
            if (puff) {
                puff->SetActive(true);
                if (auto* r = puff->GetComponentInChildren<SpriteRenderer>(true)) r->SetSortingOrder(50);
                puff->transform().SetLocalScale({1.5f, 1.5f, 1});
            }
        }
    // The cell holding the object is already open at this point, so the figure can reach a dot or
    // gate but not what lies beyond it. The starting cell is let through, since its object has
    // just been dealt with or is the start.
    if (hub && depth > 0)
        if (const WorldObject* o = hub->GetWorldObject(x, y); o && o->stopPath) return;
    const WorldData& d = *worldData;
    // A link drawn from either side is enough: (3,4) leads to (3,5) if the first connects up or
    // the second connects down. The bounds are tested first so that the neighbour is never looked
    // up off the grid.
    if (y + 1 < kSize && (d.ConnectUp(x, y) || d.ConnectDown(x, y + 1))) SpreadPath(x, y + 1, secret, depth + 1);
    if (y - 1 >= 0 && (d.ConnectDown(x, y) || d.ConnectUp(x, y - 1))) SpreadPath(x, y - 1, secret, depth + 1);
    if (x - 1 >= 0 && (d.ConnectLeft(x, y) || d.ConnectRight(x - 1, y))) SpreadPath(x - 1, y, secret, depth + 1);
    if (x + 1 < kSize && (d.ConnectRight(x, y) || d.ConnectLeft(x + 1, y))) SpreadPath(x + 1, y, secret, depth + 1);
}

// ---- cleared dots, keys and maps --------------------------------------------------------------

void WorldPlay::ClearLevelInstant(int x, int y) {
    WorldGame* hub = Hub();
    WorldObject* o = hub ? hub->GetWorldObject(x, y) : nullptr;
    if (!o) return;
    // The marker and the position are read before the despawn, because the object must not be used
    // after it. Objects other than level dots have no marker and simply vanish.
    const GameObject* marker = nullptr;
    const Vector3Int pos = o->pos;
    if (auto* dot = dynamic_cast<WLevelDot*>(o)) marker = dot->clearedLevel.get();
    hub->DespawnWorldObject(o);
    if (marker) hub->SpawnWorldObject(*marker, pos, -1);
}

void WorldPlay::SetAllCleared() {
    for (const std::string& entry : progress.ClearedNormal()) {
        int m = -1, x = -1, y = -1;
        // An entry reads map, x, y: \"2,5,7\" clears cell (5,7) when map 2 is current. Entries of
        // other maps and entries without three numbers are passed over.
        if (std::sscanf(entry.c_str(), "%d,%d,%d", &m, &x, &y) == 3 && m == worldDataIndex) ClearLevelInstant(x, y);
    }
}

void WorldPlay::ClearLevel(int x, int y, bool secret) {
    ClearLevelInstant(x, y);
    DisableObjectUI();
    progress.ClearNormal(worldDataIndex, x, y);
    // The secret exit is noted in addition to the normal clear, so SetAllCleared finds the dot
    // either way.
    if (secret) progress.ClearSecret(worldDataIndex, x, y);
    fancy = true;
    ScreenShake(1.6f);
    GameVar::Sound(28);
    GameVar::Sound(49);
    // Starts at depth 0 so that the dot's own open cell does not stop it. Saving follows, so that
    // the stored record includes the newly opened cells.
    SpreadPath(x, y, secret, 0);
    SaveProgress();
}

void WorldPlay::UnlockGate() {
    // While the banner is up the key does nothing and is not spent.
    if (introMenu.get() && introMenu->activeSelf()) return;
    if (progress.worldKeys <= 0) return;
    --progress.worldKeys;
    const int x = progress.playerPosX, y = progress.playerPosY;
    ClearLevelInstant(x, y);
    // The gate is noted in the same list as cleared dots, so SetAllCleared removes it again when
    // the map is reloaded.
    progress.ClearNormal(worldDataIndex, x, y);
    fancy = true;
    ScreenShake(1.6f);
    GameVar::Sound(28);
    GameVar::Sound(49);
    // A gate never opens secret paths; that takes a secret exit.
    SpreadPath(x, y, false, 0);
    SaveProgress();
    UpdateUI();
    DisableObjectUI();
}

void WorldPlay::MoveToWorld(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= worldDatas.size() || !worldDatas[U(index)]) return;
    SetWorld(index);
    // Read before the map is marked as visited below. A known map gets its stored cells back,
    // while a new one is closed and spread from its start.
    const bool visited = progress.visitedWorld && (*progress.visitedWorld)[U(index)];
    if (visited) {
        SetAllPaths();
        SetAllCleared();
    } else {
        CloseAndSpreadFromStart();
    }
    if (progress.visitedWorld) (*progress.visitedWorld)[U(index)] = true;
    // The figure enters at the start cell even on a map it has visited before. This must be set
    // before SpawnPlayer, which places it from the record.
    progress.playerPosX = worldData->startX;
    progress.playerPosY = worldData->startY;
    progress.currentWorld = index;
    SpawnPlayer();
    SaveProgress();
    StartWorldIntro();
    // Lets the screen brighten again after LoadNextWorld has darkened it for the move.
    blackLevel = 0;
}
