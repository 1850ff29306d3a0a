/*
 * Writes the game's layer names into the engine's layer table, one row at a time.
 */
#include "scenes/GameLayers.h"

#include "engine/core/Layers.h"

namespace kvx {

void GameLayers::Install() {
    struct Entry {
        int layer;
        const char* name;
    };
    // A new constant in GameLayers needs a row here too, or a lookup by its name will not find it.
    static constexpr Entry kTable[] = {
        {Default, "Default"},
        {TransparentFX, "TransparentFX"},
        {IgnoreRaycast, "Ignore Raycast"},
        {Water, "Water"},
        {UI, "UI"},
        {Player, "Player"},
        {DynamicEnemy, "Dynamic Enemy"},
        {Map, "Map"},
        {NoAttach, "No Attach"},
        {Smoosher, "Smoosher"},
        {Dynamic, "Dynamic"},
        {MovingSpawner, "Moving Spawner"},
        {TriggerGrab, "Trigger Grab"},
        {NoCrush, "No Crush"},
        {Vine, "Vine"},
        {Conveyor, "Conveyor"},
        {Darkness, "Darkness"},
    };
    // A name that already matches is left alone, so a second call changes nothing.
    for (const Entry& e : kTable)
        if (Layers::LayerToName(e.layer) != e.name) Layers::SetName(e.layer, e.name);
}

} // namespace kvx
