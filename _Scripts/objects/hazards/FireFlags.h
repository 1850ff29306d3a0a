#pragma once
// What fire has written on an object, as the hazards read it. The grid fire's input
// component implements it on the objects that fire can reach; an object without one is
// simply never lit by fire.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class IFireFlags {
public:
    virtual ~IFireFlags() = default;
    // Fire reached the object.
    virtual bool Flaming() const = 0;
    // A fuse flame reached the object (bombs go off at once).
    virtual bool FuseLit() const = 0;
    // Forgets the fire (a growing icicle, a shattered one).
    virtual void ClearFlaming() = 0;
};

namespace hazards {
// The object's fire flags (on it or a child), or none.
inline IFireFlags* FireFlagsOf(kvx::Component& c) { return c.gameObject().GetComponentInChildren<IFireFlags>(true); }
} // namespace hazards
