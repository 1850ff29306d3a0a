/*
 * Hides its sprite on waking and, when an object on the player's layer enters its trigger, passes
 * one environment change to the play mode reached through GameVar::g. Awake must come before the
 * first contact, because it looks up the layer number, shared by all these tiles, that
 * OnTriggerEnter compares with.
 */
#include "_Scripts/play/EffectTile.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"

int EffectTile::playerLayer = 0;

void EffectTile::Awake() {
    // The renderer on this object is hidden only when sr is unset.
    if (kvx::SpriteRenderer* r = sr.get()) r->SetEnabled(false);
    else if (auto* own = GetComponent<kvx::SpriteRenderer>()) own->SetEnabled(false);
    playerLayer = kvx::Layers::NameToLayer("Player");
}

void EffectTile::OnTriggerEnter(kvx::Collider& other) {
    if (other.gameObject().layer() == playerLayer) Activate();
}

void EffectTile::Activate() {
    const Game* g = GameVar::g.get();
    PlayMode* pm = g ? g->playMode.get() : nullptr;
    // Without a hub or a play mode the contact has no effect.
    if (!pm) return;
    switch (type) {
    case EffectType::Darkness: pm->SetDark(1); break;
    case EffectType::Light: pm->SetDark(0); break;
    case EffectType::Music: pm->SetMusic(number); break;
    case EffectType::Gravity: pm->SetGravity(number); break;
    case EffectType::Weather: pm->SetWeather(number); break;
    case EffectType::NoPower:
        if (PlayHero* hero = pm->player.get()) hero->RemoveAllPowers();
        break;
    case EffectType::Rain:
    case EffectType::Snow:
    case EffectType::Sound: break;
    }
}
