// The hero's stack drawn offscreen with the generated art: a body, a hand overlay and a
// hat, facing both ways, at normal size and shrunk. The picture is kept in the build
// folder (screenshots/hero_stack.png) for people to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "_Scripts/data/AssetCatalogue.h"
#include "_Scripts/player/PlayerAnimator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace {

constexpr int kPixelsPerUnit = 64;  // on screen: two screen pixels per art pixel
constexpr int kWidth = 6 * kPixelsPerUnit, kHeight = 4 * kPixelsPerUnit;

// `icon` shrunk by `factor` into a transparent w x h picture at (x, y): how an overlay or
// hat frame holds its part of the hero.
std::shared_ptr<kvx::Sprite> Part(const std::shared_ptr<kvx::Texture>& icon, int w, int h, int factor, int x, int y) {
    auto t = kvx::Texture::Create(w, h);
    for (int py = 0; py < icon->height() / factor; ++py)
        for (int px = 0; px < icon->width() / factor; ++px)
            t->SetPixel32(x + px, y + py, icon->GetPixel32(px * factor, py * factor));
    t->Apply();
    return kvx::Sprite::Create(t, {0.5f, 0.5f}, 32);
}

class HeroStackRender : public ::testing::Test {
protected:
    HeroStackRender() {
        kvx::RenderConfig cfg;
        cfg.offscreen = true;
        cfg.width = kWidth;
        cfg.height = kHeight;
        rs = &engine.AddSystem<kvx::RenderSystem>(cfg);
        EXPECT_TRUE(rs->Open()) << rs->error();
        kvx::GameObject* cam = kvx::GameObject::Create("Camera");
        cam->transform().SetPosition({0, 0, -10});
        auto* camera = cam->AddComponent<kvx::Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(2);
        camera->SetBackgroundColor(kvx::Color{0.55f, 0.75f, 0.95f, 1});
    }

    PlayerAnimator* Hero(kvx::Vector3 at, float scale) {
        kvx::GameObject* hero = kvx::GameObject::Create("hero");
        hero->SetActive(false);
        hero->transform().SetPosition(at);
        hero->transform().SetLocalScale({scale, scale, 1});
        auto* pa = hero->AddComponent<PlayerAnimator>();
        const auto layer = [&](const char* name, int order, kvx::Transform* parent = nullptr) {
            auto* r = kvx::GameObject::Create(name, parent ? parent : &hero->transform())->AddComponent<kvx::SpriteRenderer>();
            r->SetSortingOrder(order);
            return r;
        };
        pa->sr = layer("body", 0);
        pa->handSr = layer("hand", 1);
        pa->hatSr = layer("hat", 2);
        pa->smHatSr = layer("smHat", 2);
        pa->sprites = kvx::SpriteList(10, body);
        hero->SetActive(true);
        pa->handSprites = kvx::SpriteList(10, hand);
        pa->handSpritesSm = kvx::SpriteList(10, handSmall);
        pa->hatSr->SetSprite(hat);
        pa->smHatSr->SetSprite(smallHat);
        // The controller shows the hat pair that fits the size.
        pa->hatSr->SetEnabled(scale >= PlayerAnimator::kShrunkScale);
        pa->smHatSr->SetEnabled(scale < PlayerAnimator::kShrunkScale);
        return pa;
    }

    // Pixel (x, y) of the frame against pixel (2 cx - 1 - x, y): the halves of a column pair
    // mirrored around screen column cx.
    static int Unmirrored(const kvx::Texture& frame, int cx, int halfWidth, int y0, int y1) {
        int differ = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = cx - halfWidth; x < cx; ++x)
                if (!(frame.GetPixel32(x, y) == frame.GetPixel32(2 * cx - 1 - x, y))) ++differ;
        return differ;
    }

    kvx::Engine engine;
    kvx::RenderSystem* rs = nullptr;
    std::shared_ptr<kvx::Texture> bodyArt = AssetCatalogue::LoadTexture("Textures/Items/item_187");
    std::shared_ptr<kvx::Texture> hatArt = AssetCatalogue::LoadTexture("Textures/Items/item_160");
    std::shared_ptr<kvx::Texture> swordArt = AssetCatalogue::LoadTexture("Textures/Items/item_129");
    std::shared_ptr<kvx::Sprite> body = bodyArt ? kvx::Sprite::Create(bodyArt, {0.5f, 0.5f}, 32) : nullptr;
    std::shared_ptr<kvx::Sprite> hand = swordArt ? Part(swordArt, 32, 32, 2, 18, 4) : nullptr;
    std::shared_ptr<kvx::Sprite> handSmall = swordArt ? Part(swordArt, 32, 32, 4, 22, 8) : nullptr;
    std::shared_ptr<kvx::Sprite> hat = hatArt ? Part(hatArt, 16, 16, 2, 0, 0) : nullptr;
    std::shared_ptr<kvx::Sprite> smallHat = hatArt ? Part(hatArt, 8, 8, 4, 0, 0) : nullptr;
};

TEST_F(HeroStackRender, TheFlippedStackIsTheMirrorOfTheOther) {
    ASSERT_TRUE(bodyArt && hatArt && swordArt) << "generated item art missing";
    struct Row {
        float y, scale;
    };
    for (const Row row : {Row{1, 1.0f}, Row{-1, 0.5f}}) {
        PlayerAnimator* right = Hero({-1.5f, row.y, 0}, row.scale);
        PlayerAnimator* left = Hero({1.5f, row.y, 0}, row.scale);
        right->AddAnimation("stand", {1});
        left->AddAnimation("stand", {1});
        right->PlayAnimation("stand", 0.1f, -1, false, false);
        left->PlayAnimation("stand", 0.1f, -1, true, false);
    }
    engine.RunFrames(1);
    const auto frame = rs->CaptureFrame();
    ASSERT_TRUE(frame);
    std::filesystem::create_directories("screenshots");
    EXPECT_TRUE(rs->SaveScreenshot("screenshots/hero_stack.png"));

    // Both rows, whole stacks with their hats: mirrored around the middle of the picture.
    const int unmirrored = Unmirrored(*frame, kWidth / 2, kWidth / 2, 0, kHeight);
    EXPECT_EQ(unmirrored, 0);
    // And not trivially: each hero on its own is not symmetric (sword on one side, hat
    // off centre), so a stack that failed to turn would show.
    EXPECT_GT(Unmirrored(*frame, kWidth / 4, kPixelsPerUnit, kHeight / 2, kHeight), 200);
}

} // namespace
