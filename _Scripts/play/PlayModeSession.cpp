// PlayMode: opening a level, starts and restarts, the two areas and the per-frame driver.
#include <algorithm>
#include <cmath>

#include "Challenge Generation/ChallengeHat.h"
#include "_Scripts/data/AdManager.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayRenderer.h"
#include "_Scripts/player/Hat.h"
#include "_Scripts/objects/fluids/Water.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/input/Input.h"
#include "scenes/GameLayers.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/ui/Image.h"

using namespace kvx;

// Key codes of the first binding of each action; the second set follows. InitializePlayer fills
// both from the profile, and either key of a pair triggers the action, as LateUpdate does for
// swapping.
int PlayMode::C_Left_1, PlayMode::C_Right_1, PlayMode::C_Jump_1, PlayMode::C_Action_1, PlayMode::C_Bomb_1,
    PlayMode::C_Swap_1, PlayMode::C_Up_1, PlayMode::C_Down_1;
int PlayMode::C_Left_2, PlayMode::C_Right_2, PlayMode::C_Jump_2, PlayMode::C_Action_2, PlayMode::C_Bomb_2,
    PlayMode::C_Swap_2, PlayMode::C_Up_2, PlayMode::C_Down_2;

namespace {
// One flag for each cell of the square level grid.
constexpr std::size_t kCells = static_cast<std::size_t>(PlayMode::kSize) * PlayMode::kSize;
constexpr int kCoin = 108;

// Both statuses exist on a working copy, so the session's status links always hold.
void EnsureStatus(LevelData& area) {
    if (!area.defaultStatus) area.defaultStatus = EnvironmentStatus::GetDefaultStatus();
}
} // namespace

PlayMode::PlayMode()
    : rendered(kCells, false), renderedO(kCells, false), loadZoned(kCells, false) {}

Game* PlayMode::hub() const { return GameVar::g.get(); }

// ---- opening a level ------------------------------------------------------------------

void PlayMode::Start() {
    actionKeys = this;  // the hero's action and bomb keys press the session's buttons
    Game* g = hub();
    if (g) player = g->player;
    checkPoint = {-1, -1};
    // Outside play-only mode no level is opened here, and the session waits to be started by a
    // call from elsewhere.
    if (!GameVar::onlyPlay) return;
    if (!OpenLevel()) {
        ReturnToTitle();
        return;
    }
    StartOnlyPlay();
}

// An online level must already be in GameVar::level; a local one is loaded by its number. Both
// areas have to decompress before the session's own data is touched, so on failure the areas held
// so far remain and the caller gets false.
bool PlayMode::OpenLevel() {
    if (!GameVar::online) GameVar::level = SaveLoad::LoadLevel(GameVar::levelNumber);
    const std::optional<LevelFile>& file = GameVar::level;
    std::optional<LevelData> m, s;
    if (file && file->mainData && file->subData) {
        m = SaveLoad::DecompressLevelData(*file->mainData);
        s = SaveLoad::DecompressLevelData(*file->subData);
    }
    if (!m || !s) {
        Log::Error(GameVar::online ? std::string("Downloaded level does not open for play")
                                   : "Level " + std::to_string(GameVar::levelNumber) + " does not open for play");
        return false;
    }
    EnsureStatus(*m);
    EnsureStatus(*s);
    if (!GameVar::online) {
        m->defaultStatus->FixValues();
        s->defaultStatus->FixValues();
    }
    mainData = std::make_shared<LevelData>(std::move(*m));
    subData = std::make_shared<LevelData>(std::move(*s));
    // The second pair keeps the areas as they were opened. Play changes mainData and subData, and
    // ReloadLevelData builds them again from this pair.
    mainDataP = std::make_shared<LevelData>(*mainData);
    subDataP = std::make_shared<LevelData>(*subData);
    startPoint = mainData->startPos;
    if (Game* g = hub()) g->SetBackground(mainData->background);
    // SetMain returns at once if the main area is already selected, so this call alone does not
    // guarantee that levelData points at the new data. StartPlayMode selects the area again
    // through SetMainEmpty.
    SetMain(true);
    return true;
}

void PlayMode::ReturnToTitle() {
    // No play starts without a level: back to the title, whose return type still
    // reopens the library the player came from.
    loadFailed = true;
    editorSwitch = true;
    // With playing off, Update stops before the camera, hero and coin steps.
    if (Game* g = hub()) g->playing = false;
    Engine& engine = Engine::Current();
    if (engine.HasScene("Title Screen")) engine.LoadScene("Title Screen");
}

// Takes the two areas from the caller instead of from a file and builds the same four objects as
// OpenLevel. All of them get a status, because StartPlayMode dereferences the default status
// without a test.
void PlayMode::LoadAreas(const LevelData& mainArea, const LevelData& subArea) {
    mainData = std::make_shared<LevelData>(mainArea);
    subData = std::make_shared<LevelData>(subArea);
    mainDataP = std::make_shared<LevelData>(mainArea);
    subDataP = std::make_shared<LevelData>(subArea);
    for (auto* a : {mainData.get(), subData.get(), mainDataP.get(), subDataP.get()}) EnsureStatus(*a);
}

// ---- starts ----------------------------------------------------------------------------

void PlayMode::StartOnlyPlay() {
    Game* g = hub();
    if (g) g->pausedObjects.clear();
    GameVar::playCount += 1;
    // The count goes up with each start, restarts included. StartPlayMode sets deathTimeout to 3
    // and Update counts it down, so a restart within about three seconds shows no ad; the count
    // stays above the limit and the ad comes with the next later start.
    if (GameVar::playCount > AdManager::AD_NUMBER && deathTimeout <= 0) {
        GameVar::PauseForAd();
        auto* ads = dynamic_cast<AdManager*>(GameVar::adManager.get());
        if (ads && !GameVar::challengeMode && !GameVar::worldPlay) ads->unPause = true;
        if (ads) ads->ShowAd();
        GameVar::playCount = 0;
    }
    if (GameVar::challengeMode) {
        // Within the same short time after a start, a challenge with a check point only gets the
        // skip screen, and no new play begins here.
        if (checkPoint.x >= 0 && checkPoint.y >= 0 && deathTimeout > 0) {
            SkipScreen();
        } else {
            ChallengeScreen();
            StartPlayMode(true);
        }
    } else {
        if (GameVar::worldPlay) ChallengeScreenW();
        else if (GameVar::fromOneMore) ChallengeScreenO();
        else if (challengeScreen) challengeScreen->Hide();
        StartPlayMode(true);
    }
    // StartPlayMode reads screenStart and asks the editor which area it was editing, so both may
    // be dropped only after it has run.
    screenStart = false;
    if (g && g->editor) {
        if (GameObject* e = g->editor->EditorObject()) Destroy(e);
        g->editor = nullptr;
    }
}

// Resets the session, picks the start position and area, and sets up camera, water and buttons.
// The hero is not created here but in SetupRoutine, a moment later. The level data must be loaded
// first, by OpenLevel or LoadAreas; without it, the hub or the renderer nothing is changed.
void PlayMode::StartPlayMode(bool useCheckpoint) {
    Game* g = hub();
    PlayRenderer* renderer = pr.get();
    if (!g || !renderer || !mainData || !subData || !mainDataP || !subDataP) {
        Log::Error("Play cannot start: the scene or the level is missing");
        return;
    }
    if (Transform* grid = mainGrid.get()) grid->SetPosition({});
    if (GameObject* screen = playScreen.get()) screen->SetActive(true);
    ended = false;
    Engine::Current().SetTargetFrameRate(GameVar::maxRefresh);
    AllowEnemies();
    renderer->Initialize();
    GameVar::clearSecret = false;
    GameVar::worldKey = false;
    g->pausedObjects.clear();
    mosses.clear();
    Game::plantBoss.reset();
    Game::stalk.reset();
    Game::thornCount = 0;
    blackValue = 0;
    editorSwitch = false;
    g->SetTileAnimation(true);
    g->SetTileColliders(true);
    mainStatus = &*mainData->defaultStatus;
    subStatus = &*subData->defaultStatus;
    if (SpriteRenderer* d = darkness.get()) {
        d->SetColor({1, 1, 1, 0});
        d->gameObject().SetActive(false);
    }
    dark = false;
    // In play-only mode the blackout keeps its colour, and MoveBlackout then fades it towards the
    // blackValue of 0 set above.
    if (SpriteRenderer* b = blackout.get(); b && !GameVar::onlyPlay) b->SetColor({0, 0, 0, 0});
    if (bc) bc->ResetBorders();
    coins = silverKeys = goldKeys = 0;
    // Coins and keys start from zero each time, but in play-only mode a world key already found
    // survives a restart.
    if (!GameVar::onlyPlay) gotWorldKey = false;

    // The timer comes from the area that main names at this point, before SetMainEmpty further
    // down picks the starting area.
    const LevelData& area = main ? *mainData : *subData;
    useTimer = area.timer > 0;
    timeRemaining = useTimer ? static_cast<float>(area.timer) : 0;
    lastTime = useTimer ? area.timer : 0;

    // Cleared even without a challenge, so no replacement rule from an earlier play remains in
    // force.
    replaceBlocks = false;
    replacements.clear();
    darkChallenge = false;
    if (ServerChallenge()) {
        const Challenge& c = *GameVar::challenge;
        // The limit applies only if it is tighter than the area's timer or there is no timer. A
        // limit of 60 replaces 100 seconds, but an area with 30 seconds keeps its 30.
        if (HasChallengeRule(static_cast<int>(ChallengeType::TimeLimit)) && (c.timeLimit < timeRemaining || !useTimer)) {
            timeRemaining = c.timeLimit;
            lastTime = static_cast<int>(c.timeLimit);
            useTimer = true;
        }
        if (HasChallengeRule(static_cast<int>(ChallengeType::Replacement))) {
            replaceBlocks = true;
            // A missing list in the challenge is passed on as an empty one.
            std::vector<Placement> before, after;
            if (c.beforeReplace)
                for (const auto& p : *c.beforeReplace) before.push_back(p);
            if (c.afterReplace)
                for (const auto& p : *c.afterReplace) after.push_back(p);
            BuildReplacements(before, after);
        }
        darkChallenge = HasChallengeRule(static_cast<int>(ChallengeType::Darkness));
        if (darkChallenge) SetDark(1);
    }
    redBlocks = greenBlocks = true;
    CloseSign();
    // The labels are refreshed only after the counters, the timer and the challenge limit have
    // been settled, so they show the starting values.
    UpdateText();
    UpdateTimerText();
    g->playing = true;
    if (g->editor)
        if (GameObject* e = g->editor->EditorObject()) e->SetActive(false);
    if (ChunkMap* icon = iconMap.get())
        if (Tilemap* m = icon->refMap.get())
            if (auto* r = m->GetComponent<Renderer>()) r->SetSortingOrder(-5);

    renderer->ClearScreen();
    FixCameraZoom();
    // Read after FixCameraZoom, so that the value remembered is the adjusted distance.
    if (Camera* cam = mCamera.get()) cameraZoom = cam->transform().position().z;
    unlocked.clear();
    platformData.emplace();
    ClearRenderFlags();

    const Vector3 origin = GridOrigin();
    // Half a cell is added to stand in the middle: start cell 4, 2 gives the grid origin plus 4.5,
    // 2.5. A screen start uses its stored position relative to the origin instead, and a valid
    // check point overrides both.
    Vector3 p = screenStart ? origin + relativeStartPos
                            : origin + Vector3(static_cast<float>(startPoint.x) + 0.5f, static_cast<float>(startPoint.y) + 0.5f, 0);
    if (useCheckpoint && checkPoint.x >= 0 && checkPoint.y >= 0) {
        p = origin + Vector3(static_cast<float>(checkPoint.x) + 0.5f, static_cast<float>(checkPoint.y) + 0.5f, 0);
        SetMainEmpty(checkPointMain);
    } else {
        // A start without a check point opens the area being edited for a screen start and the
        // main area otherwise. It also forgets the unlocked positions, which a check point start
        // keeps.
        SetMainEmpty(screenStart && g->editor ? g->editor->EditingMain() : true);
        unlockPositions.clear();
        unlockPositionsT.clear();
    }
    platformData->Rebuild(levelDataP->platforms, true);

    g->musicNum = -5;
    UpdateEnvironment();
    deathTimeout = 3;
    CalibrateScreen();
    // The camera goes to the start position first because there is no hero yet; SetupRoutine
    // centres it on the hero afterwards.
    SetCameraPos(p);
    FixCameraPos();
    if (Camera* cam = mCamera.get())
        if (RigidBody* t = camTarget.get()) t->transform().SetPosition(cam->transform().position());
    cameraDelay = 0.1f;
    if (GameObject* b = background.get()) b->SetActive(false);

    // This relies on SetMainEmpty having run above: main and levelData now name the starting area,
    // and the other one is read from its kept copy.
    const LevelData& other = main ? *subDataP : *mainDataP;
    // Every negative level becomes exactly -1, so -5 and -1 mean the same to the code that
    // follows.
    const int level = levelData->waterLevel < 0 ? -1 : static_cast<int>(levelData->waterLevel);
    for (Water* w : {water.get(), lava.get(), acid.get(), poison.get(), quicksand.get()})
        if (w) w->waterLevel = level;
    otherWaterLevel = other.waterLevel < 0 ? -1 : static_cast<int>(other.waterLevel);
    SetWater();

    // A scale below 0.5 is replaced by 1, not raised to 0.5, and the corrected value is stored for
    // later use.
    if (GameVar::buttonScale < 0.5f) GameVar::buttonScale = 1;
    for (const auto& h : hScales)
        if (Transform* t = h.get()) t->SetLocalScale({GameVar::buttonScale, 1, 1});
    for (const auto& h : vScales)
        if (Transform* t = h.get()) t->SetLocalScale({1, GameVar::buttonScale, 1});
    for (const auto& h : fadeImages)
        if (Image* image = h.get()) image->SetColor({1, 1, 1, GameVar::buttonOp});
    g->UpdateTiles();
    // While this is false, Update, LateUpdate and FixedUpdate do nothing. SetupRoutine sets it
    // once the hero has been set up, so no frame runs on a half-prepared level.
    reallyStarted = false;
    StartRoutine(SetupRoutine(p));
}

// The position is taken by value, so it lives in the coroutine and stays valid across the wait,
// after StartPlayMode has returned.
Routine PlayMode::SetupRoutine(Vector3 p) {
    co_await WaitSeconds(0.1f);
    RenderFullScreen();
    InitializePlayer(p);
    // InitializePlayer can end without a hero, for instance when there is no template. The camera
    // then stays at the start position.
    if (PlayHero* hero = player.get()) {
        const Vector3 hp = hero->transform().position();
        lastCoords = GetHalfGridPos({hp.x, hp.y});
        SetCameraPos(hp);
    }
    FixCameraPos();
    reallyStarted = true;
    // StartOnlyPlay opens a screen for both kinds of play, so the finished level is held paused
    // behind it.
    if (GameVar::challengeMode || GameVar::worldPlay) GameVar::Pause();
}

void PlayMode::InitializePlayer(Vector3 p) {
    const PlayerProfile profile = SaveLoad::LoadProfile();
    // The profile's own key wins, then the default key, and 0 is used if neither table knows the
    // action.
    auto key = [](const GameVar::KeyTable& table, const GameVar::KeyTable& defaults, Keybind k) {
        if (const int* v = table.Find(k)) return *v;
        const int* d = defaults.Find(k);
        return d ? *d : 0;
    };
    const auto& k1 = profile.Keybind1();
    const auto& k2 = profile.Keybind2();
    const auto& d1 = GameVar::DefaultKey1();
    const auto& d2 = GameVar::DefaultKey2();
    // The order of both arrays must match the Keybind values 0 to 7, since the loop index is cast
    // to Keybind. Moving an entry in one place only would give its key to another action.
    int* codes1[] = {&C_Left_1, &C_Right_1, &C_Jump_1, &C_Action_1, &C_Bomb_1, &C_Swap_1, &C_Up_1, &C_Down_1};
    int* codes2[] = {&C_Left_2, &C_Right_2, &C_Jump_2, &C_Action_2, &C_Bomb_2, &C_Swap_2, &C_Up_2, &C_Down_2};
    for (int i = 0; i < 8; ++i) {
        *codes1[i] = key(k1, d1, static_cast<Keybind>(i));
        *codes2[i] = key(k2, d2, static_cast<Keybind>(i));
    }

    Game* g = hub();
    // The old hero is destroyed and both handles are cleared before the template is looked up, so
    // a missing template leaves no hero at all and not a handle to a dying one.
    if (PlayHero* old = player.get()) Destroy(&old->gameObject());
    player.reset();
    if (g) g->player.reset();
    const GameObject* templ = g ? g->playerTemplate.get() : nullptr;
    if (!templ) return;
    GameObject* hero = Instantiate(*templ, Vector3(p.x, p.y, 0), Quaternion::identity());
    hero->SetActive(true);
    hero->transform().SetLocalScale(Vector3::one());
    hero->SetLayer(GameLayers::Player);
    PlayHero* h = hero->GetComponent<PlayHero>();
    // The session and the hub each hold a handle to the hero, and both must be changed together.
    player = h;
    if (g) g->player = h;
    if (!h) return;
    // The body is set to a known state whatever the template holds: free to move, at rest and
    // awake.
    if (RigidBody* body = h->Body()) {
        body->SetBodyType(RigidBodyType::Dynamic);
        body->SetConstraints(RigidBodyConstraints::None);
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
        body->WakeUp();
    }
    h->mounted = false;
    h->direction = 1;
    h->underWater = false;
    h->invinsible = 1;
    h->dead = false;
    const bool server = ServerChallenge();
    // The rules count only in a server challenge; in other play both flags are written as false.
    h->coinDeath = server && HasChallengeRule(static_cast<int>(ChallengeType::Coinless));
    h->noJump = server && HasChallengeRule(static_cast<int>(ChallengeType::NoJump));
    WearStartHat(*h);
    SetMaxPlayerHealth();
    // This comes after SetMaxPlayerHealth, so it works with the new health values.
    h->UpdateHealth();
}

// A negative currentHat means no hat, and specialHat chooses between the built-in table and the
// earned hats. If nothing is found, WearHat is still called with two empty images.
void PlayMode::WearStartHat(PlayHero& hero) {
    std::shared_ptr<Sprite> image, smol;
    if (GameVar::currentHat >= 0 && !GameVar::specialHat) {
        if (const Hat* hat = Hat::FromTable(GameVar::currentHat)) {
            image = hat->image;
            smol = hat->smolImage;
        }
    } else if (GameVar::currentHat >= 0) {
        if (const std::optional<ChallengeHat> special = SaveLoad::LoadSpecialHat(GameVar::currentHat)) {
            // An earned hat without image bytes is tried with empty data, and the small image is
            // made only if the large one could be created.
            image = SaveLoad::CreateSprite(special->hatBytes ? *special->hatBytes : Json::Bytes{});
            if (image) smol = GameVar::GetSmolChallengeHat(*special);
        } else {
            Log::Warning("Play: the worn earned hat " + std::to_string(GameVar::currentHat) + " does not load; no hat");
        }
    }
    hero.WearHat(std::move(image), std::move(smol));
}

void PlayMode::SetMaxPlayerHealth() {
    PlayHero* h = player.get();
    if (!h) return;
    // The one-health rule comes first, then the level's player status, then a default of 3.
    if (ServerChallenge() && HasChallengeRule(static_cast<int>(ChallengeType::OneHP))) {
        h->maxHealth = h->health = 1;
    } else if (mainData && mainData->playerStatus) {
        h->health = h->maxHealth = mainData->playerStatus->maxHealth;
        // Only health rises above the maximum: with maxHealth 4 it becomes 7. UpdateHealthUI
        // relies on this and adds the three extra slots itself, so raising maxHealth as well would
        // count them twice.
        if (h->armorUpgrade == "Plus 3") h->health = h->maxHealth + 3;
    } else {
        h->health = h->maxHealth = 3;
    }
}

// ---- areas -------------------------------------------------------------------------------

void PlayMode::SetMainEmpty(bool newMain) {
    // Switches the area without touching its environment or water, which the callers handle. Moss,
    // plant boss, stalk and thorn count belong to the area being left and are reset first.
    main = newMain;
    mosses.clear();
    Game::plantBoss.reset();
    Game::stalk.reset();
    Game::thornCount = 0;
    levelData = main ? mainData.get() : subData.get();
    levelDataP = main ? mainDataP.get() : subDataP.get();
    if (!levelData || !levelDataP) return;
    // OpenLevel can reach this point before StartPlayMode has created the platform data.
    if (!platformData) platformData.emplace();
    platformData->Rebuild(levelDataP->platforms, true);
    // The background is set again only if the two areas differ, as it is already right otherwise.
    if (mainDataP && subDataP && mainDataP->background != subDataP->background)
        if (Game* g = hub()) g->SetBackground(levelDataP->background);
    if (PlayRenderer* r = pr.get()) r->RenderFullMap(*levelData);
}

void PlayMode::SetMain(bool newMain) {
    // Asking for the area already in use changes nothing, so its moss and bosses are not reset.
    if (newMain == main) return;
    AllowEnemies();
    SetMainEmpty(newMain);
    UpdateEnvironment();
    for (Water* w : {water.get(), lava.get(), acid.get(), poison.get(), quicksand.get()}) {
        if (!w) continue;
        const int before = w->waterLevel;
        w->waterLevel = otherWaterLevel;
        otherWaterLevel = before;
    }
    SetWater();
}

void PlayMode::ReloadLevelData() {
    // Drops all changes made during play by building the working areas again from the kept pair.
    // Both kept copies must exist, as they are dereferenced without a test.
    mainData = std::make_shared<LevelData>(*mainDataP);
    subData = std::make_shared<LevelData>(*subDataP);
    EnsureStatus(*mainData);
    EnsureStatus(*subData);
    // levelData is a plain pointer that still refers to the replaced area. Selecting the same area
    // again renews it, and also rebuilds the platforms and redraws the map.
    SetMainEmpty(main);
}

void PlayMode::PreventEnemy(int x, int y) {
    const std::uint32_t key = PlatformData::GetIndex(x, y);
    // A cell is listed once, however often it is reported.
    if (std::find(killedEnemies.begin(), killedEnemies.end(), key) == killedEnemies.end()) killedEnemies.push_back(key);
}

void PlayMode::AddUnlock(int x, int y) {
    // Cell 3, 7 becomes the text "3,7", the form that StringToPos can turn back into a position.
    const std::string key = std::to_string(x) + "," + std::to_string(y);
    if (std::find(unlocked.begin(), unlocked.end(), key) == unlocked.end()) unlocked.push_back(key);
}

void PlayMode::ClearRenderFlags() {
    // Only the two render lists are cleared here; loadZoned keeps its marks.
    std::fill(rendered.begin(), rendered.end(), false);
    std::fill(renderedO.begin(), renderedO.end(), false);
}

void PlayMode::CleanRender() {
    // The objects are cleared before rendering, so that what the new pass creates is not removed
    // again.
    if (Game* g = hub()) g->ClearObjects();
    RenderFullScreen();
}

// Returns at once; the cleaning happens in a routine after the delay.
void PlayMode::CleanRender(float delay) { StartRoutine(CleanRenderAfter(delay)); }

Routine PlayMode::CleanRenderAfter(float delay) {
    co_await WaitSeconds(delay);
    CleanRender();
}

void PlayMode::RenderFullScreen() {
    if (PlayRenderer* r = pr.get()) r->RenderFullScreen();
}
void PlayMode::ClearScreen() {
    if (PlayRenderer* r = pr.get()) r->ClearScreen();
}

void PlayMode::ChallengeScreen() {
    if (challengeScreen) challengeScreen->Open();
}
void PlayMode::ChallengeScreenW() {
    if (challengeScreen) challengeScreen->OpenWorld();
}
void PlayMode::ChallengeScreenO() {
    if (challengeScreen) challengeScreen->OpenOneMore();
    // Cleared after use, even without a screen, so the next start does not open the one-more
    // screen again.
    GameVar::fromOneMore = false;
}
void PlayMode::SkipScreen() {
    if (challengeScreen) challengeScreen->OpenSkip();
}

// ---- per frame ----------------------------------------------------------------------------

void PlayMode::Update() {
    if (!reallyStarted || (challengeScreen && challengeScreen->IsShown())) return;
    const float dt = Time::deltaTime();
    // Blackout, darkness and the end timers run before the test of playing, so they go on while
    // play itself is stopped.
    MoveBlackout(dt);
    UpdateDarkness(dt);
    if (UpdateEndTimers(dt)) return;
    deathTimeout = std::max(0.0f, deathTimeout - dt);
    Game* g = hub();
    if (!g || !g->playing) return;
    // The angle advances by eight pi per second, which is four full waves. Taking off a full turn
    // keeps the number small, so it does not lose precision in a long play.
    sinAngle += dt * Mathf::PI * 8;
    if (sinAngle > 2 * Mathf::PI) sinAngle -= 2 * Mathf::PI;
    commonSin = std::sin(sinAngle);
    MoveCamera(dt);
    StreamAroundView();
    CloseSignWhenLeft();
    PlayHero* hero = player.get();
    if (!hero) return;
    const Vector3 origin = GridOrigin();
    const Vector3 hp = hero->transform().position();
    // Rounding down matters left of and below the grid: a plain cast would turn -0.3 into 0 and
    // count the hero as inside, while floor gives -1.
    const int cx = static_cast<int>(std::floor(hp.x - origin.x)), cy = static_cast<int>(std::floor(hp.y - origin.y));
    if (!InGridBounds(cx, cy)) {
        // Leaving the grid ends the play, and the coins are not looked at in that frame.
        hero->dead = true;
        SwitchToEditor();
        return;
    }
    CollectCoins();
}

void PlayMode::CollectCoins() {
    PlayHero* hero = player.get();
    if (!hero || !levelData) return;
    const Vector3 hp = hero->transform().position();
    // Four points, each 0.4 away from the hero's centre on both axes, are tested, so a hero
    // standing across a cell border can collect from up to four cells in one frame.
    const Vector2 offsets[4] = {{-0.4f, -0.4f}, {0.4f, -0.4f}, {-0.4f, 0.4f}, {0.4f, 0.4f}};
    for (const Vector2& o : offsets) {
        const Vector2 c = GetGridedPos(Vector2(hp.x + o.x, hp.y + o.y));
        const int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
        if (!InGridBounds(x, y) || levelData->Block(x, y, 0) != kCoin) continue;
        if (Game* g = hub()) g->Sound(20);
        if (ChunkMap* ground = groundMap.get()) ground->SetTile(x, y, nullptr);
        // The block has to be gone before the next corner is tested; with two corners in one cell
        // the coin would otherwise count twice.
        ClearBlock(x, y);
        coins = std::min(99, coins + 1);
        UpdateText();
    }
}

void PlayMode::MoveBlackout(float dt) {
    // The fade waits until the cooldown has run out.
    if (blackCooldown > 0) {
        blackCooldown -= dt;
        return;
    }
    SpriteRenderer* b = blackout.get();
    if (!b) return;
    Color c = b->color();
    const float step = 2 * dt;
    // Opacity moves by 2 per second, so a full fade takes half a second. Within one step of the
    // target it jumps there: with a step of 0.2, a value of 0.1 fading to 0 ends at 0 and does not
    // swing past it.
    c.a = std::fabs(blackValue - c.a) <= step ? blackValue : c.a + (blackValue > c.a ? step : -step);
    b->SetColor(c);
}

void PlayMode::LateUpdate() {
    // No timer, button or pause key works during a respawn, a game over, after the end or behind
    // the challenge screen.
    if (!reallyStarted || respawnTime > 0 || gameOverTime > 0 || ended || (challengeScreen && challengeScreen->IsShown())) return;
    CheckForResize(Time::deltaTime());
    if (EscapeKey()) return;
    UpdateTimer(Time::deltaTime());
    UpdateActionButton();
    // UpdateActionButton has just decided whether the swap button shows, so the key works only
    // while swapping is on offer.
    if (swapButton && swapButton->activeSelf() &&
        (Input::GetKeyDown(static_cast<KeyCode>(C_Swap_1)) || Input::GetKeyDown(static_cast<KeyCode>(C_Swap_2))))
        SwapButton();
}

void PlayMode::FixedUpdate() {
    // The camera lock is applied in the physics step and is left out during a respawn.
    if (reallyStarted && respawnTime <= 0 && cameraLock) LockMotion();
}
