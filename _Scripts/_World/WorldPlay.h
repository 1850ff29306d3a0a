#pragma once
// World play's walk of a world, as far as it stands without the walking figure and the
// play screen: the two starts (play only and test play from the editor), the progress
// record, which path cells of the current map are open and how they are shown, path
// spreading from the start and from cleared level dots, gates opened with keys, and the
// moves between maps. The figure (its walking and its cell) and the screen (banner, panels,
// fade and shake, pause) come with the rest of world play; until then the figure's cell is
// the progress's player position.
#include <memory>
#include <optional>

#include "_Scripts/_World/IWorldPlay.h"
#include "_Scripts/data/WorldProgress.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class WorldEditor;

class WorldPlay final : public kvx::Component, public IWorldPlay {
    KVX_COMPONENT(WorldPlay)
public:
    static constexpr int kSecretPath = 18;
    static constexpr int kTestKeys = 99;

    bool onlyPlay = false;
    WorldMaps worldDatas;
    int worldDataIndex = 0;
    WorldData* worldData = nullptr;
    WorldProgress progress;
    bool fancy = false;  // spreading leaves a smoke puff on each cell it opens
    float blackLevel = 0;
    kvx::Handle<kvx::GameObject> smokeEffect;
    kvx::Handle<WorldEditor> wEditor;

    WorldPlay() = default;
    // A copy (a template instance) holds no world of its own.
    WorldPlay(const WorldPlay& other);

    // IWorldPlay
    void StartEditPlay() override;
    void StartOnlyPlay() override;
    void RestoreState() override {}
    void ContinueFromLevel() override {}
    const WorldMaps* WorldDatas() const override { return &worldDatas; }
    WorldData* CurrentData() override { return worldData; }
    const kvx::GameObject* SmokeTemplate() const override { return smokeEffect.get(); }
    void ScreenShake(float) override {}
    void SetBlackLevel(float level) override { blackLevel = level; }
    float FadeAlpha() const override { return 0; }
    void SetFadeColor(kvx::Color) override {}
    void ShowPlayer(bool) override {}
    void MoveToWorld(int index) override;
    void NoLike() override {}

    void InitializeNewProgress(int newLives);
    void SetWorld(int index);
    void StartPlayMode();
    void SwitchToEditor();

    // Opens the cell and everything linked beyond it, depth first; secret paths only with
    // `secret`; a map object that stops paths ends the spreading past it (except where it
    // starts).
    void SpreadPath(int x, int y, bool secret, int depth);
    void SetPathWalkable(int x, int y, bool walkable);
    bool IsOpen(int x, int y) const;
    // The stored open cells of the current map, or every cell at one value.
    void SetAllPaths();
    void SetAllPaths(bool walkable);
    void SetAllCleared();
    void ClearLevelInstant(int x, int y);
    void ClearLevel(int x, int y, bool secret);
    // The key of the gate on the figure's cell.
    void UnlockGate();

    // The topmost path item of a cell (layers 4 to 1), or -1.
    int TopPath(int x, int y) const;
    // Whether a progress read from a file fits this world: same guid, map and cell in range.
    bool Resumable(const WorldProgress& saved, const WorldFile& file) const;

private:
    void CloseAndSpreadFromStart();
    void SaveProgress();
};
