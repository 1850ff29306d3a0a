/*
 * Swaps one ground tile for a live object that can join an assembly. All tests come before the
 * first change, so a null result leaves the map, the level data and the attacher's record as they
 * were. After them the tile is taken out and recorded, and the object is made and given the tile's
 * cell, turn, item and picture.
 */
#include "_Scripts/objects/mechanisms/BlockStandin.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/objects/mechanisms/Attacher.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tilemap/Tile.h"

using namespace kvx;

namespace assembly {

GameObject* GetBlockStandin(Attacher& att, Vector3 point) {
    Game* g = GameVar::g.get();
    PlayMode* pm = g ? g->playMode.get() : nullptr;
    PlayRenderer* r = pm ? pm->pr.get() : nullptr;
    ChunkMap* front = pm ? pm->frontMap.get() : nullptr;
    if (!front || !r || !r->templates || !pm->levelData) return nullptr;
    const Vector3 c = pm->GetGridedPos(point);
    const int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
    if (!PlayMode::InGridBounds(x, y)) return nullptr;
    std::shared_ptr<TileBase> tile = pm->GetTile(*front, x, y);
    int* cell = pm->levelData->Cell(x, y);
    const int item = cell[0];
    if (!tile || item < 0) return nullptr;
    GameObject* templ = r->templates->StandinTemplate(item);
    // The sticking rule is asked of the template, before any object exists, so the cell and the
    // turns have to be passed in.
    const PlayObject* rule = templ ? templ->GetComponent<PlayObject>() : nullptr;
    if (!rule) return nullptr;
    const Item* it = GameVar::GetItem(item);
    // Layer 1 is a quarter-turn count for blocks; ground keeps its shape there instead.
    const int layer1 = cell[1];
    // The double modulo keeps negative counts in 0..3: -1 gives 3, and 5 gives 1.
    const int turns = it && it->itemType == ItemType::Block ? ((layer1 % 4) + 4) % 4 : 0;
    const Vector3 a = pm->GetGridedPos(att.transform().position());
    const Vector3Int at{x, y, 0};
    if (!rule->CanStickStandin(at, {static_cast<int>(a.x), static_cast<int>(a.y), 0}, turns)) return nullptr;

    front->SetTile(x, y, nullptr);
    // The raw layer-1 value is recorded, not the reduced turns, so that ReturnAllBlocks can
    // restore a ground shape exactly. Only the item is cleared in the cell.
    att.AddBlock(at, layer1, item);
    cell[0] = -1;

    // The object appears at the attacher's position, while xPos and yPos below keep the tile's
    // cell. One turn is -90 degrees, so turns run clockwise.
    GameObject* made = Instantiate(*templ, att.transform().position(),
                                   Quaternion::Euler({0, 0, static_cast<float>(turns) * -90.0f}));
    g->AddToObjects(made);
    if (auto* po = made->GetComponent<PlayObject>()) {
        po->xPos = x;
        po->yPos = y;
        po->rotInt = turns;
        po->itemType = item;
        po->spawned = true;  // its cell is the tile's; streaming must not mark it
    }
    // Only a plain Tile hands over its sprite here; with another tile type the object keeps the
    // template's picture.
    if (const auto* plain = dynamic_cast<const Tile*>(tile.get()))
        if (auto* sr = made->GetComponent<SpriteRenderer>()) sr->SetSprite(plain->sprite);
    return made;
}

} // namespace assembly
