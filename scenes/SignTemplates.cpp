/*
 * Builds the play-time templates for signs, speech signs and speakers, and the pool of audio
 * sources the speakers' sounds use. Each template starts from the plain one for its item, then has
 * its colliders and renderers adjusted and its behaviour component filled with pointers to the
 * parts. Registration ties each builder to an item number. The pool is built separately and
 * attached to the Game.
 */
#include "scenes/SignTemplates.h"

#include <cmath>
#include <string>
#include <utility>

#include "_Scripts/data/Item.h"
#include "_Scripts/objects/Sign.h"
#include "_Scripts/objects/Speaker.h"
#include "_Scripts/objects/SpeakerPlayer.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/PlayTemplates.h"
#include "scenes/ScenePictures.h"

using namespace kvx;

namespace scenes {
namespace {

constexpr int kSign = 24, kSpeechSign = 198, kSpeaker = 420;
// Drawing order of the speaker's body; the waves use one more so that they appear in front.
constexpr int kObjectOrder = 10;

GameObject* Child(GameObject& parent, const char* name) { return GameObject::Create(name, &parent.transform()); }

// Adds a trigger box, which detects overlap without blocking. Each call adds another box, so an
// object can carry several.
BoxCollider* Area(GameObject& o, Vector2 size) {
    auto* box = o.AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return box;
}

GameObject* SignTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetIsTrigger(true);  // the hero walks past it
    t->AddComponent<Sign>()->isSpeech = false;
    return t;
}

GameObject* SpeechSignTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    // Must run before the Area calls below, so that the lookup cannot pick up one of the trigger
    // boxes they add.
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetEnabled(false);
    // Only the editor shows where speech is set off.
    if (auto* r = t->GetComponent<SpriteRenderer>()) r->SetEnabled(false);
    t->AddComponent<PlayModifier>();
    auto* sign = t->AddComponent<Sign>();
    sign->isSpeech = true;
    sign->defaultCol = Area(*t, {0.9f, 0.9f});
    // Reaches 0.2 further than the default box on each side: (1.3 - 0.9) / 2. It starts disabled,
    // leaving the default box as the active one.
    BoxCollider* attach = Area(*t, {1.3f, 1.3f});
    attach->SetEnabled(false);
    sign->attachCol = attach;
    return t;
}

// The waves: three arcs right of the body, white so the instrument's colour shows.
std::shared_ptr<Sprite> Waves() {
    auto tex = Paint(24, 16, [](int x, int y) -> Color32 {
        // Distances are taken from a point near the left edge, halfway up the 16 rows, so the arcs
        // bulge to the right.
        const float dx = static_cast<float>(x) - 2, dy = static_cast<float>(y) - 7.5f;
        const float r = std::sqrt(dx * dx + dy * dy);
        for (float arc : {14.0f, 18.0f, 22.0f})
            if (std::fabs(r - arc) < 0.8f && x > 12) return {255, 255, 255, 230};
        return {0, 0, 0, 0};
    });
    tex->SetFilterMode(FilterMode::Point);
    // The pivot is 4.8 pixels from the left; at 16 pixels per unit the nearest arc falls about 0.7
    // units to its right, clear of the body's centre.
    return Sprite::Create(tex, Rect{0, 0, 24, 16}, {0.2f, 0.5f}, 16);
}

GameObject* SpeakerTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    auto* speaker = t->AddComponent<Speaker>();
    // The body pulses on a child so the block's collider keeps its size.
    auto* own = t->GetComponent<SpriteRenderer>();
    GameObject* body = Child(*t, "Body");
    auto* r = body->AddComponent<SpriteRenderer>();
    // The body takes over the plain template's sprite, or none if there was no renderer. The
    // original renderer is then switched off so the picture is not drawn twice.
    r->SetSprite(own ? own->sprite() : nullptr);
    r->SetSortingOrder(kObjectOrder);
    if (own) own->SetEnabled(false);
    speaker->sprite = r;
    GameObject* waves = Child(*t, "Waves");
    auto* w = waves->AddComponent<SpriteRenderer>();
    w->SetSprite(Waves());
    w->SetSortingOrder(kObjectOrder + 1);
    // The waves start hidden; the speaker holds their renderer through its waves field.
    w->SetEnabled(false);
    speaker->waves = w;
    // One input takes power from above and below, the other from the sides.
    const std::pair<const char*, Vector2> inputs[] = {{"Vertical Input", {0.6f, 1.2f}}, {"Horizontal Input", {1.2f, 0.6f}}};
    // The name decides which field receives the input, so renaming "Vertical Input" in the table
    // alone would leave vertIn unset.
    for (const auto& [name, size] : inputs) {
        GameObject* o = Child(*t, name);
        auto* in = o->AddComponent<PowerInput>();
        // The long side reaches 0.6 from the centre and the short one 0.3, so each box sticks out
        // in one direction only.
        BoxCollider* box = Area(*o, size);
        box->SetUseFullStaticContacts(true);
        (std::string(name) == "Vertical Input" ? speaker->vertIn : speaker->horiIn) = in;
    }
    return t;
}

} // namespace

// Each builder is registered under the number of the item it serves; a new kind of sign needs a
// line here as well as its builder.
void RegisterSignTemplates(ObjectTemplates& templates) {
    templates.Register(kSign, SignTemplate);
    templates.Register(kSpeechSign, SpeechSignTemplate);
    templates.Register(kSpeaker, SpeakerTemplate);
}

SpeakerPlayer* BuildSpeakerPlayer(Game& g) {
    GameObject* o = GameObject::Create("Speaker Player");
    o->SetActive(false);  // the pool first: the player sizes its clock table when it wakes
    auto* player = o->AddComponent<SpeakerPlayer>();
    for (int i = 0; i < kSpeakerPoolSize; ++i) {
        GameObject* s = GameObject::Create("Speaker Source " + std::to_string(i), &o->transform());
        // Sources are children of the player and are listed in creation order, so index i matches
        // "Speaker Source i".
        player->sources.emplace_back(s->AddComponent<AudioSourceComponent>());
    }
    o->SetActive(true);
    // The game gets its pointer only after the player has been activated with a full pool.
    g.speaker = player;
    return player;
}

} // namespace scenes
