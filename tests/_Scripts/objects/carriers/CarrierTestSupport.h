#pragma once
// A play session for the carriers: a flat field with the hero parked far from the
// objects, a dynamic crate to carry (the plain crate has no body), modifiers attached to
// a live object, and contacts handed straight to an object's collision calls.
#include <string>

#include "../hazards/HazardTestSupport.h"
#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Collision.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "scenes/GameLayers.h"
#include "scenes/PlayTemplates.h"

namespace carriertest {

inline constexpr int kCrate = 74, kBalloon = 57, kBubble = 58, kPropeller = 59, kHelmet = 160, kSpikeHelmet = 161;
inline constexpr int kPogoStick = 162, kGoop = 194, kBeetle = 61;

// Ground along y 0, 40 cells wide, open above.
inline std::string Field(int width = 40, int height = 14) {
    std::string map = "map 0 0\n";
    for (int y = height - 1; y >= 0; --y) map += std::string(static_cast<std::size_t>(width), y == 0 ? '#' : '.') + "\n";
    return map + "end\n";
}

class CarrierTest : public hazardtest::HazardTest {
protected:
    // The field plus `body`; the crate item gets a dynamic body for the session.
    bool OpenField(const std::string& body = "", const std::string& start = "start 2 1\n") {
        if (!OpenHazards(Field() + start + body)) return false;
        pr().templates->Register(kCrate, [](const Item& item) {
            kvx::GameObject* t = scenes::PlainPlayTemplate(item);
            t->SetLayer(kvx::GameLayers::Dynamic);
            t->AddComponent<kvx::RigidBody>()->SetFreezeRotation(false);
            return t;
        });
        return true;
    }
    PlayerController& Hero() { return *dynamic_cast<PlayerController*>(pm().player.get()); }
    // A new object of `item` on cell (x, y) carrying `mods` (item, rotation), started.
    PlayObject* Make(int item, int x, int y, std::initializer_list<std::pair<int, int>> mods = {}, int rotation = 0) {
        PlayObject* po = pr().GenerateObject(item, x, y, rotation);
        if (!po) return nullptr;
        for (const auto& [type, rot] : mods) pr().GenerateModifier(ModifierPlacement(type, rot, 0, nullptr), *po);
        const kvx::Handle<PlayObject> h(po);
        Frames(1);
        return h.get();
    }
    // The modifier component T on the carrier, by its record.
    template <class T>
    T* Mod(const PlayObject& carrier) {
        for (const auto& h : carrier.modifs)
            if (kvx::Component* m = h.get())
                if (T* t = m->gameObject().GetComponent<T>()) return t;
        return nullptr;
    }
    // `other`'s first collider touching `self` now.
    template <class T>
    void Touch(T& self, kvx::GameObject& other) {
        kvx::Collision c;
        c.gameObject = &other;
        c.collider = other.GetComponentInChildren<kvx::Collider>();
        c.transform = &other.transform();
        self.OnCollisionEnter(c);
    }
    kvx::RigidBody* BodyOf(PlayObject* po) { return po ? po->GetComponent<kvx::RigidBody>() : nullptr; }
};

} // namespace carriertest
