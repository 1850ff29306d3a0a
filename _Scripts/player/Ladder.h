#pragma once
// A ladder: the hero standing in its area can open its top and bottom pieces with the
// action button for half a second. A second open meanwhile keeps the first deadline.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace kvx {
class Collider;
class GameObject;
} // namespace kvx

class Ladder final : public kvx::Component {
    KVX_COMPONENT(Ladder)
public:
    static constexpr float kOpenTime = 0.5f;

    kvx::Handle<kvx::GameObject> topChunk, bottomChunk;
    bool open = false;

    void Open();

    void OnTriggerStay(kvx::Collider& other) override;
    void OnTriggerExit(kvx::Collider& other) override;

private:
    kvx::Routine CloseLater();
};
