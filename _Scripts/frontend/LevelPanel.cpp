/*
 * Drives one tab of online levels: the chosen sorter, the page and the paging buttons. SetUpPanel
 * links the sorters to the panel and has to run before levelSort is used, so the entry points call
 * it themselves. Opening, turning a page or changing the sort then calls UpdateLevels on the
 * current sorter. A fetch comes back through RunFetch, which passes it to the online menu.
 */
#include "_Scripts/frontend/LevelPanel.h"

#include <algorithm>

#include "_Scripts/_LevelSort/LevelSortLiked.h"
#include "_Scripts/_LevelSort/LevelSortNewest.h"
#include "_Scripts/_LevelSort/LevelSortPopular.h"
#include "_Scripts/_LevelSort/LevelSortRandom.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/frontend/ListPaging.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Dropdown.h"

// SetUpPanel indexes this array with LevelSortType, so the order here has to match that enum and
// the entries of the drop-down.
void LevelPanel::MakeSorters() {
    levelSorts[0] = std::make_unique<LevelSortRandom>();
    levelSorts[1] = std::make_unique<LevelSortNewest>();
    levelSorts[2] = std::make_unique<LevelSortPopular>();
    levelSorts[3] = std::make_unique<LevelSortLiked>();
}

LevelPanel::LevelPanel() { MakeSorters(); }

// The sorters are made anew and not copied, because each holds a pointer to its own panel. Page,
// offset and woke are not taken over either, so the copy goes through its own SetUpPanel.
LevelPanel::LevelPanel(const LevelPanel& o) : kvx::Component(o) {
    MakeSorters();
    om = o.om;
    nextLevelsButton = o.nextLevelsButton;
    nextButton = o.nextButton;
    previousButton = o.previousButton;
    pageText = o.pageText;
    sortDropdownEN = o.sortDropdownEN;
    sortDropdownJP = o.sortDropdownJP;
    sortDropdownES = o.sortDropdownES;
}

void LevelPanel::Awake() { SetUpPanel(); }

void LevelPanel::SetUpPanel() {
    // The links are made once, and not before the online menu is set; until then each call leaves
    // without effect and a later one can still do the work.
    if (woke || !om) return;
    woke = true;
    for (auto& s : levelSorts) {
        s->om = om.get();
        s->lp = this;
    }
    levelSort = levelSorts[static_cast<int>(LevelSortType::Newest)].get();
    sortDropdown = ListPaging::LanguageDropdown(sortDropdownEN, sortDropdownJP, sortDropdownES);
}

int LevelPanel::SortValue() const { return ListPaging::SortValue(sortDropdown); }

void LevelPanel::Reset() {
    page = 0;
    offset = 0;
    // Pages count from 0 inside and from 1 on screen.
    SetPageText(1);
}

void LevelPanel::Open() {
    kvx::Log::Info("opened");
    SetUpPanel();
    gameObject().SetActive(true);
    Reset();
    ShowPageText(true);
    // The paging buttons are turned off before the new fetch is asked for, so none is left over
    // from the previous list.
    DisableButtons();
    levelSort->UpdateLevels();
}

void LevelPanel::Close() {
    gameObject().SetActive(false);
}

void LevelPanel::ForceLevelSort(int sortType) {
    SetUpPanel();
    if (OnlineMenu* m = om.get()) m->ClearLevelCards();
    // Setting the drop-down calls SetLevelSort, which must not fetch.
    needUpdate = false;
    if (kvx::Dropdown* d = sortDropdown.get()) d->SetValue(std::clamp(sortType, 0, 3));
    // Applied directly as well, so the sort does not depend on a drop-down being present or
    // reporting a change.
    ListPaging::UseSort(*this, levelSort, levelSorts, sortType);
    needUpdate = true;
}

// The argument is ignored; the value is read from the drop-down of the current language.
void LevelPanel::SetLevelSort(int) {
    SetUpPanel();
    OnlineMenu* m = om.get();
    if (m) m->PlaySelect();
    if (m) m->ClearLevelCards();
    ListPaging::UseSort(*this, levelSort, levelSorts, SortValue());
    // When ForceLevelSort moves the drop-down this is false, so the sort changes without a
    // request.
    if (needUpdate) levelSort->UpdateLevels();
}

void LevelPanel::NextButton() {
    ListPaging::Turn(*this, 1, [this] { levelSort->UpdateLevels(); });
}

void LevelPanel::PreviousButton() {
    ListPaging::Turn(*this, -1, [this] { levelSort->UpdateLevels(); });
}

void LevelPanel::NextLevelsButton() {
    ListPaging::Restart(*this, [this] { levelSort->UpdateLevels(); });
}

void LevelPanel::EnableButtons() {
    // The current sorter decides which buttons apply; before the setup there is none and nothing
    // happens.
    if (levelSort) levelSort->EnableButtons();
}

void LevelPanel::DisableButtons() { ShowButtons(false, false, false); }

void LevelPanel::ShowButtons(bool next, bool previous, bool more) {
    ListPaging::ShowButtons(nextButton, previousButton, nextLevelsButton, pageText, next, previous, more);
}

void LevelPanel::SetPageText(int shown) { ListPaging::SetPageText(pageText, shown); }

void LevelPanel::ShowPageText(bool on) { ListPaging::ShowPageText(pageText, on); }

void LevelPanel::RunFetch(kvx::Routine fetch) {
    // The fetch runs on the online menu, which stays active while the tab changes.
    OnlineMenu* m = om.get();
    if (!m) return;
    m->RunFetch(std::move(fetch));
}
