#pragma once
// A line between two cells that carries power from one end to the other. Each end has an
// input and an output; while one end's input is powered, the other end's input is
// switched off and its output is on, so the power cannot come back the way it went. A
// one-way line keeps the ends its template switched on. The look and the outputs' power
// hold 5 frames after the input drops.
// The line is a two-point object: the play field gives it its two cells.
#include <memory>
#include <vector>

#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Sprite;
class SpriteRenderer;
} // namespace kvx
class PowerInput;
class PowerSource;

class PowerLine final : public ILevelDataManager {
    KVX_COMPONENT(PowerLine)
public:
    static constexpr int kHoldFrames = 5;
    static constexpr int kBackOrder = -10;  // behind the other objects

    // ---- template ----
    kvx::Handle<PowerInput> leftInput, rightInput;
    kvx::Handle<PowerSource> leftPower, rightPower;
    kvx::Handle<kvx::SpriteRenderer> leftEndSprite, rightEndSprite, middleSprite;
    std::shared_ptr<kvx::Sprite> lendSprites[2], rendSprites[2], middleSprites[2];
    bool oneDirection = false;

    // ---- state ----
    int poweredTime = 0;
    int currentSprite = 0;
    int type = 0, color = 0;
    kvx::Vector2Int first{0, 0}, second{0, 0};

    void Start() override;
    void Update() override;

    void SetType(int item) override { type = item; }
    void SetColor(int c) override { color = c; }
    // Puts the two ends at the centres of their cells and stretches the middle between them.
    void SetPoints(kvx::Vector2Int a, kvx::Vector2Int b) override;
    // The field is cleared: what the outputs lit goes dark with the line.
    void Dispose() override;

private:
    void SwitchEnds();
    void ShowSet(int index);
};
