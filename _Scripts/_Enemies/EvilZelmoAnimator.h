#pragma once
// Draws the evil double from layered sprites: a body and a head animated on two
// independent channels, a head top riding on a stretchable neck, a head spike and a power
// overlay. It numbers frames like the hero (0 to 11), so the double can copy the hero's pose
// frame by frame. It also watches the double's health and performs the two stage changes.
//
// Every table lookup is bounds-checked: a frame past a table shows the table's last entry,
// so a hero frame the double has no picture for never reads outside a list.
#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "_Scripts/play/SpriteAnimator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"
#include "engine/render/SpriteSet.h"

namespace kvx {
class GameObject;
class SpriteRenderer;
} // namespace kvx

class EEvilZelmo;

class EvilZelmoAnimator final : public kvx::Component {
    KVX_COMPONENT(EvilZelmoAnimator)
public:
    // ---- template settings ----
    kvx::Handle<kvx::SpriteRenderer> body, head, headTop, bodyS, headS, headTopS, power;
    kvx::SpriteList bodySprites, bodySprites2, bodySprites3, headSprites, headTopSprites;
    std::shared_ptr<kvx::Sprite> red9, red11, red1;
    kvx::SpriteList fireSprites, iceSprites, acidSprites;
    kvx::SpriteList powerSprites;
    kvx::Handle<EEvilZelmo> ec;
    kvx::Handle<kvx::GameObject> tendon, spike;

    // ---- state ----
    bool set2 = false, set3 = false;
    bool animatingB = false, animatingH = false;
    int currentFrameB = 0, currentFrameH = 0;            // position in the frame list
    int currentFrameIndexB = 0, currentFrameIndexH = 0;  // frame number shown
    float currentFrameTimeB = 0, currentFrameTimeH = 0;
    std::optional<Animation> animationB, animationH;
    std::unordered_map<std::string, FrameList> animations;
    bool hasPower = false;

    // The head's offset per body frame and the head-top picture per head frame.
    static const std::array<kvx::Vector3, 11> headPositions;
    static const std::array<int, 12> topSets;

    bool FlipX() const;  // true: facing left, the pictures' own direction
    void SetFlipX(bool v);
    void AddAnimation(const std::string& name, std::vector<int> frames);
    // loops -1 repeats endlessly, n > 0 plays n times.
    void PlayAnimationB(const std::string& name, float frameTime, int loops);
    void PlayAnimationH(const std::string& name, float frameTime, int loops);
    // Shows that body frame when the index is 0 or more, then stops the body channel.
    void StopAnimationB(int index);
    void SetSpriteB(int index);
    void SetSpriteH(int index);
    // Shows the power overlay with `sprites`, or hides it given none.
    void SetPower(const kvx::SpriteList* sprites);

    // The stage checks, the channels and the neck and spike, once per physics step.
    void Step(float dt);
    void FixedUpdate() override;

private:
    struct Channel {
        bool& animating;
        int& frame;
        float& time;
        std::optional<Animation>& animation;
    };
    Channel B() { return {animatingB, currentFrameB, currentFrameTimeB, animationB}; }
    Channel H() { return {animatingH, currentFrameH, currentFrameTimeH, animationH}; }
    void Play(Channel c, bool bodyChannel, const std::string& name, float frameTime, int loops);
    void Advance(Channel c, bool bodyChannel, float dt);
    void ShowFrame(bool bodyChannel, int n);
    void PlaceHead();
    void CheckStages();
    void PlaceNeckAndSpike();
};
