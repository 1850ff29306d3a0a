#pragma once
// A steam cloud. A freezing touch (the hero's ice blast) turns it into an ice block in its
// cell, unless the hero stands inside it.
#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class PlayObject;
class SpriteAnimation;

class Vapor final : public kvx::Component, public IFreezable {
    KVX_COMPONENT(Vapor)
public:
    static constexpr int kSound = 37;
    static constexpr float kHeroClearance = 0.9f;
    static constexpr float kCrushDelay = 0.5f;

    bool frozen = false;
    kvx::Handle<PlayObject> po;
    kvx::Handle<SpriteAnimation> sa;

    void Start() override;
    void Freeze() override;
};
