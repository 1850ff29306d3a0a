/*
 * Switches a power output on and off at deadlines counted in clock ticks and shows the progress of
 * each phase on a face sprite. Update handles the pause first, then the input, then the face, and
 * last the deadline. A switch pairs StartPower or EndPower, which change the output, with
 * StartPhase, which moves the deadline on from the old endTime. Before a first phase endTime must
 * therefore be set to now.
 */
#include "_Scripts/objects/power/PowerTimer.h"

#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/objects/power/PowerSource.h"
#include "_Scripts/play/Game.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

std::int64_t PowerTimer::Now() { return static_cast<std::int64_t>(std::llround(Engine::Current().clock().Now() * kTicksPerSecond)); }

// A phase is divided into eight steps that wrap around the frames. At 6,250,000 of 10,000,000
// ticks the step is 5, which is frame 5 of eight but frame 1 of four.
int PowerTimer::FaceIndex(std::int64_t elapsed, std::int64_t phase, int count) {
    if (count <= 0) return -1;
    if (phase <= 0) return 0;
    const double steps = std::floor(static_cast<double>(elapsed) / static_cast<double>(phase) * kFaceSteps);
    if (steps <= 0) return 0;
    // A modulo, not a loop: a clock that jumped far ahead costs nothing.
    return static_cast<int>(std::fmod(steps, static_cast<double>(count)));
}

void PowerTimer::Start() {
    // The options are in seconds and are cut to whole milliseconds, so 1.2345 becomes 1234.
    offTime = std::trunc(power::Option(*this, 0, 1) * 1000);
    onTime = std::trunc(power::Option(*this, 1, 1) * 1000);
    mode = static_cast<int>(power::Option(*this, 2, 0));
    currentPowered = false;
    // Zero is turned into -1 because a remaining count of 0 means finished. A mode of 3 allows
    // three switches and then rests.
    remaining = maxRemaining = mode == 0 ? -1 : mode;
    const PowerSource* out = output.get();
    powering = out && out->canPower;
    endTime = Now();
    if (powering) StartPower();
    else EndPower();
    // With needPower no phase begins here; StartPowered does that when the input comes on.
    if (needPower) return;
    if (powering) StartOnTime();
    else StartOffTime();
}

void PowerTimer::StartPower() {
    if (Game* g = power::Hub()) g->Sound(kSound);
    if (PowerSource* out = output.get()) power::SetOutput(*out, true);
    if (SpriteRenderer* r = sprite.get()) r->SetSprite(onSprite);
    powering = true;
}

void PowerTimer::EndPower() {
    if (PowerSource* out = output.get()) {
        // Darkens the cells at once rather than when the source's own LateUpdate finds canPower
        // off.
        out->UnPowerAllBlocks();
        power::SetOutput(*out, false);
    }
    if (SpriteRenderer* r = sprite.get()) r->SetSprite(offSprite);
    powering = false;
}

// 500 ms adds 5,000,000 ticks. A phase of zero length is due immediately and switches on the next
// running frame.
void PowerTimer::StartPhase(float milliseconds) {
    startTime = endTime;
    endTime += static_cast<std::int64_t>(milliseconds) * (kTicksPerSecond / 1000);
    span = endTime - startTime;
}

void PowerTimer::StartPowered() {
    currentPowered = true;
    remaining = maxRemaining;
    endTime = Now();
    if (startingPower) {
        StartPower();
        StartOnTime();
    } else {
        EndPower();
        StartOffTime();
    }
}

void PowerTimer::EndPowered() {
    currentPowered = false;
    EndPower();
}

void PowerTimer::Update() {
    const std::int64_t now = Now();
    if (GameVar::paused) {
        // The phase neither runs nor jumps during a pause: its time left is kept.
        if (!stored) {
            rem = endTime - now;
            stored = true;
        }
        // Both ends of the phase move together, so the elapsed time, and with it the face frame,
        // is the same when play resumes.
        endTime = now + rem;
        startTime = endTime - span;
        return;
    }
    stored = false;
    if (needPower) {
        const PowerInput* in = input.get();
        const bool on = in && in->powered;
        if (on && !currentPowered) StartPowered();
        else if (!on && currentPowered) {
            currentPowered = false;
            EndPower();
        }
        if (!on) return;
    }
    // The last switch's state stays on the output. This test comes after the input check, so
    // losing the input still turns a finished timer off.
    if (remaining == 0) return;
    if (SpriteRenderer* face = faceSprite.get()) {
        const int i = FaceIndex(now - startTime, span, static_cast<int>(faceSprites.size()));
        face->SetSprite(i >= 0 ? faceSprites[static_cast<std::size_t>(i)] : nullptr);
    }
    if (now < endTime) return;
    if (remaining > 0) --remaining;
    if (powering) {
        EndPower();
        StartOffTime();
    } else {
        StartPower();
        StartOnTime();
    }
}

void PowerTimer::UnRender() { power::Withdraw(gameObject(), {output.get()}); }
