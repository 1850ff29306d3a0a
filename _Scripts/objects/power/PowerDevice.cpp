/*
 * Helpers the power devices call to reach the running session, read placement options and control
 * their outputs. Session goes through the global game object and gives null when there is none, so
 * callers must test it.
 */
#include "_Scripts/objects/power/PowerDevice.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/objects/power/Conductor.h"
#include "_Scripts/objects/power/PowerSource.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"

namespace power {

Game* Hub() { return GameVar::g.get(); }

PlayMode* Session() {
    Game* g = Hub();
    return g ? g->playMode.get() : nullptr;
}

// The play object is sought on the device first, then above it. Its cell leads to the placement,
// and an index outside the stored options gives the fallback, so short option lists are accepted.
float Option(const kvx::Component& device, int index, float fallback) {
    const PlayObject* po = device.gameObject().GetComponent<PlayObject>();
    if (!po) po = device.GetComponentInParent<PlayObject>();
    const PlayMode* pm = Session();
    if (!po || !pm || !pm->levelData || po->spawned) return fallback;
    const Placement* placed = pm->levelData->Placement(po->xPos, po->yPos);
    if (!placed || index < 0 || index >= static_cast<int>(placed->optionData.size())) return fallback;
    return placed->optionData[static_cast<std::size_t>(index)];
}

void SetOutput(PowerSource& output, bool on) {
    output.canPower = on;
    output.gameObject().SetActive(on);
}

// Outputs are passed in because they may no longer hang below the device, where a search of its
// tree would miss them. Null entries are skipped.
void Withdraw(kvx::GameObject& device, const std::vector<PowerSource*>& outputs) {
    for (PowerSource* o : outputs)
        if (o) o->UnRender();
    PowerSource::WithdrawAll(device);
    for (Conductor* c : device.GetComponentsInChildren<Conductor>(true)) c->UnPower();
}

} // namespace power
