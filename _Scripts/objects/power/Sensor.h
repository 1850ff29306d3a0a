#pragma once
// A sensor that powers while the player (or, set by its option, an enemy) is within its
// range: active from the first touch of its circle, kept active while the touch is seen on
// three of every nine frames, idle 12 to 14 physics steps after the last. A fire sensor is
// active from the first touch of fire until it leaves the view. While active it
// powers its output and switches on its trigger object, tagged "Button".
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class CircleCollider;
class Collider;
class GameObject;
class Sprite;
class SpriteRenderer;
} // namespace kvx
class FireInput;
class PlayObject;
class PowerSource;

class Sensor final : public kvx::Component {
    KVX_COMPONENT(Sensor)
public:
    enum class SensorType { Player = 1, Enemy = 2, Fire = 3 };
    static constexpr int kEnterSteps = 12, kStaySteps = 14;

    SensorType type = SensorType::Player;
    bool pressed = false;
    kvx::Handle<kvx::GameObject> trigger;
    std::shared_ptr<kvx::Sprite> onSprite, offSprite;
    kvx::Handle<kvx::CircleCollider> area;
    kvx::Handle<PowerSource> ps;
    kvx::Handle<kvx::SpriteRenderer> sr;
    kvx::Handle<PlayObject> po;
    kvx::Handle<FireInput> fi;  // fire sensor: the flags fire sets on its own object
    int senseTime = 0;
    int triggerTick = 0;
    std::string triggerTag;

    void Start() override;
    // No pause test: physics steps stop while paused, and with them the count-down.
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(kvx::Collider& other) override;
    void OnTriggerStay(kvx::Collider& other) override;

    bool Accepts(const std::string& tag) const;
};
