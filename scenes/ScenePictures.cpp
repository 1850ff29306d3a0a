#include "scenes/ScenePictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "_Scripts/data/AssetCatalogue.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

namespace scenes {
namespace {

// The hero as a round face looking at the player.
kvx::Color32 HeroPixel(float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    if (r > 0.92f) return {0, 0, 0, 0};
    if (r > 0.84f) return {40, 30, 30, 255};
    for (float ex : {-0.3f, 0.3f}) {
        const float dx = x - ex, dy = y - 0.12f;
        if (dx * dx + dy * dy < 0.018f) return {255, 255, 255, 255};
        if (dx * dx / 0.03f + dy * dy / 0.06f < 1) return {30, 30, 40, 255};
    }
    if (y < -0.3f && y > -0.42f && std::abs(x) < 0.3f) return {120, 40, 40, 255};
    return {250, 150, 60, 255};
}

}  // namespace

std::shared_ptr<kvx::Sprite> RoundedSprite() {
    static std::shared_ptr<kvx::Sprite> sprite = [] {
        constexpr int kSize = 32;
        constexpr float kRadius = 10;
        auto tex = kvx::Texture::Create(kSize, kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Distance outside the inner square whose rounded corners make the edge.
                const float cx = std::max({kRadius - (x + 0.5f), (x + 0.5f) - (kSize - kRadius), 0.0f});
                const float cy = std::max({kRadius - (y + 0.5f), (y + 0.5f) - (kSize - kRadius), 0.0f});
                const float cover = std::clamp(kRadius + 0.5f - std::sqrt(cx * cx + cy * cy), 0.0f, 1.0f);
                tex->SetPixel32(x, y, kvx::Color32{255, 255, 255, static_cast<std::uint8_t>(cover * 255)});
            }
        tex->SetFilterMode(kvx::FilterMode::Bilinear);
        tex->Apply();
        return kvx::Sprite::Create(tex, kvx::Rect{0, 0, kSize, kSize}, {0.5f, 0.5f}, 100, {12, 12, 12, 12});
    }();
    return sprite;
}

std::shared_ptr<kvx::Sprite> HeroFace() {
    static std::shared_ptr<kvx::Sprite> sprite = [] {
        constexpr int kSize = 96;
        auto tex = Paint(kSize, kSize, [](int x, int y) {
            return HeroPixel((static_cast<float>(x) + 0.5f) / kSize * 2 - 1, (static_cast<float>(y) + 0.5f) / kSize * 2 - 1);
        });
        tex->SetFilterMode(kvx::FilterMode::Bilinear);
        return kvx::Sprite::Create(tex, {0.5f, 0.5f}, static_cast<float>(kSize));
    }();
    return sprite;
}

void ShowCatalogueIcons(std::unordered_map<int, kvx::Handle<kvx::GameObject>>& proxies, bool (*isKind)(int)) {
    for (auto& [number, handle] : proxies) {
        kvx::GameObject* proxy = handle.get();
        const Item* it = GameVar::GetItem(number);
        if (!proxy || !it || !isKind(number) || it->icon.empty() || !AssetCatalogue::Find(it->icon + ".png")) continue;
        auto tex = AssetCatalogue::LoadTexture(it->icon);
        auto* r = proxy->GetComponentInChildren<kvx::SpriteRenderer>(true);
        if (!tex || !r) continue;
        r->SetSprite(kvx::Sprite::Create(tex, {0.5f, 0.5f}, static_cast<float>(tex->width())));
        r->SetColor(kvx::Color::white());
    }
}

} // namespace scenes
