#include "_Scripts/frontend/TitleBackground.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

float TitleBackground::ShadeOpacity(float x) {
    if (x > 0 && x <= 0.1f) return 0.2f + 0.7f * std::min(1.0f, x / 0.1f);
    if (x > 0.1f && x <= 0.45f) return 0.9f;
    if (x > 0.45f && x <= 0.55f) return 0.9f - 0.7f * std::min(1.0f, (x - 0.45f) / 0.1f);
    return 0.2f;
}

float TitleBackground::Advance(float offset, float amount) {
    offset += amount;
    if (offset > 1) offset -= 1;
    return offset;
}

void TitleBackground::Start() {
    scroll = true;
    if (kvx::RawImage* blocks = layers[Blocks].get()) {
        kvx::Rect r = blocks->uvRect();
        r.x = 0.7f;
        blocks->SetUvRect(r);
    }
}

void TitleBackground::Update() {
    if (!scroll) return;
    float blockOffset = 0;
    for (int i = 0; i < LayerCount; ++i) {
        kvx::RawImage* layer = layers[static_cast<std::size_t>(i)].get();
        if (!layer) continue;
        kvx::Rect r = layer->uvRect();
        r.x = Advance(r.x, kvx::Time::deltaTime() * scrollSpeed * kFactors[static_cast<std::size_t>(i)]);
        layer->SetUvRect(r);
        if (i == Blocks) blockOffset = r.x;
    }
    if (kvx::Image* s = shade.get()) s->SetColor({0, 0, 0, ShadeOpacity(blockOffset)});
}
