#pragma once
// A hidden tile that changes the environment each time the hero walks into it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class SpriteRenderer;
}

enum class EffectType { Darkness = 0, Light = 1, Rain = 2, Snow = 3, Sound = 4, Music = 5, Gravity = 6, Weather = 7, NoPower = 8 };

class EffectTile final : public kvx::Component {
    KVX_COMPONENT(EffectTile)
public:
    EffectType type = EffectType::Darkness;
    int number = 0;  // music, gravity or weather number
    kvx::Handle<kvx::SpriteRenderer> sr;
    static int playerLayer;

    void Awake() override;
    void OnTriggerEnter(kvx::Collider& other) override;
    // Every entry applies it again. Rain, Snow and Sound change nothing.
    void Activate();
};
