#pragma once
// Keeps the whole reference layout of a front-end canvas on screen whatever the shape of
// the window: on a screen narrower than the layout the canvas matches its width, on a wider
// one its height, so no button is ever cut off at the sides (a 4:3 tablet) or at the top
// and bottom (a very wide window). Follows window resizes.
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

class CanvasFit final : public kvx::Component {
    KVX_COMPONENT(CanvasFit)
public:
    // The width-or-height match that fits `reference` inside `screen`.
    static float MatchFor(kvx::Vector2 screen, kvx::Vector2 reference);

    void Awake() override;
    void Update() override;

private:
    void Fit();
};
