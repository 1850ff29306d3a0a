/*
 * Turns the distance to the hero into the sprite's alpha. It changes nothing but the colour, so
 * hiding the block does not switch off its colliders.
 */
#include "_Scripts/objects/hazards/HiddenBlock.h"

#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

float HiddenBlock::Alpha(float d) {
    if (d < 2) return 1;
    // At 2.25 units this gives 0.75; it meets 1 at 2 units and 0 at 3, so the fade has no jump.
    if (d <= 3) return 1 - (d - 2);
    return 0;
}

void HiddenBlock::Awake() {
    sr = GetComponent<SpriteRenderer>();
    // Blocks that start together are spread over the five frames instead of all measuring on the
    // same one.
    updateNumber = Random::Range(0, kPeriod);
    // Hidden from the first frame on, not only from its first look at the hero.
    if (SpriteRenderer* r = sr.get()) r->SetColor({1, 1, 1, 0});
}

void HiddenBlock::Update() {
    count = (count + 1) % kPeriod;
    if (count != updateNumber) return;
    const PlayMode* pm = power::Session();
    const PlayHero* hero = pm ? pm->player.get() : nullptr;
    SpriteRenderer* r = sr.get();
    if (!hero || !r) return;
    const float d = Vector3::Distance(transform().position(), hero->transform().position());
    r->SetColor({1, 1, 1, Alpha(d)});
}
