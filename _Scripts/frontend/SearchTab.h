#pragma once
// Tab 0 of the online menu: finds levels on the server by a title term, a creator term
// or both, lists the matches four to a screen over server pages of 48 lines, and opens
// a match, or the level whose id the player types on a number pad, in the online menu's
// level information; in world mode it finds worlds and opens them in the world panel's
// world information.
#include <array>
#include <string>
#include <vector>

#include "_Scripts/frontend/SearchResults.h"
#include "_Scripts/frontend/SearchState.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class Keyboard;
class KVXText;
class OnlineMenu;
class TitleScreen;
namespace kvx {
class Dropdown;
class GameObject;
class Text;
} // namespace kvx

class SearchTab final : public kvx::Component, public SearchState {
    KVX_COMPONENT(SearchTab)
public:
    static constexpr std::size_t kMaxIdDigits = 7;

    using SearchResult = SearchResults::Bar;

    // ---- set by the scene ----
    kvx::Handle<TitleScreen> titleScreen;
    kvx::Handle<OnlineMenu> onlineMenu;
    kvx::Handle<KVXText> levelText, userText, explanation, entryText, idExplain, cancelText, enterText;
    kvx::Handle<kvx::Text> idInputText, numberText;
    kvx::Handle<kvx::GameObject> idMenu, entryBar, backButton, nextButton;
    std::array<SearchResult, 4> resultBars;
    kvx::Handle<kvx::Dropdown> sortDropdownEN, sortDropdownJP, sortDropdownES;

    // ---- state (with the search's own, SearchState) ----
    kvx::Handle<Keyboard> keyboard;
    kvx::Handle<kvx::Dropdown> sortDropdown;
    std::string mode = "level";
    std::string idInput;

    void OpenTab();
    void SetMode(int newMode);
    void SetLevelButton();
    void SetUserButton();
    void SearchButton();
    void AddToOffset(int amount);
    void ResultButton(int number);
    void OpenIdMenu();
    void EnterNumber(const std::string& key);
    void EnterIdButton();
    void CancelIdButton();

    void DisplayResults();
    void HideResults();

    void Start() override;
    void Update() override;

private:
    kvx::Routine GetResults(std::string levelTerm, std::string userTerm);
    kvx::Routine GetResultsW(std::string levelTerm, std::string userTerm);
    kvx::Routine GetLevel(int number);
    kvx::Routine GetWorld(int number);
    // Reads a search reply into searchResults and shows it.
    void TakeResults(const std::string& reply);
    void Search();
    void OpenKeyboard(int maxLength);
    void CloseKeyboard();
    void SetLevelDefault();
    void SetUserDefault();
    std::string Word() const;
    bool woke_ = false;
    void SetUp();
};
