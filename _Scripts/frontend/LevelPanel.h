#pragma once
// Tab 1 of the online menu: the server's levels in one of four orders, four cards a
// page, with the sort drop-down (one per language) and the paging buttons. The sorters
// fetch; the cards belong to the online menu.
#include <array>
#include <memory>

#include "_Scripts/_LevelSort/LevelSort.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class KVXText;
class OnlineMenu;
namespace kvx {
class Dropdown;
class GameObject;
} // namespace kvx

class LevelPanel final : public kvx::Component {
    KVX_COMPONENT(LevelPanel)
public:
    static constexpr int kPopularPages = 50;
    static constexpr int kPopularLastOffset = 196;

    LevelPanel();
    // Copies share no sorters: a copy makes its own.
    LevelPanel(const LevelPanel& o);

    // ---- set by the scene ----
    kvx::Handle<OnlineMenu> om;
    kvx::Handle<kvx::GameObject> nextLevelsButton, nextButton, previousButton;
    kvx::Handle<KVXText> pageText;
    kvx::Handle<kvx::Dropdown> sortDropdownEN, sortDropdownJP, sortDropdownES;

    // ---- state ----
    std::array<std::unique_ptr<LevelSort>, 4> levelSorts;  // indexed by LevelSortType
    LevelSort* levelSort = nullptr;
    kvx::Handle<kvx::Dropdown> sortDropdown;
    int page = 0;
    int offset = 0;
    bool woke = false;
    bool needUpdate = true;

    void SetUpPanel();
    void Open();
    void Close();
    void ForceLevelSort(int sortType);
    void SetLevelSort(int sortType);
    void NextButton();
    void PreviousButton();
    void NextLevelsButton();
    void EnableButtons();
    void DisableButtons();

    // The drop-down's current order.
    int SortValue() const;
    // Used by the sorters.
    void SetPageText(int shown);
    void ShowPageText(bool on);
    void ShowButtons(bool next, bool previous, bool more);
    // Runs a sorter's fetch, in place of the one still running.
    void RunFetch(kvx::Routine fetch);

    void Awake() override;

private:
    void Reset();
    void MakeSorters();
};
