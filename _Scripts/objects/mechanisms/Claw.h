#pragma once
// A claw: grabs the first suitable body that stays inside its trigger area (the hero
// too) and holds it at its own position and turn; lets go when its power fails, when the
// held hero jumps off, or when it leaves play. After letting go it waits half a second
// before it grabs again (not after a power loss). Given to an object as a modifier it
// holds that object from the start, or removes itself when it cannot.
#include <memory>
#include <vector>

#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"
#include "engine/physics/RigidBody.h"

namespace kvx {
class Collider;
class GameObject;
class Sprite;
class SpriteRenderer;
} // namespace kvx
class PlayModifier;
class PlayObject;
class PowerInput;

class Claw final : public kvx::Component, public IExtraUnRender {
    KVX_COMPONENT(Claw)
public:
    static constexpr int kSound = 56;
    static constexpr float kRegrabDelay = 0.5f;

    // ---- template ----
    bool needPower = false;
    kvx::Handle<PlayModifier> modif;
    kvx::Handle<PlayObject> po;
    kvx::Handle<kvx::SpriteRenderer> sr;
    std::shared_ptr<kvx::Sprite> openSprite, closedSprite;
    kvx::Handle<PowerInput> input;
    kvx::Color lightColor{1, 1, 1, 1};
    kvx::Color darkColor{0.7f, 0.7f, 0.7f, 1};

    // ---- state ----
    bool grabbing = false;
    kvx::Handle<kvx::GameObject> grabbedObj;
    kvx::Handle<kvx::RigidBody> grabbedRB;
    kvx::Handle<PlayObject> grabbedPO;
    kvx::RigidBodyType grabbedType = kvx::RigidBodyType::Dynamic;
    kvx::Vector3 rotDiff;
    float grabDelay = 0;
    // Layers no claw grabs from, shared by all claws, filled when the first one is made.
    static std::vector<int> blockedLayers;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerStay(kvx::Collider& other) override;
    void OnDestroy() override;
    void UnRender() override;

    // False when it refuses the body.
    bool Grab(kvx::RigidBody& newRB);
    void StopGrab();
    void ClearGrab();

private:
    bool Powered() const;
    bool HoldsPlayer() const;
};
