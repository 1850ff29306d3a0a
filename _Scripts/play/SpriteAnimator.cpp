/*
 * Plays registered frame lists one at a time, with a slot for one successor. PlayAnimation builds
 * a request and either stores it or hands it to Begin, which resets the timing and shows the first
 * frame. FixedUpdate steps from there and calls End after the last pass, which starts the stored
 * request or goes idle with the last frame still showing.
 */
#include "_Scripts/play/SpriteAnimator.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

void SpriteAnimator::AddAnimation(const std::string& animName, std::vector<int> newFrames) {
    // Begin takes the first frame without a check, so an empty list must never get into the map.
    if (newFrames.empty()) {
        kvx::Log::Warning("SpriteAnimator on " + name() + ": animation \"" + animName + "\" refused, it has no frames");
        return;
    }
    animations[animName] = std::make_shared<const std::vector<int>>(std::move(newFrames));
}

void SpriteAnimator::PlayAnimation(const std::string& animName, float time, int loop) {
    PlayAnimation(animName, time, loop, FlipX(), false);
}

void SpriteAnimator::PlayAnimation(const std::string& animName, float time, int loop, bool flipX, bool wait) {
    const auto it = animations.find(animName);
    if (it == animations.end()) return;
    Animation next{animName, time, static_cast<int>(it->second->size()), loop, flipX, it->second};
    // The comparison uses the passes left, not those asked for: a three-pass play that has
    // finished one holds 2, so asking for three again counts as a new request.
    if (next.IsSame(animation ? &*animation : nullptr)) return;
    // An animation with -1 passes never reaches End, so a request that waited for it would never
    // start; it replaces it at once instead.
    if (wait && animating && animation && animation->loops != -1) {
        SetFlipX(flipX);
        storedAnimation = std::move(next);
        return;
    }
    // An older request still waiting is dropped, or it would follow the one that starts now.
    storedAnimation.reset();
    Begin(std::move(next));
}

void SpriteAnimator::Begin(Animation next) {
    animation = std::move(next);
    currentFrame = 0;
    currentFrameTime = 0;
    animating = true;
    SetFlipX(animation->flipX);
    SetSprite(animation->frames->front());
}

void SpriteAnimator::End() {
    if (storedAnimation) {
        Animation next = std::move(*storedAnimation);
        // The slot is emptied before Begin, so the stored request plays once and does not follow
        // itself.
        storedAnimation.reset();
        Begin(std::move(next));
        return;
    }
    animation.reset();
    animating = false;
}

void SpriteAnimator::StopAnimation(int index) {
    if (index >= 0) SetSprite(index);
    animation.reset();
    storedAnimation.reset();
    animating = false;
}

void SpriteAnimator::FixedUpdate() {
    if (!animating || !animation) return;
    currentFrameTime += kvx::Time::fixedDeltaTime();
    if (!(currentFrameTime >= animation->frameTime)) return;
    ++currentFrame;
    if (currentFrame >= animation->frameCount) {
        // Two frames with 2 passes show 0, 1, 0, 1 and then end. A count of 0 is not lowered but
        // meets the test below after the first pass, just as 1 does.
        if (animation->loops > 0) --animation->loops;
        if (animation->loops == 0) {
            End();
            return;
        }
        currentFrame = 0;
    }
    currentFrameTime = 0;
    SetSprite((*animation->frames)[static_cast<std::size_t>(currentFrame)]);
}

void SpriteAnimator::SetSprite(int index) {
    if (index < 0 || index >= static_cast<int>(sprites.size())) {
        kvx::Log::Warning("SpriteAnimator on " + name() + ": sprite " + std::to_string(index) + " refused, it has " +
                          std::to_string(sprites.size()) + " sprites");
        return;
    }
    const auto& sprite = sprites[static_cast<std::size_t>(index)];
    if (sr) sr->SetSprite(sprite);
    if (dsr) dsr->SetSprite(sprite);
    if (sm) sm->SetSprite(sprite);
    if (ir) ir->SetSprite(sprite);
    if (dir) dir->SetSprite(sprite);
}

void SpriteAnimator::SetFlipX(bool flipX) {
    if (sr) sr->SetFlipX(flipX);
    if (dsr) dsr->SetFlipX(flipX);
}

bool SpriteAnimator::FlipX() const { return sr && sr->flipX(); }
