#pragma once
// A cannon launches copies of its inner object (whatever was put inside it in the editor)
// one after another at its interval, at most five alive at a time, and holds its fire
// while something solid blocks its muzzle. It runs on its timer, or only while powered.
// Attached as a modifier it rides on its carrier's side and aims with it, and leaves when
// the carrier is gone. A dynamic copy leaves at the launch speed; one without a dynamic
// body (kinematic, static or none at all) slides out of the muzzle or waits at its tip.
#include <array>
#include <memory>
#include <vector>

#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Collider;
class GameObject;
class Sprite;
class SpriteRenderer;
} // namespace kvx
class Enemy;
class Item;
class PlayModifier;
class PlayObject;
class PowerInput;

class Cannon final : public kvx::Component, public ISpawner {
    KVX_COMPONENT(Cannon)
public:
    static constexpr int kMaxCopies = 5;
    static constexpr int kChecks = 10;
    static constexpr int kShotSound = 11;
    static constexpr int kSmokeEffect = 5;
    static constexpr float kSlideRate = 10;  // slide progress per second at size 1

    // ---- template (the interval and mode also come from the placement's options) ----
    bool powerMode = false;
    float spawnVelocity = 8;
    float spawnInterval = 2;
    float spawnSize = 1;
    std::vector<kvx::Handle<PowerInput>> powerInputs;
    std::shared_ptr<kvx::Sprite> spriteOn, spriteOff;
    kvx::Handle<kvx::SpriteRenderer> sr;
    kvx::Handle<kvx::Collider> col;

    // ---- state ----
    float spawnTime = 0;
    bool canSpawn = true;
    kvx::Handle<kvx::GameObject> mainObject;
    const Item* item = nullptr;
    kvx::Handle<kvx::GameObject> kinematicObject;
    std::vector<kvx::Handle<kvx::GameObject>> objects;  // the live copies; weak
    bool powered = false;
    std::array<kvx::Collider*, kChecks> checks{};
    kvx::Handle<PlayObject> po;
    kvx::Handle<PlayModifier> modif;
    kvx::Handle<Enemy> attachedEnemy;
    bool attachedTo = false;
    float attachWidth = 0;
    float kinematicProgress = 0;

    void Despawn(kvx::GameObject& obj) override;
    kvx::Vector2 UpVector(float distance) const;
    void AddToObjects(kvx::GameObject& newObject);
    // The cannon's up direction and position for a carrier at `carrierPos` turned by
    // `carrierUp` / `carrierRight`, at modifier rotation `rot`; `a` is -1 for an enemy
    // facing right, else 1.
    static void AttachedPose(int rot, kvx::Vector2 carrierPos, kvx::Vector2 carrierUp, kvx::Vector2 carrierRight, float a,
                             float width, kvx::Vector2& up, kvx::Vector2& pos);

    void Start() override;
    void Update() override;

    void AttachUpdate();
    void CheckCircle();
    void PowerUpdate();
    void SpawnObject();

private:
    void Timer(float dt);
    kvx::Vector3 Muzzle(float along) const;
    bool started_ = false;
};
