#pragma once
// Plays named sprite sets loaded from the resources: every name of `animations` is the
// set at `filePath` + name, searched in the asset roots in order (the first root that has
// pictures for it wins). One set runs, frame by frame in frame time; one follow-up can be
// queued behind a set that does not loop.
//
// Names without pictures are left out with a log line, and requests for them are
// ignored. A sprite index beyond its set is refused with a log line.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/SpriteSet.h"

namespace kvx {
class SpriteRenderer;
} // namespace kvx

class AnimationController : public kvx::Component {
    KVX_COMPONENT(AnimationController)
public:
    std::string filePath;                 // resource folder prefix of the sets
    std::vector<std::string> animations;  // set names to load
    kvx::SpriteSetSettings spriteSettings{{0.5f, 0.5f}, 32.0f};  // how the pictures are cut
    kvx::Handle<kvx::SpriteRenderer> sr, dsr;
    std::unordered_map<std::string, kvx::SpriteList> animationFrames;
    bool animating = false;
    kvx::SpriteList frames;  // the running set
    std::string currentAnimation;  // empty when stopped
    int currentFrame = 0;
    float frameTime = 0;     // seconds on the current frame
    float maxFrameTime = 0;  // seconds per frame
    bool loop = false;
    bool flipped = false;
    bool locked = false;   // ignore play and set-sprite requests
    bool reverse = false;  // every set back to front
    bool hasNext = false;
    std::string nextAnimation;
    float nextFrameTime = 0;
    bool nextLoop = false;

    // Starts a set from frame 0. The running request again changes nothing; behind a set
    // that does not loop the request is queued instead (replacing an earlier one).
    void PlayAnimation(const std::string& animationN, float frameTimeN, bool loopN);
    // Plays at once when nothing runs, is dropped while a looping set runs, else queued.
    void NextAnimation(const std::string& animationN, float frameTimeN, bool loopN);
    void RestartAnimation();
    // Stops on the frame shown.
    void StopAnimation();
    // Stops and shows sprite `index` of a set (in file order, whatever `reverse` says).
    void SetSprite(const std::string& animationN, int index);
    void SetFlipped(bool flippedN);
    void SetColor(kvx::Color color);

    void Awake() override;
    void Update() override;

private:
    void ShowFrame(int i);
    void LoadNextAnimation();
};
