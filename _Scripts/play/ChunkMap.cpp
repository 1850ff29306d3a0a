/*
 * Spreads a square area of kArea by kArea cells over a grid of tilemaps, each a copy of refMap.
 * Cells keep their area coordinates in every copy, so a lookup picks the map and passes x and y on
 * unchanged, and a single collider is told which cells changed. A build stores tiles with
 * SetTileData and marks chunks with AddActiveChunk, in either order, before SetTilesBlock writes
 * the marked chunks; SetAreaTiles writes the whole area from flat arrays instead. A shell makes no
 * copies, and its bulk calls go to refMap itself.
 */
#include "_Scripts/play/ChunkMap.h"

#include <algorithm>
#include <limits>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/PlatformData.h"
#include "_Scripts/play/Game.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/TilemapCollider.h"
#include "engine/tilemap/Tile.h"
#include "engine/tilemap/Tilemap.h"

using namespace kvx;

void ChunkMap::MakeMaps() const {
    made_ = true;
    if (shell) return;
    auto& self = const_cast<ChunkMap&>(*this);
    if (chunkWidth < 1) self.chunkWidth = 25;
    // Rounds up so that a partly filled chunk still gets a map: an area of 60 with width 25 gives
    // (60 + 24) / 25 = 3.
    self.rowLength = (kArea + chunkWidth - 1) / chunkWidth;
    if (TilemapCollider* c = collider()) c->SetChunkSize(chunkWidth);
    Tilemap* ref = refMap.get();
    maps_.assign(static_cast<std::size_t>(rowLength) * rowLength, {});
    // Leaves raw_ empty, which ChunkMapAt answers with null and TypesByMap treats like a shell.
    if (!ref) return;
    for (int cx = 0; cx < rowLength; ++cx)
        for (int cy = 0; cy < rowLength; ++cy) {
            GameObject* copy = Instantiate(ref->gameObject(), &self.transform());
            copy->SetName(ref->gameObject().name() + " " + std::to_string(cx) + "," + std::to_string(cy));
            // All copies share one origin, because cells are addressed by their area coordinates
            // and not relative to the chunk.
            copy->transform().SetLocalPosition({});
            copy->SetActive(true);
            maps_[static_cast<std::size_t>(cx) * rowLength + cy] = copy->GetComponent<Tilemap>();
        }
    raw_.resize(maps_.size());
    for (std::size_t i = 0; i < maps_.size(); ++i) raw_[i] = maps_[i].get();
    // Entry v + 1 holds the chunk of column or row v, so -1 and kArea, one step off either side,
    // have entries too. With width 25, v = 30 is stored in entry 31 as chunk 1. An entry is one
    // byte, so chunk numbers must stay below 256.
    cellChunk_.assign(kArea + 2, 0);
    for (int v = 0; v < kArea; ++v) cellChunk_[static_cast<std::size_t>(v + 1)] = static_cast<std::uint8_t>(std::min(v / chunkWidth, rowLength - 1));
    cellChunk_[kArea + 1] = static_cast<std::uint8_t>(rowLength - 1);
}

// Clamps to the edge chunks: with width 25, -3 gives 0 and 30 gives 1, while a value past the area
// gives the last chunk.
int ChunkMap::ChunkIndex(int v) const {
    EnsureMaps();
    const int c = v < 0 ? 0 : v / chunkWidth;
    return std::min(c, rowLength - 1);
}

std::uint32_t ChunkMap::ChunkKey(int x, int y) const { return PlatformData::GetIndex(ChunkIndex(x), ChunkIndex(y)); }

// Index of a cell within its own chunk, row by row: with width 25, cell (30, 52) gives 5 + 25 * 2
// = 55. The cell must lie inside the area, because the clamped chunk number would otherwise put
// the result outside the chunk's array.
int ChunkMap::EntryOf(int x, int y) const {
    return (x - ChunkIndex(x) * chunkWidth) + chunkWidth * (y - ChunkIndex(y) * chunkWidth);
}

Tilemap* ChunkMap::ChunkMapAt(int cx, int cy) const {
    EnsureMaps();
    if (cx < 0 || cy < 0 || cx >= rowLength || cy >= rowLength || raw_.empty()) return nullptr;
    return raw_[static_cast<std::size_t>(cx) * rowLength + cy];
}

Vector2Int ChunkMap::CellOf(Vector3 p) const {
    Vector3 o;
    if (Transform* t = origin.get()) o = t->position();
    else if (Transform* parent = transform().parent()) o = parent->position();
    // Floor and not a plain cast, so that -0.5 lands in cell -1 instead of sharing cell 0 with
    // 0.5.
    return {static_cast<int>(std::floor(p.x - o.x)), static_cast<int>(std::floor(p.y - o.y))};
}

void ChunkMap::SetTile(int x, int y, const std::shared_ptr<TileBase>& tile) {
    Tilemap* m = MapOf(x, y);
    if (!m) return;
    // Read before the write, so that setting the tile a cell already has leaves the collider
    // alone.
    const TileBase* before = m->PeekTile({x, y, 0});
    m->SetTile({x, y, 0}, tile);
    if (before != tile.get()) Dirty(x, y, x, y);
}
void ChunkMap::SetTile(Vector3 p, const std::shared_ptr<TileBase>& tile) {
    const Vector2Int c = CellOf(p);
    SetTile(c.x, c.y, tile);
}
std::shared_ptr<TileBase> ChunkMap::GetTile(int x, int y) const {
    Tilemap* m = MapOf(x, y);
    return m ? m->GetTile({x, y, 0}) : nullptr;
}
std::shared_ptr<TileBase> ChunkMap::GetTile(Vector3 p) const {
    const Vector2Int c = CellOf(p);
    return GetTile(c.x, c.y);
}
std::shared_ptr<TileBase> ChunkMap::GetExactlyTile(int x, int y) const {
    auto t = GetTile(x, y);
    // Tiles of classes derived from Tile pass as well; any other kind of tile gives null.
    return std::dynamic_pointer_cast<Tile>(t) ? t : nullptr;
}
std::shared_ptr<TileBase> ChunkMap::GetExactlyTile(Vector3 p) const {
    const Vector2Int c = CellOf(p);
    return GetExactlyTile(c.x, c.y);
}
TileColliderType ChunkMap::GetColliderType(int x, int y) const {
    Tilemap* m = MapOf(x, y);
    return m ? m->GetColliderType(Vector3Int{x, y, 0}) : TileColliderType::None;
}

void ChunkMap::GetColliderTypes(int x0, int y0, int w, int h, TileColliderType* out, int stride) const {
    TypesByMap(x0, y0, w, h, out, stride, false);
}

void ChunkMap::GetOutlineTypes(int x0, int y0, int w, int h, TileColliderType* out, int stride) const {
    TypesByMap(x0, y0, w, h, out, stride, true);
}

// Split where MapOf changes maps (cells off the area belong to the edge maps).
void ChunkMap::TypesByMap(int x0, int y0, int w, int h, TileColliderType* out, int stride, bool outline) const {
    EnsureMaps();
    if (shell || raw_.empty() || chunkWidth <= 0) {
        if (outline) TileColliderSource::GetOutlineTypes(x0, y0, w, h, out, stride);
        else TileColliderSource::GetColliderTypes(x0, y0, w, h, out, stride);
        return;
    }
    // Gives the first cell that belongs to the next map. With width 25, both -3 and 10 give 25,
    // and 30 gives 50; the last chunk has no end, so cells beyond the area stay in its run. A
    // request for x 20 to 29 is thus split into 20 to 24 and 25 to 29.
    const auto seamAfter = [this](int v) {
        const int c = v < 0 ? 0 : std::min(v / chunkWidth, rowLength - 1);
        return c + 1 >= rowLength ? std::numeric_limits<int>::max() : (c + 1) * chunkWidth;
    };
    for (int y = y0; y < y0 + h;) {
        const int yEnd = std::min(y0 + h, seamAfter(y));
        for (int x = x0; x < x0 + w;) {
            const int xEnd = std::min(x0 + w, seamAfter(x));
            // The part's first cell in the caller's buffer, whose rows lie stride entries apart
            // whatever the width of the part.
            TileColliderType* part = out + static_cast<std::ptrdiff_t>(y - y0) * stride + (x - x0);
            if (Tilemap* m = MapOf(x, y)) {
                if (outline) m->GetOutlineTypes(x, y, xEnd - x, yEnd - y, part, stride);
                else m->GetColliderTypes(x, y, xEnd - x, yEnd - y, part, stride);
            } else {
                // Without a map the part is still filled, so the caller never reads stale types.
                for (int cy = 0; cy < yEnd - y; ++cy)
                    std::fill_n(part + static_cast<std::ptrdiff_t>(cy) * stride, xEnd - x, TileColliderType::None);
            }
            x = xEnd;
        }
        y = yEnd;
    }
}

int ChunkMap::GetSpriteShapeCount(int x, int y) const {
    Tilemap* m = MapOf(x, y);
    return m ? m->GetSpriteShapeCount(x, y) : 0;
}

std::span<const Vector2> ChunkMap::GetSpriteShape(int x, int y, int index) const {
    Tilemap* m = MapOf(x, y);
    return m ? m->GetSpriteShape(x, y, index) : std::span<const Vector2>();
}

Matrix4x4 ChunkMap::GetCellTransform(int x, int y) const {
    Tilemap* m = MapOf(x, y);
    return m ? m->GetCellTransform(x, y) : Matrix4x4::identity();
}

TilemapCollider* ChunkMap::collider() const { return shell ? nullptr : GetComponent<TilemapCollider>(); }

void ChunkMap::Dirty(int xMin, int yMin, int xMax, int yMax) const {
    if (TilemapCollider* c = collider()) c->MarkCellsDirty(xMin, yMin, xMax, yMax);
}

void ChunkMap::SwapTile(int x, int y, const std::shared_ptr<TileBase>& tile) {
    Tilemap* m = MapOf(x, y);
    bool shape = false;
    // The collider is marked only when the swap succeeds and the map sets shape, which spares it
    // work on swaps that do not.
    if (m && m->SwapTile({x, y, 0}, tile, &shape) && shape) Dirty(x, y, x, y);
}

void ChunkMap::RotateTile(int x, int y, float degrees) {
    if (Tilemap* m = MapOf(x, y)) {
        // Replaces the cell's whole matrix, so turns do not add up: 90 degrees applied twice still
        // shows 90.
        m->SetTransformMatrix({x, y, 0}, Matrix4x4::TRS({}, Quaternion::Euler(0, 0, degrees), Vector3::one()));
        Dirty(x, y, x, y);
    }
}

bool ChunkMap::ColorTile(int x, int y, int colorNumber) {
    static const std::vector<Color> none;
    Game* g = GameVar::g.get();
    // Without a hub the palette is empty and every colour number is refused.
    return ColorTile(x, y, colorNumber, g ? std::span<const Color>(g->tileColors) : std::span<const Color>(none));
}

bool ChunkMap::ColorTile(int x, int y, int colorNumber, std::span<const Color> colors) {
    if (colorNumber < 0 || colorNumber >= static_cast<int>(colors.size())) return false;
    Tilemap* m = MapOf(x, y);
    if (!m) return false;
    const Vector3Int cell{x, y, 0};
    // Colour 0 on a locked cell that already shows it (a plain white tile) changes nothing.
    if (colorNumber == 0 && HasFlag(m->GetTileFlags(cell), TileFlags::LockColor) && m->GetColor(cell) == colors[0]) return true;
    // The lock has to come off before the new colour is set. Colour 0 puts it back afterwards,
    // while cells with other colours stay unlocked. The collider is not marked, since colour does
    // not alter a cell's shape.
    m->RemoveTileFlags(cell, TileFlags::LockColor);
    m->SetColor(cell, colors[static_cast<std::size_t>(colorNumber)]);
    if (colorNumber == 0) m->AddTileFlags(cell, TileFlags::LockColor);
    return true;
}

void ChunkMap::ClearAllTiles() {
    EnsureMaps();
    if (shell) {
        if (Tilemap* m = refMap.get()) m->ClearAllTiles();
        return;
    }
    for (int cx = 0; cx < rowLength; ++cx)
        for (int cy = 0; cy < rowLength; ++cy)
            if (Tilemap* m = ChunkMapAt(cx, cy); m && m->cellCount() > 0) {
                m->ClearAllTiles();
                Dirty(cx * chunkWidth, cy * chunkWidth, cx * chunkWidth + chunkWidth - 1, cy * chunkWidth + chunkWidth - 1);
            }
    // Drops stored build data too, so a later SetTilesBlock cannot bring back tiles from before
    // the clearing.
    chunkData.clear();
    activeChunks.clear();
}

void ChunkMap::SetAnimationRate(float rate) {
    // The copies must exist before the rate is handed out, or they would miss it.
    EnsureMaps();
    if (shell) {
        if (Tilemap* m = refMap.get()) m->SetAnimationFrameRate(rate);
        return;
    }
    for (auto& h : maps_)
        if (Tilemap* m = h.get()) m->SetAnimationFrameRate(rate);
}

void ChunkMap::SetCollidersEnabled(bool on) {
    EnsureMaps();
    if (TilemapCollider* c = collider()) c->SetEnabled(on);
}

void ChunkMap::AddActiveChunk(int x, int y) {
    const std::uint32_t key = ChunkKey(x, y);
    if (!activeChunks.empty() && activeChunks.back() == key) return;  // builds walk a chunk's cells in runs
    if (std::find(activeChunks.begin(), activeChunks.end(), key) == activeChunks.end()) activeChunks.push_back(key);
}

void ChunkMap::SetTileData(int x, int y, const TileBase* tile) {
    auto& data = chunkData[ChunkKey(x, y)];
    // A new chunk starts with all cells null, so cells that the build does not set are written as
    // empty. The pointers do not own their tiles, which must live until SetTilesBlock has read
    // them.
    if (data.empty()) data.assign(static_cast<std::size_t>(chunkWidth) * chunkWidth, nullptr);
    data[static_cast<std::size_t>(EntryOf(x, y))] = tile;
}

// Outside a shell the tiles argument is not read: the area only selects chunks, and each marked
// chunk among them is written whole from chunkData.
void ChunkMap::SetTilesBlock(const BoundsInt& area, std::span<const TileBase* const> tiles) {
    EnsureMaps();
    if (shell) {
        if (Tilemap* m = refMap.get()) m->SetTilesBlock(area, tiles);
        return;
    }
    // The far bound is one past the last cell, so the range can take in a neighbouring chunk; that
    // one is still written only if it is marked.
    const int x0 = ChunkIndex(area.position.x), x1 = ChunkIndex(area.position.x + area.size.x);
    const int y0 = ChunkIndex(area.position.y), y1 = ChunkIndex(area.position.y + area.size.y);
    for (int cx = x0; cx <= x1; ++cx)
        for (int cy = y0; cy <= y1; ++cy) {
            const std::uint32_t key = PlatformData::GetIndex(cx, cy);
            if (std::find(activeChunks.begin(), activeChunks.end(), key) == activeChunks.end()) continue;
            auto it = chunkData.find(key);
            if (it == chunkData.end()) continue;
            if (Tilemap* m = ChunkMapAt(cx, cy)) {
                m->SetTilesBlock(BoundsInt{{cx * chunkWidth, cy * chunkWidth, 0}, {chunkWidth, chunkWidth, 1}},
                                 std::span<const TileBase* const>(it->second));
                Dirty(cx * chunkWidth, cy * chunkWidth, cx * chunkWidth + chunkWidth - 1, cy * chunkWidth + chunkWidth - 1);
            }
        }
    // Only the marks go, including those of chunks outside the area. The stored tiles stay, so a
    // later build of the same chunk needs to set just the cells that differ.
    activeChunks.clear();
}

void ChunkMap::SetAreaTiles(std::span<const TileBase* const> tiles, std::span<const Tilemap::CellPaint> paints,
                            std::span<const Matrix4x4> matrices, std::span<const Color> colors) {
    EnsureMaps();
    constexpr std::size_t kAll = static_cast<std::size_t>(kArea) * kArea;
    // Both arrays must cover the full area, row by row; if either is shorter, no map is touched.
    if (tiles.size() < kAll || paints.size() < kAll) return;
    const BoundsInt whole{{0, 0, 0}, {kArea, kArea, 1}};
    if (shell) {
        if (Tilemap* m = refMap.get()) m->SetTilesBlock(whole, tiles, paints, matrices, colors);
        return;
    }
    for (int cx = 0; cx < rowLength; ++cx)
        for (int cy = 0; cy < rowLength; ++cy) {
            Tilemap* m = ChunkMapAt(cx, cy);
            if (!m) continue;
            // The last chunk of a row or column also holds what is left of the area.
            const int x0 = cx * chunkWidth, y0 = cy * chunkWidth;
            const int x1 = cx + 1 == rowLength ? kArea : std::min(kArea, x0 + chunkWidth);
            const int y1 = cy + 1 == rowLength ? kArea : std::min(kArea, y0 + chunkWidth);
            if (x1 <= x0 || y1 <= y0) continue;
            const auto w = static_cast<std::size_t>(x1 - x0);
            // Index of the chunk's first cell in the area's arrays: chunk (1, 2) with width 25
            // starts at 25 + kArea * 50.
            const std::size_t from = static_cast<std::size_t>(x0) + static_cast<std::size_t>(kArea) * y0;
            // A chunk that already holds cells is written even when its new tiles are all null,
            // because its old tiles have to go. Only a chunk that is empty both before and after
            // is skipped.
            bool any = m->cellCount() > 0;
            for (int y = y0; y < y1 && !any; ++y) {
                const auto row = tiles.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(x0) + static_cast<std::size_t>(kArea) * y);
                any = std::any_of(row, row + static_cast<std::ptrdiff_t>(w), [](const TileBase* t) { return t != nullptr; });
            }
            if (!any) continue;
            // The chunk's rows straight from the area's arrays, kArea apart.
            m->SetTilesBlock(BoundsInt{{x0, y0, 0}, {x1 - x0, y1 - y0, 1}}, tiles.subspan(from), paints.subspan(from),
                             matrices, colors, static_cast<std::size_t>(kArea));
            Dirty(x0, y0, x1 - 1, y1 - 1);
        }
}
