#pragma once
// The plant boss: it lives on moss. It chomps for a few seconds, then leaps straight off its
// surface; in the air it may turn a quarter round onto a wall or a ceiling it can reach. Each
// landing shakes the arena, lets the mosses it planted grab a hero standing on them, and
// plants two new mosses under it. Its mosses shoot burs (the gold one is the hero's way to
// hurt it), raise the stalk and grow thorns.
#include <string>
#include <vector>

#include "_Scripts/_Enemies/Enemy.h"

class Moss;

class EPlantBoss : public Enemy {
    KVX_COMPONENT(EPlantBoss)
public:
    enum class PlantBossPhase { Chomping = 0, Spinning = 1, Jumping = 2 };

    static constexpr float kFirstChomp = 8;
    static constexpr float kLeapSpeed = 10;
    static constexpr float kFootPush = 15;
    static constexpr float kStalkEvery = 10;
    static constexpr float kTimerCap = 100;
    static constexpr float kLandAfter = 0.25f, kLongestLeap = 3;
    static constexpr float kTurnSpeed = 360;  // degrees per second
    static constexpr float kWallReach = 8, kWallNearest = 0.5f;
    static constexpr float kLandShake = 0.8f;
    static constexpr int kLandSound = 29;

    // ---- template settings ----
    kvx::Handle<kvx::GameObject> pointer;
    std::string monchAnimation = "0";  // the chomp, one pass

    // ---- run-time state ----
    PlantBossPhase phase = PlantBossPhase::Chomping;
    bool needStalk = false;
    float goldTime = 0, shootTime = 0, stalkTime = 0;
    float phaseTime = 0;
    bool rotating = false;
    int rotateDir = 1;
    float newRot = 0, rotateProg = 0;
    bool rotated = false;
    std::uint32_t mask = 0;

    void EnemyStart() override;
    void EnemyUpdate() override;

    // The landing event: every moss the boss planted listens while it is in play.
    void Subscribe(Moss& moss);
    void Unsubscribe(Moss& moss);
    void RaiseLand();
    std::size_t Listeners() const { return landEvent_.size(); }

    Moss* SpawnMoss(int x, int y);
    void Jump();
    void NewChomp();
    void Rotate(int dir);
    bool CheckForWall();
    void UpdateRotation();

private:
    void UpdateChomping();
    void UpdateJumping();
    void Constrain();
    bool Animating() const;
    std::vector<kvx::Handle<Moss>> landEvent_;
};
