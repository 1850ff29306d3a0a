#pragma once
// The hero's frame animator: the hero is a stack of renderers (three body renderers, one
// overlay per upgrade slot, a normal and a small hat) that change frame and facing as one
// picture. Frames are numbered 0-9 (a few more without a hat position); every body and
// overlay list uses the same numbering. Each shown frame and each facing change puts the
// hat on the head of that frame.
//
// Overlays come from the small lists while the hero of the scene is shrunk (horizontal
// scale below 0.8). Who that hero is comes from `sceneHero`, which the scene hub installs;
// without it, the animator's own object is the hero.
#include <vector>

#include "_Scripts/play/SpriteAnimator.h"
#include "engine/core/Vector.h"

namespace kvx {
class GameObject;
} // namespace kvx

class PlayerAnimator : public SpriteAnimator {
    KVX_COMPONENT(PlayerAnimator)
public:
    // Overlay frames per upgrade slot, for the normal and for the shrunk hero.
    kvx::SpriteList armorSprites, jumpSprites, bottomSprites, handSprites, wheelSprites;
    kvx::SpriteList armorSpritesSm, jumpSpritesSm, bottomSpritesSm, handSpritesSm, wheelSpritesSm;
    kvx::Handle<kvx::SpriteRenderer> csr;  // third body renderer
    kvx::Handle<kvx::SpriteRenderer> hatSr, hatDsr, smHatSr, smHatDsr;
    kvx::Handle<kvx::SpriteRenderer> armorSr, jumpSr, bottomSr, handSr, wheelSr;
    int currentFrameIndex = 0;
    bool currentFlipX = false;
    // Hat offset per frame 0-9 for the unflipped hero, in its local units.
    std::vector<kvx::Vector2> hatPositions, smHatPositions;

    static constexpr float kShrunkScale = 0.8f;
    static constexpr float kHatDepth = -0.001f;

    // The hero object of the scene, or null; installed by the scene hub.
    static kvx::GameObject* (*sceneHero)();

    // The slot's list for the hero's current size.
    const kvx::SpriteList& ArmorSprite() const { return Shrunk() ? armorSpritesSm : armorSprites; }
    const kvx::SpriteList& JumpSprite() const { return Shrunk() ? jumpSpritesSm : jumpSprites; }
    const kvx::SpriteList& BottomSprite() const { return Shrunk() ? bottomSpritesSm : bottomSprites; }
    const kvx::SpriteList& HandSprite() const { return Shrunk() ? handSpritesSm : handSprites; }
    const kvx::SpriteList& WheelSprite() const { return Shrunk() ? wheelSpritesSm : wheelSprites; }

    // Frame `index` on the whole stack; a frame beyond the body list is refused with a log
    // line. An overlay list without that entry shows nothing.
    void SetSprite(int index) override;
    // Facing of the whole stack.
    void SetFlipX(bool flipX) override;
    // Shows currentFrameIndex again (after the body or overlay lists changed).
    void Refresh() { SetSprite(currentFrameIndex); }

    void Awake() override;

private:
    bool Shrunk() const;
    void PlaceHat();
};
