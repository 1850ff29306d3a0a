/*
 * Slides each layer by its own fraction of a picture width and derives the shade from the block
 * layer's offset. Update advances an offset, then Place turns it into positions for the layer's
 * two copies.
 */
#include "_Scripts/frontend/TitleBackground.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

float TitleBackground::ShadeOpacity(float x) {
    // Ramps up from 0.2 to 0.9, holds, then ramps back: offsets 0.05 and 0.5 both give 0.55.
    if (x > 0 && x <= 0.1f) return 0.2f + 0.7f * std::min(1.0f, x / 0.1f);
    if (x > 0.1f && x <= 0.45f) return 0.9f;
    if (x > 0.45f && x <= 0.55f) return 0.9f - 0.7f * std::min(1.0f, (x - 0.45f) / 0.1f);
    return 0.2f;
}

float TitleBackground::Advance(float offset, float amount) {
    offset += amount;
    // Subtracts one width at most, so amount must stay below 1. An offset of exactly 1 is kept and
    // looks the same as 0, with the second copy in the first one's place.
    if (offset > 1) offset -= 1;
    return offset;
}

void TitleBackground::Place(int layer) {
    const auto& strip = layers[static_cast<std::size_t>(layer)];
    kvx::RectTransform* a = strip[0].get();
    kvx::RectTransform* b = strip[1].get();
    if (!a || !b) return;
    const float width = a->rect().width;
    const float offset = offsets[static_cast<std::size_t>(layer)];
    // At offset 0.25 and width 800 the copies sit at -200 and 600, edge to edge.
    a->SetAnchoredPosition({-offset * width, 0});
    b->SetAnchoredPosition({(1 - offset) * width, 0});
}

void TitleBackground::Start() {
    scroll = true;
    // Starts the blocks past the dark stretch, so the shade opens at its lightest.
    offsets[Blocks] = 0.7f;
    for (int i = 0; i < LayerCount; ++i) Place(i);
}

void TitleBackground::Update() {
    if (!scroll) return;
    for (int i = 0; i < LayerCount; ++i) {
        float& offset = offsets[static_cast<std::size_t>(i)];
        offset = Advance(offset, kvx::Time::deltaTime() * scrollSpeed * kFactors[static_cast<std::size_t>(i)]);
        Place(i);
    }
    if (kvx::Image* s = shade.get()) s->SetColor({0, 0, 0, ShadeOpacity(offsets[Blocks])});
}
