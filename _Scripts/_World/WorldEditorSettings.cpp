// The world's settings tabs (music, maps, names, lives), the texts typed on the keyboard,
// saving and naming, and the pause menu.
#include "_Scripts/_World/WorldEditor.h"

#include <algorithm>
#include <cstdio>

#include "_Scripts/_World/WorldEditMenu.h"
#include "_Scripts/_World/WorldObject.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/editor/Keyboard.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"

using namespace kvx;

namespace {

// The cast checks no range: -1 becomes the largest size_t, so an index has to be clamped or tested
// before it is used here.
constexpr std::size_t U(int v) { return static_cast<std::size_t>(v); }

// A handle that is unset or whose object is gone is skipped, so scenes without some of the panels
// still work.
void Show(const Handle<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}

std::string TextOf(const Handle<KVXText>& t) { return t ? t->text() : std::string(); }

// The world as its file would hold it, written out. An empty map past the first counts as
// none, as the editor drops it when the player moves on.
template <class Maps>
std::string WorldState(const std::string& description, const std::string& ending, int lives, const Maps& maps) {
    // Two states are compared as whole strings, so the field order and separators here must be the
    // same for both sides. Each slot ends with a newline even when its map is left out, which
    // makes the same map in another slot count as a change.
    std::string out = description + '\n' + ending + '\n' + std::to_string(lives) + '\n';
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const WorldData* map = maps[i].get();
        if (map && !(i > 0 && map->CheckIfEmpty())) out += Json::Write(*map);
        out += '\n';
    }
    return out;
}
void SetText(const Handle<KVXText>& t, const std::string& s) {
    if (KVXText* k = t.get()) k->SetText(s);
}

// These go to the keyboard as maxLength. kNameLength limits the name of one map, kFileNameLength
// below the name of the whole world.
constexpr int kNameLength = 24, kDescriptionLength = 512, kEndingLength = 100, kSignLength = 150;
constexpr int kFileNameLength = 22;

} // namespace

std::string WorldEditor::LivesText(int value) {
    char buf[8];
    // Pads to two digits, so 5 becomes "05". A value too long for the buffer is cut by snprintf
    // rather than written past its end.
    std::snprintf(buf, sizeof buf, "%02d", value);
    return buf;
}

std::string WorldEditor::Description() const { return TextOf(tmDescText); }
std::string WorldEditor::Ending() const { return TextOf(tmEndingText); }

// The active flag of the tab object is the only record of which tab is open. An index outside 0 to
// 3 or a lost tab object reads as closed.
bool WorldEditor::TabOpen(int index) const {
    const GameObject* t = index >= 0 && index < 4 ? menuTabs[U(index)].get() : nullptr;
    return t && t->activeSelf();
}

// ---- tabs ------------------------------------------------------------------------------------

void WorldEditor::OpenMenuTab(int index) {
    if (index < 0 || index > 3) return;
    // A typed map name lives only in the text object until it is stored here. This has to come
    // before the tabs are switched, since afterwards TabOpen(2) is false and the name would be
    // lost. The index is worldTextIndex because the names tab may show another map than the one
    // being edited.
    if (TabOpen(2) && worldDatas[U(worldTextIndex)]) worldDatas[U(worldTextIndex)]->worldName = TextOf(tmNameText);
    // Choosing the open tab closes it, which HandleEscape relies on to close a tab.
    if (TabOpen(index)) {
        Show(menuTabs[U(index)], false);
        Sound(13);
        return;
    }
    Sound(17);
    for (int i = 0; i < 4; ++i) Show(menuTabs[U(i)], i == index);
    switch (index) {
    // The clamp guards only the array access: a music number out of range shows the first or last
    // name while the map keeps its number. Without a map, entry 0 is shown.
    case 0: SetText(musicText, musicNames[U(std::clamp(worldData ? worldData->music : 0, 0, kMusicCount - 1))]); break;
    case 1: ColorWorldButtons(); break;
    case 2:
        Show(textMenu, true);
        // The names tab starts on the edited map. TextMenuMove then changes worldTextIndex alone,
        // so paging through names does not switch the map in the editor.
        worldTextIndex = worldDataIndex;
        ShowTextMenuMap();
        break;
    case 3:
        for (auto& t : liveText) SetText(t, LivesText(lives));
        break;
    default: break;
    }
}

void WorldEditor::AddMusicNumber(int amount) {
    Sound(18);
    if (!worldData) return;
    // The number wraps at both ends: -1 from 0 gives kMusicCount - 1, and +1 from there gives 0. A
    // larger step past an end also lands on the opposite end, without carrying the remainder.
    int m = worldData->music + amount;
    if (m < 0) m = kMusicCount - 1;
    if (m >= kMusicCount) m = 0;
    worldData->music = m;
    SetText(musicText, musicNames[U(m)]);
}

void WorldEditor::AddLives(int amount) {
    Sound(18);
    const int sum = lives + amount;
    // Lives stay within 1 to 99: 1 - 10 = -9 gives 1, and 95 + 10 = 105 gives 99.
    lives = sum < 2 ? 1 : sum > 99 ? 99 : sum;
    for (auto& t : liveText) SetText(t, LivesText(lives));
}

void WorldEditor::ToggleWorldUsed() {
    Toggle* toggle = worldActiveToggle.get();
    if (!worldData) return;
    // The first map cannot be switched off. The toggle is set back without its change event, so
    // the correction does not count as another user action.
    if (worldDataIndex == 0) {
        worldData->isUsed = true;
        worldUsed[0] = true;
        if (toggle) toggle->SetIsOnWithoutNotify(true);
        return;
    }
    Sound(18);
    // The toggle's own state decides when there is one; otherwise the stored flag is flipped.
    // isUsed and worldUsed hold the same fact and must change together, before the buttons are
    // coloured.
    const bool on = toggle ? toggle->isOn() : !worldData->isUsed;
    worldData->isUsed = on;
    worldUsed[U(worldDataIndex)] = on;
    ColorWorldButtons();
}

void WorldEditor::ChangeFluid(int index) {
    // A fluid number outside the catalogue is refused, since ValidateWorldData rejects a map that
    // carries one.
    if (!worldData || !WorldItem::Get(index)) return;
    worldData->fluidType = index;
    Sound(18);
    SetFluid(index);
}

// ---- texts ---------------------------------------------------------------------------------------

void WorldEditor::ShowTextMenuMap() {
    // Maps are counted from 0 in the code and from 1 on screen, so index 0 reads "WORLD 1 NAME".
    const std::string n = std::to_string(worldTextIndex + 1);
    const int lang = GameVar::UsedLang();
    SetText(tmWorldText, lang == Language::kSpanish    ? "MUNDO " + n
                         : lang == Language::kJapanese ? "WORLD" + n + "の名"
                                                        : "WORLD " + n + " NAME");
    const WorldData* map = worldDatas[U(worldTextIndex)].get();
    SetText(tmNameText, map ? map->worldName.value_or("") : std::string());
}

void WorldEditor::TextMenuMove(int dir) {
    Sound(18);
    // The name shown belongs to the map being left, so it is stored before the index moves; later
    // it would overwrite the next map's name.
    if (worldDatas[U(worldTextIndex)]) worldDatas[U(worldTextIndex)]->worldName = TextOf(tmNameText);
    // Empty slots are passed over, with a wrap at both ends. The step limit ends the search: if
    // only the current slot holds a map, a step of 1 or -1 comes back to it after kMaps steps.
    for (int step = 0; step < kMaps; ++step) {
        worldTextIndex += dir;
        if (worldTextIndex < 0) worldTextIndex = kMaps - 1;
        if (worldTextIndex > kMaps - 1) worldTextIndex = 0;
        if (worldDatas[U(worldTextIndex)]) break;
    }
    ShowTextMenuMap();
}

// No result comes back to the caller: Description, Ending and the map name are read straight from
// their text objects when needed.
void WorldEditor::SpawnKeyboard(KVXText* text, int maxLength) {
    Keyboard* k = spawnKeyboard ? spawnKeyboard() : nullptr;
    if (!k) {
        Log::Warning("No keyboard template in this scene");
        return;
    }
    k->maxLength = maxLength;
    k->EnableFreeMode(text);
    currentKeyboard = k;
}

void WorldEditor::TextSelectWorldName() {
    Sound(17);
    SpawnKeyboard(tmNameText.get(), kNameLength);
}

void WorldEditor::TextSelectDescription() {
    Sound(17);
    SpawnKeyboard(tmDescText.get(), kDescriptionLength);
}

void WorldEditor::TextSelectEnding() {
    Sound(17);
    SpawnKeyboard(tmEndingText.get(), kEndingLength);
}

void WorldEditor::EnterSignText(WSign* sign) {
    if (!sign) return;
    Sound(17);
    WorldPlacement* p = sign->placement();
    if (!p) return;
    // A sign's text is entry 0, so a missing or empty list first gets one entry; without it the
    // index on the next line would be out of bounds. The entry itself may still hold no string,
    // which shows as empty.
    if (!p->texts || p->texts->empty()) p->texts = std::vector<std::optional<std::string>>{std::string()};
    // The hidden text is shared by all signs, so it is filled before the keyboard opens on it.
    // Otherwise the keyboard would start with the previous sign's text.
    SetText(hiddenEntryText, (*p->texts)[0].value_or(""));
    currentSign = sign;
    SpawnKeyboard(hiddenEntryText.get(), kSignLength);
}

// ---- saving ------------------------------------------------------------------------------------------

void WorldEditor::SaveWorld() {
    std::string name;
    // World number -1 means the world has no place in the profile's list yet. For a listed world
    // the name is looked up there, because the editor keeps no copy of it.
    if (GameVar::worldNumber != -1) {
        const PlayerProfile profile = SaveLoad::LoadProfile();
        if (const std::string* listed = profile.WorldList().Find(GameVar::worldNumber)) name = *listed;
    }
    SaveLoad::SaveWorld(name, Description(), Ending(), false, worldDatas);
}

void WorldEditor::RenameButton() {
    Sound(17);
    NewWorldName();
}

// Opens the keyboard for the world's name and returns at once. The keyboard handle is the pending
// state: PollNameKeyboard does nothing until it is set and clears it on enter or cancel.
void WorldEditor::NewWorldName() {
    Keyboard* k = spawnKeyboard ? spawnKeyboard() : nullptr;
    if (!k) {
        Log::Warning("No keyboard template in this scene; the world is not named");
        return;
    }
    k->maxLength = kFileNameLength;
    keyboard = k;
    Sound(17);
    Show(newSaveMenu, true);
    SetText(newSaveText, "");
    Show(toolCanvas, false);
}

void WorldEditor::PollNameKeyboard() {
    Keyboard* k = keyboard.get();
    if (!k) return;
    SetText(newSaveText, k->currentString);
    if (k->entered) {
        // Copied because the string belongs to the keyboard, which is destroyed before the name is
        // used.
        const std::string typed = k->currentString;
        Show(newSaveMenu, false);
        Destroy(&k->gameObject());
        keyboard.reset();
        // A world without a number is saved as a new one, under "NO NAME" when nothing was typed.
        // For a numbered world an empty entry saves nothing, so the old name stays.
        if (GameVar::worldNumber == -1)
            SaveLoad::SaveNewWorld(typed.empty() ? "NO NAME" : typed, Description(), Ending(), worldDatas);
        else if (!typed.empty())
            SaveLoad::SaveWorld(typed, Description(), Ending(), true, worldDatas);
        return;
    }
    // Cancelling closes the keyboard and its panel without saving.
    if (k->canceled) {
        Show(newSaveMenu, false);
        Destroy(&k->gameObject());
        keyboard.reset();
    }
}

// ---- pause menu and leaving ------------------------------------------------------------------------------

void WorldEditor::PauseButton() {
    if (pauseMenu && pauseMenu->activeSelf()) {
        Show(pauseMenu, false);
        Show(toolCanvas, true);
        Sound(13);
        return;
    }
    // The menu does not open while something is being grabbed. This test comes after the closing
    // branch, so an open menu can still be closed.
    if (grabbing) return;
    Sound(17);
    Show(renameButton, GameVar::worldNumber != -1);
    SetText(saveText, "");
    // PollPauseMenu rewrites the text from this phase, so without the reset a reopened menu would
    // show the result of the last save.
    savingPhase = 0;
    Show(toolCanvas, false);
    Show(pauseMenu, true);
}

void WorldEditor::PollPauseMenu() {
    if (Input::GetKeyDown(KeyCode::Escape)) {
        PauseButton();
        return;
    }
    if (KVXText* t = saveText.get()) {
        // Entry 2 tells a failed write apart from a save in progress.
        if (savingPhase == kSaved) t->SetText(1);
        else if (savingPhase == kSaving) t->SetText(0);
        else if (savingPhase == kSaveFailed) t->SetText(2);
        else t->SetText("");
    }
    // The buttons are locked while a save runs, so a second one cannot be started from them, and
    // are released after success and failure alike.
    for (auto& b : saveButtons)
        if (Selectable* s = b.get()) s->SetInteractable(savingPhase != kSaving);
}

// One press closes one thing: an open tab first, then the edit menu, and only with neither open
// does it reach the pause menu.
void WorldEditor::HandleEscape() {
    for (int i = 0; i < 4; ++i)
        if (TabOpen(i)) {
            OpenMenuTab(i);
            return;
        }
    if (WorldEditMenu* m = editMenu.get(); m && m->gameObject().activeSelf()) {
        m->CloseMenu();
        return;
    }
    PauseButton();
}

bool WorldEditor::Unsaved() const {
    const std::string now = WorldState(Description(), Ending(), lives, worldDatas);
    std::optional<WorldFile> file;
    if (GameVar::worldNumber >= 0) file = SaveLoad::LoadWorld(GameVar::worldNumber);
    if (!file) {
        // With no file to compare, the reference is a new world: one default map in the first
        // slot, no texts and kDefaultLives. An untouched new world therefore does not count as
        // unsaved.
        std::array<std::unique_ptr<WorldData>, kMaps> fresh;
        fresh[0] = std::make_unique<WorldData>();
        return now != WorldState("", "", kDefaultLives, fresh);
    }
    // Static so that the conditional below can bind a reference to it and no map list has to be
    // copied.
    static const WorldMaps none;
    // Lives from the file are held to the same 1 to 99 range as AddLives, so a stored 0 compares
    // as 1.
    return now != WorldState(file->description.value_or(""), file->ending.value_or(""), std::clamp(file->lives, 1, 99),
                             file->datas ? *file->datas : none);
}

void WorldEditor::OpenExitMenu() {
    GameObject* box = exitMenu.get();
    if (!box) return;
    const bool open = !box->activeSelf();
    // The question is chosen only on opening, as Unsaved may load the world file and writes out
    // both states. Entry 0 is for unsaved changes, entry 1 for none.
    if (KVXText* q = exitQuestion.get(); q && open) q->SetText(Unsaved() ? 0 : 1);
    box->SetActive(open);
    GameVar::Sound(open ? 17 : 13);
}

void WorldEditor::ExitEditor() {
    Sound(13);
    // Nothing is saved here, and without a title scene the editor stays open.
    if (Engine::Current().HasScene("Title Screen")) Engine::Current().LoadScene("Title Screen");
}

// ---- validation of worlds from files ------------------------------------------------------------------------

bool ValidateWorldData(const WorldData& map, std::string* fault) {
    auto fail = [&](const std::string& why) {
        if (fault) *fault = why;
        return false;
    };
    // -1 marks an empty layer and is accepted for ground and toppers. Fluid and object numbers are
    // tested without this exception, so they must be in the catalogue.
    auto known = [](int number) { return number == -1 || WorldItem::Get(number) != nullptr; };
    if (!WorldData::OnGrid(map.startX, map.startY)) return fail("start cell off the map");
    if (!WorldItem::Get(map.fluidType)) return fail("fluid " + std::to_string(map.fluidType) + " not in the catalogue");
    for (int x = 0; x < WorldData::kSize; ++x)
        for (int y = 0; y < WorldData::kSize; ++y) {
            const std::string at = " at " + std::to_string(x) + "," + std::to_string(y);
            for (const int n : map.ground[U(x)][U(y)])
                if (!known(n)) return fail("ground item " + std::to_string(n) + at);
            for (const int n : map.toppers[U(x)][U(y)])
                if (!known(n)) return fail("topper item " + std::to_string(n) + at);
            if (const WorldPlacement* p = map.placements[U(x)][U(y)].get()) {
                if (!WorldItem::Get(p->type)) return fail("object item " + std::to_string(p->type) + at);
                // The layer must be 0 to kGroundLayers - 1.
                if (p->posZ < 0 || p->posZ >= WorldData::kGroundLayers) return fail("object layer" + at);
            }
        }
    return true;
}

bool ValidateWorld(const WorldFile& world, std::string* fault) {
    if (world.datas && world.datas->size() > WorldMaps::kMaxMaps) {
        if (fault) *fault = std::to_string(world.datas->size()) + " maps";
        return false;
    }
    // A world without a map list passes, and so do empty slots inside a list.
    if (!world.datas) return true;
    for (std::size_t i = 0; i < world.datas->size(); ++i)
        if (const WorldData* map = (*world.datas)[i].get(); map && !ValidateWorldData(*map, fault)) {
            // Puts the slot, counted from 0, before the text that ValidateWorldData has just
            // written: "map 2: start cell off the map".
            if (fault) *fault = "map " + std::to_string(i) + ": " + *fault;
            return false;
        }
    return true;
}
