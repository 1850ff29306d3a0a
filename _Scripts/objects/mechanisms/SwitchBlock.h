#pragma once
// A solid block that reacts to a hit from any side: a prize box gives its prize once, a
// power switch toggles its power source, a colour switch flips the red or green switch
// tiles. Its picture bumps a quarter unit away from the side that was hit, and it takes
// no new hit until 0.25 s have passed and the picture is back at rest.
#include <memory>
#include <string>

#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class GameObject;
class Sprite;
class SpriteRenderer;
struct Collision;
} // namespace kvx
class Item;
class PlayObject;
class PowerSource;

class SwitchBlock final : public kvx::Component, public ISpawner, public ISwitchBlock {
    KVX_COMPONENT(SwitchBlock)
public:
    static constexpr int kEmptyPrizeBox = 166;  // what a used prize box becomes in the level data
    static constexpr float kHitDelay = 0.25f, kColorLock = 0.1f, kCrushPause = 0.5f;
    static constexpr float kBump = 0.25f, kBumpSpeed = 10;
    static constexpr int kSwitchSound = 22, kCoinSound = 20, kPrizeSound = 4;

    // ---- template ----
    std::string type;  // "Prize Box", "Empty Prize Box", "Power Switch", "Color Switch", "Color Switch 2"
    kvx::Handle<kvx::GameObject> image;
    kvx::Handle<PowerSource> ps;
    kvx::Handle<kvx::GameObject> trig;
    std::shared_ptr<kvx::Sprite> sprites[2];
    bool isOn = false;

    // ---- state ----
    bool activated = false;
    bool locked = false;
    kvx::Handle<PlayObject> po;
    kvx::Vector3 imagePos;
    float delay = 0;
    const Item* item = nullptr;
    bool hasPrize = false;  // an inner placement to give (otherwise a coin)
    kvx::Handle<kvx::SpriteRenderer> sr;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnCollisionEnter(const kvx::Collision& contact) override;

    void Activate() override;
    void Despawn(kvx::GameObject&) override {}

    // The side of a hit from the first contact point (relative to the block's centre).
    void SetDirection(kvx::Vector2 point);

private:
    void ActivateFunction();
    void FlipColor(bool green);
    void SpawnItem();
    void TogglePower();
    void TypeUpdate();
    void Show(int entry);
    bool startedOn_ = false;
};
