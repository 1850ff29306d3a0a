#pragma once
// The world tab of the local library: a scrollable grid of the profile's world slots with
// their names and thumbnails; a tap opens the info box with the big preview, the world's
// name, creator, description, cleared and online status, and the actions play, edit,
// delete and upload. Play and edit hand the slot to "World Edit".
//
// Uploading a world first makes every level dot point at an online level: dots whose
// level already has an online id are switched to it without a request, the player's
// other levels are uploaded one after another, and only then is the world itself
// offered. Every change is written at once, so a stopped upload resumes from what is
// stored: dots already online are not gathered again.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "_Scripts/data/LevelFile.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/WorldFile.h"
#include "_Scripts/frontend/IOnlineCaller.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

class KVXText;
class LevelMenu;
class LevelSquare;
class TitleScreen;
namespace kvx {
class AudioSourceComponent;
class GameObject;
class RawImage;
class RectTransform;
class Texture;
} // namespace kvx

class WorldMenu final : public kvx::Component, public IOnlineCaller {
    KVX_COMPONENT(WorldMenu)
public:
    // The levels-first phase stops at the first of these; each shows entry failure + 1.
    enum Failure { LevelUnreadable = 0, LevelNotOurs = 1, LevelUploadFailed = 2, LevelNotCleared = 3 };
    // Entries of the refusal text that belong to worlds.
    static constexpr int kRefusedUploaded = 4;
    static constexpr int kRefusedNotCleared = 5;
    static constexpr float kUploadPause = 0.5f;

    // A level dot still to handle.
    struct Dot {
        int x = 0, y = 0, slot = -1, map = 0;
        bool operator==(const Dot&) const = default;
    };

    // ---- state ----
    int worldNumber = -1;
    std::map<int, std::shared_ptr<kvx::Texture>> thumbnails;
    bool generatedThumbs = false;
    std::shared_ptr<kvx::Texture> bigPicture;
    std::vector<kvx::Handle<LevelSquare>> currentSquares;
    std::optional<PlayerProfile> currentProfile;
    int touchTime = 0;
    kvx::Vector2 lastTouchPos;
    float maxScroll = 140;
    std::vector<Dot> needToUpload;
    int needTotal = 0;
    int needUploaded = 0;
    std::string currentLevelName;
    int currentLevelNumber = -1;
    std::string uploadMode;

    // ---- set by the scene ----
    kvx::Handle<TitleScreen> titleScreen;
    kvx::Handle<LevelMenu> levelMenu;
    kvx::Handle<kvx::GameObject> loadCanvas;
    kvx::Handle<kvx::GameObject> worldSquare;        // the square template
    kvx::Handle<kvx::RectTransform> worldSquares;    // the grid container
    kvx::Handle<kvx::GameObject> deleteBox, uploadBox, cancelBox, uploadLevelsBox, uploadLevelsOK;
    kvx::Handle<KVXText> deleteText, cancelText, uploadLevelsText, currentLevelText;
    std::vector<kvx::Handle<kvx::GameObject>> uploadLevelsDisable;
    kvx::Handle<kvx::GameObject> uploadMeterBase;
    kvx::Handle<kvx::RectTransform> uploadMeter;
    kvx::Handle<kvx::GameObject> worldInfo;
    kvx::Handle<KVXText> worldTitle, worldCreator, worldDesc, clearText, uploadText;
    kvx::Handle<kvx::RawImage> bigImage;
    std::vector<kvx::Handle<kvx::GameObject>> infoButtons;
    kvx::Handle<kvx::AudioSourceComponent> selectSound, backSound;

    // Grid position of square index i, and the lowest scroll for n squares.
    static kvx::Vector2 GridPosition(int index);
    static float MaxScroll(int squares);
    // The "({0}/{1}) {2}" status line of the level being uploaded.
    static std::string StatusLine(int number, int total, const std::string& levelName);
    // The local level dots of a world that are not online yet, map by map, x outer, y inner.
    static std::vector<Dot> GatherDots(const WorldFile& world);

    void LoadWorldSquares();
    void DestroySquares();
    void LoadImage(int slot);
    void LoadBigImage(int slot);
    void OpenWorldInfo(int number);
    void CloseWorldInfo();
    void OpenPlayMode();
    void OpenEditor();
    void DeleteDialogue();
    void DeleteConfirm();
    void DeleteDeny();
    void UploadDialogue();
    void UploadAllLevels();
    void UploadConfirm();
    void UploadDeny();
    void OnlineRequestFinished(const std::string& type, const std::string& result) override;

    void ScrollBy(float dy);
    bool TabShown() const;

    void Update() override;

private:
    void HandOver(bool play);
    void NextDot();
    void Fail(Failure failure, const std::string& text);
    void SetMeter(float fraction);
    void StartUploadLevel();
    kvx::Routine UploadAfterPause();
    void LoadAllImages();
    void Overlay(bool on);
    static void PlayOn(kvx::AudioSourceComponent* source);
    std::shared_ptr<LevelFile> uploadLevel_;
    std::vector<std::uint8_t> uploadBytes_;
    std::shared_ptr<WorldFile> uploadWorld_;
};
