#pragma once
// The beat boss: a boss whose moves follow a beat clock. Each beat plays the next step of a
// sixteen-step pattern (walk steps, wave shots, notes shot upwards) picked by how hurt it
// is; after three passes it stands and fires a beam. Stomped during the beam it loses its
// headphones and runs as a penguin, hurling its floating notes at the hero one at a time
// and turning the last one into a homing note, the one thing that hurts it.
#include <array>
#include <cstdint>
#include <vector>

#include "_Scripts/_Enemies/Enemy.h"

namespace kvx {
class Clock;
}
class AnimationController;

// Told of every beat of a beat boss (its floating notes).
class IBeatListener {
public:
    virtual ~IBeatListener() = default;
    virtual void Beat(int beatNum) = 0;
    // Leaves play at once.
    virtual void Delete() = 0;
    virtual kvx::GameObject* GetSceneObject() = 0;
};

// A beat every `beatTime` ms of a steady clock (seconds). A pause holds the time left to
// the next beat, however long it lasts; beats that fell behind are taken one per check.
class BeatClock {
public:
    // Milliseconds a beat, in floating point; a tempo of 0 or less counts as 1 beat a minute.
    static double BeatMs(int bpm) { return 60.0 / static_cast<double>(bpm > 0 ? bpm : 1) * 1000.0; }

    double beatTime = 500;       // ms
    double startTime = 0, endTime = 0;  // s, the current beat and the next one
    double span = 0;             // s from startTime to endTime
    bool stored = false;
    double rem = 0;              // s left to endTime when the pause began

    void Start(double now, int bpm);
    // True (and the clock one beat on) when `now` reached the next beat.
    bool Check(double now);
    // Every frame of a pause.
    void Hold(double now);
    void Resume() { stored = false; }
};

class EBeatBoy : public Enemy {
    KVX_COMPONENT(EBeatBoy)
public:
    enum class BeatBoyPhase { Idle = 0, Walk, Penguin, Shoot, ShootUp, Beam, Damage };

    // Step codes: 0 rest, 1 walk step, 3 wave shot, 4 aim up, 5 shoot a floating note up.
    using Pattern = std::array<int, 16>;
    static constexpr Pattern stepsPhase1{1, 0, 1, 0, 1, 0, 3, 0, 1, 0, 1, 0, 1, 0, 4, 5};
    static constexpr Pattern stepsPhase2a{1, 0, 3, 0, 1, 0, 4, 5, 1, 0, 3, 0, 1, 0, 4, 5};
    static constexpr Pattern stepsPhase2b{1, 0, 3, 0, 1, 0, 3, 0, 1, 0, 3, 0, 1, 0, 4, 5};
    static constexpr Pattern stepsPhase2c{1, 0, 3, 0, 1, 0, 4, 5, 1, 0, 3, 0, 3, 0, 3, 0};
    static constexpr Pattern stepsPhase3a{1, 1, 1, 3, 1, 1, 1, 3, 1, 1, 4, 5, 1, 1, 4, 5};
    static constexpr Pattern stepsPhase3b{1, 1, 1, 3, 1, 1, 4, 5, 1, 1, 1, 3, 1, 1, 4, 5};
    static constexpr Pattern stepsPhase3c{1, 3, 1, 3, 1, 1, 1, 3, 1, 3, 1, 3, 1, 1, 4, 5};
    static constexpr Pattern stepsPhase4{1, 3, 1, 3, 1, 3, 1, 3, 1, 3, 4, 5, 1, 3, 4, 5};
    static const Pattern& PatternFor(int stage, int randStep);
    // The stage a health reaches (never below `current`).
    static int StageFor(int health, int maxHealth, int halfHealth, int current);

    static constexpr int kShotSound = 9, kBeamSound = 65, kPenguinSound = 21, kBounceSound = 7;
    static constexpr int kHeadphonesEffect = 25;
    static constexpr float kBeamSeconds = 5, kPenguinSeconds = 6, kHurlAt = 4, kDamageSeconds = 1;
    static constexpr float kWaveDelay = 0.1f;

    // ---- template settings ----
    int bpm = 120;
    kvx::Handle<SpriteAnimation> headphones;
    kvx::Handle<kvx::GameObject> floatTemplate, homingTemplate, beamTemplate, waveTemplate, shootEffect;
    kvx::Handle<kvx::GameObject> spriteObject;  // what a bounce squashes
    // The beat's clock; none: the engine's.
    const kvx::Clock* clock = nullptr;

    // ---- run-time state ----
    BeatBoyPhase phase = BeatBoyPhase::Walk;
    float phaseTime = 0;
    kvx::Handle<AnimationController> ac;
    BeatClock beat;
    bool beat1 = true;
    int bossPhase = 1;
    int beatNum = 0, beatReps = 0, randStep = 0;
    bool step1 = true;
    float walkTime = 0;
    int shootStep = 0;
    bool currentBeatType = false;
    std::vector<kvx::Handle<kvx::Component>> sendBeats;  // IBeatListeners, oldest first
    kvx::Handle<kvx::GameObject> currentLaunch;
    float beamTime = 0;
    bool beamPulse = false;
    float runSpeed = 0;
    float damDelay = 0;
    int maxHealth = 1, halfHealth = 1;

    void EnemyStart() override;
    void EnemyUpdate() override;
    void EnemyPauseUpdate() override;
    void ExtraCollisionEnter(const kvx::Collision& contact, bool wasPlayer) override;

    // Only a homing note hurts it: every other hit is dropped.
    void TakeDamage(int amount, float dmgDelay, float delay, bool squish) override;
    using Enemy::TakeDamage;
    // A homing note flew into it: 1 damage and the hurt hop.
    void HomingHit();

    // One beat of the clock.
    void Beat();
    void StartDamage();
    void StartBeam();
    void StartPenguin();
    void RemoveBeat(const IBeatListener& listener);
    double Now() const;

private:
    void NextStep();
    void WalkStep();
    void WaveShot();
    void NoteStep();
    kvx::Routine FireWave();
    void Walking();
    void BeamStep();
    void PenguinStep();
    void HurtHop();
    void ReturnToWalk();
    void FacePlayer();
    void Play(const char* name, float frameTime, bool loop);
    void StopAnimation();
    void BouncePlayer(PlayerController& hero);
    kvx::GameObject* Make(const kvx::GameObject& templ, kvx::Vector3 at);
    float ScaleX() const;

    bool homingHit_ = false;
};
