#pragma once
// The root of a user-interface tree.
//
// A screen-space canvas covers the screen: its rectangle is the screen divided by the
// scale factor (so its size is in reference units) and its Transform sits at the screen's
// centre, scaled by the scale factor, so widgets below it have screen-pixel world
// positions. With ScaleWithScreenSize the factor blends, on a logarithmic scale, between
// matching the reference width (match 0) and the reference height (match 1); a play
// screen built for 1600 units of width uses reference (1600, h) and match 0, a screen
// built for 1200 units of height reference (w, 1200) and match 1.
//
// A world-space canvas is placed by its own Transform and sizeDelta, in world units; it is
// drawn through the scene camera and is not hit by pointer raycasts.
//
// Canvases draw in ascending sortingOrder (ties: the one enabled first draws first), each
// in tree order, after the scene. A canvas below another canvas is part of that canvas.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"

namespace kvx {

class Graphic;
class RectTransform;
class UiPainter;

// A graphic of a canvas in drawing order, with the clip of the masks above it (world units).
struct CanvasGraphic {
    Graphic* graphic = nullptr;
    Rect clip;
    bool clipped = false;
};

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas final : public Component {
    KVX_COMPONENT(Canvas)
public:
    Canvas() = default;
    Canvas(const Canvas& o);

    RenderMode renderMode() const { return renderMode_; }
    // World space adds a WorldCanvasRenderer to the object (it draws the canvas).
    void SetRenderMode(RenderMode mode);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    CanvasScaleMode scaleMode() const { return scaleMode_; }
    void SetScaleMode(CanvasScaleMode mode) { scaleMode_ = mode; }
    Vector2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 r) { referenceResolution_ = r; }
    float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float m) { match_ = Mathf::Clamp01(m); }
    // The factor of ConstantPixelSize.
    float constantScaleFactor() const { return constantScaleFactor_; }
    void SetConstantScaleFactor(float f) { constantScaleFactor_ = f > 0 ? f : 1; }

    // Screen pixels per canvas unit for this screen size (world-space canvases: 1).
    float ScaleFactorFor(Vector2 screenSize) const;
    // As of the last layout.
    float scaleFactor() const { return scaleFactor_; }

    bool isRootCanvas() const;
    Canvas* rootCanvas();

    // Screen-space root canvases: takes the screen's size and lays the tree out again.
    void UpdateLayout(Vector2 screenSize);

    // The live graphics of the tree in drawing order: parents before children, siblings
    // in order.
    void CollectGraphics(std::vector<CanvasGraphic>& out) const;
    // Draws the tree in that order.
    void Draw(UiPainter& painter) const;

    // Enabled canvases in scene objects that are root canvases, in drawing order.
    static std::vector<Canvas*> RootCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
    CanvasScaleMode scaleMode_ = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution_{1600, 1200};
    float match_ = 0;
    float constantScaleFactor_ = 1;
    float scaleFactor_ = 1;
    Vector2 laidOutFor_{-1, -1};
    std::uint64_t enableSerial_ = 0;
};

} // namespace kvx
