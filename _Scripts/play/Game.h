#pragma once
// The hub of "Editor Scene": the scene's asset tables, the live play objects, the visible
// area, and the entry points every component of the scene calls (sounds, music,
// backgrounds, screen shake, tile lookups, fluid-map switches). It registers
// itself in GameVar when it starts and starts before the editor and the play session.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/PlayServices.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class GraphicRaycaster;
class AudioClip;
class AudioSource;
class Camera;
class Material;
class MeshRenderer;
class TileBase;
class Tilemap;
} // namespace kvx

class ChunkMap;
class PlayMode;
class SpeakerPlayer;

// Who asked for a random online level.
enum class OnlineLoadType { FromTitle = 0, FromLevel = 1, FromSkip = 2 };

// A background theme: materials of the seven background renderers (each may be empty),
// its music number (negative none) and up to three objects copied beside them.
struct Background {
    std::shared_ptr<kvx::Material> topMaterial, midMaterial, bottomMaterial;
    std::shared_ptr<kvx::Material> frontMaterial, frontMaterialM, frontMaterialT, frontMaterialE;
    int musicNumber = -1;
    kvx::Handle<kvx::GameObject> backObject, midObject, frontObject;
};

class Game final : public kvx::Component, public PauseHub {
    KVX_COMPONENT(Game)
public:
    // Block tile numbers and icon tile numbers the play field compares against.
    static constexpr int kRedBlock = 46, kGreenBlock = 81;
    static constexpr int kRedArrow = 7, kGreenArrow = 9;

    // ---- asset tables (scene data) ----
    std::vector<std::shared_ptr<kvx::TileBase>> blockTiles;
    std::vector<std::shared_ptr<kvx::TileBase>> iconTiles;
    // Tiles that take power: entry 0 the unlit wire, 1 the unlit arrow; their lit forms
    // at the same entries of poweredTiles. The builder draws the unlit ones.
    std::vector<std::shared_ptr<kvx::TileBase>> powerableTiles, poweredTiles;
    std::shared_ptr<kvx::TileBase> blankTile, blankTileTop;
    std::vector<kvx::Color> tileColors;
    // Fluid tiles of the hot fluid map that melt what stands in them.
    std::vector<std::shared_ptr<kvx::TileBase>> acidTiles;
    std::vector<std::shared_ptr<kvx::AudioClip>> musics;
    std::vector<std::shared_ptr<kvx::AudioClip>> bossMusics;
    std::vector<std::optional<Background>> backgrounds;
    kvx::Handle<kvx::GameObject> playerTemplate;
    // The run-long advertising object, made from this when a scene starts without one.
    kvx::Handle<kvx::GameObject> adManagerTemplate;
    // Visual effect templates by effect number (dust, bursts, melting...); may hold gaps.
    std::vector<kvx::Handle<kvx::GameObject>> vEffects;
    // Tiles of the ice layer that hurt the hero, and front tiles that are kelp.
    std::vector<std::shared_ptr<kvx::TileBase>> dangerTiles, kelpTiles;

    // ---- scene links ----
    ILevelEditor* editor = nullptr;  // none in play-only scenes
    kvx::Handle<kvx::Component> editorComponent;  // keeps `editor` honest when it is destroyed
    kvx::Handle<PlayMode> playMode;
    kvx::Handle<PlayHero> player;
    kvx::Handle<kvx::Camera> mCamera;
    std::shared_ptr<kvx::AudioSource> musicPlayer;
    kvx::Handle<SpeakerPlayer> speaker;
    kvx::Handle<kvx::MeshRenderer> backgroundBottom, backgroundMid, backgroundTop, backgroundFront, backgroundFrontM,
        backgroundFrontT, backgroundFrontE;
    kvx::Handle<kvx::Transform> backgroundMidScroll;
    // The raycaster of the on-screen buttons (also learnt from a selected button).
    kvx::Handle<kvx::GraphicRaycaster> mRaycaster;
    // Play-field layers (the ground layer is the front layer).
    kvx::Handle<ChunkMap> groundMap;
    kvx::Handle<ChunkMap> frontMap;
    std::vector<kvx::Handle<kvx::Tilemap>> fluidMaps;
    kvx::Handle<kvx::Tilemap> floatMap;

    // ---- run-time state ----
    std::vector<kvx::Handle<kvx::GameObject>> objects;
    bool noRemove = false;
    bool playing = false;
    kvx::Vector2 bottomLeft, topRight;
    int musicNum = 0;
    bool disableSound = false;
    float shakeValue = 0;
    int shakeDir = 1;
    float shakeAngle = 0;
    float likeDelay = 0;
    float colorDelay = 0, colorDelay2 = 0;

    // Shared by the scene (the plant boss's moss).
    static int thornCount;
    static kvx::Handle<kvx::GameObject> stalk;
    static kvx::Handle<kvx::GameObject> plantBoss;

    // Starts before the editor and the play session, which read it when they start.
    int ExecutionOrder() const override { return -100; }
    void Start() override;
    void LateUpdate() override;

    // PauseHub
    kvx::GameObject* PausePlayer() override;
    kvx::AudioSource* PauseMusic() override { return musicPlayer.get(); }

    // ---- live objects ----
    void AddToObjects(kvx::GameObject* object);
    void RemoveObject(kvx::GameObject* object);
    void ClearObjects();

    // ---- tile lookups by world position ----
    std::shared_ptr<kvx::TileBase> GetTileBaseAt(kvx::Vector3 position, const ChunkMap& map) const;
    std::shared_ptr<kvx::TileBase> GetTileAt(kvx::Vector3 position, const ChunkMap& map) const;
    void SetTileAt(kvx::Vector3 position, ChunkMap& map, const std::shared_ptr<kvx::TileBase>& tile);
    void SetTileAt(int x, int y, ChunkMap& map, const std::shared_ptr<kvx::TileBase>& tile);

    // ---- fluid maps ----
    void SetFluidColor(kvx::Color color);
    void SetFluidLayer(int sortingOrder);
    void SetTileAnimation(bool on);
    void SetTileColliders(bool on);

    // ---- sound and music ----
    void Sound(int number);
    // One speaker note through the scene's speaker player (nothing without one).
    void SpeakerSound(int sample, int note, int octave, double time);
    void Music(int number);
    void MuteAllMusic();
    void BossMusic(int index, float pitch);
    void BossMusicPitch(float pitch);
    void BossMusicVolume(float volume);
    void SetBackground(int number);
    void BackgroundMusic(int number);
    static float MusicBaseVolume(int number);

    // ---- visible area while editing ----
    // The cells under the screen's corners (5 pixels in), by the edit grid.
    void UpdateScreenCorners();
    bool InScreenBounds(int x, int y);

    // A copy of effect template n at `position`, unrotated, or none for an unknown number.
    kvx::GameObject* Effect(int number, kvx::Vector3 position, kvx::Vector3 scale = kvx::Vector3::one());
    // A copy of the effect template of that name (an item's bomb effect), or none.
    kvx::GameObject* NamedEffect(const std::string& name, kvx::Vector3 position);

    // ---- screen shake ----
    void ScreenShake(float intensity);
    void ShakeStep(float dt);

    // ---- on-screen buttons (GameButtons.cpp) ----
    // While a play runs the hero's touch flags follow the play screen's touch buttons;
    // otherwise the polled buttons under the pointers act.
    void UpdateButtons();
    void ButtonAction(kvx::Vector2 position);

    // ---- random online level and play statistics (GameOnline.cpp) ----
    static constexpr int kOnlineTries = 3;
    // Fetches a random online level for the screen on `callObject`, try `tryNum` first (0
    // for a new fetch) and up to the third: a reply that is "0", malformed or holds a file
    // that does not verify costs a try; a failed request gives up at once. The level goes
    // to GameVar::level and is handed over by `type`: FromLevel to the end-of-level screen
    // (WinMenu), FromSkip to the challenge screen (IChallengeScreen), FromTitle to the
    // online menu (IChallengeStarter); the fetch runs on that component and ends with it.
    // Giving up leaves play for the title (FromLevel, FromSkip) or tells the online menu.
    static void LoadOnlineLevel(OnlineLoadType type, int tryNum, kvx::GameObject* callObject);
    // Sends statistic `stat` (1 play, 2 like, 3 clear) of online level `level`; a play
    // counts once per level and run. A like, unlike or clear that the server took is
    // written into the profile as it is in its file when the reply arrives, so requests
    // pending together never undo each other.
    void AddToOnlineStat(int level, int stat, int amount);

    // Hooks kept for callers; they have nothing to do.
    void SetTileUpdate() {}
    void UpdateTiles() {}
    void UpdateTilePhase() {}

    // The hub's block tile or icon tile n, or none outside the table.
    const kvx::TileBase* BlockTile(int n) const;
    const kvx::TileBase* IconTile(int n) const;

private:
    static kvx::Component* OnlineCaller(OnlineLoadType type, kvx::GameObject* callObject);
    static kvx::Routine FetchRandomLevel(OnlineLoadType type, int tryNum, kvx::Handle<kvx::GameObject> callObject);
    static void FinishOnlineLevel(OnlineLoadType type, kvx::GameObject* callObject);
    static void FailedOnlineLevel(OnlineLoadType type, kvx::GameObject* callObject);
    kvx::Routine SendStat(int level, int stat, int amount);

    // One log line per unknown number and table for the life of the hub.
    void ReportUnknown(const char* table, int number);

    std::vector<kvx::Handle<kvx::GameObject>> backgroundCopies_;
    std::set<std::pair<std::string, int>> reported_;
};
