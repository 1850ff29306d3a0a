/*
 * Gives a running hero a push and then rests. OnTriggerStay applies the boost, lights and enlarges
 * the pad and sets `delay`; Update counts that down, dims the pad when it is ready again and eases
 * its size back.
 */
#include "_Scripts/player/SpeedBoost.h"

#include "_Scripts/player/PickupSupport.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {
int Sign(float v) { return v < 0 ? -1 : 1; }  // 0 counts as positive
} // namespace

void SpeedBoost::Start() {
    if (!sr) sr = GetComponent<SpriteRenderer>();
    if (SpriteRenderer* r = sr.get(); r && direction == -1) r->SetFlipX(true);
}

void SpeedBoost::Update() {
    const float dt = Time::deltaTime();
    delay -= dt;
    if (delay <= 0) {
        delay = 0;
        if (SpriteRenderer* r = sr.get()) r->SetColor({1, 1, 1, 0.5f});
    }
    const Vector3 s = transform().localScale();
    // The extra 0.3 of size is gone before the 0.25 second rest ends.
    if (s.x > 1) transform().SetLocalScale(Vector3::MoveTowards(s, Vector3::one(), 3 * dt));
}

void SpeedBoost::OnTriggerStay(Collider& other) {
    if (delay > 0 || !other.CompareTag("Player")) return;
    PlayerController* hero = pickup::HeroOf(other);
    if (!hero || !hero->Moving()) return;
    if (direction != 0) {
        // Comparing world headings handles turned objects: a hero with direction 1 whose right
        // vector points left matches an unturned pad with direction -1.
        const int heroHeading = Sign(hero->transform().right().x * static_cast<float>(hero->direction));
        const int padHeading = Sign(transform().right().x * static_cast<float>(direction));
        if (heroHeading != padHeading) return;
    }
    // A hero already above 8 gets only 5 more, which slows the build-up over several pads.
    hero->AddBoost(hero->boost > 8 ? 5.0f : 10.0f, hero->direction);
    pickup::Sound(66);
    if (SpriteRenderer* r = sr.get()) r->SetColor(Color::white());
    transform().SetLocalScale({1.3f, 1.3f, 1});
    delay = kRest;
}
