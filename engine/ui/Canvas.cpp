/*
 * Keeps a registry of enabled canvases, fits screen-space roots to the screen and walks their
 * trees to draw them. OnEnable and OnDisable maintain the registry, and RootCanvases filters and
 * sorts it into drawing order. UpdateLayout has to run before scaleFactor() or the world
 * rectangles of the widgets match a new screen size. Drawing first flattens the tree into a list
 * of graphics with their clips, then paints that list in order.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/WorldCanvasRenderer.h"

namespace kvx {
namespace {

// Handles rather than pointers, so an entry whose canvas has died tests false and can be dropped.
std::vector<Handle<Canvas>>& Registry() {
    static std::vector<Handle<Canvas>> r;
    return r;
}
std::uint64_t g_enableSerial = 0;

} // namespace

// The enable serial and the laid-out size are left at their defaults: they belong to one instance,
// and OnEnable sets both.
Canvas::Canvas(const Canvas& o)
    : Component(o), renderMode_(o.renderMode_), sortingOrder_(o.sortingOrder_), scaleMode_(o.scaleMode_),
      referenceResolution_(o.referenceResolution_), match_(o.match_), constantScaleFactor_(o.constantScaleFactor_),
      scaleFactor_(o.scaleFactor_) {}

void Canvas::SetRenderMode(RenderMode mode) {
    renderMode_ = mode;
    // The check keeps a repeated call from adding a second renderer. Going back to screen space
    // leaves the renderer on the object.
    if (mode == RenderMode::WorldSpace && !GetComponent<WorldCanvasRenderer>()) gameObject().AddComponent<WorldCanvasRenderer>();
}

float Canvas::ScaleFactorFor(Vector2 screen) const {
    if (renderMode_ == RenderMode::WorldSpace) return 1;
    if (scaleMode_ == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor_;
    // Keeps zero or negative sizes out of the logarithms and divisions below.
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution_.x <= 0 || referenceResolution_.y <= 0) return 1;
    const float logW = std::log2(screen.x / referenceResolution_.x);
    const float logH = std::log2(screen.y / referenceResolution_.y);
    // Blending logarithms gives a geometric mean. A 1280x720 screen against 1600x1200 has ratios
    // 0.8 and 0.6; match 0.5 yields sqrt(0.48), about 0.69.
    return std::exp2(logW + (logH - logW) * match_);
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
    // The walk goes on to the top, so the outermost canvas wins, not the nearest.
    return root;
}

void Canvas::UpdateLayout(Vector2 screen) {
    if (renderMode_ != RenderMode::ScreenSpaceOverlay || !isRootCanvas()) return;
    const float s = ScaleFactorFor(screen);
    scaleFactor_ = s;
    RectTransform& rt = RectTransform::Ensure(gameObject());
    Transform& tr = transform();
    const Vector3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
    // Here and below, setters run only on a real difference, so an unchanged screen does not touch
    // the tree each frame.
    if (!Approximately(tr.position(), centre, 1e-3f)) tr.SetPosition(centre);
    if (tr.rotation() != Quaternion::identity()) tr.SetRotation(Quaternion::identity());
    const Vector3 ps = tr.parent() ? tr.parent()->lossyScale() : Vector3::one();
    // Divides out the parent's scale so that the world scale in x and y is s whatever the canvas
    // hangs under; a zero parent scale is not divided by.
    const Vector3 scale{ps.x != 0 ? s / ps.x : s, ps.y != 0 ? s / ps.y : s, ps.z != 0 ? 1 / ps.z : 1};
    if (!Approximately(tr.localScale(), scale, 1e-6f)) tr.SetLocalScale(scale);
    if (rt.pivot() != Vector2{0.5f, 0.5f}) rt.SetPivot({0.5f, 0.5f});
    const Vector2 size = screen / s;
    // The size alone is not enough: going from 1280x720 to 1600x900 at match 0 changes the scale
    // from 0.8 to 1, yet the size stays 1600x900.
    if (!Approximately(rt.sizeDelta(), size, 1e-4f) || laidOutFor_ != screen) {
        laidOutFor_ = screen;
        rt.SetSizeDelta(size);
    }
}

std::vector<Canvas*> Canvas::RootCanvases() {
    auto& reg = Registry();
    // Dead handles must go before the loop below dereferences the entries.
    reg.erase(std::remove_if(reg.begin(), reg.end(), [](const Handle<Canvas>& h) { return !h; }), reg.end());
    std::vector<Canvas*> out;
    for (const auto& h : reg)
        if (h->isActiveAndEnabled() && h->isRootCanvas()) out.push_back(h.get());
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ < b->sortingOrder_;
        // A canvas enabled again gets a higher serial, so it moves on top of others with the same
        // order.
        return a->enableSerial_ < b->enableSerial_;
    });
    return out;
}

// The clip is passed by value, so a mask narrows it for its own object and descendants but not for
// its siblings. An inactive object ends the walk for its whole subtree.
static void Collect(const GameObject& o, Rect clip, bool clipped, std::vector<CanvasGraphic>& out) {
    if (!o.activeInHierarchy() || o.destroyed()) return;
    if (RectMask2D::On(o))
        if (const RectTransform* rt = o.GetComponent<RectTransform>()) {
            const Rect r = rt->worldRect();
            if (clipped) {
                clip = Rect::MinMaxRect(std::max(clip.xMin(), r.xMin()), std::max(clip.yMin(), r.yMin()),
                                        std::min(clip.xMax(), r.xMax()), std::min(clip.yMax(), r.yMax()));
                // Rectangles that do not meet give a negative width: 0..100 against 150..200 gives
                // -50, which becomes an empty clip.
                clip.width = std::max(clip.width, 0.0f);
                clip.height = std::max(clip.height, 0.0f);
            } else {
                clip = r;
            }
            clipped = true;
        }
    if (Graphic* g = Graphic::On(o)) out.push_back({g, clip, clipped});
    for (const Transform* child : o.transform().children()) Collect(child->gameObject(), clip, clipped, out);
}

void Canvas::CollectGraphics(std::vector<CanvasGraphic>& out) const { Collect(gameObject(), {}, false, out); }

void Canvas::Draw(UiPainter& painter) const {
    std::vector<CanvasGraphic> graphics;
    CollectGraphics(graphics);
    for (const CanvasGraphic& e : graphics) {
        painter.SetClip(e.clipped, e.clip);
        e.graphic->Draw(painter);
    }
    // Resets the painter so that the last mask does not clip what is drawn next.
    painter.SetClip(false, {});
}

void Canvas::Awake() { RectTransform::Ensure(gameObject()); }

void Canvas::OnEnable() {
    enableSerial_ = ++g_enableSerial;
    // No real screen has this size, so the next UpdateLayout sets the size again.
    laidOutFor_ = {-1, -1};
    auto& reg = Registry();
    if (std::none_of(reg.begin(), reg.end(), [&](const Handle<Canvas>& h) { return h.get() == this; }))
        reg.emplace_back(this);
}

void Canvas::OnDisable() {
    auto& reg = Registry();
    reg.erase(std::remove_if(reg.begin(), reg.end(), [&](const Handle<Canvas>& h) { return !h || h.get() == this; }),
              reg.end());
}

} // namespace kvx
