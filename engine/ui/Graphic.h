#pragma once
// Base of everything a canvas draws: a colour and whether pointer raycasts hit it.
//
// The drawn colour is color() times the state tint a Selectable puts on its target
// graphic, with the alpha also multiplied by canvasAlpha() (a toggle's checkmark fades
// through it), so game code reading color() gets back what it set.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Rect.h"

namespace kvx {

class Canvas;
class GameObject;
class RectTransform;
class UiPainter;

class Graphic : public Component {
public:
    Graphic() = default;
    Graphic(const Graphic& o)
        : Component(o), color_(o.color_), raycastTarget_(o.raycastTarget_), tint_(o.tint_), canvasAlpha_(o.canvasAlpha_) {}
    Graphic& operator=(const Graphic&) = delete;

    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

    Color tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }
    float canvasAlpha() const { return canvasAlpha_; }
    void SetCanvasAlpha(float a) { canvasAlpha_ = Mathf::Clamp01(a); }
    Color drawColor() const {
        Color c = color_ * tint_;
        c.a *= canvasAlpha_;
        return c;
    }

    // The object's rectangle, added when missing.
    RectTransform& rectTransform() const;
    // The root canvas above (or on) this object; null outside a canvas.
    Canvas* canvas() const;

    // Whether a world point (screen pixels under a screen-space canvas) hits this graphic.
    virtual bool HitTest(Vector2 worldPoint) const;
    virtual void Draw(UiPainter& painter) = 0;

    // The live graphic of an object (an object shows one graphic; a second is ignored with
    // a warning). Canvases find their graphics through this, without casting every component.
    static Graphic* On(const GameObject& object);

    ~Graphic() override;
    void Awake() override;
    // Subclasses that override these call them.
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Raycasts skip plain text unless asked; images and panels block.
    explicit Graphic(bool raycastTarget) : raycastTarget_(raycastTarget) {}

private:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
    Color tint_ = Color::white();
    float canvasAlpha_ = 1;
    mutable Handle<RectTransform> rect_; // found once; hit tests and drawing ask often
    const GameObject* registeredOn_ = nullptr;
};

} // namespace kvx
