/*
 * Gathers power from touch and from nearby tiles into one powered flag. The contact callbacks set
 * or clear triggerPower and remember the source; Update lets go of a dead source, runs the tile
 * check when due and then settles powered. After a source is lost, a short timeout refuses new
 * ones. Once separated from its device, the input also copies the device's position and rotation
 * each frame.
 */
#include "_Scripts/objects/power/PowerInput.h"

#include <cmath>
#include <string>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/PlatformData.h"
#include "_Scripts/objects/power/Conductor.h"
#include "_Scripts/objects/power/PowerSource.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

namespace {
PlayMode* Session() {
    Game* g = GameVar::g.get();
    return g ? g->playMode.get() : nullptr;
}

PowerSource* SourceOf(const Collider& c) { return c.gameObject().GetComponent<PowerSource>(); }
} // namespace

void PowerInput::Start() {
    ps = gameObject().GetComponent<PowerSource>();
    // A parent set beforehand is kept; otherwise just the direct parent is asked, not those
    // further up.
    if (!parentPO.get())
        if (Transform* parent = transform().parent()) parentPO = parent->gameObject().GetComponent<PlayObject>();
    // Staggered: inputs of one screen do not all look at the tiles in the same frame.
    if (blockCheckRate > 1) currentCheck = Random::Range(0, blockCheckRate);
}

Vector2Int PowerInput::GetPowerPos(Vector2 offset) const {
    const Vector3 p = transform().position();
    const PlayMode* pm = Session();
    const Vector2 q(p.x + offset.x, p.y + offset.y);
    // Without a session the position is rounded down, not towards zero, so -0.3 falls in cell -1.
    const Vector2 c = pm ? pm->GetGridedPos(q) : Vector2(std::floor(q.x), std::floor(q.y));
    return {static_cast<int>(c.x), static_cast<int>(c.y)};
}

bool PowerInput::OwnSourcePowering() const {
    const PowerSource* own = ps.get();
    return own && own->canPower;
}

// hasSource_ stays true even when the source is destroyed and its handle reads empty, which lets
// Update tell a vanished source from none at all.
void PowerInput::TakeSource(PowerSource& source) {
    mainSource = &source;
    hasSource_ = true;
    triggerPower = true;
}

void PowerInput::LoseSource() {
    hasSource_ = false;
    mainSource = nullptr;
    triggerPower = false;
    // Update takes one off per unpaused frame, and a source is accepted again once this reaches 0.
    // The pause keeps a source still in contact from being taken back at once.
    powerTimeout = 2;
}

void PowerInput::Update() {
    if (GameVar::paused) return;
    Game* g = GameVar::g.get();
    // Outside play the input removes its own object.
    if (!g || !g->playing) {
        Destroy(&gameObject());
        return;
    }
    if (separated) {
        const PlayObject* device = parentPO.get();
        if (!device) {
            Destroy(&gameObject());
            return;
        }
        const Transform& d = device->transform();
        // The offset was stored in the device's axes, so turning it back into world axes makes the
        // input swing round with the device.
        transform().SetPosition(d.position() + d.TransformDirection(posOffset));
        transform().SetEulerAngles(d.eulerAngles() + rotOffset);
    } else if (const PlayObject* device = parentPO.get(); device && (device->attached || device->specialAttach)) {
        Separate();
    }
    if (powerTimeout > 0) --powerTimeout;
    if (persistance > 0) persistance -= Time::deltaTime();
    // A source that stopped, or one that is gone (its handle reads empty), is let go.
    if (const PowerSource* source = mainSource.get(); (source && !source->canPower) || (!source && hasSource_)) LoseSource();

    // The count goes up before the test: at a rate of 10 and a start of 7, the first look comes in
    // the third frame. Between looks blockPower keeps its last answer.
    if (powerByBlock && ++currentCheck >= blockCheckRate) CheckBlockPower();
    if (triggerPower || (powerByBlock && blockPower)) {
        powered = true;
        lastPower = true;
        return;
    }
    powered = persistance > 0;
    // The hold starts once, in the first frame without live power: with persist 0.5, persistance
    // becomes 0.5 and powered stays true. Clearing lastPower below keeps it from starting again
    // when the time runs out.
    if (persistance <= 0 && lastPower && persist > 0) {
        persistance = persist;
        powered = true;
    }
    lastPower = false;
}

void PowerInput::CheckBlockPower() {
    currentCheck = 0;
    blockPower = false;
    const PlayMode* pm = Session();
    if (!pm) return;
    const Vector3 up3 = transform().up(), right3 = transform().right();
    const Vector2 up(up3.x * blockCheckDist, up3.y * blockCheckDist), right(right3.x * blockCheckDist, right3.y * blockCheckDist);
    // Up, down, left, right: the same order as counts, which is read with the same index.
    const Vector2 offsets[4] = {up, up * -1.0f, right * -1.0f, right};
    const bool counts[4] = {powerUp, powerDown, powerLeft, powerRight};
    const PowerSource* own = selfOutput.get();
    for (int i = 0; i < 4 && !blockPower; ++i) {
        if (!counts[i]) continue;
        const Vector2Int c = GetPowerPos(offsets[i]);
        // Cells lit by the device's own output are passed over; otherwise the device could keep
        // itself powered through them.
        if (own) {
            const std::uint32_t key = PlatformData::GetIndex(c.x, c.y);
            bool mine = false;
            for (std::uint32_t k : own->poweredBlocks) mine = mine || k == key;
            if (mine) continue;
        }
        // The first lit tile ends the loop, as one is enough.
        blockPower = pm->PoweredTile(c.x, c.y);
    }
}

void PowerInput::OnTriggerStay(Collider& other) {
    if (GameVar::paused) return;
    if (monitor) Log::Info("Power input " + gameObject().name() + " touches " + other.gameObject().name());
    if (PowerSource* source = SourceOf(other)) {
        if (monitor && !source->ignoreForPower.empty())
            if (const Collider* first = source->ignoreForPower.front().get()) Log::Info("  ignored collider of " + first->gameObject().name());
        // A source can exclude certain colliders; contact with one of those changes nothing here.
        if (source->Ignores(&other)) return;
        const bool own = OwnSourcePowering();
        if (monitor)
            Log::Info("tempBool: " + std::to_string(own) + ", ops.canPower: " + std::to_string(source->canPower) + ",  powered: " +
                      std::to_string(powered) + ",  powerTimeout: " + std::to_string(powerTimeout));
        // A source is taken only while the input is unpowered, so a second one does not replace
        // the first. The input also refuses when a source on its own object is giving power.
        if (source->Powering() && !powered && !own && powerTimeout == 0) TakeSource(*source);
        return;
    }
    if (Conductor* cd = other.gameObject().GetComponent<Conductor>()) {
        if (cd->powered) {
            // The conductor is told about this input as well, and the exit callbacks take the
            // entry out again.
            cd->AddPoweredObject(gameObject());
            triggerPower = true;
        }
        return;
    }
    if (other.gameObject().CompareTag("Button")) triggerPower = true;
}

// The counterpart of OnTriggerStay. It has no pause test, so power is let go even when contact
// ends during a pause.
void PowerInput::OnTriggerExit(Collider& other) {
    if (monitor) Log::Info("Exit");
    if (SourceOf(other)) {
        if (powered) LoseSource();
        return;
    }
    if (Conductor* cd = other.gameObject().GetComponent<Conductor>()) {
        if (powered) {
            cd->RemovePoweredObject(gameObject());
            triggerPower = false;
        }
        return;
    }
    if (other.gameObject().CompareTag("Button")) triggerPower = false;
}

void PowerInput::OnCollisionStay(const Collision& contact) {
    // A contact may carry no collider, so this is tested before it is used.
    if (GameVar::paused || !contact.collider) return;
    PowerSource* source = SourceOf(*contact.collider);
    if (!source) {
        if (Conductor* cd = contact.collider->gameObject().GetComponent<Conductor>(); cd && cd->powered) {
            cd->AddPoweredObject(gameObject());
            triggerPower = true;
        }
        return;
    }
    // A solid contact takes only a battery-like source that is on.
    if (source->canPower && source->mode == "Normal" && !OwnSourcePowering() && !powered && powerTimeout == 0) TakeSource(*source);
}

// Mirrors OnCollisionStay: leaving a source starts the timeout through LoseSource, while leaving a
// conductor just clears the trigger.
void PowerInput::OnCollisionExit(const Collision& contact) {
    if (!contact.collider) return;
    if (SourceOf(*contact.collider)) {
        if (powered) LoseSource();
    } else if (Conductor* cd = contact.collider->gameObject().GetComponent<Conductor>()) {
        cd->RemovePoweredObject(gameObject());
        triggerPower = false;
    }
}

// Both offsets must be taken while the input still sits at its place on the device. Position is
// stored in the device's axes and rotation as a difference of angles: a device at 90 and an input
// at 180 give 90, which Update adds back.
void PowerInput::Separate() {
    const PlayObject* device = parentPO.get();
    if (!device) return;
    const Transform& d = device->transform();
    posOffset = d.InverseTransformDirection(transform().position() - d.position());
    rotOffset = transform().eulerAngles() - d.eulerAngles();
    transform().SetParent(nullptr, true);
    // A body that is already there is kept as it is; a kinematic one is added only where none
    // exists.
    if (!gameObject().GetComponent<RigidBody>()) gameObject().AddComponent<RigidBody>()->SetBodyType(RigidBodyType::Kinematic);
    separated = true;
}
