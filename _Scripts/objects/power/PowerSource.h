#pragma once
// The part of a device that gives power out. It floods the wire and arrow tiles of the
// cells around it after every frame (the play session's tile flood) and is read by the
// inputs and conductors that touch it. "Normal" powers all the time; "Button" while its
// driver holds canPower; any other mode floods nothing but still re-floods what it lit.
//
// Power is withdrawn by reverse floods of the cells it recorded. A source that leaves play
// (its device streams out or is removed) withdraws everything it lit and does nothing more.
#include <string>
#include <vector>

#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Collider;
class GameObject;
} // namespace kvx
class PlayObject;

class PowerSource final : public kvx::Component, public IExtraUnRender {
    KVX_COMPONENT(PowerSource)
public:
    static constexpr float kStillReach = 0.52f;   // the four neighbour cells
    static constexpr float kMovingReach = 0.75f;  // still the next cells while moving between two

    // ---- template ----
    std::string mode = "Normal";
    float powerReach = kStillReach;  // 0 means kStillReach
    bool fixedReach = false;
    bool forcePowerUp = false;  // "Button": also the cell in its own up direction
    // Colliders of this source's object whose touch does not power an input's trigger.
    std::vector<kvx::Handle<kvx::Collider>> ignoreForPower;

    // ---- state ----
    kvx::Handle<PlayObject> playObject;
    PlayMode::CellKeys poweredBlocks;  // the seed cells this source lit
    PlayMode::CellKeys remove;
    bool canPower = false;
    bool willPower = true;

    void Start() override;
    // After every frame, once all drivers and inputs have run.
    void LateUpdate() override;

    // Reverse floods from the four cells at its reach and from every recorded cell (the
    // list stays).
    void UnPowerAllBlocks();
    // Leaving play: the four cells around its play object's cell and everything it lit go
    // dark, and the source stops.
    void UnRender() override;
    // Every source in the object's tree goes the same way (a device leaving play takes its
    // outputs with it, wherever they hang).
    static void WithdrawAll(kvx::GameObject& root);

    kvx::Vector2Int GetPowerPos(kvx::Vector2 offset) const;
    bool Ignores(const kvx::Collider* collider) const;
    bool Powering() const { return canPower || mode == "Normal"; }

    // Re-floods recorded cells found dark (a source that only keeps what it lit).
    void CheckPoweredBlocks();
    // Recorded cells that are no longer seeds go dark and leave the list (also for a
    // "Button" source that moved while on).
    void PowerCheckNormal();
    void Remove();

private:
    PlayMode* Session() const;
    // The current seed cells and the direction each is flooded with; none while off.
    int Seeds(kvx::Vector2Int out[4], int dirs[4]) const;
};
