#pragma once
// Plays named frame lists registered at run time. One animation runs; one more can be
// held back until the running one ends. Frames step by the physics step length. Showing
// a frame and flipping the picture go through two overridable operations, so a subclass
// can draw a stack of renderers as one picture.
//
// A name that is not registered is ignored. An empty frame list is refused when it is
// registered, and a frame that names a sprite beyond the list is not shown; both with a
// log line.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/SpriteSet.h"

namespace kvx {
class Image;
class SpriteMask;
class SpriteRenderer;
} // namespace kvx

using FrameList = std::shared_ptr<const std::vector<int>>;

// One play request. `loops` counts the passes left while it plays: -1 endless, 0 and 1
// both one pass.
struct Animation {
    std::string animName;
    float frameTime = 0;  // seconds per frame
    int frameCount = 0;
    int loops = 0;
    bool flipX = false;
    FrameList frames;  // shared with the registered entry

    // Same name, frame time, passes left and flip; the frames are not compared.
    bool IsSame(const Animation* other) const {
        return other && other->animName == animName && other->frameTime == frameTime && other->loops == loops &&
               other->flipX == flipX;
    }
};

class SpriteAnimator : public kvx::Component {
    KVX_COMPONENT(SpriteAnimator)
public:
    kvx::SpriteList sprites;
    kvx::Handle<kvx::SpriteRenderer> sr, dsr;
    kvx::Handle<kvx::SpriteMask> sm;
    kvx::Handle<kvx::Image> ir, dir;
    bool animating = false;
    int currentFrame = 0;
    float currentFrameTime = 0;
    std::optional<Animation> animation;        // the running one
    std::optional<Animation> storedAnimation;  // held back until it ends
    std::unordered_map<std::string, FrameList> animations;

    // Registers a frame list, replacing one of the same name (a running animation keeps
    // the list it started with).
    void AddAnimation(const std::string& animName, std::vector<int> newFrames);
    // With the current flip and no waiting.
    void PlayAnimation(const std::string& animName, float time, int loop);
    // The same request as the running one changes nothing. With `wait`, while a finite
    // animation runs, the picture flips now and the new one starts when that one ends.
    void PlayAnimation(const std::string& animName, float time, int loop, bool flipX, bool wait);
    // Shows sprite `index` when it is 0 or more and drops both animations.
    void StopAnimation(int index);

    virtual void SetSprite(int index);
    virtual void SetFlipX(bool flipX);
    // The flip of sr; false without it.
    bool FlipX() const;

    void FixedUpdate() override;

private:
    void Begin(Animation next);
    void End();
};
