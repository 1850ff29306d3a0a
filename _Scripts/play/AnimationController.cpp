/*
 * Loads named sprite sets and plays one at a time on up to two renderers. Awake fills
 * animationFrames, PlayAnimation copies a set into frames and shows its first picture, and Update
 * advances it by frame time. When a set that does not loop ends, Update stops it and then starts
 * the queued request, if there is one. A request made while such a set runs waits in the next
 * fields.
 */
#include "_Scripts/play/AnimationController.h"

#include "_Scripts/data/AssetCatalogue.h"
#include "_Scripts/data/GameVar.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"

void AnimationController::Awake() {
    for (const std::string& set : animations) {
        const std::string path = filePath + set;
        for (const std::string& root : AssetCatalogue::Roots()) {
            const kvx::SpriteList& found = kvx::SpriteSet::Load(root, path, spriteSettings);
            if (found.empty()) continue;
            animationFrames[set] = found;
            break;
        }
        // Empty sets are not stored, so a name found in the map after loading has at least one
        // picture.
        if (!animationFrames.count(set))
            kvx::Log::Warning("AnimationController on " + name() + ": no pictures for \"" + path + "\", left out");
    }
}

void AnimationController::Update() {
    if (GameVar::paused || !animating) return;
    frameTime += kvx::Time::deltaTime();
    // At most one frame passes per update and the excess is dropped: with 0.1 s per frame, an
    // update of 0.25 s still moves one picture on.
    if (!(frameTime >= maxFrameTime)) return;
    ++currentFrame;
    frameTime = 0;
    if (currentFrame < static_cast<int>(frames.size())) {
        ShowFrame(currentFrame);
        return;
    }
    currentFrame = 0;
    if (loop) {
        ShowFrame(0);
        return;
    }
    // The stop must come first. While animating is still true, PlayAnimation would queue the
    // follow-up again instead of starting it.
    StopAnimation();
    if (hasNext) LoadNextAnimation();
}

// The counter runs upwards in both directions and only the lookup is mirrored: in a reversed set
// of four, frame 0 shows picture 3.
void AnimationController::ShowFrame(int i) {
    const int n = static_cast<int>(frames.size());
    if (i < 0 || i >= n) return;
    const auto& sprite = frames[static_cast<std::size_t>(reverse ? n - 1 - i : i)];
    if (sr) sr->SetSprite(sprite);
    if (dsr) dsr->SetSprite(sprite);
}

// The queue is emptied even if PlayAnimation refuses, so a follow-up that comes due while locked
// is lost.
void AnimationController::LoadNextAnimation() {
    StopAnimation();
    PlayAnimation(nextAnimation, nextFrameTime, nextLoop);
    hasNext = false;
}

void AnimationController::PlayAnimation(const std::string& animationN, float frameTimeN, bool loopN) {
    if (locked) return;
    const auto it = animationFrames.find(animationN);
    if (it == animationFrames.end()) return;
    if (animating) {
        // Lets callers repeat a request every frame. Without this a looping set would be held on
        // frame 0, and a set that does not loop would queue itself.
        if (animationN == currentAnimation && frameTimeN == maxFrameTime && loopN == loop) return;
        if (!loop) {
            hasNext = true;
            nextAnimation = animationN;
            nextFrameTime = frameTimeN;
            nextLoop = loopN;
            return;
        }
    }
    currentAnimation = animationN;
    maxFrameTime = frameTimeN;
    loop = loopN;
    frames = it->second;
    currentFrame = 0;
    frameTime = 0;
    animating = true;
    ShowFrame(0);
}

void AnimationController::NextAnimation(const std::string& animationN, float frameTimeN, bool loopN) {
    if (!animationFrames.count(animationN)) return;
    if (!animating) {
        PlayAnimation(animationN, frameTimeN, loopN);
        return;
    }
    if (loop) return;
    hasNext = true;
    nextAnimation = animationN;
    nextFrameTime = frameTimeN;
    nextLoop = loopN;
}

void AnimationController::RestartAnimation() {
    if (!animating) return;
    currentFrame = 0;
    ShowFrame(0);
}

// Leaves hasNext alone, because Update checks the queue after this call.
void AnimationController::StopAnimation() {
    currentAnimation.clear();
    animating = false;
}

void AnimationController::SetSprite(const std::string& animationN, int index) {
    if (locked) return;
    const auto it = animationFrames.find(animationN);
    if (it == animationFrames.end()) return;
    // The running set stops before the index is checked, so a refused index also ends it and
    // leaves the last picture standing.
    StopAnimation();
    if (index < 0 || index >= static_cast<int>(it->second.size())) {
        kvx::Log::Warning("AnimationController on " + name() + ": sprite " + std::to_string(index) + " of \"" +
                          animationN + "\" refused, the set has " + std::to_string(it->second.size()));
        return;
    }
    const auto& sprite = it->second[static_cast<std::size_t>(index)];
    if (sr) sr->SetSprite(sprite);
    if (dsr) dsr->SetSprite(sprite);
}

void AnimationController::SetFlipped(bool flippedN) {
    // Compares with the stored flag, not with the renderers, so a flip set on them directly goes
    // unnoticed here.
    if (flippedN == flipped) return;
    if (sr) sr->SetFlipX(flippedN);
    if (dsr) dsr->SetFlipX(flippedN);
    flipped = flippedN;
}

void AnimationController::SetColor(kvx::Color color) {
    if (sr) sr->SetColor(color);
}
