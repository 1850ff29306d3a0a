#pragma once
// One-way platforms (semi-solid blocks). A contact with one of the effector's colliders
// is solid only when, at its first touch, the normal from the platform toward the other
// collider lies within `surfaceArc` degrees centred on the platform's up axis (turned by
// `rotationalOffset`); otherwise it stays disabled until the colliders separate, so a
// body jumping up through the platform passes and lands on top afterwards. Disabled
// contacts are still reported, with their enabled flag off.
#include "engine/physics/Effector.h"

namespace kvx {

class PlatformEffector final : public Effector {
    KVX_COMPONENT(PlatformEffector)
public:
    bool useOneWay = true;
    float surfaceArc = 180;
    float rotationalOffset = 0;

protected:
    bool oneWay() const override { return useOneWay; }
    bool AllowsContact(Vector2 normalFromEffector) const override;
};

} // namespace kvx
