/*
 * Polls its input each unpaused frame and changes the light and the sprite when the state differs
 * from the one shown.
 */
#include "_Scripts/objects/power/LightBulb.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

void LightBulb::Start() {
    sr = gameObject().GetComponent<SpriteRenderer>();
    // The template starts dark whatever its pieces show.
    powered = true;
    SetPowered(false);
}

void LightBulb::Update() {
    if (GameVar::paused) return;
    const PowerInput* in = pi.get();
    // A bulb without an input counts as off.
    const bool on = in && in->powered;
    if (on != powered) SetPowered(on);
}

void LightBulb::SetPowered(bool on) {
    if (GameObject* light = lightSource.get()) light->SetActive(on);
    const std::size_t i = on ? 1 : 0;
    // With fewer than two sprites the lit state keeps the old picture, while the light still
    // switches.
    if (SpriteRenderer* r = sr.get(); r && i < sprites.size()) r->SetSprite(sprites[i]);
    powered = on;
}
