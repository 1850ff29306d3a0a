#pragma once
// The hero's evil double: a boss that lies lifeless until the hero comes near, glitches
// awake in a short cut scene and then fights in timed phases drawn from a table. It walks,
// jumps, shoots a spike out of its head at walls, shoots, charges, teleports back to its
// last safe spot when it leaves the grid and chases the hero along the hero's own recorded
// path. Three stages by remaining health, each change made by its animator, give it new
// powers (fire, ice, acid) and at the last stage a harder phase table. When beaten it
// leaves a defeated body that bursts later and gives back the level's music.
//
// One class over two files: EEvilZelmo.cpp (set-up, the per-step bookkeeping, the cut
// scene, the phase machine, contacts, powers, pick-ups and death) and EEvilZelmoPhases.cpp
// (what each fighting phase does).
#include <deque>
#include <string>
#include <vector>

#include "_Scripts/_Enemies/Enemy.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"
#include "engine/physics/Physics.h"

class DamageDealer;
class DefeatedZelmo;
class EvilZelmoAnimator;
class PlayerAnimator;

enum class EvilZelmoPhase {
    Cutscene = 0,
    Idle = 1,
    Walking = 2,
    Jumping = 3,
    Chasing = 4,
    Spiking = 5,
    Shooting = 6,
    Mirroring = 7,
    Shadowing = 8,
    Teleporting = 9,
    Charging = 10,
};

class EEvilZelmo final : public Enemy {
    KVX_COMPONENT(EEvilZelmo)
public:
    using Phase = EvilZelmoPhase;

    // ---- tuning ----
    static constexpr float kWakeDistance = 3;
    static constexpr float kGlitchFrameTime = 0.06f, kFrameTime = 0.08f, kChargeUpFrameTime = 0.1f;
    static constexpr int kGlitchDoneFrame = 41;  // the head channel's frame position after which the glitch settles
    static constexpr float kGravity = 5;
    static constexpr float kSpikeSpeed = 24, kTendonSpeed = 16;
    static constexpr float kPowerDrawSeconds = 20;
    static constexpr float kLateSpikeSeconds = 3, kLateSpikeSpeed = 3;
    static constexpr float kTeleportSpeed = 20;
    static constexpr float kChaseSpeed = 15;
    static constexpr float kChaseLag = 7, kChaseOnlyLag = 7.3f;  // phase time below which the replay runs
    static constexpr float kChaseSeconds = 8, kChaseOnlyHold = 6;
    static constexpr float kTeleportWindow = 2;
    static constexpr float kSpikeRest = 2;
    static constexpr float kFullSpike = 6;
    static constexpr int kRedraws = 100;
    static constexpr std::uint32_t kLowLayers = 0xffffu;  // layers 0 to 15

    // Phase tables.
    static const std::vector<Phase>& StageOneTable();
    static const std::vector<Phase>& StageThreeTable();
    static const std::vector<Phase>& ImmobileTable();

    // ---- template settings ----
    kvx::Handle<EvilZelmoAnimator> anim;
    kvx::Handle<kvx::Component> speedEffect;  // a SpeedEffect
    kvx::Handle<kvx::GameObject> defeat;      // the defeated body's template (a DefeatedZelmo)
    kvx::Handle<DamageDealer> spikeDmg;       // the damage component on the head spike
    kvx::Handle<kvx::GameObject> ammo, ammoEff, fireAmmo, iceAmmo, acidAmmo;
    kvx::Handle<kvx::GameObject> headSpikes, lateSpike, spinSpike;

    // ---- state ----
    kvx::Handle<PlayerController> player;
    kvx::Handle<PlayerAnimator> pa;
    Phase phase = Phase::Cutscene;
    float phaseTime = 0;
    std::vector<Phase> nextPhases;
    kvx::Vector3 safePos, safeRot, teleportDest;
    int teleCount = 0;
    float teleTime = 0;
    int chargeDir = 1;
    std::deque<kvx::Vector3> posList, rotList;
    std::deque<int> indexList, dirList;
    std::uint32_t mask = 0;
    float spikeLength = 0, spikeTarget = 0, spikeDelay = 0;
    float tendonLength = 0, tendonTarget = 0;
    float shootDelay = 0;
    bool waiting = true;
    int cutPhase = 0;
    float cutTime = 0;
    std::string currentPower;
    bool powerLock = false;
    float powerTime = 0, powerShootTime = 0;
    float maxHealth = 15;
    int set2Health = 8, set3Health = 4;
    float lateSpikeLength = 0;
    int lateSpikeDir = -1;
    float lateSpikeTime = 0;
    float noHarm = 0;
    bool easyMode = false, chaseOnly = false;

    // Phases started after a delay, counted down per physics step from the step after the
    // request (so never in the step that asked); several may wait at once.
    struct PendingPhase {
        Phase phase;
        float delay;
    };
    std::vector<PendingPhase> pending;

    // Health and stage thresholds of a placement's mode and extra health (`enemyHP`).
    struct Health {
        bool easy = false, chase = false;
        int health = 15, set2 = 8, set3 = 4;
    };
    static Health HealthFor(int mode, bool hasPlacement, int enemyHP);

    // ---- hooks ----
    void EnemyStart() override;
    void EnemyUpdate() override;
    void Walk() override;
    void ExtraCollisionStay(const kvx::Collision& contact) override;
    void SetEnemyColor(kvx::Color color) override;
    void SpawnPocketItem() override;
    void OnTriggerEnter(kvx::Collider& other) override;

    // ---- own operations ----
    void RandomPower(bool canBeNone);
    void BreakEffect();
    void SetPowerNone();
    void SetPowerFire();
    void SetPowerIce();
    void SetPowerAcid();
    // Collecting a power-up by its name; false (and nothing done) for a name it ignores.
    bool Collect(const std::string& powerName);
    void StartPhaseAfter(Phase next, float delay);
    void SwitchPhase();
    void Teleport(kvx::Vector3 pos, kvx::Vector3 rot);
    void MakeHarmless(float seconds);
    bool Immobile() const;
    bool Stage2() const;
    bool Stage3() const;
    // Stage 3 began: the harder table, or the immobile one.
    void EnterStageThree();
    kvx::RaycastHit CastRay(float dist, float yOffset);

    // Phase starts and steps (EEvilZelmoPhases.cpp).
    void StartPhase(Phase next);
    void StartWalking();
    void StartJumping();
    void StartSpiking();
    void StartShooting();
    void StartCharging();
    void StartChasing();
    void Walking();
    void Jumping();
    void Spiking();
    void Shooting();
    void Charging();
    void Chasing();
    void Teleporting();
    void Record();
    // One entry of each queue; nothing when a queue is empty.
    void Replay();
    void FacePlayer();
    void Shoot(const kvx::Handle<kvx::GameObject>& shot, int sound, bool power);
    void AimedShot(const kvx::Handle<kvx::GameObject>& shot, int sound);

protected:
    bool RefusesHit() const override { return phase == Phase::Cutscene; }

private:
    void Cutscene();
    void UpdateLateSpike(float dt);
    void UpdatePowerShots(float dt);
    void UpdateDamageType();
    // Leaving the grid: back to the safe spot, or out of play during the cut scene (true).
    bool CheckGrid();
    void ApplyExcludes();
    void SetSpeed(bool on);
    void Halt();
    void SetKinematic(bool on);
    bool RunningPlay() const;
    kvx::Vector3 Scale() const;
    bool ignoreAll_ = false;
};
