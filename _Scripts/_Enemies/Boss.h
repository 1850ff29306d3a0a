#pragma once
// A configurable boss that changes at random between the moves its template lists:
// standing, walking towards the hero, rolling inside a spike ball and jumping to a free
// spot on the screen. It runs its own frame and step logic in place of the base ones (no
// poison, knock-back or bone smash); contact, damage, death and freezing are the base rules.
#include <initializer_list>
#include <vector>

#include "_Scripts/_Enemies/Enemy.h"
#include "engine/core/Vector.h"

class Boss : public Enemy {
    KVX_COMPONENT(Boss)
public:
    enum class BossPhase { Idle = 0, Walking = 1, Attacking = 2, JumpingUp = 3, JumpingDown = 4 };

    static constexpr float kFirstMoveSeconds = 2;
    static constexpr float kFreezeSeconds = 2;
    static constexpr float kTurnDelay = 0.5f;
    static constexpr float kJumpSpeed = 16;
    static constexpr int kJumpTries = 50;
    static constexpr int kRowRedraws = 50;  // draws of a row away from the boss's own, per try
    static constexpr int kSpikeAttack = 1;

    // ---- template settings ----
    std::vector<BossPhase> moves;
    kvx::Handle<kvx::GameObject> spikeBall;  // a rolling object
    kvx::Handle<kvx::Component> speedEffect; // a SpeedEffect; may be unset
    int attackType = kSpikeAttack;
    float ledgeWidth = 0.5f;
    std::string idleAnimation = "0", walkLeftAnimation = "0", walkRightAnimation = "0";

    // ---- run-time state ----
    BossPhase phase = BossPhase::Idle;
    float phaseTime = 0;
    float remainingFreeze = kFreezeSeconds;
    float directionDelay = 0;
    kvx::Vector2 jumpDestination;
    bool choseJump = false;
    bool spiking = false;
    kvx::Handle<kvx::GameObject> currentSpike;
    kvx::Vector3 inScale{1, 1, 1};
    bool limitMoves = false;

    void EnemyStart() override;
    void Update() override;
    void FixedUpdate() override;

    // Picks the next move among `offered` that are allowed; with none allowed the current
    // move goes on and the caller tries again next frame.
    void RandomizeMove(std::initializer_list<BossPhase> offered);
    bool Allowed(BossPhase move) const;
    // A free cell with ground below on screen, away from the boss's row; its own cell when
    // 50 tries find none.
    kvx::Vector2Int ChooseJumpDestination();
    bool EmptyCell(int x, int y) const;
    bool SolidCell(int x, int y) const;
    kvx::Vector2Int OwnCell() const;

private:
    void RunMove(float dt);
    void Stand();
    void WalkMove();
    void JumpMove(float dt);
    void StartSpikeAttack();
    void SpikeAttack();
    void LedgeCheck(float w, float h);
    void Fall();
    void PressDown();
    bool Carried() const;
    void SetExtraColliders(bool on);
    void SetSpeedEffect(bool on);
};
