#include "_Scripts/frontend/CanvasFit.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

float CanvasFit::MatchFor(kvx::Vector2 screen, kvx::Vector2 reference) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 0.5f;
    // The smaller of the two scales fits both sides; the two agree on the layout's own shape.
    return screen.x / screen.y < reference.x / reference.y ? 0.0f : 1.0f;
}

void CanvasFit::Awake() { Fit(); }

void CanvasFit::Update() { Fit(); }

void CanvasFit::Fit() {
    kvx::Canvas* canvas = GetComponent<kvx::Canvas>();
    const kvx::EventSystem* events = kvx::EventSystem::current();
    if (!canvas || !events) return;
    const kvx::Vector2Int size = events->screenSize();
    canvas->SetMatchWidthOrHeight(
        MatchFor({static_cast<float>(size.x), static_cast<float>(size.y)}, canvas->referenceResolution()));
}
