#pragma once
// The brain boss a level author sets up in the editor: its boss music, how it moves (stays,
// walks, walks and jumps, or hides completely), how fast and how often it jumps, and the
// name on the boss bar. Its eyes follow the hero. It is hurt mainly through weak spots
// (EWeakSpot), which pass their hits on to it.
#include <array>
#include <memory>

#include "_Scripts/_Enemies/Enemy.h"

class EBossBrain : public Enemy {
    KVX_COMPONENT(EBossBrain)
public:
    enum MoveType { Stay = 0, Walker = 1, Jumper = 2, Hidden = 3 };

    // Boss music numbers by the editor's music option.
    static constexpr std::array<int, 5> kMusicTable{0, 1, 3, 4, 5};
    static constexpr int kStartDelaySteps = 15;
    static constexpr int kIntensityEveryLanding = 11;
    static constexpr float kFootDepth = 0.4f, kFootPress = 50, kAirFall = 8;

    // Walking speed and jump of one intensity setting.
    struct Tuning {
        float walkSpeed = 2;
        float maxJumpTime = 0;  // seconds on the ground between jumps; infinite: never jumps
        float jumpForce = 0, jumpGravity = 0;
    };
    // A negative intensity counts as 0, which never jumps.
    static Tuning TuningFor(int intensity);
    // The boss track for a music option; -1 (the level music stays) outside the table.
    static int MusicFor(int option);

    // ---- template settings ----
    kvx::Handle<kvx::Collider> brainCol;
    std::shared_ptr<kvx::Sprite> upSprite, downSprite, leftSprite, rightSprite;

    // ---- run-time state ----
    int moveType = Stay;
    int startDelay = kStartDelaySteps;
    bool jumping = false;
    float jumpTime = 0;
    int intensity = 0;
    float maxJumpTime = 0, jumpForce = 0, jumpGravity = 0;
    kvx::Vector3 lastDamagePos;

    void EnemyStart() override;
    void EnemyUpdate() override;
    void Walk() override;
    void EnemyDeath() override;

    // A weak spot's hit: lands even while the brain still flashes from the last one.
    void WeakSpotDamage(int amount, kvx::Vector3 position);
    void Jump();
    void UpdateEyes();

private:
    void WalkStep();
    kvx::Vector2 Foot() const;
};
