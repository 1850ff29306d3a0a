/*
 * Counts up frame time while the input is on and switches the output on once the count reaches the
 * delay. Losing the input resets the count to zero, so short pulses do not add up.
 */
#include "_Scripts/objects/power/PowerDelay.h"

#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/objects/power/PowerSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

void PowerDelay::Start() {
    maxTime = power::Option(*this, 0, 1);
    const float steps[6] = {0, 0, 0.25f, 0.5f, 0.75f, 1};
    // A delay of 2 s gives the thresholds 0, 0, 0.5, 1, 1.5 and 2.
    for (int i = 0; i < 6; ++i) times[i] = maxTime * steps[i];
    if (PowerSource* out = output.get()) power::SetOutput(*out, false);
}

int PowerDelay::ProgressSprite(float seconds) const {
    // Searching from the top finds the furthest step reached: with a delay of 2 s, 1.2 s passes
    // threshold 3 (1 s) but not 4 (1.5 s), so 3 is returned.
    for (int i = 5; i >= 2; --i)
        if (seconds >= times[i]) return i;
    return 1;
}

void PowerDelay::Show(int index) {
    SpriteRenderer* r = sr.get();
    if (r && index >= 0 && index < static_cast<int>(sprites.size())) r->SetSprite(sprites[static_cast<std::size_t>(index)]);
}

void PowerDelay::Update() {
    const PowerInput* in = input.get();
    const bool on = in && in->powered;
    PowerSource* out = output.get();
    if (on) {
        Show(ProgressSprite(currentTime));
        if (currentTime < maxTime) {
            currentTime += Time::deltaTime();
            lastPowered = true;
            return;
        }
        if (out) power::SetOutput(*out, true);
    } else {
        Show(0);
        currentTime = 0;
        if (out) {
            // lastPowered limits the darkening to the first frame without input; later idle frames
            // just keep the output off.
            if (lastPowered) out->UnPowerAllBlocks();
            power::SetOutput(*out, false);
        }
    }
    lastPowered = on;
}

void PowerDelay::UnRender() { power::Withdraw(gameObject(), {output.get()}); }
