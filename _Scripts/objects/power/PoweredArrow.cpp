/*
 * Keeps an arrow tile on the icon layer in step with the power around it. Start places the
 * unpowered tile and stores its rotation, Update polls the input and the neighbouring cells, and
 * SetTile swaps the tile when the result changes. The cell is worked out from the transform on
 * each call.
 */
#include "_Scripts/objects/power/PoweredArrow.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"

using namespace kvx;

namespace {
// Null when the hub has too few icon tiles: the powered form, entry 12, needs at least 13.
std::shared_ptr<TileBase> IconTile(const Game& g, int n) {
    return n < static_cast<int>(g.iconTiles.size()) ? g.iconTiles[static_cast<std::size_t>(n)] : nullptr;
}
} // namespace

// The raw position used without a session goes no further, since the callers return before using
// the cell.
Vector2Int PoweredArrow::Cell() const {
    const PlayMode* pm = power::Session();
    const Vector3 p = transform().position();
    const Vector2 c = pm ? pm->GetGridedPos(Vector2(p.x, p.y)) : Vector2(p.x, p.y);
    return {static_cast<int>(c.x), static_cast<int>(c.y)};
}

void PoweredArrow::Start() {
    po = gameObject().GetComponent<PlayObject>();
    PlayMode* pm = power::Session();
    Game* g = power::Hub();
    ChunkMap* icons = pm ? pm->iconMap.get() : nullptr;
    const Vector2Int c = Cell();
    if (!pm || !g || !icons || !PlayMode::InGridBounds(c.x, c.y)) return;
    const int rotation = po.get() ? po->rotInt : 0;
    icons->SetTile(c.x, c.y, IconTile(*g, kUnpowered));
    // Each rotation step is a quarter turn, so 1 gives -90 degrees and 3 gives -270.
    icons->RotateTile(c.x, c.y, static_cast<float>(rotation) * -90.0f);
    // Riders read the arrow's way from the icon rotation layer.
    if (pm->levelData) pm->levelData->Cell(c.x, c.y)[7] = rotation;
    powered = false;
}

void PoweredArrow::Update() {
    if (GameVar::paused) return;
    PlayMode* pm = power::Session();
    ChunkMap* icons = pm ? pm->iconMap.get() : nullptr;
    if (!pm || !icons) return;
    const Vector2Int c = Cell();
    // Once its tile is gone the object leaves play too, and power is not read again on that frame.
    if (!icons->PeekTile(c.x, c.y)) {
        if (PlayObject* self = po.get()) self->UnRenderF(true);
        return;
    }
    const PowerInput* in = pi.get();
    // Only the four side neighbours count; a lit tile diagonally beside the arrow does not switch
    // it.
    const bool on = (in && in->powered) || pm->PoweredTile(c.x, c.y + 1) || pm->PoweredTile(c.x, c.y - 1) ||
                    pm->PoweredTile(c.x - 1, c.y) || pm->PoweredTile(c.x + 1, c.y);
    if (on != powered) SetTile(on);
}

void PoweredArrow::SetTile(bool on) {
    powered = on;
    PlayMode* pm = power::Session();
    Game* g = power::Hub();
    ChunkMap* icons = pm ? pm->iconMap.get() : nullptr;
    if (!g || !icons) return;
    const Vector2Int c = Cell();
    // The tile is swapped only where one still stands, so an arrow whose tile was removed does not
    // put it back while leaving.
    if (icons->PeekTile(c.x, c.y)) icons->SwapTile(c.x, c.y, IconTile(*g, on ? kPowered : kUnpowered));
}

void PoweredArrow::UnRender() {
    if (powered) SetTile(false);
}
