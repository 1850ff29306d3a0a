#pragma once
// The fire flags of an object that reacts to fire. Fire sets `flaming` (and `fuseLit`, from
// a fuse flame) on what it touches; only the owning object's logic reads and clears them.
// An object with `extinguish` puts out a fire that touches it, 0.2 s later.
#include "_Scripts/objects/hazards/FireFlags.h"
#include "engine/core/Component.h"

class FireInput final : public kvx::Component, public IFireFlags {
    KVX_COMPONENT(FireInput)
public:
    bool extinguish = false;  // template
    bool flaming = false;
    bool fuseLit = false;

    // How bombs, pumpkins, icicles and snowballs read it.
    bool Flaming() const override { return flaming; }
    bool FuseLit() const override { return fuseLit; }
    void ClearFlaming() override { flaming = fuseLit = false; }
};
