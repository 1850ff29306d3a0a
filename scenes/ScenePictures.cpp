/*
 * Computes small pictures from formulas and puts catalogue icons on editor proxies. The face and
 * star functions give the colour at a point in a square from -1 to 1, and Paint calls them once
 * per pixel through a lambda that does the mapping. The shared sprites live in function statics,
 * so callers get the same object each time and a change to one shows wherever it is used.
 */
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
        // The white disc is tested before the larger dark ellipse around it; in the other order
        // the ellipse would cover it.
        if (dx * dx + dy * dy < 0.018f) return {255, 255, 255, 255};
        if (dx * dx / 0.03f + dy * dy / 0.06f < 1) return {30, 30, 40, 255};
    }
    if (y < -0.3f && y > -0.42f && std::abs(x) < 0.3f) return {120, 40, 40, 255};
    return {250, 150, 60, 255};
}

// A five-pointed star: along each direction, the distance to the straight edge between
// the nearest outer and inner points. A dark gold rim round a gold face, or the rim alone.
kvx::Color32 StarPixel(float x, float y, bool face) {
    constexpr float kPi = 3.14159265f, kOuter = 0.95f, kInner = 0.42f, kHalf = kPi / 5;
    const float r = std::sqrt(x * x + y * y);
    // Swapping the arguments of atan2 measures the angle from the top. The added full turn keeps
    // the value positive, since fmod keeps the sign of its argument.
    const float a = std::atan2(x, y) + 2 * kPi;  // 0 at the top point
    const float t = std::abs(std::fmod(a + kHalf, 2 * kHalf) - kHalf);  // 0 at a point, kHalf between
    // At t = 0 this gives kOuter, 0.95, and at t = kHalf it gives kInner, 0.42; between them it
    // follows the straight side.
    const float edge = kOuter * kInner * std::sin(kHalf) / (kOuter * std::sin(t) + kInner * std::sin(kHalf - t));
    if (r > edge) return {0, 0, 0, 0};
    if (r > edge - 0.09f) return {170, 110, 10, 255};
    return face ? kvx::Color32{255, 215, 50, 255} : kvx::Color32{0, 0, 0, 0};
}

std::shared_ptr<kvx::Sprite> MakeStar(bool face) {
    constexpr int kSize = 96;
    auto tex = Paint(kSize, kSize, [face](int x, int y) {
        // The half pixel samples pixel centres, so 0 maps to about -0.99 and 95 to about 0.99,
        // symmetric about the middle.
        return StarPixel((static_cast<float>(x) + 0.5f) / kSize * 2 - 1, (static_cast<float>(y) + 0.5f) / kSize * 2 - 1,
                         face);
    });
    tex->SetFilterMode(kvx::FilterMode::Bilinear);
    return kvx::Sprite::Create(tex, {0.5f, 0.5f}, static_cast<float>(kSize));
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
                // A one-pixel soft edge: full cover up to a distance of 9.5, half at 10, none from
                // 10.5.
                const float cover = std::clamp(kRadius + 0.5f - std::sqrt(cx * cx + cy * cy), 0.0f, 1.0f);
                tex->SetPixel32(x, y, kvx::Color32{255, 255, 255, static_cast<std::uint8_t>(cover * 255)});
            }
        tex->SetFilterMode(kvx::FilterMode::Bilinear);
        tex->Apply();
        // The border of 12 exceeds the radius of 10, so the curved corners stay out of the 8-pixel
        // middle that stretches.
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

std::shared_ptr<kvx::Sprite> StarSprite(bool filled) {
    static const std::shared_ptr<kvx::Sprite> whole = MakeStar(true), rim = MakeStar(false);
    return filled ? whole : rim;
}

void ShowCatalogueIcons(std::unordered_map<int, kvx::Handle<kvx::GameObject>>& proxies, bool (*isKind)(int)) {
    for (auto& [number, handle] : proxies) {
        kvx::GameObject* proxy = handle.get();
        const Item* it = GameVar::GetItem(number);
        // The null tests come first because the later ones read the item. Find wants the file name
        // with its extension, LoadTexture the bare icon name.
        if (!proxy || !it || !isKind(number) || it->icon.empty() || !AssetCatalogue::Find(it->icon + ".png")) continue;
        auto tex = AssetCatalogue::LoadTexture(it->icon);
        auto* r = proxy->GetComponentInChildren<kvx::SpriteRenderer>(true);
        if (!tex || !r) continue;
        // Using the texture's width as pixels per unit makes each icon one unit wide, whatever its
        // resolution.
        r->SetSprite(kvx::Sprite::Create(tex, {0.5f, 0.5f}, static_cast<float>(tex->width())));
        r->SetColor(kvx::Color::white());
    }
}

} // namespace scenes
