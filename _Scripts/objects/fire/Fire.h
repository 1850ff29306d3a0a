#pragma once
// A fire object: a trigger that ignites the level cells under its fire points, sets the fire
// flags of what it touches, hurts the hero while touching it and damages enemies entering
// it. A burning cell (`spread`) lives `duration` seconds, then spreads with one less
// strength (always up, then three random draws among right, left and down), burns its cell
// away and ends. A fuse flame spreads to all four sides with strength 5, so a fuse line
// burns at one cell per 0.2 s. Ice melts where fire reaches it. Cells outside the grid are
// never read or written.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector.h"

namespace kvx {
class Collider;
}

class Fire final : public kvx::Component {
    KVX_COMPONENT(Fire)
public:
    static constexpr int kIgniteSound = 15, kOutSound = 30;
    static constexpr int kMeltEffect = 4, kOutEffect = 16;
    static constexpr float kCellLife = 0.5f, kFuseLife = 0.2f, kExtinguishDelay = 0.2f;
    static constexpr int kFuseStrength = 5;

    // ---- template ----
    bool spread = false;
    bool fuseFire = false;
    bool playerSafe = false;
    bool hurtEnemies = false;
    bool startSound = false;
    int changeSound = kIgniteSound;
    int strength = 1;
    float duration = 0;
    bool noTile = false;
    kvx::Vector2Int firePos;
    std::vector<kvx::Vector2> firePoints;
    // ---- state ----
    bool despawning = false;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnTriggerEnter(kvx::Collider& other) override;
    void OnTriggerStay(kvx::Collider& other) override;

    // Ignites the cell with that strength, or melts its ice, or lights its fuse.
    void SetFire(int xPos, int yPos, int newStrength);
    void Spread();
    void FuseSpread();
    // Lights the fuse in the cell (when it has a front tile) and ends this fire.
    void SetFuse(int xPos, int yPos);
    void MeltIce(int xPos, int yPos);
    // Ends the fire now: its burn-out effect and sound each time it is called in play.
    void Despawn();
    void Despawn(float despawnDelay);

private:
    kvx::Routine DespawnCo(float despawnDelay);
    void ApplyFireInput(kvx::Collider& other);
    // The burning cell is burnt away: front and ice tiles and layer 0.
    void BurnCell();
};
