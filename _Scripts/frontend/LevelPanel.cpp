#include "_Scripts/frontend/LevelPanel.h"

#include <algorithm>

#include "_Scripts/_LevelSort/LevelSortLiked.h"
#include "_Scripts/_LevelSort/LevelSortNewest.h"
#include "_Scripts/_LevelSort/LevelSortPopular.h"
#include "_Scripts/_LevelSort/LevelSortRandom.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Dropdown.h"

namespace {
void Show(const kvx::Handle<kvx::GameObject>& o, bool on) {
    if (kvx::GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

void LevelPanel::MakeSorters() {
    levelSorts[0] = std::make_unique<LevelSortRandom>();
    levelSorts[1] = std::make_unique<LevelSortNewest>();
    levelSorts[2] = std::make_unique<LevelSortPopular>();
    levelSorts[3] = std::make_unique<LevelSortLiked>();
}

LevelPanel::LevelPanel() { MakeSorters(); }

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
    if (woke || !om) return;
    woke = true;
    for (auto& s : levelSorts) {
        s->om = om.get();
        s->lp = this;
    }
    levelSort = levelSorts[static_cast<int>(LevelSortType::Newest)].get();
    const int lang = GameVar::UsedLang();
    sortDropdown = lang == 22 ? sortDropdownJP : lang == 34 ? sortDropdownES : sortDropdownEN;
    for (kvx::Dropdown* d : {sortDropdownEN.get(), sortDropdownJP.get(), sortDropdownES.get()})
        if (d) d->gameObject().SetActive(d == sortDropdown.get());
}

int LevelPanel::SortValue() const {
    const kvx::Dropdown* d = sortDropdown.get();
    return d ? std::clamp(d->value(), 0, 3) : static_cast<int>(LevelSortType::Newest);
}

void LevelPanel::Reset() {
    page = 0;
    offset = 0;
    SetPageText(1);
}

void LevelPanel::Open() {
    kvx::Log::Info("opened");
    SetUpPanel();
    gameObject().SetActive(true);
    Reset();
    ShowPageText(true);
    DisableButtons();
    levelSort->UpdateLevels();
}

void LevelPanel::Close() {
    gameObject().SetActive(false);
}

void LevelPanel::ForceLevelSort(int sortType) {
    SetUpPanel();
    sortType = std::clamp(sortType, 0, 3);
    if (OnlineMenu* m = om.get()) m->ClearLevelCards();
    Reset();
    needUpdate = false;
    if (kvx::Dropdown* d = sortDropdown.get()) d->SetValue(sortType);
    levelSort = levelSorts[static_cast<std::size_t>(sortType)].get();
    ShowPageText(false);
    DisableButtons();
    needUpdate = true;
}

void LevelPanel::SetLevelSort(int) {
    SetUpPanel();
    OnlineMenu* m = om.get();
    if (m) m->PlaySelect();
    if (m) m->ClearLevelCards();
    Reset();
    levelSort = levelSorts[static_cast<std::size_t>(SortValue())].get();
    ShowPageText(false);
    DisableButtons();
    if (needUpdate) levelSort->UpdateLevels();
}

void LevelPanel::NextButton() {
    ++page;
    offset += 4;
    SetPageText(page + 1);
    DisableButtons();
    levelSort->UpdateLevels();
}

void LevelPanel::PreviousButton() {
    if (page == 0) return;
    --page;
    offset -= 4;
    if (offset < 0) page = offset = 0;
    SetPageText(page + 1);
    DisableButtons();
    levelSort->UpdateLevels();
}

void LevelPanel::NextLevelsButton() {
    page = 0;
    offset = 0;
    DisableButtons();
    levelSort->UpdateLevels();
}

void LevelPanel::EnableButtons() {
    if (levelSort) levelSort->EnableButtons();
}

void LevelPanel::DisableButtons() { ShowButtons(false, false, false); }

void LevelPanel::ShowButtons(bool next, bool previous, bool more) {
    Show(nextButton, next);
    Show(previousButton, previous);
    Show(nextLevelsButton, more);
    // The page number goes with the paging buttons.
    if (next || previous) ShowPageText(true);
    if (more) ShowPageText(false);
}

void LevelPanel::SetPageText(int shown) {
    if (KVXText* t = pageText.get()) t->SetText(std::to_string(shown));
}

void LevelPanel::ShowPageText(bool on) {
    if (KVXText* t = pageText.get()) t->gameObject().SetActive(on);
}

void LevelPanel::RunFetch(kvx::Routine fetch) {
    // The fetch runs on the online menu, which stays active while the tab changes.
    OnlineMenu* m = om.get();
    if (!m) return;
    m->RunFetch(std::move(fetch));
}
