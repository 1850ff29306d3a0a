/*
 * Works once, in Start, and needs both its own PlayObject for the cell and a session with an icon
 * map; lacking either, it changes nothing.
 */
#include "_Scripts/objects/hazards/PhaseBlock.h"

#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"

void PhaseBlock::Start() {
    po = GetComponent<PlayObject>();
    PlayObject* own = po.get();
    PlayMode* pm = power::Session();
    ChunkMap* icons = pm ? pm->iconMap.get() : nullptr;
    if (own && icons) icons->SetTile(own->xPos, own->yPos, nullptr);
}
