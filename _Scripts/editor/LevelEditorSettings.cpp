// LevelEditor: the settings of an area as a whole (fluid, background, timer, music,
// gravity, darkness, weather), the main area's player settings, the main and exit menus,
// the escape key through the open panels and the tool's property menu button.
#include <algorithm>
#include <array>
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/editor/EditMenu.h"
#include "_Scripts/editor/LevelEditor.h"
#include "_Scripts/editor/PowerButton.h"
#include "_Scripts/editor/Toolbar.h"
#include "_Scripts/editor/ToolButton.h"
#include "_Scripts/play/Game.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace kvx;

namespace {
// Edits the settings of a whole area and of the level's player, and runs the panels that show
// them. The setters write straight into levelData, or into the player status held by mainData,
// then mark the level as edited and refresh the labels that depend on the value. Environment and
// Players create their status block on first use, so setters can write without testing for it.
// Label texts come from tables of name triples indexed by the value plus an offset. EscapeKey
// steps back through whatever is open by calling the same methods as the panels' buttons.
struct Names {
    const char* en;
    const char* ja;
    const char* es;
};

// Any language other than Japanese and Spanish falls back to English.
const char* Pick(const Names& n, int language) {
    switch (language) {
    case Language::kJapanese: return n.ja;
    case Language::kSpanish: return n.es;
    default: return n.en;
    }
}

// Music -2 to 14, by value + 2.
constexpr std::array<Names, 17> kMusic{{
    {"AUTO", "オート", "AUTO"},
    {"NO MUSIC", "音楽無し", "NO MÚSICA"},
    {"FOREST", "モリ", "BOSQUE"},
    {"CASTLE", "シロ", "CASTILLO"},
    {"DESERT", "サバク", "DESIERTO"},
    {"CLOUDY", "クモ", "NUBLADO"},
    {"DARK CASTLE", "クライシロ", "CASTILLO OSCURO"},
    {"DEEP WOODS", "フカイモリ", "BOSQUE PROFUNDO"},
    {"SNOWY", "ユキ", "NIEVE"},
    {"CAVE", "ドウクツ", "CAVERNA"},
    {"OCEAN", "ウミ", "OCÉANO"},
    {"VOLCANO", "カザン", "VOLCÁN"},
    {"SPACE", "ウチュウ", "ESPACIO"},
    {"GHOST", "ヤシキ", "MANSIÓN"},
    {"CITY", "マチ", "CIUDAD"},
    {"MOUNTAIN", "山岳", "MONTAÑAS"},
    {"FACTORY", "ファクトリー", "FÁBRICA"},
}};
// Weather -1 to 2, by value + 1.
constexpr std::array<Names, 4> kWeather{{
    {"CLEAR", "晴れ", "DESPEJADO"},
    {"RAIN", "雨", "LLUVIA"},
    {"SNOW", "雪", "NIEVE"},
    {"METEOR", "流星雨", "METEORO"},
}};

// An empty handle counts as not shown.
bool Shown(const Handle<GameObject>& h) { return h.get() && h->activeSelf(); }
void Show(const Handle<GameObject>& h, bool on) {
    if (GameObject* o = h.get()) o->SetActive(on);
}
void SetText(const Handle<Text>& h, const std::string& s) {
    if (Text* t = h.get()) t->SetText(s);
}
} // namespace

// ---- names ---------------------------------------------------------------------------------

std::string LevelEditor::MusicName(int music, int language) {
    // A value from a file outside the table shows as its number.
    if (music < -2 || music > 14) return std::to_string(music);
    // The offset of 2 makes room for the two negative values: -2 gives index 0, AUTO, and 1 gives
    // index 3, CASTLE.
    return Pick(kMusic[static_cast<std::size_t>(music + 2)], language);
}

// The exact comparison works because AddGravity stores precisely 1 around the middle. A value such
// as 0.999 from elsewhere would read as LOW.
std::string LevelEditor::GravityName(float gravity, int language) {
    if (gravity == 1.0f) return Pick({"NORMAL", "ノーマル", "NORMAL"}, language);
    return gravity < 1 ? Pick({"LOW", "ロー", "BAJA"}, language) : Pick({"HIGH", "ハイ", "ALTA"}, language);
}

std::string LevelEditor::DarkName(bool dark, int language) {
    return dark ? Pick({"YES", "はい", "SÍ"}, language) : Pick({"NO", "いいえ", "NO"}, language);
}

std::string LevelEditor::WeatherName(int weather, int language) {
    // The valid range must match the table: -1 is CLEAR at index 0, 2 is METEOR at index 3, and
    // anything else shows as its number.
    if (weather < -1 || weather > 2) return std::to_string(weather);
    return Pick(kWeather[static_cast<std::size_t>(weather + 1)], language);
}

// Asking is enough to add a default block to the current area, so code that only displays values
// should not go through here. levelData must be set.
EnvironmentStatus& LevelEditor::Environment() {
    if (!levelData->defaultStatus) levelData->defaultStatus = EnvironmentStatus::GetDefaultStatus();
    return *levelData->defaultStatus;
}

// Player settings live in the main area whichever area is being edited, and reading them also
// creates the block if it is absent.
PlayerStatus& LevelEditor::Players() {
    if (!mainData->playerStatus) mainData->playerStatus = PlayerStatus::GetDefaultStatus();
    return *mainData->playerStatus;
}

// ---- main and exit menus -------------------------------------------------------------------

void LevelEditor::OpenMainMenu() {
    // Refused in the middle of a drag or a copy, which would otherwise go on underneath the menu.
    if (grabbing || copyMode) return;
    Sound(17);
    // Renaming is offered only for a level that has a number; -1 stands for a new one.
    Show(renameButton, GameVar::levelNumber != -1);
    SetMoveButtons(false);
    SetText(saveText, "");
    // The phase has to be reset along with the text, because Update writes the text anew from it
    // on every frame.
    savingPhase = 0;
    Show(toolCanvas, false);
    Show(mainMenu, true);
}

void LevelEditor::CloseMainMenu() {
    Sound(13);
    Show(mainMenu, false);
    Show(toolCanvas, true);
    SetMoveButtons(true);
}

void LevelEditor::OpenExitMenu() {
    Sound(17);
    Show(exitMenu, true);
}

void LevelEditor::CloseExitMenu() {
    Sound(13);
    Show(exitMenu, false);
}

// Covers the three setting panels only, without a sound; the main and exit menus stay as they are.
void LevelEditor::CloseAllMenus() {
    Show(backgroundMenu, false);
    Show(waterMenu, false);
    Show(timerMenu, false);
}

void LevelEditor::WaterMenuButton() {
    // Read before CloseAllMenus hides the panel, otherwise it would always seem closed and a
    // second press would reopen it instead of closing it.
    const bool was = Shown(waterMenu);
    CloseAllMenus();
    Sound(was ? 13 : 17);
    Show(waterMenu, !was);
    if (!was) UpdateWaterUI();
}

void LevelEditor::OpenBackgroundMenu() {
    const bool was = Shown(backgroundMenu);
    CloseAllMenus();
    Sound(was ? 13 : 17);
    Show(backgroundMenu, !was);
}

void LevelEditor::OpenTimerMenu() {
    const bool was = Shown(timerMenu);
    CloseAllMenus();
    Sound(was ? 13 : 17);
    Show(timerMenu, !was);
    // The values are refreshed only on opening; when the press closed the panel there is nothing
    // to update.
    if (was) return;
    UpdateTimerText();
    PlayerStatus& ps = Players();
    if (Toggle* t = multiToggle.get()) {
        if (t->isOn() != ps.storeHands) t->SetIsOn(ps.storeHands);
    }
    UpdateHealthText();
    UpdatePowerButtons();
}

// ---- fluid ---------------------------------------------------------------------------------

void LevelEditor::SetWaterType(int number) {
    if (!levelData) return;
    // Picking a fluid while the level is -1, meaning none, also gives it a height. SetWaterMid
    // plays the sound itself, hence the else.
    if (number >= 0 && number <= 4) {
        levelData->waterType = number;
        if (levelData->waterLevel == -1) SetWaterMid();
        else Sound(18);
    } else if (number == -1) {
        // Removing the fluid resets both height and type, unlike WaterButton, which keeps the
        // type.
        levelData->waterLevel = -1;
        levelData->waterType = -1;
        Sound(13);
    } else {
        // Other numbers change nothing and must not mark the level as edited.
        return;
    }
    MarkEdited();
}

void LevelEditor::SetWaterMid() {
    Sound(18);
    const Vector3 c = camera ? camera->transform().position() : Vector3{};
    // The surface goes to the grid row at the camera's centre, held between 0 and kSize - 1 when
    // the view lies outside the grid.
    levelData->waterLevel = static_cast<float>(std::clamp(GetGridedPos(Vector2(c.x, c.y)).y, 0, kSize - 1));
    MarkEdited();
}

void LevelEditor::WaterButton() {
    if (levelData->waterLevel == -1) {
        SetWaterMid();
        return;
    }
    Sound(17);
    // Only the height is dropped. The type remains, so the next press brings back the same fluid
    // at the camera's row.
    levelData->waterLevel = -1;
    MarkEdited();
}

void LevelEditor::MoveWaterLine(int amount) {
    Sound(18);
    // The lower bound is 0, so moving down cannot reach the -1 that means no fluid: from 3, a step
    // of -5 stops at 0.
    levelData->waterLevel = std::clamp(levelData->waterLevel + static_cast<float>(amount), 0.0f, 249.0f);
    MarkEdited();
}

// Called from LateUpdate, so the setters need not move the line themselves. There is one line
// object per fluid type, and at most one is on: its index must equal the type and the height must
// be 0 or more.
void LevelEditor::UpdateFluidLine() {
    if (!levelData) return;
    const int type = levelData->waterType;
    // The editor's own grid: this scene scrolls it, not the play session's.
    const float gridY = mainGrid ? mainGrid->position().y : 0;
    const float camX = camera ? camera->transform().position().x : 0;
    for (std::size_t i = 0; i < fluidLines.size(); ++i) {
        GameObject* line = fluidLines[i].get();
        if (!line) continue;
        const bool on = static_cast<int>(i) == type && levelData->waterLevel >= 0;
        // The line follows the camera sideways and sits half a cell up in its row: height 7 on a
        // grid at y 0 gives 7.5.
        if (on) line->transform().SetPosition({camX, gridY + levelData->waterLevel + 0.5f, 0});
        // The state is set only when it differs, as this runs frame after frame.
        if (line->activeSelf() != on) line->SetActive(on);
    }
}

// ---- background and environment ------------------------------------------------------------

void LevelEditor::ChangeBackground(int number) {
    Sound(14);
    levelData->background = number;
    if (Game* g = hub()) g->SetBackground(number);
    MarkEdited();
}

void LevelEditor::AddMusic(int amount) {
    Sound(18);
    EnvironmentStatus& env = Environment();
    // The limits are those of the music table. The value stops at either end and does not wrap
    // round.
    env.music = std::clamp(env.music + amount, -2, 14);
    MarkEdited();
    UpdateWaterUI();
}

void LevelEditor::AddGravity(float amount) {
    Sound(18);
    EnvironmentStatus& env = Environment();
    // The result is held between 0.2 and 1.8, and anything strictly between 0.9 and 1.1 becomes
    // exactly 1, so 0.99999 after drift still reads as NORMAL. The margin of 0.0001 keeps a
    // slightly inexact 0.9 or 1.1 from being pulled to 1.
    float g = env.gravity + amount;
    if (g > 1.8f) g = 1.8f;
    else if (g < 0.2f) g = 0.2f;
    else if (g > 0.9f + 1e-4f && g < 1.1f - 1e-4f) g = 1.0f;
    // Steps of a tenth drift in binary; keep the value on the tenth it means.
    g = std::round(g * 1000.0f) / 1000.0f;
    // The rounding is to a thousandth, so 1.2000001 is stored as 1.2.
    env.gravity = g;
    MarkEdited();
    UpdateWaterUI();
}

// The argument is ignored; each call flips the setting.
void LevelEditor::SetDark(int) {
    Sound(18);
    EnvironmentStatus& env = Environment();
    env.dark = !env.dark;
    MarkEdited();
    UpdateWaterUI();
}

void LevelEditor::AddWeather(int amount) {
    Sound(18);
    EnvironmentStatus& env = Environment();
    env.weather = std::clamp(env.weather + amount, -1, 2);
    MarkEdited();
    UpdateWaterUI();
}

void LevelEditor::UpdateWaterUI() {
    if (!levelData) return;
    const int lang = GameVar::UsedLang();
    // Works on a copy and falls back to the defaults without storing them, so showing the panel
    // does not add a status block to the area.
    const EnvironmentStatus env = levelData->defaultStatus ? *levelData->defaultStatus : EnvironmentStatus::GetDefaultStatus();
    SetText(musicText, MusicName(env.music, lang));
    SetText(gravityText, GravityName(env.gravity, lang));
    SetText(darknessText, DarkName(env.dark, lang));
    SetText(weatherText, WeatherName(env.weather, lang));
}

// ---- timer and player ----------------------------------------------------------------------

void LevelEditor::AddTime(int amount) {
    Sound(18);
    // Zero means no time limit: taking 20 from 10 gives 0, which UpdateTimerText shows as OFF.
    levelData->timer = std::clamp(levelData->timer + amount, 0, 300);
    MarkEdited();
    UpdateTimerText();
}

void LevelEditor::UpdateTimerText() {
    const std::string s = !levelData || levelData->timer <= 0 ? "OFF" : std::to_string(levelData->timer);
    for (auto& t : timerText) SetText(t, s);
}

void LevelEditor::AddHealth(int amount) {
    Sound(18);
    PlayerStatus& ps = Players();
    int h = ps.maxHealth + amount;
    // Health stays between 1 and 9: 2 less 1 gives 1, and 9 plus 1 stays 9.
    if (h < 2) h = 1;
    if (h > 9) h = 9;
    ps.maxHealth = h;
    MarkEdited();
    UpdateHealthText();
}

void LevelEditor::UpdateHealthText() {
    const std::string s = std::to_string(Players().maxHealth);
    for (auto& t : healthText) SetText(t, s);
}

void LevelEditor::SetPower(const PowerButton& button) {
    PlayerStatus& ps = Players();
    const int power = button.powerNumber;
    // The type selects which field the press changes. An unknown type leaves this null, and the
    // method ends without touching anything.
    int* slot = nullptr;
    if (button.powerType == "Hand") slot = &ps.handUpgrade;
    else if (button.powerType == "Bottom") slot = &ps.bottomUpgrade;
    else if (button.powerType == "Armor") slot = &ps.armorUpgrade;
    else if (button.powerType == "Jump") slot = &ps.jumpUpgrade;
    else if (button.powerType == "Wheel") slot = &ps.wheelUpgrade;
    if (!slot) return;
    // With several hands allowed, a press adds the hand to the list or takes it out, and the
    // current hand follows. With 2 and 5 stored and 5 current, pressing 5 leaves 2 and no current
    // hand, while pressing 3 adds 3 and makes it current.
    if (slot == &ps.handUpgrade && ps.storeHands) {
        auto found = std::find(ps.storedHands.begin(), ps.storedHands.end(), power);
        if (found != ps.storedHands.end()) {
            ps.storedHands.erase(found);
            if (ps.handUpgrade == power) ps.handUpgrade = -1;
            Sound(13);
        } else {
            ps.storedHands.push_back(power);
            ps.handUpgrade = power;
            Sound(18);
        }
    } else {
        *slot = *slot == power ? -1 : power;
        // Read after the change: pressing the power already set clears it to -1, which gets the
        // closing sound.
        Sound(*slot == -1 ? 13 : 18);
    }
    MarkEdited();
    UpdatePowerButtons();
}

void LevelEditor::UpdatePowerButtons() {
    const PlayerStatus& ps = Players();
    for (auto& h : powerButtons) {
        PowerButton* b = h.get();
        if (!b) continue;
        const int n = b->powerNumber;
        const bool stored = ps.storeHands && std::find(ps.storedHands.begin(), ps.storedHands.end(), n) != ps.storedHands.end();
        // The number is compared with all five fields whatever the button's type, so numbers must
        // differ between types for the right button to light.
        const bool on = stored || n == ps.handUpgrade || n == ps.bottomUpgrade || n == ps.armorUpgrade ||
                        n == ps.jumpUpgrade || n == ps.wheelUpgrade;
        if (GameObject* s = b->selector.get()) s->SetActive(on);
    }
}

void LevelEditor::MultiChanged(bool on) {
    PlayerStatus& ps = Players();
    ps.storeHands = on;
    if (on) {
        // The current hand joins the list so that it is not lost from the choice, but only once.
        // Switching off leaves the list as it is; the buttons ignore it until the option is on
        // again.
        if (ps.handUpgrade != -1 &&
            std::find(ps.storedHands.begin(), ps.storedHands.end(), ps.handUpgrade) == ps.storedHands.end())
            ps.storedHands.push_back(ps.handUpgrade);
        Sound(18);
    } else {
        Sound(13);
    }
    MarkEdited();
    UpdatePowerButtons();
}

// ---- escape and the tool's menu ------------------------------------------------------------

void LevelEditor::EscapeKey() {
    Toolbar* bar = toolBarMenu.get();
    ::EditMenu* menu = editMenu.get();
    // The first match wins, so one press closes one thing. The three setting panels' methods are
    // toggles, which close here because they are called only while shown. Copying is ended before
    // the last branch, as OpenMainMenu refuses to open during it.
    if (bar && bar->open) bar->CloseToolbar();
    else if (copyMode || pasteMode) EndCopy();
    else if (menu && menu->IsShown()) menu->CloseMenu();
    else if (Shown(waterMenu)) WaterMenuButton();
    else if (Shown(backgroundMenu)) OpenBackgroundMenu();
    else if (Shown(timerMenu)) OpenTimerMenu();
    else if (Shown(mainMenu)) CloseMainMenu();
    else OpenMainMenu();
}

void LevelEditor::OpenToolEditMenu() {
    const Toolbar* bar = toolBarMenu.get();
    if (bar && bar->open) return;
    ::EditMenu* menu = editMenu.get();
    if (!menu) return;
    // A second press closes the menu again.
    if (menu->IsShown()) {
        menu->CloseMenu();
        return;
    }
    ToolButton* b = toolButton.get();
    // A button with its own placement hands over that very object. Otherwise the menu gets a copy,
    // so it does not work on toolPlacement itself.
    if (b && b->placement) menu->OpenMenu(b->placement, b);
    else if (toolPlacement) menu->OpenMenu(std::make_shared<Placement>(*toolPlacement), nullptr);
}
