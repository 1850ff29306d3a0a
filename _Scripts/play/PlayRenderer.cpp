/*
 * Draws a level area onto the tile layers in one of two modes, chosen by building_. During
 * RenderFullMap the cell writers fill plain arrays with tiles and paints, which then go to each
 * layer in a block; outside it, RedrawCell sends the same writers straight to the maps and sets
 * turns and colours afterwards. Either way a front or back item passes from the level data through
 * PlaceTile, ResolveTile and PutTile, and a replacement rule may rewrite the cell on the way. The
 * writers also mark cells in colorSwitch, which is what UpdateColorBlocks later visits to flip
 * tiles.
 */
#include "_Scripts/play/PlayRenderer.h"

#include <algorithm>

#include "_Scripts/data/AssetCatalogue.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/tilemap/Tile.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/tilemap/TilemapRenderer.h"

using namespace kvx;

namespace {
constexpr int kStartBlock = 125;
constexpr int kPhase = 294;
constexpr int kLoadZone = 276;
constexpr int kQuicksand = 321;
// Cells of one row lie next to each other: (3, 2) gives 3 + 250 * 2 = 503. The loadZoned marks of
// PlayMode run the other way, x * 250 + y, which gives 752 for the same cell, so the two indexes
// can't be exchanged.
constexpr std::size_t Entry(int x, int y) { return static_cast<std::size_t>(x) + 250u * static_cast<std::size_t>(y); }
} // namespace

Game* PlayRenderer::hub() const { return GameVar::g.get(); }

// Takes the layer handles over from PlayMode once. pm has to be set before the first call, because
// init becomes true either way and later calls return at once.
void PlayRenderer::Initialize() {
    if (init) return;
    if (PlayMode* p = pm.get()) {
        groundMap = p->groundMap;
        frontMap = p->frontMap;
        backMap = p->backMap;
        iconMap = p->iconMap;
        iceMap = p->iceMap;
        semiMap = p->semiMap;
        fluidMaps = p->fluidMaps;
        floatMap = p->floatMap;
    }
    if (ChunkMap* back = backMap.get())
        if (Tilemap* m = back->refMap.get())
            if (auto* r = m->GetComponent<TilemapRenderer>()) {
                r->SetMaxChunkCount(10);
                r->SetMaxFrameAge(10);
            }
    tileArea = BoundsInt{{0, 0, 0}, {kSize, kSize, 1}};
    changingTiles = {43, 44, 46, 47, 132, 133, 134, 135, 208, 209, 210, 211};
    // Derived from the list above, here 43 and 211. Changing rejects what lies outside this span,
    // so it has to be computed again if the list changes.
    changingSpan_ = {*std::min_element(changingTiles.begin(), changingTiles.end()),
                     *std::max_element(changingTiles.begin(), changingTiles.end())};
    init = true;
}

bool PlayRenderer::Changing(int item) const {
    if (item < changingSpan_[0] || item > changingSpan_[1]) return false;  // the usual case, in one test
    // The span has gaps: 100 lies between 43 and 211 but is not in the list, so the search still
    // has to decide.
    return std::find(changingTiles.begin(), changingTiles.end(), item) != changingTiles.end();
}

void PlayRenderer::Unknown(const char* table, int number) {
    // The counter grows on each call, while the log gets one line per key, such as "item:999",
    // until RenderFullMap clears reported_.
    ++lastBuild.unknownItems;
    const std::string key = std::string(table) + ":" + std::to_string(number);
    if (reported_.emplace(key, 1).second)
        Log::Warning(std::string("Play field: unknown ") + table + " " + std::to_string(number) + ", drawn as empty");
}

const Item* PlayRenderer::ItemOf(int number, const char* what) {
    const Item* item = GameVar::GetItem(number);
    if (!item) Unknown(what, number);
    return item;
}

const TileBase* PlayRenderer::LookUpTile(int id) {
    if (id < 0) return nullptr;
    const auto i = static_cast<std::size_t>(id);
    if (i >= tileCache_.size()) tileCache_.resize(i + 1);
    // The looked flag is kept apart from the pointer so that an id without a tile is remembered as
    // well and not asked for again.
    if (!tileCache_[i].looked) tileCache_[i] = {AssetCatalogue::Tiles().MakeTile(id).get(), true};
    return tileCache_[i].tile;
}

// Gives the same tile without a collider, made once per source tile and owned by passable_, so the
// raw pointer stays good while the renderer lives. The tile must really be a Tile, as the cast
// isn't checked here; ResolveTile tests that before it calls.
const TileBase* PlayRenderer::PassableCopy(const TileBase* tile) {
    auto it = passable_.find(tile);
    if (it != passable_.end()) return it->second.get();
    const auto* plain = dynamic_cast<const Tile*>(tile);
    auto copy = Tile::Create(plain->sprite, plain->color, TileColliderType::None);
    copy->flags = plain->flags;
    copy->transform = plain->transform;
    return passable_.emplace(tile, copy).first->second.get();
}

// ---- whole field -------------------------------------------------------------------------

void PlayRenderer::ClearMapTiles() {
    // The layer handles are empty until this has run, and nothing would be cleared.
    Initialize();
    for (auto* m : {frontMap.get(), backMap.get(), iconMap.get(), iceMap.get(), semiMap.get()})
        if (m) m->ClearAllTiles();
    for (auto& h : fluidMaps)
        if (Tilemap* m = h.get()) m->ClearAllTiles();
    if (Tilemap* m = floatMap.get()) m->ClearAllTiles();
}

void PlayRenderer::RenderFullMap(LevelData& area) {
    Initialize();
    // Only the pointer is kept, and RedrawCell and Replace go on using it after the build, so the
    // area has to outlive its time on screen.
    levelData = &area;
    // Layers whose arrays stay empty are not written at all further down, so tiles of the previous
    // area would remain there without this.
    ClearMapTiles();
    lastBuild = {};
    // A new number makes all entries of placedCache_ stale without touching them. It is at least 1
    // during a build, which leaves 0 free to mean "never valid".
    ++buildCount;
    reported_.clear();
    // Has to be filled before the first cell is placed: with building_ set, Session, Hub and Layer
    // read these pointers and no longer the handles.
    refs_ = {pm.get(), hub(), frontMap.get(), iceMap.get(), semiMap.get(), backMap.get(), iconMap.get()};
    building_ = true;
    // Most levels leave the ice, semi, fluid and float layers empty: their arrays are
    // filled on their first tile (Cells), and an empty one writes nothing.
    backData_.assign(kCells, nullptr);
    iconData_.assign(kCells, nullptr);
    frontData_[0].assign(kCells, nullptr);
    for (auto* v : {&frontPaint_, &backPaint_, &iconPaint_}) v->assign(kCells, Tilemap::CellPaint{});
    turns_.clear();
    turnIndex_.clear();
    quarterTurns_.fill(0);
    replaced_.assign(kCells, false);
    frontLayer_.assign(kCells, 0);
    PlayMode* p = pm.get();
    if (p) p->loadZoned.assign(kCells, false);

    // Square by square: the level holds a cell's column (y) together, the build's arrays
    // its row (x), and a square keeps both sides' lines in the cache.
    const auto bySquares = [](auto&& cell) {
        // 250 / 25 gives 10 squares a side, 100 in all, with 625 cells each.
        constexpr int kSquare = 25;
        for (int x0 = 0; x0 < kSize; x0 += kSquare)
            for (int y0 = 0; y0 < kSize; y0 += kSquare)
                for (int x = x0; x < std::min(kSize, x0 + kSquare); ++x)
                    for (int y = y0; y < std::min(kSize, y0 + kSquare); ++y) cell(x, y);
    };
    Game* g = hub();
    const std::span<const Color> colors = g ? std::span<const Color>(g->tileColors) : std::span<const Color>();
    buildColors_ = colors;
    // The front and back tiles take their turns and colours where they are placed (a
    // replacement places its cell again); an icon's turn, which also turns a front tile
    // shown on the icon layer, once the cell's tiles are final.
    // SetMapTile, with its writers called only for the layers the cell fills.
    bySquares([&](int x, int y) {
        // This points into the live level data. When a rule rewrites the cell during one of the
        // calls below, the later tests already see the new numbers.
        const int* cell = area.Cell(x, y);
        const std::size_t e = Entry(x, y);
        colorSwitch[e] = false;
        if (cell[6] >= 0) PlaceIcon(x, y);
        if (cell[0] >= 0) PlaceTile(x, y, 0);
        if (cell[3] >= 0) PlaceTile(x, y, 3);
        if (cell[8] >= 0) PlaceFluid(x, y);
        // Turned only if a tile is really there, which may have come from PlaceIcon or from a
        // front item whose special map is Icon.
        if (cell[6] >= 0 && cell[7] != 0 && iconData_[e]) iconPaint_[e].matrix = Turn(cell[7]);
    });
    // The cells around each load zone, in one sweep over the objects once the cells are
    // placed (a replacement may have put one down).
    if (p)
        for (int x = 0; x < kSize; ++x)
            for (int y = 0; y < kSize; ++y) {
                // The reach is three cells to each side, cut at the grid's edge. A zone at (0, 10)
                // marks x 0 to 3 and y 7 to 13, 28 cells.
                const std::size_t i = LevelData::CellIndex(x, y);
                const ::Placement* placed = i < area.placements.size() ? area.placements[i].get() : nullptr;
                if (!placed || placed->type != kLoadZone) continue;
                for (int a = std::max(0, x - 3); a <= std::min(kSize - 1, x + 3); ++a)
                    for (int b = std::max(0, y - 3); b <= std::min(kSize - 1, y + 3); ++b)
                        p->loadZoned[static_cast<std::size_t>(a) * kSize + b] = true;
            }

    // One block write per layer (per chunk in the chunked ones), turns and colours included.
    ChunkMap* fronts[3] = {frontMap.get(), iceMap.get(), semiMap.get()};
    // All three layers share frontPaint_. An array that never got a tile is still empty and is
    // skipped, which is why the field was cleared beforehand.
    for (std::size_t i = 0; i < 3; ++i)
        if (fronts[i] && !frontData_[i].empty()) fronts[i]->SetAreaTiles(frontData_[i], frontPaint_, turns_, colors);
    if (ChunkMap* m = backMap.get()) m->SetAreaTiles(backData_, backPaint_, turns_, colors);
    if (ChunkMap* m = iconMap.get()) m->SetAreaTiles(iconData_, iconPaint_, turns_, colors);
    for (std::size_t i = 0; i < fluidMaps.size() && i < 3; ++i)
        if (Tilemap* m = fluidMaps[i].get(); m && !fluidData_[i].empty())
            m->SetTilesBlock(tileArea, std::span<const TileBase* const>(fluidData_[i]));
    if (Tilemap* m = floatMap.get(); m && !floatData_.empty())
        m->SetTilesBlock(tileArea, std::span<const TileBase* const>(floatData_));

    // From here on the writers use the handles and write straight into the layers again.
    building_ = false;
    refs_ = {};
    buildColors_ = {};
    // Emptied but kept: a restart or a change of area builds again soon, and fresh arrays
    // would cost their first touch of every page again.
    for (auto* v : {&backData_, &iconData_, &floatData_}) v->clear();
    for (auto& f : fluidData_) f.clear();
    for (auto& f : frontData_) f.clear();
    for (auto* v : {&frontPaint_, &backPaint_, &iconPaint_}) v->clear();
    frontLayer_.clear();  // empty again: SetMapFlags reads no build's layers
    if (g) g->SetTileUpdate();
    // Later streams may apply the rules again to cells they create.
    std::fill(replaced_.begin(), replaced_.end(), false);
}

std::uint16_t PlayRenderer::Turn(int quarterTurns) {
    // Levels turn by 0 to 3 quarters: those skip the table's hashing.
    const bool small = quarterTurns >= 0 && quarterTurns < static_cast<int>(quarterTurns_.size());
    if (small && quarterTurns_[static_cast<std::size_t>(quarterTurns)] != 0)
        return quarterTurns_[static_cast<std::size_t>(quarterTurns)];
    // An entry of 0 means not made yet, since real indexes start at 1. If the table is full,
    // TurnIndex returns 0 and the next call simply asks again.
    const std::uint16_t index = TurnIndex(quarterTurns);
    if (small) quarterTurns_[static_cast<std::size_t>(quarterTurns)] = index;
    return index;
}

// Returns the position in turns_ plus one, with 0 for unturned. If 3 quarters is the first turn
// asked for, its matrix of -270 degrees is pushed and the index is 1. Numbers are not reduced: 1
// and 5 look alike but get an entry each.
std::uint16_t PlayRenderer::TurnIndex(int quarterTurns) {
    if (const auto it = turnIndex_.find(quarterTurns); it != turnIndex_.end()) return it->second;
    // Level data may hold any numbers; a paint names at most 65535 turns.
    if (turns_.size() >= 0xFFFFu) {
        if (reported_.emplace("turns", 1).second)
            Log::Warning("Play field: more than 65535 distinct turns, the rest drawn unturned");
        return 0;
    }
    auto [it, fresh] = turnIndex_.try_emplace(quarterTurns, 0);
    if (fresh) {
        turns_.push_back(Matrix4x4::TRS({}, Quaternion::Euler(0, 0, static_cast<float>(quarterTurns) * -90.0f), Vector3::one()));
        it->second = static_cast<std::uint16_t>(turns_.size());
    }
    return it->second;
}

void PlayRenderer::PaintColor(Tilemap::CellPaint& paint, int number, std::span<const Color> colors) {
    // An unknown number leaves the paint's colour as it was. Without a Game the table is empty,
    // and every number ends up here.
    if (number < 0 || number >= static_cast<int>(colors.size())) {
        Unknown("colour", number);
        return;
    }
    // As ChunkMap::ColorTile: colour 0 locks the cell's colour again.
    paint.color = static_cast<std::uint16_t>(number + 1);
    paint.clear = TileFlags::LockColor;
    paint.set = number == 0 ? TileFlags::LockColor : TileFlags::None;
}

// The turn and colour of a front or back tile placed during a build: a block's own turn,
// and the cell's colour.
void PlayRenderer::PaintShell(Tilemap::CellPaint& paint, const Item* it, int shape, int color) {
    paint = {};  // a cell placed again (after a replacement) keeps nothing of its first tile
    if (it && it->itemType == ItemType::Block && shape != 0) paint.matrix = Turn(shape);
    PaintColor(paint, color, buildColors_);
}

// Draws one cell anew outside a build. The placers write only where there is an item and never
// erase, so each layer is emptied first; otherwise an item that moved from the front to the ice
// layer would show in both. SetMapFlags comes last because it turns and colours only tiles that
// are already in place.
void PlayRenderer::RedrawCell(int x, int y) {
    if (!levelData || !LevelData::OnGrid(x, y)) return;
    for (ChunkMap* m : {frontMap.get(), iceMap.get(), semiMap.get(), backMap.get(), iconMap.get()})
        if (m) m->SetTile(x, y, nullptr);
    for (auto& h : fluidMaps)
        if (Tilemap* m = h.get()) m->SetTile({x, y, 0}, nullptr);
    if (Tilemap* m = floatMap.get()) m->SetTile({x, y, 0}, nullptr);
    SetMapTile(x, y);
    SetMapFlags(x, y);
}

void PlayRenderer::SetMapTile(int x, int y) {
    // Reset first, because the placers only ever set this mark. The icon goes before the front
    // item, so a front item shown on the icon layer replaces it.
    colorSwitch[Entry(x, y)] = false;
    PlaceIcon(x, y);
    PlaceTile(x, y, 0);
    PlaceTile(x, y, 3);
    PlaceFluid(x, y);
}

// During a build the raw pointer goes into the array. Outside one the layer takes a shared
// pointer, so the tile must already be owned by one for shared_from_this to work; a null tile
// empties the cell.
void PlayRenderer::PutShell(int x, int y, ChunkMap* layer, std::vector<const TileBase*>& array, const TileBase* tile) {
    if (building_) array[Entry(x, y)] = tile;
    else if (layer) layer->SetTile(x, y, tile ? const_cast<TileBase*>(tile)->shared_from_this() : nullptr);
}

void PlayRenderer::PutFluid(int x, int y, int map, const TileBase* tile) {
    if (building_) {
        Cells(fluidData_[static_cast<std::size_t>(map)])[Entry(x, y)] = tile;
        return;
    }
    // Fewer fluid maps than the three map numbers are allowed: a tile for an absent one is
    // dropped.
    if (map < static_cast<int>(fluidMaps.size()))
        if (Tilemap* m = fluidMaps[static_cast<std::size_t>(map)].get())
            m->SetTile({x, y, 0}, tile ? const_cast<TileBase*>(tile)->shared_from_this() : nullptr);
}

void PlayRenderer::PutFloat(int x, int y, const TileBase* tile) {
    if (building_) {
        Cells(floatData_)[Entry(x, y)] = tile;
        return;
    }
    if (Tilemap* m = floatMap.get()) m->SetTile({x, y, 0}, tile ? const_cast<TileBase*>(tile)->shared_from_this() : nullptr);
}

// The cell writers below are called for cells on the grid only.
void PlayRenderer::PlaceIcon(int x, int y) {
    int item = levelData->Cell(x, y)[6];
    if (item < 0) return;
    const PlayMode* p = Session();
    // Only the local number changes, and the level keeps 208. Both 208 and 210 are in
    // changingTiles, so the cell is marked in either state and can be flipped back.
    if (p && !p->redBlocks && item == 208) item = 210;
    if (p && !p->greenBlocks && item == 209) item = 211;
    if (Changing(item)) colorSwitch[Entry(x, y)] = true;
    const Item* it = ItemOf(item, "item");
    if (!it) return;
    PutShell(x, y, Layer(iconMap, refs_.icon), iconData_, TileOf(it->tile));
}

// Gives the number to draw while a colour is off: with red off, 43 becomes 132, while 46 stays
// unless green is off too. Numbers stored as 132 to 135 pass through unchanged.
int PlayRenderer::SwitchedItem(int item, const PlayMode* p) {
    if (p && !p->redBlocks) {
        if (item == 43) return 132;
        if (item == 44) return 133;
    }
    if (p && !p->greenBlocks) {
        if (item == 46) return 134;
        if (item == 47) return 135;
    }
    return item;
}

void PlayRenderer::PlaceTile(int x, int y, int offset) {
    const int* cell = levelData->Cell(x, y);
    // The offset picks three neighbouring numbers of the cell: item, shape and colour, from 0 for
    // the front and from 3 for the back.
    if (cell[offset] < 0 || cell[offset] == kStartBlock) return;
    PlayMode* p = Session();
    const bool rules = offset == 0 && p && p->replaceBlocks;
    if (rules && !replaced_[Entry(x, y)]) {
        // Rules are matched against the number as drawn, so with red off a stored 43 is looked up
        // as 132. Items with a play object are not replaced here.
        const int item = SwitchedItem(cell[0], p);
        const Item* it = GameVar::GetItem(item);
        if (it && it->playObject.empty())
            if (const Placement* rule = p->GetReplacement(item, cell[1], cell[2])) {
                // The slot is emptied first because the result may be an object or a fluid, which
                // leaves no front tile. A block result fills it again.
                levelData->Cell(x, y)[0] = -1;
                Replace(x, y, item, cell[1], cell[2], *rule);
                return;
            }
    }
    // In a build, cells of the same content get the same tile and paint: each content is
    // worked out once (unless it named something unknown, which is reported per cell).
    // Replacement rules and phase blocks depend on more than the content.
    if (!building_ || rules || (offset == 0 && cell[6] == kPhase)) return PutTile(x, y, ResolveTile(cell, y, offset));
    // The last part keeps four cases apart: 0 and 1 are even and odd rows of the front, 2 and 3
    // those of the back. Without the parity, an even/odd block would show the same tile in each
    // row.
    const PlacedKey key{cell[offset], cell[offset + 1], cell[offset + 2], (offset == 3 ? 2 : 0) | (y & 1)};
    const std::uint32_t h = (static_cast<std::uint32_t>(key.item) * 0x9E3779B1u) ^ (static_cast<std::uint32_t>(key.shape) * 0x85EBCA77u) ^
                            (static_cast<std::uint32_t>(key.color) * 0xC2B2AE3Du) ^ static_cast<std::uint32_t>(key.kind);
    // Each content has exactly one possible slot. Two contents that share it push each other out,
    // which costs only another ResolveTile, since the whole key is compared before the slot is
    // used.
    CachedPlacement& slot = placedCache_[(h ^ (h >> 15)) % placedCache_.size()];
    if (slot.build != buildCount || !(slot.key == key)) {
        const int unknownBefore = lastBuild.unknownItems;
        slot.placed = ResolveTile(cell, y, offset);
        slot.key = key;
        // With 0 the entry never matches, so the next cell of this content is resolved again and
        // its unknown number counted again.
        slot.build = lastBuild.unknownItems == unknownBefore ? buildCount : 0;
    }
    PutTile(x, y, slot.placed);
}

// Works out what an item shows without touching the layers or the build's arrays, so PlaceTile can
// reuse the result for other cells. The row matters only for even/odd blocks. Results that stay at
// kNone draw nothing, as for items with a play object, which appear as objects instead.
PlayRenderer::PlacedTile PlayRenderer::ResolveTile(const int* cell, int y, int offset) {
    PlacedTile placed;
    const int item = SwitchedItem(cell[offset], Session());
    const int shape = cell[offset + 1];
    const int color = cell[offset + 2];
    const Item* it = ItemOf(item, "item");
    if (!it || !it->playObject.empty()) return placed;
    placed.changing = Changing(item);

    const TileBase* tile = nullptr;
    switch (it->itemType) {
    case ItemType::Ground:
    case ItemType::Slope:
    case ItemType::Decoration:
        if (shape >= 0 && shape < static_cast<int>(it->tileSet.tiles.size()))
            tile = TileOf(it->tileSet.tiles[static_cast<std::size_t>(shape)]);
        else Unknown("shape", shape);
        break;
    case ItemType::Block:
        // In an even/odd block, row 4 shows fullTM and row 5 fullMM.
        tile = it->evenOdd ? TileOf((y & 1) ? it->tileSet.fullMM : it->tileSet.fullTM) : TileOf(it->tile);
        break;
    default: return placed;
    }
    if (!tile) return placed;
    placed.counted = true;
    // The stored number's item decides the turn, as the layer writes outside a build do.
    const Item* stored = item == cell[offset] ? it : GameVar::GetItem(cell[offset]);
    const auto paint = [&] {
        if (building_) PaintShell(placed.paint, stored, shape, color);
    };

    if (offset == 3) {
        placed.tile = tile;
        placed.layer = PlacedTile::kBack;
        paint();
        return placed;
    }
    const MapType special = it->specialMap;
    // No paint is made here: the turn of an icon comes from the cell's own icon rotation and is
    // set by RenderFullMap or SetMapFlags.
    if (special == MapType::Icon) {
        placed.tile = tile;
        placed.layer = PlacedTile::kIcon;
        return placed;
    }
    ChunkMap* layer = special == MapType::None ? Layer(frontMap, refs_.front)
                      : special == MapType::Ice ? Layer(iceMap, refs_.ice)
                      : special == MapType::Semi ? Layer(semiMap, refs_.semi)
                                                 : nullptr;
    // Any other special map reaches no chunked layer and shows no tile.
    if (!layer) return placed;
    // A phase mark in the icon slot makes the front or ice tile passable by swapping in the copy
    // without a collider. Semi tiles keep theirs, and a tile that has none already is used as it
    // is.
    if (special != MapType::Semi && cell[6] == kPhase)
        if (const auto* plain = dynamic_cast<const Tile*>(tile); plain && plain->colliderType != TileColliderType::None)
            tile = PassableCopy(tile);
    placed.tile = tile;
    placed.layer = special == MapType::None ? PlacedTile::kFront : special == MapType::Ice ? PlacedTile::kIce : PlacedTile::kSemi;
    paint();
    return placed;
}

void PlayRenderer::PutTile(int x, int y, const PlacedTile& placed) {
    const std::size_t e = Entry(x, y);
    // Set but never cleared here, so a back item can't wipe the mark that the icon or front item
    // left.
    if (placed.changing) colorSwitch[e] = true;
    if (placed.counted) ++lastBuild.cells;
    switch (placed.layer) {
    case PlacedTile::kNone: return;
    case PlacedTile::kBack:
        PutShell(x, y, Layer(backMap, refs_.back), backData_, placed.tile);
        if (building_) backPaint_[e] = placed.paint;
        return;
    case PlacedTile::kIcon: PutShell(x, y, Layer(iconMap, refs_.icon), iconData_, placed.tile); return;
    default: break;
    }
    if (building_) {
        // Layer numbers start at 1 and the arrays at 0, so ice, number 2, goes to frontData_[1].
        Cells(frontData_[placed.layer - 1u])[e] = placed.tile;
        frontLayer_[e] = placed.layer;
        frontPaint_[e] = placed.paint;
        return;
    }
    // Outside a build the paint was never filled in; RedrawCell adds turn and colour through
    // SetMapFlags after the tile is placed.
    ChunkMap* layer = placed.layer == PlacedTile::kFront ? frontMap.get() : placed.layer == PlacedTile::kIce ? iceMap.get() : semiMap.get();
    if (layer) layer->SetTile(x, y, const_cast<TileBase*>(placed.tile)->shared_from_this());
}

void PlayRenderer::PlaceFluid(int x, int y) {
    const int item = levelData->Cell(x, y)[8];
    if (item < 0) return;
    PlayMode* p = Session();
    // The replaced mark is shared by the whole cell: once a rule has rewritten its front item, its
    // fluid is not matched again in the same build. Fluids carry no rotation or colour, hence the
    // two -1.
    if (p && p->replaceBlocks && !replaced_[Entry(x, y)])
        if (const Placement* rule = p->GetReplacement(item, -1, -1)) {
            levelData->Cell(x, y)[8] = -1;
            Replace(x, y, item, -1, -1, *rule);
            return;
        }
    const Item* it = ItemOf(item, "item");
    if (!it) return;
    const int map = it->specialMap == MapType::Lava ? 1 : it->specialMap == MapType::Sand ? 2 : 0;
    // Compares with the cell above. Of a fluid filling rows 3 to 5, row 5 is the surface and gets
    // fullTM, while rows 3 and 4 get fullMM.
    const bool inside = levelData->Block(x, y + 1, 8) == item;
    Game* g = Hub();
    PutFluid(x, y, map, TileOf(inside ? it->tileSet.fullMM : it->tileSet.fullTM));
    if (item != kQuicksand && g) PutFloat(x, y, inside ? g->blankTile.get() : g->blankTileTop.get());
}

void PlayRenderer::SetMapFlags(int x, int y) {
    const int* cell = levelData->Cell(x, y);
    if (cell[6] >= 0 && cell[7] != 0)
        if (ChunkMap* icon = iconMap.get()) icon->RotateTile(x, y, static_cast<float>(cell[7]) * -90.0f);
    Game* g = hub();
    const std::span<const Color> colors = g ? std::span<const Color>(g->tileColors) : std::span<const Color>();
    if (cell[0] >= 0) {
        const Item* it = GameVar::GetItem(cell[0]);
        ChunkMap* layers[3] = {frontMap.get(), iceMap.get(), semiMap.get()};
        // Outside a build frontLayer_ is empty and this is 0, so the loop looks for the tile in
        // all three layers.
        const int only = frontLayer_.empty() ? 0 : frontLayer_[Entry(x, y)];  // known during a build
        if (!frontLayer_.empty() && only == 0) return SetBackFlags(x, y, colors);
        for (int i = 0; i < 3; ++i) {
            ChunkMap* m = layers[i];
            if (only != 0 && only != i + 1) continue;
            if (!m || !m->PeekTile(x, y)) continue;
            // The item stored in the level decides about the turn, even if a switched-off colour
            // shows another tile.
            if (it && it->itemType == ItemType::Block && cell[1] != 0) m->RotateTile(x, y, static_cast<float>(cell[1]) * -90.0f);
            if (!m->ColorTile(x, y, cell[2], colors)) Unknown("colour", cell[2]);
        }
    }
    SetBackFlags(x, y, colors);
}

void PlayRenderer::SetBackFlags(int x, int y, std::span<const Color> colors) {
    const int* cell = levelData->Cell(x, y);
    // The back item has its own three numbers, 3 to 5, and they are applied only if the layer
    // really holds a tile there.
    if (cell[3] >= 0)
        if (ChunkMap* back = backMap.get(); back && back->PeekTile(x, y)) {
            const Item* it = GameVar::GetItem(cell[3]);
            if (it && it->itemType == ItemType::Block && cell[4] != 0) back->RotateTile(x, y, static_cast<float>(cell[4]) * -90.0f);
            if (!back->ColorTile(x, y, cell[5], colors)) Unknown("colour", cell[5]);
        }
}

// ---- replacement ------------------------------------------------------------------------

void PlayRenderer::Replace(int x, int y, int oldItem, int oldRotation, int oldColor, const Placement& rule) {
    if (!levelData || !LevelData::OnGrid(x, y)) return;
    // A rule's result is never matched again in the same build or stream, so chains of
    // rules (a rule that keeps the item and only changes the colour) end.
    replaced_[Entry(x, y)] = true;
    // The rule serves many cells, so its -1 fields are filled in on a copy. A rule with type -1,
    // rotation -1 and colour 4, applied to item 50 with rotation 2 and colour 1, gives item 50,
    // rotation 2, colour 4.
    auto placed = std::make_unique<Placement>(rule);
    if (placed->type == -1) placed->type = oldItem;
    if (placed->rotation == -1) placed->rotation = oldRotation;
    if (placed->color == -1) placed->color = oldColor;
    const Item* it = GameVar::GetItem(placed->type);
    // The callers have already emptied the matched slot, so with an unknown result the cell stays
    // without that item.
    if (!it) {
        Unknown("replacement item", placed->type);
        return;
    }
    int* cell = levelData->Cell(x, y);
    switch (it->itemType) {
    case ItemType::Object:
    case ItemType::Enemy:
        // Objects appear when their cell streams into view.
        levelData->SetPlacement(x, y, std::move(placed));
        break;
    case ItemType::Fluid:
        cell[8] = placed->type;
        // Within a build only the arrays may be written, so the cell's writers run again. Outside
        // one, RedrawCell also has to erase the old tiles and set turns and colours.
        if (building_) SetMapTile(x, y);
        else RedrawCell(x, y);
        break;
    case ItemType::Block:
        // The block takes the front slot even if the matched item was a fluid, and replaces
        // whatever front item the cell had.
        cell[0] = placed->type;
        cell[1] = placed->rotation;
        cell[2] = placed->color;
        if (building_) SetMapTile(x, y);
        else RedrawCell(x, y);
        break;
    default: break;
    }
}

// ---- colour switches ------------------------------------------------------------------

void PlayRenderer::UpdateColorBlocks() {
    Game* g = hub();
    PlayMode* p = pm.get();
    ChunkMap* front = frontMap.get();
    ChunkMap* icon = iconMap.get();
    ChunkMap* ground = groundMap.get() ? groundMap.get() : front;
    if (!g || !p || !front || !icon) return;
    struct Rule {
        int b, i;
        bool on;
    };
    // Each colour has two pairs of block tiles and one of icons, with the on tile first: b and b +
    // 1, b + 2 and b + 3, i and i + 1.
    const Rule rules[2] = {{Game::kRedBlock, Game::kRedArrow, p->redBlocks}, {Game::kGreenBlock, Game::kGreenArrow, p->greenBlocks}};
    // A number past the table gives null. It matches no cell, since the comparisons below also
    // require a tile to be there.
    auto block = [&](int n) { return n < static_cast<int>(g->blockTiles.size()) ? g->blockTiles[static_cast<std::size_t>(n)] : nullptr; };
    auto iconT = [&](int n) { return n < static_cast<int>(g->iconTiles.size()) ? g->iconTiles[static_cast<std::size_t>(n)] : nullptr; };
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) {
            if (!colorSwitch[Entry(x, y)]) continue;
            // Both tiles are read once, before the rules run, so the green rule compares with what
            // the cell showed at the start and not with what the red rule just set.
            const TileBase* f = front->PeekTile(x, y);
            const TileBase* ic = icon->PeekTile(x, y);
            if (f && !dynamic_cast<const Tile*>(f)) f = nullptr;
            if (ic && !dynamic_cast<const Tile*>(ic)) ic = nullptr;
            for (const Rule& r : rules) {
                const auto b0 = block(r.b), b1 = block(r.b + 1), b2 = block(r.b + 2), b3 = block(r.b + 3);
                const auto i0 = iconT(r.i), i1 = iconT(r.i + 1);
                if (r.on) {
                    if (f && f == b1.get()) front->SetTile(x, y, b0);
                    else if (f && f == b3.get()) front->SetTile(x, y, b2);
                    if (ic && ic == i1.get()) icon->SetTile(x, y, i0);
                } else {
                    if (f && f == b0.get()) ground->SetTile(x, y, b1);
                    else if (f && f == b2.get()) ground->SetTile(x, y, b3);
                    if (ic && ic == i0.get()) icon->SetTile(x, y, i1);
                }
            }
        }
    g->SetTileUpdate();
}
