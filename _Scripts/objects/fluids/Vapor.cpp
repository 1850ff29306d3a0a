/*
 * Plays a two-frame animation until a freezing call swaps the object for an ice block, written
 * into both the level data and the ice map at its cell. Start fetches the handles Freeze relies
 * on, and a flag lets the swap happen only once.
 */
#include "_Scripts/objects/fluids/Vapor.h"

#include "_Scripts/data/AssetCatalogue.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/objects/fluids/FluidMaps.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/tilemap/Tile.h"

using namespace kvx;

void Vapor::Start() {
    po = gameObject().GetComponent<PlayObject>();
    sa = gameObject().GetComponentInChildren<SpriteAnimation>(true);
    if (SpriteAnimation* a = sa.get()) a->Animate("01", 0.15f, -1);
}

void Vapor::Freeze() {
    if (frozen) return;
    Game* g = GameVar::g.get();
    PlayHero* hero = g ? g->player.get() : nullptr;
    // Returns before frozen is set, so a later call can still succeed once the hero is 0.9 units
    // away or more.
    if (hero && (hero->transform().position() - transform().position()).magnitude() < kHeroClearance) return;
    PlayObject* self = po.get();
    PlayMode* pm = fluids::Session();
    if (g) g->Sound(kSound);
    // Outside the grid no ice is written, yet the object still leaves play below.
    if (self && pm && pm->levelData && PlayMode::InGridBounds(self->xPos, self->yPos)) {
        pm->levelData->Cell(self->xPos, self->yPos)[0] = Item::kIceBlock;
        if (ChunkMap* ice = pm->iceMap.get())
            if (const Item* item = GameVar::GetItem(Item::kIceBlock))
                ice->SetTile(self->xPos, self->yPos, AssetCatalogue::Tiles().MakeTile(item->tile));
    }
    if (auto* pc = dynamic_cast<PlayerController*>(hero)) pc->SetCrushDelay(kCrushDelay);
    if (g) g->SetTileUpdate();
    if (self) self->ForcedUnRender();
    frozen = true;
}
