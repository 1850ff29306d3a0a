#include "scenes/ScenePictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace scenes {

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

} // namespace scenes
