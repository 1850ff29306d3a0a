/*
 * Sets the level of five fluid bodies to a target row worked out in Start. Update compares the
 * bodies with that target before it looks for power, so a faucet already at its target shows the
 * "on" sprite and does nothing more. Otherwise power from the input or a neighbouring tile leads
 * to SetWaterLevel.
 */
#include "_Scripts/objects/fluids/Faucet.h"

#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/objects/fluids/FluidMaps.h"
#include "_Scripts/objects/fluids/Water.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

void Faucet::Start() {
    sr = gameObject().GetComponent<SpriteRenderer>();
    po = gameObject().GetComponent<PlayObject>();
    PlayMode* pm = fluids::Session();
    waterOffset = 0;
    if (const PlayObject* p = po.get()) {
        // The offset stays 0 when the cell is off the grid, holds no placement or has no options.
        // Fractions are cut toward zero: on row 3 an option of -1.7 becomes -1 and gives level 2.
        if (pm && pm->levelData && PlayMode::InGridBounds(p->xPos, p->yPos))
            if (const Placement* place = pm->levelData->Placement(p->xPos, p->yPos); place && !place->optionData.empty())
                waterOffset = static_cast<int>(std::trunc(place->Option(0)));
        waterLevel = p->yPos + waterOffset;
    }
    if (pm) {
        water = pm->water;
        lava = pm->lava;
        acid = pm->acid;
        poison = pm->poison;
        quicksand = pm->quicksand;
    }
}

void Faucet::Update() {
    if (GameVar::paused) return;
    SpriteRenderer* r = sr.get();
    for (Water* w : {water.get(), lava.get(), acid.get(), poison.get(), quicksand.get()})
        if (w && w->waterLevel == waterLevel) {
            if (r) r->SetSprite(onSprite);
            return;
        }
    if (r) r->SetSprite(offSprite);
    bool powered = false;
    if (const PowerInput* in = powerInput.get()) powered = in->powered;
    // The tiles are looked up only when the input gives no power; the four direct neighbours
    // count, diagonals do not.
    if (!powered)
        if (PlayMode* pm = fluids::Session()) {
            const Vector3 c = pm->GetGridedPos(transform().position());
            const int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
            powered = pm->PoweredTile(x, y + 1) || pm->PoweredTile(x, y - 1) || pm->PoweredTile(x - 1, y) ||
                      pm->PoweredTile(x + 1, y);
        }
    if (powered) SetWaterLevel();
}

void Faucet::SetWaterLevel() {
    if (Game* g = GameVar::g.get()) g->Sound(kSound);
    for (Water* w : {water.get(), lava.get(), acid.get(), poison.get(), quicksand.get()})
        if (w) w->waterLevel = waterLevel;
}
