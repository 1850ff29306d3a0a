#pragma once
// A web: fire lights it, it burns for 2 seconds on a burning cell of strength 1 and is gone.
// A web placed in the level does not come back; one a spider spun is marked spawned and
// leaves its cell's placement alone. A web being spun grows toward `targetScale`.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class GameObject;
}
class FireInput;
class PlayObject;

class Web final : public kvx::Component {
    KVX_COMPONENT(Web)
public:
    static constexpr float kBurnTime = 2;
    static constexpr float kGrowSpeed = 4;  // scale units per second

    kvx::Handle<PlayObject> po;
    kvx::Handle<FireInput> fi;
    kvx::Vector3 targetScale{1, 1, 1};
    bool scaleIn = false;
    bool flaming = false;
    kvx::Handle<kvx::GameObject> newFire;

    void Update() override;

private:
    void Light();
};
