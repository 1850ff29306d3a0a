#pragma once
// What the world map's edit mode and its map objects need of world play. World play fills
// this; a scene without it has test play unavailable.
#include <memory>

#include "_Scripts/data/WorldFile.h"
#include "engine/core/Color.h"

namespace kvx {
class GameObject;
}

class IWorldPlay {
public:
    virtual ~IWorldPlay() = default;

    // Test play of the editor's maps: copies them, starts a fresh progress with the
    // editor's lives on its current map, hides the grid, deactivates the editor and
    // activates world play. When it ends world play calls WorldEditor::ContinueEditor.
    virtual void StartEditPlay() = 0;
    // A world played without editing; gives the editor the world's maps for drawing.
    virtual void StartOnlyPlay() = 0;
    // Back from a level: restores the parked state (maps, map index, camera, texts,
    // lives and used flags) into the editor and itself, then carries on.
    virtual void RestoreState() = 0;
    virtual void ContinueFromLevel() = 0;

    // The maps world play walks (rockets check their target map there), and the one shown.
    virtual const WorldMaps* WorldDatas() const = 0;
    virtual WorldData* CurrentData() = 0;

    // What a rocket's flight uses: the smoke puff template, a screen shake, the fade
    // target and the fade picture's colour, the hidden player, and the move to a map.
    virtual const kvx::GameObject* SmokeTemplate() const = 0;
    virtual void ScreenShake(float amount) = 0;
    virtual void SetBlackLevel(float level) = 0;
    virtual float FadeAlpha() const = 0;
    virtual void SetFadeColor(kvx::Color color) = 0;
    virtual void ShowPlayer(bool shown) = 0;
    virtual void MoveToWorld(int index) = 0;
    // The like prompt ends (after the like statistic was sent, or failed).
    virtual void NoLike() = 0;
};
