#pragma once
// The frog: hops left or right at random intervals (faster under water, a shrunk frog
// further and more often) and, sitting on the ground, shoots its tongue at anything movable
// in front of it. A catch is pulled in and swallowed; a swallowed hero dies silently. A
// hero with cookie time hurts the frog whose tongue reaches it instead.
//
// The caught-prey flag lasts for one shot: it is cleared when the tongue is back, so a
// later miss lets go of its target.
#include <array>
#include <memory>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/play/ObjectHooks.h"

namespace kvx {
class Sprite;
}

enum class TonguePhase { None = 0, Extend = 1, Retract = 2 };

class EFrog : public Enemy, public IExtraUnRender {
    KVX_COMPONENT(EFrog)
public:
    static constexpr float kStartDelay = 0.2f;
    static constexpr float kTongueReach = 4;        // bone frog: x scale x .25
    static constexpr float kBoneReachFactor = 0.25f;
    static constexpr float kTongueStart = 0.6f;     // ray origin ahead of the centre, x scale units
    static constexpr float kTongueSpeed = 10;       // out, and in with anything but the hero
    static constexpr float kHeroPullSpeed = 7;
    static constexpr float kCatchRadius = 0.7f;
    static constexpr float kTongueRest = 0.5f;
    static constexpr float kWaterHop = 0.3f, kWaterHopCap = 0.75f;
    static constexpr float kLandHop = 1.5f, kShrunkHop = 1.125f;
    static constexpr float kSmallScale = 0.8f;
    static constexpr int kTongueSound = 34, kHopSound = 35, kEatenSound = 0;

    // ---- template settings ----
    kvx::Handle<kvx::GameObject> tongueMid, tongueEnd;
    std::array<std::shared_ptr<kvx::Sprite>, 6> sprites;  // sit, jump, tongue; left then right

    // ---- run-time state ----
    float delay = 0;
    float jumpDelay = 1.5f;
    float tongueDelay = 0.5f;
    TonguePhase tonguePhase = TonguePhase::None;
    kvx::Handle<kvx::GameObject> tongueObject;
    kvx::Handle<kvx::RigidBody> tongueRB;
    kvx::Handle<Grounder> tongueGD;
    float tongueTarget = 0;
    float tongueLength = 0;
    bool hasPrey = false;
    bool hasPlayer = false;

    void TrySetDirection(int newDir) override;
    void EnemyStart() override;
    void EnemyUpdate() override;
    void Freeze() override;
    void UnRender() override;

    void ExtendUpdate();
    void RetractUpdate();
    // Looks ahead for something to catch; true when the tongue went out.
    bool CheckForTongue();
    void SetSprite(int index);
    void Jump(int jumpDir);
    void SetTongue(bool enabled);
    void UpdateTongue();
    void DropObject();
    static void DisableColliders(kvx::GameObject& object);

    bool TongueOut() const;
    // The tongue tip in world space.
    kvx::Vector2 TonguePoint() const;

protected:
    bool RefusesHit() const override { return tonguePhase == TonguePhase::Retract && tongueObject.get(); }

private:
    PlayerController* HeldHero() const;
    void PullTarget();
};
