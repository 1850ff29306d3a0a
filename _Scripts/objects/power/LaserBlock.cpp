/*
 * Builds one beam or four from a template when it starts, then switches the single beam of a
 * one-way block with its power. Power is looked up anew each unpaused frame, from the tile behind
 * the block and from its input, and either one is enough. The beams are children of the block,
 * which is how they recognise it as their own.
 */
#include "_Scripts/objects/power/LaserBlock.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/power/Laser.h"
#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/GameObject.h"

using namespace kvx;

void LaserBlock::Start() {
    const GameObject* templ = beamTemplate.get();
    if (!templ) return;
    // The fallback encodes the template's own setting, so a missing option changes nothing: oneWay
    // true gives 0, which reads back as true, and false gives 1.
    oneWay = power::Option(*this, 0, oneWay ? 0.0f : 1.0f) == 0;
    struct Placing {
        Vector3 at;
        float angle;
    };
    static constexpr Placing kOne[1] = {{{0, 0.03f, 0}, 0}};
    // The angles turn a beam's up axis about z: 90 points it left and -90 right.
    static constexpr Placing kFour[4] = {{{0, 0.5f, 0}, 0}, {{0, -0.5f, 0}, 180}, {{-0.5f, 0, 0}, 90}, {{0.5f, 0, 0}, -90}};
    const Placing* list = oneWay ? kOne : kFour;
    const int count = oneWay ? 1 : 4;
    for (int i = 0; i < count; ++i) {
        GameObject* beam = Instantiate(*templ, &transform());
        beam->transform().SetLocalPosition(list[i].at);
        beam->transform().SetLocalEulerAngles({0, 0, list[i].angle});
        beam->transform().SetLocalScale({1, Laser::kStartLength, 1});
        Laser* laser = beam->GetComponent<Laser>();
        if (laser) laser->active = true;
        lasers[i] = laser;
        // A one-way beam starts switched off; Update lights it once power is found.
        if (oneWay) beam->SetActive(false);
    }
}

void LaserBlock::Update() {
    if (GameVar::paused || !oneWay) return;
    Laser* laser = lasers[0].get();
    if (!laser) return;
    const PlayMode* pm = power::Session();
    bool on = false;
    if (pm) {
        const Vector3 back = transform().position() - transform().up() * kBehind;
        const Vector2 c = pm->GetGridedPos(Vector2(back.x, back.y));
        on = pm->PoweredTile(static_cast<int>(c.x), static_cast<int>(c.y));
    }
    if (const PowerInput* in = powerInput.get(); in && in->powered) on = true;
    GameObject& beam = laser->gameObject();
    powered = on;
    if (on && !beam.activeSelf()) {
        beam.SetActive(true);
        beam.transform().SetLocalScale({1, Laser::kStartLength, 1});  // grows again from short
    } else if (!on && beam.activeSelf()) {
        // Darkening comes first, since a switched-off beam runs no Update that could put out its
        // end cell.
        laser->UnPowerAllBlocks();
        beam.SetActive(false);
    }
}

void LaserBlock::UnRender() {
    for (const auto& h : lasers)
        if (Laser* l = h.get()) l->UnPowerAllBlocks();
}
