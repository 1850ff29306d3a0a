#pragma once
// The king crab boss: a chain of timed moves (walking with snapping claws, hopping, a hunch
// and a charge to the next wall, hiding in its shell and popping out with two coconuts,
// tossing its shell-hat up). It hurts on every touch and shrugs off fire except while the
// shell is off; at a third of its health it enrages once.
#include <memory>
#include <string>
#include <vector>

#include "_Scripts/_Enemies/Enemy.h"

class EKingCrab : public Enemy {
    KVX_COMPONENT(EKingCrab)
public:
    enum class KingCrabPhase { Idle = 0, Walking, Jumping, Hunching, Charging, ShellDown, ShellUp, TossUp, TossDown };

    // A move; a chain points to the one that follows, none means a random draw.
    struct BossPhase {
        explicit BossPhase(KingCrabPhase p, float d = 0) : phase(p), duration(d) {}
        KingCrabPhase phase;
        float duration;
        std::shared_ptr<BossPhase> nextPhase;
    };

    static constexpr float kTossEvery = 12;
    static constexpr float kEnragedStats = 1.3f;
    static constexpr float kEnragedWalk = 1.5f, kEnragedGrowth = 1.2f, kEnragedPitch = 1.2f;
    static constexpr float kChargeSpeed = 20, kChargeSeconds = 5;
    static constexpr float kShellCatch = 2.15f, kShellRise = 2.25f, kShellSpeed = 10;
    static constexpr float kCoconutReach = 1.25f;
    static constexpr int kThumpSound = 29;
    static constexpr float kHopShake = 0.6f, kWallShake = 1.2f;
    static constexpr int kTossFrame = 12;

    // ---- template settings ----
    kvx::Handle<kvx::GameObject> leftClawDamage, rightClawDamage;
    kvx::Handle<kvx::Component> speedEffect;  // a SpeedEffect
    kvx::Handle<kvx::GameObject> shellTemplate, coconutTemplate;
    // Frame strings of the named animations; the walk's frame 0 and 7 snap the claws.
    std::string walkAnimation = "01234567", hunchAnimation = "0", shellAnimation = "0";
    std::string hatUpAnimation = "0", hatDownAnimation = "0";

    // ---- run-time state ----
    std::shared_ptr<BossPhase> phase;
    float phaseTime = 0;
    int jumpDir = 1;
    bool firstUpdate = false;
    float tossTime = 0;
    bool changed = false;
    float statMult = 1;
    int thresh = 0;
    kvx::Handle<kvx::GameObject> currentShell;
    std::vector<KingCrabPhase> randomPhases{KingCrabPhase::Walking, KingCrabPhase::Jumping, KingCrabPhase::Hunching,
                                            KingCrabPhase::ShellDown, KingCrabPhase::TossUp};
    std::vector<KingCrabPhase> changedPhases{KingCrabPhase::Walking,  KingCrabPhase::Jumping,   KingCrabPhase::Hunching,
                                             KingCrabPhase::Hunching, KingCrabPhase::Hunching,  KingCrabPhase::ShellDown,
                                             KingCrabPhase::ShellDown, KingCrabPhase::TossUp};

    void EnemyStart() override;
    void EnemyUpdate() override;
    void ExtraCollisionStay(const kvx::Collision& contact) override;

    void NextPhase();
    // A uniform draw among the entries of `randomPhases` other than the current move.
    KingCrabPhase DrawPhase() const;
    void Jump(int dir);
    KingCrabPhase Current() const { return phase ? phase->phase : KingCrabPhase::Idle; }

private:
    void StartPhase();
    void WalkStep();
    void JumpStep();
    void TossStep();
    void ThrowShell();
    void ThrowCoconuts();
    void Enrage();
    void Play(const std::string& frames, float seconds, int loop);
    void Flip(bool flipped);
    void StopHorizontal(bool zeroRotation);
    void RemoveShell();
    void SetClaws(bool left, bool right);
    bool Running() const;
};
