/*
 * Builds one scrolling grid of normal hats and one of special hats from the saved profile, and
 * records which hat the player wears. OpenMenu loads the profile, makes the squares and shows the
 * normal tab; CloseMenu saves the profile and destroys the squares. SetNormal and SetSpecial set
 * levelSquares and maxY together, and keys, wheel and touch all scroll through ClampScroll using
 * that pair. SelectHat changes GameVar at once, but the profile is saved only on closing.
 */
#include "_Scripts/frontend/HatMenu.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Challenge Generation/ChallengeHat.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/HatSquare.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "_Scripts/player/Hat.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

constexpr int kPerRow = 8;
constexpr float kFirstX = -550, kFirstY = -330, kStepX = 157, kStepY = 170;
constexpr float kKeySpeed = 800;  // grid units a second while up or down is held

std::string Capitals(std::string s) {
    // Only ASCII letters change; the bytes of other characters pass through whole.
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

void Show(kvx::Handle<kvx::GameObject>& o, bool on) {
    if (kvx::GameObject* g = o.get()) g->SetActive(on);
}

}  // namespace

kvx::Vector2 HatMenu::CellPosition(int k) {
    // Cells run from left to right, then down: cell 9 is column 1 of row 1, so (-550 + 157, -330 -
    // 170) = (-393, -500).
    return {kFirstX + kStepX * static_cast<float>(k % kPerRow), kFirstY - kStepY * static_cast<float>(k / kPerRow)};
}

int HatMenu::SpecialMaxY(int n) {
    // Rounds up to whole rows: 41 hats take 6, which gives (6 - 5) * 170 + 190 = 360. Few hats
    // would give a negative limit, so the result is held at kTop or above and the range in
    // ClampScroll cannot turn over.
    const int rows = (n + kPerRow - 1) / kPerRow;
    const int y = static_cast<int>(static_cast<float>(rows - 5) * kStepY + 190);
    return std::max(y, static_cast<int>(kTop));
}

std::string HatMenu::HatLine(int number, bool special, int language) {
    if (special) {
        const std::optional<ChallengeHat> hat = SaveLoad::LoadSpecialHat(number);
        // A special hat that cannot be loaded gives an empty line, not the no-hat line below.
        if (!hat) return "";
        if (language == 22) return "着用: " + hat->hatNameJP.value_or("");
        if (language == 34) return "LLEVANDO: " + hat->hatNameES.value_or("");
        return "WEARING: " + hat->hatName.value_or("");
    }
    // Negative numbers mean no hat and are not looked up; a number the table does not know ends in
    // the same line.
    const Hat* hat = number >= 0 ? Hat::FromTable(number) : nullptr;
    if (!hat) {
        if (language == 22) return "着用: ない";
        if (language == 34) return "LLEVANDO: NADA";
        return "WEARING: NO HAT";
    }
    if (language == 22) return "着用: " + hat->hatNameJ;
    if (language == 34) return "LLEVANDO: " + Capitals(hat->hatNameES);
    return "WEARING: " + Capitals(hat->hatName);
}

// ---- opening and closing -------------------------------------------------------------------

void HatMenu::OpenMenu() {
    gameObject().SetActive(true);
    profile = SaveLoad::LoadProfile();
    hats.clear();
    // A profile without hats gets a lone -1, which DisplayNormalHats skips, so no hat squares are
    // made.
    if (profile->unlockedHats && !profile->unlockedHats->empty())
        hats.assign(profile->unlockedHats->begin(), profile->unlockedHats->end());
    else
        hats.push_back(-1);
    specialHats = profile->SpecialHats();
    DestroyGrids();  // a second open without a close rebuilds, never doubles
    DisplayNormalHats();
    DisplaySpecialHats();
    // Set once the squares exist, since DestroyGrids does nothing without it.
    built_ = true;
    SetNormal();
    SetHatText(GameVar::currentHat, GameVar::specialHat);
}

void HatMenu::CloseMenu() {
    // Must run before the object is switched off. The activeSelf test keeps a second close from
    // saving the old profile again, as profile itself is not reset.
    if (profile && gameObject().activeSelf()) SaveLoad::SaveProfile(*profile);
    gameObject().SetActive(false);
    hats.clear();
    specialHats.clear();
    DestroyGrids();
}

void HatMenu::DestroyGrids() {
    if (!built_) return;
    // Only objects made by this menu are in these lists, so the scene's own no-hat square
    // survives.
    for (auto& b : blanks)
        if (kvx::GameObject* o = b.get()) kvx::Destroy(o);
    for (auto* list : {&hatSquaresN, &hatSquaresS})
        for (auto& s : *list)
            if (HatSquare* q = s.get()) kvx::Destroy(&q->gameObject());
    blanks.clear();
    hatSquaresN.clear();
    hatSquaresS.clear();
    built_ = false;
}

// ---- the grids -----------------------------------------------------------------------------

HatSquare* HatMenu::MakeSquare(const kvx::GameObject& from, kvx::RectTransform& grid, kvx::Vector2 at) {
    kvx::GameObject* o = kvx::Instantiate(from, &grid.transform());
    o->SetActive(true);
    if (auto* rt = o->GetComponent<kvx::RectTransform>()) rt->SetAnchoredPosition(at);
    o->transform().SetLocalScale({0.8f, 0.8f, 1});
    HatSquare* square = o->GetComponent<HatSquare>();
    if (!square) return nullptr;
    square->hatMenu = this;
    // A fallback: the loop below replaces it with the last image found on another object, if there
    // is one.
    square->image = o->GetComponentInChildren<kvx::Image>(true);
    // The picture sits on a child; the square's own image is its frame.
    for (kvx::Image* image : o->GetComponentsInChildren<kvx::Image>(true))
        if (&image->gameObject() != o) square->image = image;
    if (auto* button = o->GetComponent<kvx::Button>()) {
        // Drops any listeners that came with the copy, so a tap runs SetHat alone.
        button->onClick().RemoveAllListeners();
        // Holds a handle, not the bare pointer, so a click after the square is destroyed finds
        // nothing to call.
        button->onClick().AddListener([h = kvx::Handle<HatSquare>(square)] {
            if (HatSquare* s = h.get()) s->SetHat();
        });
    }
    return square;
}

void HatMenu::DisplayNormalHats() {
    kvx::RectTransform* grid = levelSquaresN.get();
    if (!grid) return;
    // The first cell is the scene's own no-hat square; blanks fill the other 55.
    if (const kvx::GameObject* blank = blankSquare.get()) {
        for (int k = 1; k <= kNormalHats; ++k) {
            kvx::GameObject* o = kvx::Instantiate(*blank, &grid->transform());
            o->SetActive(true);
            if (auto* rt = o->GetComponent<kvx::RectTransform>()) rt->SetAnchoredPosition(CellPosition(k));
            o->transform().SetLocalScale({0.8f, 0.8f, 1});
            blanks.emplace_back(o);
        }
    }
    const kvx::GameObject* tmpl = squareTemplate.get();
    if (!tmpl) return;
    // Starts at 1 because cell 0 belongs to the no-hat square; negative numbers are skipped before
    // k++ and take no cell.
    int k = 1;
    for (int number : hats) {
        if (number < 0) continue;
        HatSquare* square = MakeSquare(*tmpl, *grid, CellPosition(k++));
        if (!square) continue;
        square->number = number;
        square->special = false;
        const Hat* hat = Hat::FromTable(number);
        if (kvx::Image* image = square->image.get()) image->SetSprite(hat ? hat->image : nullptr);
        hatSquaresN.emplace_back(square);
    }
}

void HatMenu::DisplaySpecialHats() {
    kvx::RectTransform* grid = levelSquaresS.get();
    const kvx::GameObject* tmpl = squareTemplateS.get();
    if (!grid || !tmpl) return;
    int k = 0;
    for (int number : specialHats) {
        HatSquare* square = MakeSquare(*tmpl, *grid, CellPosition(k++));
        if (!square) continue;
        // Listed before the hat is loaded, so that even a hidden square is destroyed with the grid
        // and counted by SetSpecial for the scroll limit.
        hatSquaresS.emplace_back(square);
        const std::optional<ChallengeHat> hat = SaveLoad::LoadSpecialHat(number);
        if (!hat) {
            // Keeps its place in the grid, out of sight.
            square->gameObject().SetActive(false);
            continue;
        }
        if (kvx::Image* image = square->image.get())
            image->SetSprite(SaveLoad::CreateSprite(hat->hatBytes ? *hat->hatBytes : Json::Bytes{}));
        square->number = number;
        square->special = true;
    }
}

// ---- tabs, choosing and the wearing line -----------------------------------------------------

void HatMenu::SetNormal() {
    Play();
    levelSquares = levelSquaresN;
    // Fixed, because the blanks give this grid the same number of cells however few hats are
    // unlocked.
    maxY = static_cast<int>(kNormalMaxY);
    Show(tabN, true);
    Show(panelN, true);
    Show(tabS, false);
    Show(panelS, false);
    if (kvx::RectTransform* grid = levelSquares.get()) grid->SetAnchoredPosition({0, kTop});
}

void HatMenu::SetSpecial() {
    Play();
    levelSquares = levelSquaresS;
    maxY = SpecialMaxY(static_cast<int>(hatSquaresS.size()));
    Show(tabS, true);
    Show(panelS, true);
    Show(tabN, false);
    Show(panelN, false);
    if (kvx::RectTransform* grid = levelSquares.get()) grid->SetAnchoredPosition({0, kTop});
}

void HatMenu::SelectHat(int number, bool special) {
    Play();
    GameVar::currentHat = number;
    GameVar::specialHat = special;
    if (profile) {
        // Normal hats are stored one higher, so no hat (-1) becomes 0 and hat 4 becomes 5; special
        // numbers are stored as they are. Whoever reads currentHat needs specialHatCurrent to tell
        // them apart.
        profile->currentHat = special ? number : number + 1;
        profile->specialHatCurrent = special;
    }
    SetHatText(number, special);
}

void HatMenu::SetHatText(int number, bool special) {
    if (special) {
        SetHatTextS(number);
        return;
    }
    if (KVXText* t = hatText.get()) t->SetText(HatLine(number, false, GameVar::UsedLang()));
}

void HatMenu::SetHatTextS(int number) {
    if (KVXText* t = hatText.get()) t->SetText(HatLine(number, true, GameVar::UsedLang()));
}

// ---- scrolling -----------------------------------------------------------------------------

void HatMenu::ClampScroll(float y) {
    kvx::RectTransform* grid = levelSquares.get();
    if (!grid) return;
    // Inside the limits only y changes; beyond either end x is also set back to 0. With maxY at
    // 360, a request for 400 lands on (0, 360).
    kvx::Vector2 p = grid->anchoredPosition();
    p.y = y;
    if (p.y < kTop) p = {0, kTop};
    else if (p.y > static_cast<float>(maxY)) p = {0, static_cast<float>(maxY)};
    grid->SetAnchoredPosition(p);
}

void HatMenu::Update() {
    if (kvx::Input::GetKeyDown(kvx::KeyCode::Escape)) {
        // Through the title, so the title menu comes back with its buttons.
        if (TitleScreen* title = TitleScreen::Current()) title->StartButton(false);
        else CloseMenu();
        return;
    }
    kvx::RectTransform* grid = levelSquares.get();
    if (!grid) return;
    const float dt = kvx::Time::deltaTime();
    // Scaled by frame time for an even speed: a frame of 0.02 seconds moves 16 units. A larger y
    // lifts the grid and brings lower rows into view.
    if (kvx::Input::GetKey(kvx::KeyCode::Down)) ClampScroll(grid->anchoredPosition().y + kKeySpeed * dt);
    if (kvx::Input::GetKey(kvx::KeyCode::Up)) ClampScroll(grid->anchoredPosition().y - kKeySpeed * dt);
    // The wheel scrolls up and down only: a sideways turn would slide the grid off its columns.
    const kvx::Vector2 wheel = kvx::Input::mouseScrollDelta();
    // Not scaled by dt, since the wheel reports a turn and not a speed; a turn of 1 moves 100
    // units towards the top.
    if (wheel.y != 0) ClampScroll(grid->anchoredPosition().y - 100 * wheel.y);
    if (kvx::Input::touchCount() == 1) {
        const kvx::Touch t = kvx::Input::GetTouch(0);
        if (t.phase == kvx::TouchPhase::Began) {
            // Without this start point the first move would be measured from where the previous
            // touch ended.
            lastTouchPos = t.position;
        } else if (t.phase == kvx::TouchPhase::Moved) {
            // Measured from the last event, not from the start of the touch, so lastTouchPos must
            // follow each move; a finger travel of 30 scrolls by 50.
            ClampScroll(grid->anchoredPosition().y + (t.position.y - lastTouchPos.y) / 0.6f);
            lastTouchPos = t.position;
        }
    }
}

void HatMenu::Play() {
    if (kvx::AudioSourceComponent* s = selectSound.get()) GameVar::PlaySound(s->source());
}
