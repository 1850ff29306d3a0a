#pragma once
// A headless scene for the frame animators: numbered one-pixel sprites (the red channel is
// the number), a renderer to watch, and frames of exactly one physics step.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "_Scripts/data/GameVar.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteSet.h"
#include "engine/render/Texture.h"

namespace animtest {

inline std::shared_ptr<kvx::Sprite> Numbered(int n) {
    auto t = kvx::Texture::Create(1, 1);
    t->Fill({static_cast<std::uint8_t>(n), 0, 0, 255});
    auto s = kvx::Sprite::Create(t, {0.5f, 0.5f}, 1);
    s->name = std::to_string(n);
    return s;
}

inline kvx::SpriteList NumberedList(int count) {
    kvx::SpriteList out;
    for (int i = 0; i < count; ++i) out.push_back(Numbered(i));
    return out;
}

// The number of the sprite a renderer shows; -1 for none.
inline int Shown(const kvx::SpriteRenderer& r) {
    return r.sprite() ? r.sprite()->texture()->GetPixel32(0, 0).r : -1;
}

class AnimationScene : public ::testing::Test {
protected:
    AnimationScene() {
        GameVar::paused = false;
        kvx::Log::Clear();
    }
    ~AnimationScene() override { GameVar::paused = false; }

    // One frame of one physics step (0.02 s).
    void Step(int n = 1) { engine.RunFrames(n, 0.02f); }
    // The sprite shown after each of n steps.
    std::vector<int> Trace(const kvx::SpriteRenderer& r, int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            Step();
            out.push_back(Shown(r));
        }
        return out;
    }

    kvx::Engine engine;
};

// `n` copies of each value, in order: Runs({{0, 6}, {1, 6}}).
inline std::vector<int> Runs(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> out;
    for (auto [value, count] : runs) out.insert(out.end(), static_cast<std::size_t>(count), value);
    return out;
}

} // namespace animtest
