#pragma once
// The level picker's online tab: searches the server's levels by title, creator or both,
// pages through the matches four to a screen (48 lines a server page) and downloads the
// one picked into the picker's preview.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "_Scripts/frontend/SearchResults.h"
#include "_Scripts/frontend/SearchState.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

class Keyboard;
class LevelPicker;
namespace kvx {
class GameObject;
class Text;
} // namespace kvx

class WSearchTab final : public kvx::Component, public SearchState {
    KVX_COMPONENT(WSearchTab)
public:
    static constexpr int kTitleLength = 22, kCreatorLength = 16;

    using ResultBar = SearchResults::Bar;

    // ---- set by the scene ----
    kvx::Handle<LevelPicker> picker;
    kvx::Handle<kvx::Text> levelText, userText, explanation, entryText, numberText;
    kvx::Handle<kvx::GameObject> entryBar, backButton, nextButton;
    std::array<ResultBar, 4> resultBars;
    // The picker's on-screen keyboards: English and Japanese.
    std::function<Keyboard*()> spawnKeyboard, spawnKeyboardJP;

    // ---- state (with the search's own, SearchState) ----
    kvx::Handle<Keyboard> keyboard;

    void Start() override;
    void Update() override;
    void OpenTab();
    void SetLevelButton();
    void SetUserButton();
    void SearchButton();
    void AddToOffset(int amount);
    void ResultButton(int number);
    void DisplayResults();
    void HideResults();
    // The search request of the current flags and page.
    std::string SearchAddress(const std::string& levelTerm, const std::string& userTerm) const;

private:
    kvx::Routine GetResults(std::string levelTerm, std::string userTerm);
    kvx::Routine GetLevel(int id);
    void Search();
    void OpenKeyboard(int maxLength);
    void CloseKeyboard();
    void SetLevelDefault();
    void SetUserDefault();
    static bool Japanese();
    bool labelled_ = false;
};
