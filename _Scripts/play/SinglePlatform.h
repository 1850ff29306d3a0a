#pragma once
// Keeps its scene object only on one platform. This build is the touch build: only
// objects marked `android` stay active.
#include "engine/core/Component.h"

class SinglePlatform final : public kvx::Component {
    KVX_COMPONENT(SinglePlatform)
public:
    bool pc = false;
    bool android = false;
    bool ios = false;

    void Awake() override;
};
