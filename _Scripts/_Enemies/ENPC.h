#pragma once
// A non-player character placed like an enemy: its placement chooses the body and head
// sets, the colour, friendly or hostile and a behaviour (0 stand, 1 walk, 2 follow the
// hero). A friendly one is harmless; a hostile one hurts from the side and can be stomped.
#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/objects/Sign.h"

class NPCSprite;

class ENPC : public Enemy, public INpc {
    KVX_COMPONENT(ENPC)
public:
    enum Mode { kStand = 0, kWalk = 1, kFollow = 2 };
    static constexpr float kBobInterval = 0.2f;
    static constexpr float kBobDepth = 0.062f;
    static constexpr float kStandPress = 10;     // force pressing a standing NPC down
    static constexpr float kStandBrake = 5;      // units a second per second
    static constexpr float kConveyCap = 4;
    static constexpr float kFollowDistance = 1.25f;
    static constexpr float kHostileSpeed = 3, kFriendlySpeed = 2;

    // ---- template settings ----
    kvx::Handle<NPCSprite> npcSprite;

    // ---- run-time state ----
    int mode = kStand;
    float bobTime = 0;
    bool bobbed = false;
    bool isEnemy = false;

    // What speech signs ask: a hostile character counts as an enemy.
    bool NpcIsEnemy() const override { return isEnemy; }

    void EnemyStart() override;
    void EnemyUpdate() override;
    void SetEnemyColor(kvx::Color color) override;
    void Freeze() override;

    void UpdateIdle();
    void UpdateWalk();
    void UpdateFollow();
    void Move();
};
