#pragma once
// A block that shoots laser beams: a one-way block one beam that shines while the block is
// powered (a lit tile in the cell behind it, or its input); a four-way block four beams,
// up, down, left and right, all the time. Leaving the view, its beams darken their cells.
#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class GameObject;
} // namespace kvx
class Laser;
class PowerInput;

class LaserBlock final : public kvx::Component, public IExtraUnRender {
    KVX_COMPONENT(LaserBlock)
public:
    static constexpr float kBehind = 0.52f;  // from the centre into the cell behind it

    // ---- template ----
    bool oneWay = true;
    kvx::Handle<kvx::GameObject> beamTemplate;  // what each beam is made from
    kvx::Handle<PowerInput> powerInput;

    // ---- state ----
    kvx::Handle<Laser> lasers[4];
    bool powered = false;

    void Start() override;
    void Update() override;
    void UnRender() override;
};
