#pragma once
// A warp pot: standing centred in its trigger takes the hero to the same cell of the other
// area. The hero sinks into the pot under a black screen for half a second, then the other
// area is put in play and the hero comes out above its partner pot. A hero who arrives
// standing in a pot's trigger locks it until stepping off. A warp to a cell of the other
// area that holds no pot is refused.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class Collider;
}
class PlayHero;
class PlayMode;
class PlayObject;

enum class PotPhase { Waiting = 0, Warping = 1 };

class Pot final : public kvx::Component {
    KVX_COMPONENT(Pot)
public:
    static constexpr float kStartDelay = 0.5f;
    static constexpr float kWarpSeconds = 0.5f;
    static constexpr float kCentreTolerance = 0.25f;
    static constexpr float kSinkSpeed = 2;           // units per second
    static constexpr float kWarpScale = 0.8f;        // a bigger hero fits the pot at this scale
    static constexpr int kWarpSound = 32;

    kvx::Handle<kvx::Collider> mainCol;
    PotPhase phase = PotPhase::Waiting;
    float startDelay = kStartDelay;
    bool locked = false;
    float warpTime = 0;
    int playerLayer = 0;
    float playerScale = 1;

    void Start() override;
    void Update() override;
    void OnTriggerStay(kvx::Collider& other) override;
    void OnTriggerExit(kvx::Collider& other) override;

    // False (with a log line) when the other area holds no pot on this cell.
    bool StartWarp();
    void FinishWarp();

    // Whether the other area of the session has a pot on the cell of `po`.
    static bool PartnerExists(const PlayMode& pm, const PlayObject& po);
};
