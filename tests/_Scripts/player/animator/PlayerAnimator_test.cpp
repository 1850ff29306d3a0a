/*
 * Drives a PlayerAnimator on a stack of sprite renderers and checks that body, overlays and hats
 * agree on frame, facing and size. The fixture wires the renderers while the hero is inactive,
 * activates it, then fills the overlay lists. Test pictures carry their frame and list numbers in
 * their colour, so Of can read back from a renderer what it shows. The log and the static
 * sceneHero hook outlive a test, so the constructor clears the one and the destructor resets the
 * other.
 */
#include "_Scripts/player/PlayerAnimator.h"

#include <gtest/gtest.h>

#include "_Scripts/data/GameVar.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace {

// One-pixel pictures: red is the frame number, green tells the lists apart.
kvx::SpriteList Frames(std::uint8_t list, int count = 10) {
    kvx::SpriteList out;
    for (int i = 0; i < count; ++i) {
        auto t = kvx::Texture::Create(1, 1);
        // Both numbers go into 8-bit channels, so they must stay within 0 to 255; the highest list
        // number used is kHand + kSmall = 120.
        t->Fill({static_cast<std::uint8_t>(i), list, 0, 255});
        out.push_back(kvx::Sprite::Create(t, {0.5f, 0.5f}, 1));
    }
    return out;
}

// What a renderer displays, with equality over both fields so that one EXPECT_EQ checks frame and
// list together.
struct Shown {
    int frame;
    int list;
    bool operator==(const Shown&) const = default;
};
Shown Of(const kvx::SpriteRenderer& r) {
    // A colour channel cannot yield -1, so an empty renderer is never mistaken for frame 0.
    if (!r.sprite()) return {-1, -1};
    const auto c = r.sprite()->texture()->GetPixel32(0, 0);
    return {c.r, c.g};
}

// Adding kSmall gives the shrunk variant of a list its own number: armor 10 becomes 110, hand 20
// becomes 120.
enum : std::uint8_t { kBody = 1, kArmor = 10, kHand = 20, kWheel = 30, kSmall = 100 };

// The hero's stack: three body renderers, five overlays and the two hat pairs.
class PlayerAnimatorTest : public ::testing::Test {
protected:
    PlayerAnimatorTest() {
        kvx::Log::Clear();
        hero = kvx::GameObject::Create("hero");
        hero->SetActive(false);
        pa = hero->AddComponent<PlayerAnimator>();
        pa->sprites = Frames(kBody);
        pa->sr = Renderer("body");
        pa->dsr = Renderer("body2");
        pa->csr = Renderer("body3");
        pa->armorSr = Renderer("armor");
        pa->jumpSr = Renderer("jump");
        pa->bottomSr = Renderer("bottom");
        pa->handSr = Renderer("hand");
        pa->wheelSr = Renderer("wheel");
        pa->hatSr = Renderer("hat");
        pa->hatDsr = Renderer("hatS", pa->hatSr.get());
        pa->smHatSr = Renderer("smHat");
        pa->smHatDsr = Renderer("smHatS", pa->smHatSr.get());
        hero->SetActive(true);  // created: overlay lists empty, hat tables built
        // Filled after activation, which leaves the overlay lists empty. Jump, bottom and wheel
        // get no pictures, so they stand for empty slots.
        pa->armorSprites = Frames(kArmor);
        pa->armorSpritesSm = Frames(kArmor + kSmall);
        pa->handSprites = Frames(kHand);
        pa->handSpritesSm = Frames(kHand + kSmall);
    }
    ~PlayerAnimatorTest() override { PlayerAnimator::sceneHero = nullptr; }

    // Without a parent the new renderer hangs directly under the hero; with one it becomes a child
    // of that renderer and moves along with it.
    kvx::SpriteRenderer* Renderer(const char* name, kvx::SpriteRenderer* parent = nullptr) {
        kvx::Transform* p = parent ? &parent->transform() : &hero->transform();
        return kvx::GameObject::Create(name, p)->AddComponent<kvx::SpriteRenderer>();
    }
    std::vector<kvx::SpriteRenderer*> BodyAndOverlays() const {
        return {pa->sr.get(), pa->dsr.get(), pa->csr.get(), pa->armorSr.get(), pa->jumpSr.get(),
                pa->bottomSr.get(), pa->handSr.get(), pa->wheelSr.get()};
    }
    // Kept apart from the body and overlays because hats carry the opposite flipX for the same
    // facing.
    std::vector<kvx::SpriteRenderer*> Hats() const {
        return {pa->hatSr.get(), pa->hatDsr.get(), pa->smHatSr.get(), pa->smHatDsr.get()};
    }

    kvx::Engine engine;
    kvx::GameObject* hero = nullptr;
    PlayerAnimator* pa = nullptr;
};

struct HatCase {
    int frame;
    float x, y;    // normal hat, hero unflipped
    float sx, sy;  // small hat
};

TEST_F(PlayerAnimatorTest, HatSitsOnTheHeadOfEveryFrameBothWays) {
    constexpr float t = 1.0f / 12;
    const HatCase cases[] = {
        {0, 0, 0.4f, -t, 5 * t},          {1, -0.15f, 0.35f, -2 * t, 4 * t}, {2, -0.15f, 0.3f, -2 * t, 3 * t},
        {3, -0.15f, 0.35f, -2 * t, 4 * t}, {4, -0.15f, 0.4f, -2 * t, 5 * t},  {5, 0, 0.45f, 0, 5 * t},
        {6, -0.05f, 0.45f, 0, 5 * t},      {7, -0.05f, 0.45f, 0, 5 * t},      {8, 0, 0.3f, -t, 4 * t},
        {9, 0, 0.15f, -t, 2 * t},
    };
    for (bool flipped : {false, true}) {
        pa->SetFlipX(flipped);
        // Facing mirrors x and leaves y alone: on frame 1 the normal hat goes from x = -0.15 to
        // 0.15 and stays at y = 0.35.
        const float s = flipped ? -1.0f : 1.0f;
        for (const HatCase& c : cases) {
            pa->SetSprite(c.frame);
            const kvx::Vector3 hat = pa->hatSr->transform().localPosition();
            const kvx::Vector3 small = pa->smHatSr->transform().localPosition();
            EXPECT_FLOAT_EQ(hat.x, s * c.x) << c.frame << " flipped " << flipped;
            EXPECT_FLOAT_EQ(hat.y, c.y) << c.frame;
            EXPECT_FLOAT_EQ(hat.z, -0.001f);
            EXPECT_FLOAT_EQ(small.x, s * c.sx) << c.frame << " flipped " << flipped;
            EXPECT_FLOAT_EQ(small.y, c.sy) << c.frame;
            for (auto* h : Hats()) EXPECT_EQ(h->flipX(), !flipped) << h->name();
        }
    }
    // Turning round on frame 1 moves the hat to the other side at once.
    pa->SetSprite(1);
    // The loop ended flipped, so this is a real turn. No SetSprite follows, so SetFlipX has to
    // reposition the hat by itself.
    pa->SetFlipX(false);
    EXPECT_FLOAT_EQ(pa->hatSr->transform().localPosition().x, -0.15f);
    EXPECT_TRUE(pa->hatSr->flipX());
    pa->SetFlipX(true);
    EXPECT_FLOAT_EQ(pa->hatSr->transform().localPosition().x, 0.15f);
    EXPECT_FALSE(pa->hatSr->flipX());
    // The second renderers are flipped only, never moved.
    EXPECT_EQ(pa->hatDsr->transform().localPosition(), (kvx::Vector3{0, 0, 0}));
}

TEST_F(PlayerAnimatorTest, FrameAndFacingChangeTogetherOnEveryLayer) {
    pa->AddAnimation("run", {2, 3, 4});
    pa->PlayAnimation("run", 0.02f, -1, true, false);
    // The first pass runs before any engine frame, so PlayAnimation must show frame 2 itself. Each
    // later pass follows one 0.02 s step, the length of one animation frame, and the final 2
    // proves that the animation wraps round.
    for (int expected : {2, 3, 4, 2}) {
        EXPECT_EQ(pa->currentFrameIndex, expected);
        EXPECT_EQ(Of(*pa->sr), (Shown{expected, kBody}));
        EXPECT_EQ(Of(*pa->dsr), (Shown{expected, kBody}));
        EXPECT_EQ(Of(*pa->csr), (Shown{expected, kBody}));
        EXPECT_EQ(Of(*pa->armorSr), (Shown{expected, kArmor}));
        EXPECT_EQ(Of(*pa->handSr), (Shown{expected, kHand}));
        EXPECT_EQ(Of(*pa->jumpSr), (Shown{-1, -1}));  // an empty slot shows nothing
        for (auto* r : BodyAndOverlays()) EXPECT_TRUE(r->flipX()) << r->name();
        EXPECT_FLOAT_EQ(pa->hatSr->transform().localPosition().x, -pa->hatPositions[static_cast<std::size_t>(expected)].x);
        engine.RunFrames(1, 0.02f);
    }
    // Same animation, other facing, and no engine frame in between: the turn must reach all layers
    // within the call.
    pa->PlayAnimation("run", 0.02f, -1, false, false);
    for (auto* r : BodyAndOverlays()) EXPECT_FALSE(r->flipX()) << r->name();
    for (auto* h : Hats()) EXPECT_TRUE(h->flipX()) << h->name();
    EXPECT_TRUE(pa->FlipX() == false);
}

TEST_F(PlayerAnimatorTest, ShrinkingSwitchesOverlaysOnTheNextFrame) {
    pa->AddAnimation("idle", {0, 1});
    pa->PlayAnimation("idle", 0.02f, -1);
    hero->transform().SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_EQ(Of(*pa->armorSr), (Shown{0, kArmor}));  // nothing shown yet
    // This one step both advances the animation from 0 to 1 and picks the small lists, so armor
    // shows frame 1 of list 110.
    engine.RunFrames(1, 0.02f);
    EXPECT_EQ(Of(*pa->armorSr), (Shown{1, kArmor + kSmall}));
    EXPECT_EQ(Of(*pa->handSr), (Shown{1, kHand + kSmall}));
    EXPECT_EQ(&pa->HandSprite(), &pa->handSpritesSm);
    hero->transform().SetLocalScale({0.8f, 0.8f, 1});  // 0.8 is normal size
    // Refresh redraws the current frame with the list for the present size; the animation does not
    // advance, so the frame stays 1.
    pa->Refresh();
    EXPECT_EQ(Of(*pa->armorSr), (Shown{1, kArmor}));

    // With the scene's hero installed, its size decides, not this object's.
    kvx::GameObject* sceneHero = kvx::GameObject::Create("scene hero");
    // This hero is at 0.5 while the fixture's own is at 0.8, so the small list can only come from
    // the scene's hero.
    sceneHero->transform().SetLocalScale({0.5f, 0.5f, 1});
    // Static so that the lambda below can reach it without a capture.
    static kvx::Handle<kvx::GameObject> installed;
    installed = sceneHero;
    PlayerAnimator::sceneHero = [] { return installed.get(); };
    pa->Refresh();
    EXPECT_EQ(Of(*pa->armorSr), (Shown{1, kArmor + kSmall}));
    installed = nullptr;  // no hero in the scene: this object again
    pa->Refresh();
    EXPECT_EQ(Of(*pa->armorSr), (Shown{1, kArmor}));
}

TEST_F(PlayerAnimatorTest, FramesBeyondTheListsAndTheHatTable) {
    // Starts from a frame other than 0, so that a refused call which reset the frame would be
    // noticed.
    pa->SetSprite(3);
    pa->SetSprite(10);  // beyond the body: refused, nothing changes
    EXPECT_TRUE(kvx::Log::Contains("frame 10 refused"));
    EXPECT_EQ(pa->currentFrameIndex, 3);
    EXPECT_EQ(Of(*pa->sr), (Shown{3, kBody}));

    // Frames 10 and 11 have no hat position: the hat stays. A short overlay shows nothing.
    pa->sprites = Frames(kBody, 12);
    pa->handSprites = Frames(kHand, 4);
    // Valid for the 12 body frames, but past the 10 armor and 4 hand pictures, so both overlays go
    // blank while the body still changes.
    pa->SetSprite(11);
    EXPECT_EQ(Of(*pa->sr), (Shown{11, kBody}));
    EXPECT_EQ(Of(*pa->armorSr), (Shown{-1, -1}));
    EXPECT_EQ(Of(*pa->handSr), (Shown{-1, -1}));
    // 0.35 is the hat height of frame 3, the last frame shown that has a hat position.
    EXPECT_FLOAT_EQ(pa->hatSr->transform().localPosition().y, 0.35f);
}

} // namespace
