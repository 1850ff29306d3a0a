#pragma once
// The part of a device that takes power in. A device reads `powered`; nothing else of the
// input is its business. Power arrives by touch (a powering source, or a collider tagged
// "Button") and, with powerByBlock, from lit wire and arrow tiles beside the input,
// checked every blockCheckRate frames from a random start so inputs do not all look in
// the same frame. `persist` holds `powered` a while after live power ends.
//
// An input whose device joins an assembly detaches itself (Separate) and follows the
// device as a free kinematic object; it goes when its device goes.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Collider;
struct Collision;
} // namespace kvx
class PlayObject;
class PowerSource;

class PowerInput final : public kvx::Component {
    KVX_COMPONENT(PowerInput)
public:
    // ---- template ----
    kvx::Handle<PowerSource> selfOutput;  // the device's own output: its lit seeds do not count
    float persist = 0;                    // seconds
    kvx::Handle<PlayObject> parentPO;     // the device; the parent's play object when unset
    bool powerByBlock = false;
    float blockCheckDist = 0.7f;
    int blockCheckRate = 10;
    bool powerUp = true, powerDown = true, powerLeft = true, powerRight = true;  // in the input's own axes
    bool monitor = false;

    // ---- state ----
    kvx::Handle<PowerSource> mainSource;
    bool powered = false;
    int powerTimeout = 0;  // frames during which touch by a source is refused
    int currentCheck = 0;
    kvx::Handle<PowerSource> ps;  // a source on the input's own object
    bool triggerPower = false;
    bool blockPower = false;
    float persistance = 0;
    bool lastPower = false;
    bool separated = false;
    kvx::Vector3 posOffset, rotOffset;

    void Start() override;
    void Update() override;
    void OnTriggerStay(kvx::Collider& other) override;
    void OnTriggerExit(kvx::Collider& other) override;
    void OnCollisionStay(const kvx::Collision& contact) override;
    void OnCollisionExit(const kvx::Collision& contact) override;

    void CheckBlockPower();
    void Separate();
    kvx::Vector2Int GetPowerPos(kvx::Vector2 offset) const;

private:
    bool OwnSourcePowering() const;
    void TakeSource(PowerSource& source);
    void LoseSource();
    bool hasSource_ = false;
};
