/*
 * Turns a block's options into a single sound request and a short pulse. Start reads and checks
 * the options, and its verdict in valid decides whether PlaySound does anything. Three triggers
 * lead to PlaySound: Start itself, a change of power seen in Update, and a collision. PlaySound
 * enlarges the sprite, and Update shrinks it back frame by frame, showing the waves until it is at
 * rest.
 */
#include "_Scripts/objects/Speaker.h"

#include <cmath>
#include <string>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {

// Whether `value` lies within the bounds the catalogue gives option `index` of the item.
bool WithinOption(const Item* item, std::size_t index, int value) {
    // Without an item or a bound for this option there is nothing to check against, so the value
    // passes.
    if (!item || index >= item->menuOptions.size()) return true;
    const MenuOption& o = item->menuOptions[index];
    // Fractional bounds are widened to whole numbers: 0.5 to 11.5 accepts 0 to 12.
    return value >= static_cast<int>(std::floor(o.min)) && value <= static_cast<int>(std::ceil(o.max));
}

} // namespace

void Speaker::Start() {
    po = GetComponent<PlayObject>();
    // The field's present value is passed as the fallback, for a block that has no such option.
    sample = static_cast<int>(power::Option(*this, 0, static_cast<float>(sample)));
    note = static_cast<int>(power::Option(*this, 1, static_cast<float>(note)));
    octave = static_cast<int>(power::Option(*this, 2, static_cast<float>(octave)));
    length = power::Option(*this, 3, static_cast<float>(length));
    type = static_cast<int>(power::Option(*this, 4, static_cast<float>(type)));
    // Must come before the check, which needs the number of samples, and before the tint, which
    // reads the sample's colour.
    GameVar::LoadSamples();
    const PlayObject* own = po.get();
    const Item* item = own ? GameVar::GetItem(own->itemType) : nullptr;
    valid = sample >= 0 && sample < static_cast<int>(GameVar::samples.size()) && WithinOption(item, 1, note) &&
            WithinOption(item, 2, octave);
    if (!valid) {
        Log::Warning("speaker at " + std::to_string(own ? own->xPos : -1) + "," + std::to_string(own ? own->yPos : -1) +
                     ": sample " + std::to_string(sample) + ", note " + std::to_string(note) + ", octave " +
                     std::to_string(octave) + " is not in the catalogue; it stays silent");
    }
    if (SpriteRenderer* w = waves.get()) {
        if (valid) w->SetColor(GameVar::samples[static_cast<std::size_t>(sample)].color);
        w->SetEnabled(false);
    }
    // Comes last because PlaySound depends on valid.
    if (type == Appear) PlaySound();
}

void Speaker::PlaySound() {
    if (!valid) return;
    if (Game* g = power::Hub()) g->SpeakerSound(sample, note, octave, length);
    if (SpriteRenderer* s = sprite.get()) s->transform().SetLocalScale(bigScale);
    // Stops Update from sounding the note again while the power stays on.
    played = true;
}

void Speaker::Update() {
    const float dt = Time::deltaTime();
    if (delay > 0) delay -= dt;
    if (type == Power) {
        const PowerInput* v = vertIn.get();
        const PowerInput* h = horiIn.get();
        const bool on = (v && v->powered) || (h && h->powered);
        // Only the change from off to on sounds: power held for 100 frames gives one note, and
        // losing it on both inputs arms the block again.
        if (!on)
            played = false;
        else if (!played)
            PlaySound();
    }
    SpriteRenderer* s = sprite.get();
    if (!s) return;
    Transform& t = s->transform();
    // The distance from 1.3 to 1 on two axes is about 0.42, so at 8 units a second the pulse lasts
    // about 0.05 s.
    const Vector3 at = Vector3::MoveTowards(t.localScale(), smolScale, kShrink * dt);
    t.SetLocalScale(at);
    // The comparison leaves a tiny tolerance for rounding, so the waves go out once the sprite is
    // back at its resting size.
    if (SpriteRenderer* w = waves.get()) w->SetEnabled(valid && (at - smolScale).sqrMagnitude() >= 1e-10f);
}

void Speaker::OnCollisionEnter(const Collision&) {
    // One bump can bring several collisions in quick succession; those within kBumpDelay of the
    // last note are ignored.
    if (type != Bump || delay > 0) return;
    PlaySound();
    delay = kBumpDelay;
}
