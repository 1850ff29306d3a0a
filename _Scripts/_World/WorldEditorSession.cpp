// The editor's start and frame, new and saved worlds, maps, tool choice and test play.
#include "_Scripts/_World/WorldEditor.h"

#include <algorithm>

#include "_Scripts/_World/IWorldPlay.h"
#include "_Scripts/_World/WorldEditMenu.h"
#include "_Scripts/_World/WorldGame.h"
#include "_Scripts/_World/WorldObject.h"
#include "_Scripts/_World/WorldTool.h"
#include "_Scripts/_World/WorldToolButton.h"
#include "_Scripts/data/AdManager.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/editor/Keyboard.h"
#include "_Scripts/play/ButtonFunction.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

using namespace kvx;

// Key codes kept as plain ints, read from the profile in Start. The directions have two bindings
// each, start and here only the first.
int WorldEditor::C_Up_1 = 0, WorldEditor::C_Down_1 = 0, WorldEditor::C_Left_1 = 0, WorldEditor::C_Right_1 = 0;
int WorldEditor::C_Start_1 = 0, WorldEditor::C_Here_1 = 0;
int WorldEditor::C_Up_2 = 0, WorldEditor::C_Down_2 = 0, WorldEditor::C_Left_2 = 0, WorldEditor::C_Right_2 = 0;

namespace {

constexpr std::size_t U(int v) { return static_cast<std::size_t>(v); }

KeyCode Key(int code) { return static_cast<KeyCode>(code); }

struct MusicName {
    const char* en;
    const char* ja;
    const char* es;
};
// The position in this table is the index into musicNames. Languages other than Japanese and
// Spanish take the English name.
constexpr MusicName kMusic[WorldEditor::kMusicCount] = {
    {"FOREST", "モリ", "BOSQUE"},   {"CAVE", "ドウクツ", "CAVERNA"}, {"DESERT", "サバク", "DESIERTO"},
    {"SNOWY", "ユキ", "NIEVE"},     {"VOLCANO", "カザン", "VOLCÁN"},
};

// A binding the profile lacks takes the default table's; one neither has reads as no key.
int Binding(const GameVar::KeyTable& table, const GameVar::KeyTable& defaults, Keybind k) {
    if (const int* v = table.Find(k)) return *v;
    const int* d = defaults.Find(k);
    return d ? *d : 0;
}

} // namespace

WorldEditor::WorldEditor() = default;
// Only the component base and touchControls are copied. The maps are owned through unique
// pointers, so a copy begins without them and gets its own when it starts.
WorldEditor::WorldEditor(const WorldEditor& other) : Component(other), touchControls(other.touchControls) {}
WorldEditor::~WorldEditor() = default;

// Each link is dropped only if it still leads to this editor, so one that has since registered
// itself stays reachable.
void WorldEditor::OnDestroy() {
    if (GameVar::worldEditor.get() == this) GameVar::worldEditor.reset();
    if (EditorLinks::WorldEditor() == this) EditorLinks::worldEditor = nullptr;
}

void WorldEditor::Sound(int number) const { GameVar::Sound(number); }

// ---- start ----------------------------------------------------------------------------------

void WorldEditor::Start() {
    const AdManagerBase* ads = GameVar::adManager.get();
    if (ads && ads->pcMode) touchControls = false;
    GameVar::worldEditor = this;
    EditorLinks::worldEditor = [h = Handle<WorldEditor>(this)]() -> IWorldEditorSaves* { return h.get(); };
    if (!cam) cam = Camera::main();
    currentGrid = 0;
    GameVar::LoadItems();

    const int lang = GameVar::UsedLang();
    for (int i = 0; i < kMusicCount; ++i)
        musicNames[U(i)] = lang == Language::kJapanese ? kMusic[i].ja : lang == Language::kSpanish ? kMusic[i].es : kMusic[i].en;

    const PlayerProfile profile = SaveLoad::LoadProfile();
    int* first[] = {&C_Up_1, &C_Down_1, &C_Left_1, &C_Right_1};
    int* second[] = {&C_Up_2, &C_Down_2, &C_Left_2, &C_Right_2};
    for (int i = 0; i < 4; ++i) {
        // Relies on the keybinds after EditUp being down, left and right, in the same order as the
        // pointer arrays above.
        const auto k = static_cast<Keybind>(static_cast<int>(Keybind::EditUp) + i);
        *first[i] = Binding(profile.Keybind1(), GameVar::DefaultKey1(), k);
        *second[i] = Binding(profile.Keybind2(), GameVar::DefaultKey2(), k);
    }
    C_Start_1 = Binding(profile.Keybind1(), GameVar::DefaultKey1(), Keybind::EditStart);
    C_Here_1 = Binding(profile.Keybind1(), GameVar::DefaultKey1(), Keybind::EditHere);
    GameVar::soundVolume = profile.soundVolume;
    GameVar::musicVolume = profile.musicVolume;

    WorldGame* hub = worldGame.get();
    // Made from the template only when no ad manager exists yet.
    if (!GameVar::adManager && hub && hub->adManagerTemplate) {
        if (GameObject* made = Instantiate(*hub->adManagerTemplate.get())) made->SetActive(true);
    }

    IWorldPlay* play = worldPlay.get();
    if (GameVar::returnToWorld && play) {
        // Both flags are cleared before play resumes, so the next start does not take this branch
        // again by mistake.
        GameVar::playFromWorld = GameVar::returnToWorld = false;
        play->RestoreState();
        SetItem(0);
        CalibrateScreen();
        play->ContinueFromLevel();
        started = true;
        return;
    }
    // Checked after the return from a level, so a world being played resumes instead of starting
    // over.
    if (GameVar::wOnlyPlay && play) {
        GameVar::playFromWorld = GameVar::returnToWorld = false;
        SetItem(0);
        CalibrateScreen();
        play->StartOnlyPlay();
        started = true;
        return;
    }
    StartEditor();
}

// A negative world number asks for a new world; a slot that does not load or is refused ends in
// one too.
void WorldEditor::StartEditor() {
    if (GameVar::worldNumber < 0 || !LoadWorld(GameVar::worldNumber)) NewWorld();
    if (WorldGame* hub = worldGame.get()) hub->playing = false;
    SetItem(0);
    CalibrateScreen();
    // The 60 set here is in seconds, as Update takes the frame time off it. The wait starts even
    // when there is no ad manager to show anything.
    if (!shownAd && !GameVar::firstTime && GameVar::editorTime <= 0) {
        shownAd = true;
        if (AdManager* ads = AdManager::Current()) ads->ShowAd();
        GameVar::editorTime = 60;
    }
    editorTick = 1;
    GameVar::firstTime = false;
    started = true;
}

void WorldEditor::NewWorld() {
    if (KVXText* t = tmDescText.get()) t->SetText("");
    if (KVXText* t = tmEndingText.get()) t->SetText("");
    for (auto& m : worldDatas) m.reset();
    worldDatas[0] = std::make_unique<WorldData>();
    // Maps other than 0 are created later by SetWorld, which takes their isUsed from this array.
    worldUsed.fill(true);
    lives = kDefaultLives;
    // The old map was freed above, so the pointer must not outlive it. Index 0 also keeps SetWorld
    // from treating the new map as one being left.
    worldData = nullptr;
    worldDataIndex = 0;
    SetWorld(0);
}

// Loading and validation both come before the first change, so a false result leaves the editor as
// it was and the caller can open a new world instead.
bool WorldEditor::LoadWorld(int slot) {
    std::optional<WorldFile> file = SaveLoad::LoadWorld(slot);
    if (!file) {
        Log::Warning("World " + std::to_string(slot) + " does not load; a new world opens");
        return false;
    }
    std::string fault;
    if (!ValidateWorld(*file, &fault)) {
        Log::Error("World " + std::to_string(slot) + " refused: " + fault + "; a new world opens");
        return false;
    }
    if (KVXText* t = tmDescText.get()) t->SetText(file->description.value_or(""));
    if (KVXText* t = tmEndingText.get()) t->SetText(file->ending.value_or(""));
    // Keeps lives between 1 and 99: a stored 0 becomes 1, and 150 becomes 99.
    lives = std::clamp(file->lives, 1, 99);
    for (auto& m : worldDatas) m.reset();
    worldUsed.fill(true);
    if (file->datas)
        for (std::size_t i = 0; i < file->datas->size() && i < worldDatas.size(); ++i) {
            const WorldData* map = (*file->datas)[i].get();
            if (!map) continue;
            worldDatas[i] = std::make_unique<WorldData>(*map);
            worldUsed[i] = map->isUsed;
        }
    if (!worldDatas[0]) worldDatas[0] = std::make_unique<WorldData>();
    worldData = nullptr;
    worldDataIndex = 0;
    SetWorld(0);
    return true;
}

// ---- frame ---------------------------------------------------------------------------------------

void WorldEditor::Update() {
    const float dt = Time::deltaTime();
    // Counts frames, not seconds; while it is above zero SetWorld makes no sound.
    if (startTime > 0) --startTime;
    editorTick -= dt;
    // The size check runs about twice a second instead of on each frame.
    if (editorTick <= 0) {
        editorTick = 0.5f;
        CheckForResize();
    }
    if (GameVar::editorTime > 0) GameVar::editorTime = std::max(0.0f, GameVar::editorTime - dt);

    auto open = [](const Handle<GameObject>& o) { return o && o->activeSelf(); };
    if (open(levelPicker) || open(levelDotInfo)) {
        UpdateTouchPos();
        return;
    }
    if (keyboard) {
        PollNameKeyboard();
        return;
    }
    // Stands before the pause menu check, so these keys start play from the menu too. An open
    // keyboard blocks them, as the same keys may be part of the typed text.
    if (!currentKeyboard && (Input::GetKeyDown(Key(C_Start_1)) || Input::GetKeyDown(Key(C_Here_1)))) {
        SwitchToPlayMode();
        return;
    }
    if (open(pauseMenu)) {
        PollPauseMenu();
        return;
    }
    if (!currentKeyboard) {
        // A direction is held by its on-screen arrow or either key. The first match returns, so up
        // wins over left and there is no diagonal scrolling; strokes, Escape and sign text wait
        // until it is released.
        auto held = [&](int arrow, int k1, int k2) {
            const ButtonFunction* b = arrows[U(arrow)].get();
            return (b && b->heldFrames > 0) || Input::GetKey(Key(k1)) || Input::GetKey(Key(k2));
        };
        if (held(0, C_Up_1, C_Up_2)) return Scroll(0, 1);
        if (held(1, C_Down_1, C_Down_2)) return Scroll(0, -1);
        if (held(2, C_Left_1, C_Left_2)) return Scroll(-1, 0);
        if (held(3, C_Right_1, C_Right_2)) return Scroll(1, 0);
    }
    // Also a frame count. It falls only in frames that get this far, so an open box or menu stops
    // it.
    if (releaseDelay > 0) --releaseDelay;
    UpdateStrokes();
    const AdManagerBase* ads = GameVar::adManager.get();
    if (ads && ads->pcMode && !currentKeyboard && Input::GetKeyDown(KeyCode::Escape)) HandleEscape();
    // While a sign is being typed, its text follows the hidden entry frame by frame. A sign
    // without texts first gets one empty string so that index 0 exists.
    if (currentSign && currentKeyboard)
        if (WorldPlacement* p = currentSign->placement()) {
            if (!p->texts || p->texts->empty()) p->texts = std::vector<std::optional<std::string>>{std::string()};
            (*p->texts)[0] = hiddenEntryText ? hiddenEntryText->text() : std::string();
        }
}

// ---- items and tools -------------------------------------------------------------------------------

void WorldEditor::SetItem(int index) {
    const WorldItem* item = WorldItem::Get(index);
    if (!item) {
        Log::Warning("World item " + std::to_string(index) + " is not in the catalogue");
        return;
    }
    currentItem = item;
    currentItemNumber = index;
    switch (item->itemType) {
    case WorldItemType::Ground: currentTool = groundTool; break;
    case WorldItemType::Path: currentTool = pathTool; break;
    case WorldItemType::Decoration: currentTool = decotationTool; break;
    case WorldItemType::Wall: currentTool = topperTool; break;
    case WorldItemType::Object:
    case WorldItemType::Enemy: currentTool = objectTool; break;
    default: break;
    }
}

// Remembers a single tool, so each call should be paired with UnsetToolErase, which puts it back.
void WorldEditor::SetToolErase() {
    lastTool = currentTool;
    currentTool = eraserTool;
}

void WorldEditor::UnsetToolErase() { currentTool = lastTool; }

// ---- maps ---------------------------------------------------------------------------------------------

void WorldEditor::SetWorld(int index) {
    if (index < 0 || index >= kMaps) return;
    // A map left empty is freed when another is chosen. Map 0 is exempt, and so is choosing the
    // same map again.
    if (worldDataIndex > 0 && worldDataIndex != index && worldDatas[U(worldDataIndex)] &&
        worldDatas[U(worldDataIndex)]->CheckIfEmpty())
        worldDatas[U(worldDataIndex)].reset();
    if (!worldDatas[U(index)]) {
        worldDatas[U(index)] = std::make_unique<WorldData>();
        worldDatas[U(index)]->isUsed = worldUsed[U(index)];
    }
    if (startTime <= 0) Sound(18);
    // Points into worldDatas without owning the map, so it has to be set again whenever that entry
    // is replaced.
    worldData = worldDatas[U(index)].get();
    worldDataIndex = index;
    ColorWorldButtons();
    if (GameObject* sel = worldSelector.get())
        if (const Image* b = worldNumButtons[U(index)].get())
            if (auto* r = sel->GetComponent<RectTransform>())
                if (const auto* br = b->gameObject().GetComponent<RectTransform>()) r->SetAnchoredPosition(br->anchoredPosition());
    if (Toggle* t = worldActiveToggle.get()) {
        // Map 0 cannot be switched off: its toggle shows on and is locked. The value is set
        // without notifying, so showing a map's state does not count as the user changing it.
        t->SetInteractable(index > 0);
        t->SetIsOnWithoutNotify(index == 0 || worldData->isUsed);
    }
    // Goes before the load, which spawns the new map's objects; afterwards it would remove those
    // as well.
    if (WorldGame* hub = worldGame.get()) hub->ClearWorldObjects();
    ClearWorldTiles();
    LoadWorldTiles();
    if (WStartObject* s = startPoint.get()) s->UpdateStartPos();
}

// A map that has not been created shows red, just like one marked unused.
void WorldEditor::ColorWorldButtons() {
    for (int i = 0; i < kMaps; ++i)
        if (Image* b = worldNumButtons[U(i)].get())
            b->SetColor(worldDatas[U(i)] && worldDatas[U(i)]->isUsed ? Color(1, 1, 1, 1) : Color(0.9f, 0.3f, 0.3f, 1));
}

// ---- test play -------------------------------------------------------------------------------------------

void WorldEditor::SwitchToPlayMode() {
    IWorldPlay* play = worldPlay.get();
    if (!play) {
        Log::Info("World play is not part of this scene; test play is unavailable");
        return;
    }
    Sound(17);
    if (Camera* c = cam.get()) lastCameraPos = c->transform().position();
    play->StartEditPlay();
}

// Play may have drawn a different map, so the edited one is drawn again. The ten frames set first
// keep SetWorld silent.
void WorldEditor::ContinueEditor() {
    startTime = 10;
    SetWorld(worldDataIndex);
    SetCameraPosition(lastCameraPos);
}

// A levelRequester, when set, takes over the whole request. Otherwise the dot is remembered for
// ReceiveLevel and RemoveLevel; a dot without a level opens the picker, and one with a level shows
// its name and creator first.
void WorldEditor::RequestLevel(WLevelDot* dot) {
    if (!dot) return;
    if (levelRequester) {
        levelRequester(*dot);
        return;
    }
    requestedDot = dot;
    const WorldPlacement* p = dot->placement();
    if (!p || p->levelNumber < 0) {
        if (LevelPicker* lp = picker.get()) lp->Open(*this);
        else Log::Info("The level picker is not part of this scene");
        return;
    }
    // A missing list, a short list and an unset entry all read as empty text.
    auto text = [&](std::size_t i) { return p->texts && i < p->texts->size() ? (*p->texts)[i].value_or("") : std::string(); };
    if (KVXText* t = levelDotName.get()) t->SetText(text(0));
    if (KVXText* t = levelDotCreator.get()) t->SetText(text(1));
    if (GameObject* box = levelDotInfo.get()) box->SetActive(true);
}

// Replaces the level of a dot whose info box is open; the dot remembered earlier stays the target.
void WorldEditor::RequestLevel() {
    if (!requestedDot) return;
    CloseLevelDotInfo();
    if (LevelPicker* lp = picker.get()) lp->Open(*this);
}

void WorldEditor::RemoveLevel() {
    if (WLevelDot* dot = requestedDot.get()) dot->RemoveLevel();
    CloseLevelDotInfo();
}

void WorldEditor::CloseLevelDotInfo() {
    if (GameObject* box = levelDotInfo.get()) box->SetActive(false);
    // Holds for five frames of editing, counted down in Update just before the strokes.
    releaseDelay = 5;
}

void WorldEditor::CloseLevelDeny() {
    if (GameObject* box = levelDenyBox.get()) box->SetActive(false);
}

// Puts the picked level on the remembered dot if its creator allows use in other maps or is this
// player. A refusal shows the deny box and leaves the dot unchanged.
void WorldEditor::ReceiveLevel(LevelPicker& levelPicker) {
    if (!levelPicker.level) return;
    const LevelFile& level = *levelPicker.level;
    const PlayerProfile profile = SaveLoad::LoadProfile();
    // Both ids must be present, so a level and a profile that each lack one do not count as a
    // match.
    const bool own = level.creatorGuid && profile.guid && *level.creatorGuid == *profile.guid;
    if (!level.allowOtherMaps && !own) {
        if (GameObject* box = levelDenyBox.get()) box->SetActive(true);
        return;
    }
    if (WLevelDot* dot = requestedDot.get())
        dot->SetLevel(levelPicker.online, levelPicker.levelId, level.levelName.value_or(""), level.creator.value_or(""));
}

// The dot is changed only when a level is received, so cancelling has nothing to undo.
void WorldEditor::CancelReceive(LevelPicker&) { releaseDelay = 5; }

// ---- tool selection frame ----------------------------------------------------------------------------------

void WorldEditor::MoveSelector(GameObject* button) {
    const WorldEditMenu* menu = editMenu.get();
    GameObject* frame = selector.get();
    if (!button || !frame || (menu && menu->gameObject().activeSelf())) return;
    auto* fr = frame->GetComponent<RectTransform>();
    const auto* br = button->GetComponent<RectTransform>();
    // Pressing the eraser while the frame is already on it sends the frame back to the last tool
    // button. The parents are compared too, since an anchored position has meaning only within its
    // parent.
    if (button->tag() == "Eraser" && fr && br && fr->anchoredPosition() == br->anchoredPosition() &&
        fr->transform().parent() == br->transform().parent()) {
        if (WorldToolButton* last = lastToolButton.get()) button = &last->gameObject();
        br = button->GetComponent<RectTransform>();
    }
    if (fr && br) {
        // The parent goes first, then the anchors, then the position, because each is measured
        // against the one before.
        frame->transform().SetParent(br->transform().parent(), false);
        fr->SetAnchors(br->anchorMin(), br->anchorMax());
        fr->SetAnchoredPosition(br->anchoredPosition());
        const Vector3 s = br->transform().localScale();
        // The frame is a fifth larger than the button, so a button at scale 1 gets a frame at 1.2.
        fr->transform().SetLocalScale({s.x * 1.2f, s.y * 1.2f, s.z});
    }
    frame->SetActive(true);
    // The eraser is not remembered, so that a second press on it has a tool to go back to.
    if (button->tag() != "Eraser")
        if (auto* b = button->GetComponent<WorldToolButton>()) lastToolButton = b;
}
