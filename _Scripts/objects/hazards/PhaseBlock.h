#pragma once
// The play object of the phase marker: the block of its cell is passable, so the marker's
// own picture leaves the icon layer.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class PlayObject;

class PhaseBlock final : public kvx::Component {
    KVX_COMPONENT(PhaseBlock)
public:
    kvx::Handle<PlayObject> po;

    void Start() override;
};
