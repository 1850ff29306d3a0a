#pragma once
// Tab 2 of the online menu: the server's worlds in one of four orders, four cards a page
// (title and creator from each cover line), the sort drop-down (one per language) and
// the paging buttons, and the world information: creator line, id, description,
// statistics, like, cleared mark and the big preview of the maps, with play, keep and
// like. The search tab opens the worlds it finds in this information too.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "_Scripts/_LevelSort/WorldSort.h"
#include "_Scripts/data/WorldFile.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class KVXText;
class OnlineMenu;
namespace kvx {
class Button;
class Dropdown;
class GameObject;
class Image;
class RawImage;
class Texture;
} // namespace kvx

class WorldPanel final : public kvx::Component {
    KVX_COMPONENT(WorldPanel)
public:
    static constexpr int kCards = 4;
    static constexpr int kPopularPages = 50;
    static constexpr int kPopularLastOffset = 196;
    static constexpr float kLikeDelay = 2.0f;

    WorldPanel();
    // Copies share no sorters: a copy makes its own.
    WorldPanel(const WorldPanel& o);

    // ---- set by the scene ----
    kvx::Handle<OnlineMenu> om;
    kvx::Handle<kvx::GameObject> nextWorldsButton, nextButton, previousButton;
    kvx::Handle<KVXText> pageText;
    kvx::Handle<kvx::Dropdown> sortDropdownEN, sortDropdownJP, sortDropdownES;
    std::array<kvx::Handle<kvx::GameObject>, kCards> worldCards;
    std::array<kvx::Handle<KVXText>, kCards> worldTexts, creatorTexts;
    kvx::Handle<kvx::GameObject> worldInfo, winIcon;
    kvx::Handle<KVXText> titleText, creatorText, idText, descText, downloadText, likeText, clearText;
    kvx::Handle<kvx::Image> likeImage;
    kvx::Color likeOn{1, 1, 1, 1}, likeOff{1, 1, 1, 0};  // the like star's face: shown, or clear (its outline)
    kvx::Handle<kvx::RawImage> bigThumb;
    kvx::Handle<kvx::Button> saveButton;
    kvx::Handle<KVXText> saveText;  // entry 0 "save", entry 1 "saved"

    // ---- state ----
    std::array<std::unique_ptr<WorldSort>, 4> worldSorts;  // indexed by LevelSortType
    WorldSort* worldSort = nullptr;
    kvx::Handle<kvx::Dropdown> sortDropdown;
    std::vector<std::shared_ptr<WorldFile>> worlds;  // shared: the file is move-only
    std::vector<int> worldIds;
    static std::vector<std::string> worldCovers;  // shared by every panel
    float likeDelay = 0;
    bool woke = false;
    bool needUpdate = true;
    int page = 0;
    int offset = 0;
    int foundWorlds = 0;
    int currentIndex = 0;
    // The id whose information is open (0 when none).
    int shownId = 0;

    void SetUpPanel();
    void Open();
    void Close();
    void ForceWorldSort(int sortType);
    void SetWorldSort(int sortType);
    void NextButton();
    void PreviousButton();
    void NextLevelsButton();
    void EnableButtons();
    void DisableButtons();
    void ClearWorldCards();
    void StoreCover(const std::string& cover, int index);
    void OpenWorldInfo(int index);
    void OpenWorldInfo(std::shared_ptr<WorldFile> world, int worldId);
    void CloseWorldInfo();
    bool InfoShown() const;
    void OpenPlayMode();
    void SaveOnlineWorld();
    void LikeWorld();
    void UnlikeWorld();
    void UpdateWorldStats(int worldId);
    void UpdateLikeButton();
    void GenerateWorldImage(const WorldFile& world);
    void GenerateWorldImage(int index);
    void AddToOnlineStat(int worldId, int stat, int amount);
    // Reads downloaded stored bytes into card slot `index` (a file that does not decode,
    // or that the game cannot build, leaves it empty).
    void StoreWorldData(int index, std::span<const std::uint8_t> data);
    // The shown world was kept in a slot this run, or downloaded as a kept copy.
    bool CurrentSaved() const;

    // The drop-down's current order.
    int SortValue() const;
    void SetPageText(int shown);
    void ShowPageText(bool on);
    void ShowButtons(bool next, bool previous, bool more);
    // The English, Japanese or Spanish creator line of a world (the guid's first six
    // characters in light grey on a second line).
    static std::string CreatorLine(const WorldFile& world, int lang);

    void Awake() override;
    void Update() override;

private:
    kvx::Routine GetWorld(int storeIndex, std::string cover);
    kvx::Routine GetStats(int worldId);
    kvx::Routine AddStat(int worldId, int stat, int amount);
    void Reset();
    void MakeSorters();
    WorldFile* CurrentWorld();
    int CurrentId() const;
    std::shared_ptr<kvx::Texture> preview_;
};
