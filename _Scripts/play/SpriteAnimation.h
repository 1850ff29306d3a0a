#pragma once
// Plays a frame string on sprite renderers, interface images or a raw image: one
// character per shown frame, each naming an index into `sprites` ("0"-"9" are sprites
// 0-9, "a"-"p" sprites 10-25). A leading "R" (not in canvas mode) is no frame: it shows
// the whole string flipped. Frames step by a fixed 0.02 s per physics step, added in
// single precision and compared without rounding, so a frame of 0.1 s stays up for six
// steps (five sums of 0.02 stay just below 0.1).
//
// A frame string that is empty, holds only the "R", has a character outside those sets
// or names a sprite beyond the list is refused with a log line; whatever ran goes on.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/SpriteSet.h"

namespace kvx {
class Image;
class RawImage;
class SpriteRenderer;
} // namespace kvx

// The hero as a frame animation that places its hat sees it: the renderer of the normal
// hat, moved to the head of every frame, and its second renderer, flipped with it.
class IHatWearer {
public:
    virtual ~IHatWearer() = default;
    virtual kvx::SpriteRenderer* HatRenderer() const = 0;
    virtual kvx::SpriteRenderer* SecondHatRenderer() const = 0;
};

class SpriteAnimation : public kvx::Component {
    KVX_COMPONENT(SpriteAnimation)
public:
    SpriteAnimation();

    bool canvasMode = false;  // frames go to `ri` as textures instead of sprites
    kvx::Handle<IHatWearer> player;  // when set, every shown frame also places the hat
    kvx::SpriteList sprites;  // 20 empty slots until the template fills them
    float frameDuration = 0;  // seconds per frame of the running string
    float frameTime = 0;      // seconds on the current frame
    int currentFrame = 0;     // position in the frame string
    int frameCount = 0;
    int loops = 0;            // passes left; negative endless; 0 not stepping
    std::string animationString;  // the running string, without its leading "R"
    int currentSprite = 0;    // last sprite shown with `player` set
    bool immediate = false;   // play animationString when the component starts
    float startDuration = 0;
    int startLoop = 0;
    kvx::Handle<kvx::SpriteRenderer> sr, dsr;
    kvx::Handle<kvx::Image> img, dimg;
    kvx::Handle<kvx::RawImage> ri;  // canvas mode: taken from the component's own object
    std::vector<float> hatHeights;  // hat height per sprite 0-7, filled on first use
    std::vector<int> spriteIndex;   // the decoded frame string

    static constexpr float kStep = 0.02f;  // frame time added per physics step
    static constexpr float kHatDepth = -0.001f;

    // Starts `animation` at `duration` seconds per frame for `loop` passes (-1 endless).
    // Outside canvas mode the same string at the same duration changes nothing.
    void Animate(std::string_view animation, float duration, int loop);
    // Stops and shows the first frame of the string that ran; nothing when stopped.
    void StopAnimation();
    // Shows sprite `index` now; an index outside `sprites` is refused with a log line.
    void SetSprite(int index);
    void SetFlip(bool newFlip);
    int GetCurrentSprite() const { return canvasMode ? 0 : currentSprite; }

    void Start() override;
    void FixedUpdate() override;

private:
    void FillHatHeights();
    void ShowFrame(int index);
};
