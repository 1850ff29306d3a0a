/*
 * Decodes a frame string into sprite indexes and steps through them on physics ticks. Animate
 * decodes the whole string before it touches any playback state, then shows the first frame;
 * FixedUpdate advances from there until `loops` reaches 0. Both draw through ShowFrame, which sets
 * a texture in canvas mode and otherwise goes through SetSprite, where the hat is placed as well.
 */
#include "_Scripts/play/SpriteAnimation.h"

#include "_Scripts/data/GameVar.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

namespace {

// The sprite indexes of a frame string, or false (with the reason) for one that names no
// frame, a character outside "0"-"9" and "a"-"p", or a sprite at `spriteCount` or beyond.
// A leading "R" is the caller's.
bool Decode(std::string_view frames, int spriteCount, std::vector<int>& out, std::string& error) {
    if (frames.empty()) {
        error = "no frame";
        return false;
    }
    // Decoded into a local list and moved out at the end, so `out` is untouched when a later
    // character is refused.
    std::vector<int> decoded;
    decoded.reserve(frames.size());
    for (char c : frames) {
        int index;
        if (c >= '0' && c <= '9') index = c - '0';
        else if (c >= 'a' && c <= 'p') index = c - 'a' + 10;
        else {
            error = std::string("character '") + c + "' names no sprite";
            return false;
        }
        if (index >= spriteCount) {
            error = "sprite " + std::to_string(index) + " is beyond the " + std::to_string(spriteCount) + " sprites";
            return false;
        }
        decoded.push_back(index);
    }
    out = std::move(decoded);
    return true;
}

} // namespace

SpriteAnimation::SpriteAnimation() : sprites(20) {}

void SpriteAnimation::Animate(std::string_view animation, float duration, int loop) {
    if (!canvasMode && animation == animationString && duration == frameDuration) return;
    // In canvas mode the "R" stays in the string, and Decode then refuses it as a character that
    // names no sprite.
    const bool flipped = !canvasMode && !animation.empty() && animation.front() == 'R';
    const std::string_view frames = flipped ? animation.substr(1) : animation;
    std::vector<int> decoded;
    std::string error;
    if (!Decode(frames, static_cast<int>(sprites.size()), decoded, error)) {
        kvx::Log::Warning("SpriteAnimation on " + name() + ": frame string \"" + std::string(animation) +
                          "\" refused: " + error);
        return;
    }
    if (!canvasMode) SetFlip(flipped);
    frameDuration = duration;
    frameTime = 0;
    currentFrame = 0;
    // Decode yields one index per character and refuses an empty string, so this equals the size
    // of spriteIndex and index 0 exists below.
    frameCount = static_cast<int>(frames.size());
    loops = loop;
    animationString = std::string(frames);
    spriteIndex = std::move(decoded);
    ShowFrame(spriteIndex[0]);
}

void SpriteAnimation::StopAnimation() {
    if (animationString.empty()) return;
    frameDuration = 0;
    frameTime = 0;
    currentFrame = 0;
    frameCount = 0;
    loops = 0;
    if (!spriteIndex.empty()) ShowFrame(spriteIndex[0]);
    // With the string cleared, a second stop returns at once, and Animate no longer takes the same
    // string for one that is already running.
    animationString.clear();
}

void SpriteAnimation::ShowFrame(int index) {
    if (!canvasMode) {
        SetSprite(index);
        return;
    }
    if (!ri) ri = GetComponent<kvx::RawImage>();
    if (!ri || index < 0 || index >= static_cast<int>(sprites.size())) return;
    const auto& sprite = sprites[static_cast<std::size_t>(index)];
    // An empty slot clears the texture, so nothing of the previous frame stays on the raw image.
    ri->SetTexture(sprite ? sprite->texture() : nullptr);
}

void SpriteAnimation::SetSprite(int index) {
    if (index < 0 || index >= static_cast<int>(sprites.size())) {
        kvx::Log::Warning("SpriteAnimation on " + name() + ": sprite " + std::to_string(index) + " refused, it has " +
                          std::to_string(sprites.size()) + " sprites");
        return;
    }
    const auto& sprite = sprites[static_cast<std::size_t>(index)];
    if (sr) sr->SetSprite(sprite);
    if (dsr) dsr->SetSprite(sprite);
    if (img) img->SetSprite(sprite);
    if (dimg) dimg->SetSprite(sprite);
    if (!player) return;
    FillHatHeights();
    // Sprites 0-3 flip both hat renderers and 4-7 do not: sprites 1 and 5 both put the hat at
    // 0.45, but only sprite 1 flips it. From sprite 8 on there is no height, so the hat keeps its
    // place and flip.
    if (index < static_cast<int>(hatHeights.size())) {
        if (kvx::SpriteRenderer* hat = player->HatRenderer()) {
            hat->transform().SetLocalPosition({0, hatHeights[static_cast<std::size_t>(index)], kHatDepth});
            hat->SetFlipX(index < 4);
        }
        if (kvx::SpriteRenderer* second = player->SecondHatRenderer()) second->SetFlipX(index < 4);
    } else {
        kvx::Log::Warning("SpriteAnimation on " + name() + ": sprite " + std::to_string(index) +
                          " has no hat height, the hat stays where it is");
    }
    currentSprite = index;
}

void SpriteAnimation::SetFlip(bool newFlip) {
    if (sr) sr->SetFlipX(newFlip);
}

void SpriteAnimation::FillHatHeights() {
    if (hatHeights.empty()) hatHeights = {0.4f, 0.45f, 0.4f, 0.35f, 0.4f, 0.45f, 0.4f, 0.35f};
}

void SpriteAnimation::Start() {
    if (!immediate) return;
    if (canvasMode) ri = GetComponent<kvx::RawImage>();
    FillHatHeights();
    // A copy: Animate compares against the stored string and then replaces it.
    const std::string start = animationString;
    // Outside canvas mode the string equals the stored one, so play begins only if startDuration
    // differs from frameDuration.
    Animate(start, startDuration, startLoop);
}

void SpriteAnimation::FixedUpdate() {
    if (GameVar::paused || loops == 0) return;
    frameTime += kStep;
    if (!(frameTime >= frameDuration)) return;
    ++currentFrame;
    // The pass is counted when the position runs past the end. With two frames and one pass, the
    // second advance wraps to 0 and brings `loops` to 0, so the draw below is skipped and the last
    // frame stays up. A negative count is never lowered.
    if (currentFrame >= frameCount) {
        currentFrame = 0;
        if (loops > 0) --loops;
    }
    if (loops != 0 && currentFrame < static_cast<int>(spriteIndex.size()))
        ShowFrame(spriteIndex[static_cast<std::size_t>(currentFrame)]);
    // Time beyond the frame's length is dropped, not carried over: a frame of 0.05 s takes three
    // steps (0.06 s) every time.
    frameTime = 0;
}
