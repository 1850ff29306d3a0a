#pragma once
// The frog boss: a boss that switches at random between croaking a bubble, walking, a
// leap across the arena with a heavy landing, spitting a bubble with an item in it that
// floats towards the hero, and shooting its tongue along the floor to the next wall. While
// the tongue is out it can be stomped; a stomp, or the tongue's tip hurting the hero,
// pulls the tongue back in. Any other touch hurts.
//
// It shares the tongue parts (a middle stretched along its own y axis and a tip) with the
// small frog, but not its hunting: this tongue only reaches for the wall ahead.
#include <cstdint>
#include <vector>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/play/ObjectHooks.h"

class AnimationController;

class EBossFrog : public Enemy, public IDamageListener {
    KVX_COMPONENT(EBossFrog)
public:
    enum class BossFrogPhase { Idle = 0, Bubble, Walking, Jumping, Spawning, TongueOut, TongueStuck, TongueIn };

    static constexpr int kCroakSound = 39, kSlapSound = 38, kStepSound = 28, kLandSound = 29;
    static constexpr float kShake = 0.8f;
    static constexpr float kTongueRay = 15, kTongueNearest = 2;
    static constexpr float kTongueSpeed = 10;  // scale units per second, out and in
    static constexpr float kStuckSeconds = 1.5f;
    static constexpr float kBubbleDrift = 3;   // units per second, the spat bubble's float
    static constexpr float kBubblePopDelay = 0.25f;  // the hero cannot pop it at once
    static constexpr float kBubblePop = 0.25f;
    static constexpr int kCoinItem = 168, kHeartItem = 107;
    static constexpr int kMaxDraws = 100;

    // ---- template settings ----
    kvx::Handle<kvx::GameObject> tongueMid, tongueEnd;  // the tip carries a DamageDealer
    kvx::Handle<kvx::GameObject> bubbleTemplate;        // a play object template

    // ---- run-time state ----
    BossFrogPhase phase = BossFrogPhase::Idle;
    float phaseTime = 0;
    float soundTime = 0;
    float tongueDist = 0;
    std::uint32_t mask = 0;  // every layer but "Dynamic Enemy"
    int tempDir = 1;         // the facing when the tongue went out
    kvx::Handle<AnimationController> ac;

    void FixedUpdate() override;
    void EnemyStart() override;
    void EnemyUpdate() override;
    void OnTakeDamage(int amount, float delay, bool squish) override;
    void PlayerDamaged() override;
    void EnemyDamaged() override {}

    // The next move: the tongue comes in after being stuck, else a draw that never repeats
    // the current move.
    void SwitchPhase();
    void TongueInStart();
    // The tongue ray: its hit distance, or a negative value when it hits nothing.
    float CastRay() const;
    // Spits a bubble holding a coin (two chances in three) or a heart; the bubble's play object.
    PlayObject* SpawnBubble();

private:
    bool Running() const;
    // Starts `move`; false when it cannot start here (in the air, no wall for the tongue).
    bool StartMove(BossFrogPhase move);
    bool JumpingStart();
    bool TongueOutStart();
    void WalkStep();
    void JumpStep();
    void TongueOutStep();
    void TongueInStep();
    void PlaceTip();
    void FaceHero();
    void SetFireWeak(int entry, bool enabled);
    void Play(const char* animation, float frameTime, bool loop, bool restart = true);
    void Flip(bool flipped);
    void StopHorizontal();
    // One of the bubbles it spat, or a part of one.
    bool Spat(const kvx::GameObject& o) const;
    PlayObject* SpawnObject(const kvx::GameObject& templ);
    // A bubble starts inside the frog's body: the two ignore each other until they are
    // apart, so that the spit does not shove the frog back.
    void IgnoreWhileInside(kvx::GameObject& bubble, bool ignore);
    void ReleaseClearedBubbles();
    std::vector<kvx::Handle<kvx::GameObject>> leaving_;  // spat bubbles still inside the frog
};
