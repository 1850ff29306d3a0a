/*
 * Stores a tile map as a growing directory of fixed-size chunks whose cells hold 16-bit indices
 * into shared tables of tiles, colours and transforms. A write takes a reference on the new tile,
 * fills the cell, gives back the old tile and raises version numbers from one counter, which
 * readers compare to find what changed. Small caches and a remembered last chunk speed up the
 * look-ups and must be dropped when chunks leave or tables are renumbered. Layer 0 alone makes
 * colliders, so its writes also mark dirty cells on the map's TilemapCollider, which reads shapes
 * back in cell units.
 */
#include "engine/tilemap/Tilemap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/TilemapCollider.h"
#include "engine/render/Sprite.h"
#include "engine/tilemap/Grid.h"

namespace kvx {

namespace {
// Cells store tiles as 16-bit indices and index 0 means empty, which leaves 1 to 65535 for real
// tiles.
constexpr std::size_t kMaxPalette = 65535;


// Picks a cache slot for an address. Aligned addresses share their low bits, so the product's top
// bits are used instead; the mask needs slots to be a power of two.
std::size_t PointerSlot(const void* p, std::size_t slots) {
    auto v = reinterpret_cast<std::uintptr_t>(p);
    v ^= v >> 17;
    v *= 0x9e3779b97f4a7c15ULL;
    return static_cast<std::size_t>(v >> 58) & (slots - 1);
}

// A value's hash, from four of its words: the cache slot (top bits) and a tag that tells
// most other values apart before the full comparison.
struct ValueHash {
    std::size_t slot;
    // Odd in every hash that Hash4 makes, so it can't equal the 0 of an unused cache entry.
    std::uint32_t tag;
};
ValueHash Hash4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::size_t slots) {
    std::uint64_t h = (a * 0x9e3779b97f4a7c15ULL) ^ (b * 0xc2b2ae3d27d4eb4fULL) ^ (c * 0x165667b19e3779f9ULL) ^
                      (d * 0xd6e8feb86659fd93ULL);
    // Folds the upper half into the lower, so the tag depends on the high bits too. The slot is
    // taken from bit 40 upwards and the tag from the low 32 bits.
    h ^= h >> 32;
    return {static_cast<std::size_t>(h >> 40) & (slots - 1), static_cast<std::uint32_t>(h) | 1u};
}

// The turn and the shift tell cell transforms apart.
ValueHash HashOf(const Matrix4x4& m, std::size_t slots) {
    // Matrices that differ only in other elements get the same slot and tag; SameBits then tells
    // them apart. The floats are hashed as raw bits because SameBits compares raw bits as well.
    std::uint32_t w[4];
    std::memcpy(&w[0], &m.m.v[0], 4);
    std::memcpy(&w[1], &m.m.v[1], 4);
    std::memcpy(&w[2], &m.m.v[12], 4);
    std::memcpy(&w[3], &m.m.v[13], 4);
    return Hash4(w[0], w[1], w[2], w[3], slots);
}

ValueHash HashOf(const Color& c, std::size_t slots) {
    std::uint32_t w[4];
    std::memcpy(w, &c, sizeof w);
    return Hash4(w[0], w[1], w[2], w[3], slots);
}

// A 16-byte vector of two 64-bit lanes, used to compare floats as plain bits without a branch per
// element.
typedef long long Words2 __attribute__((vector_size(16)));

// True when all 64 bytes agree. This is stricter than float equality: 0.0 and -0.0 differ, which
// makes the cache miss and sends the caller on to the table.
bool SameBits(const Matrix4x4& a, const Matrix4x4& b) {
    Words2 x[4], y[4];
    std::memcpy(x, a.m.v, sizeof x);
    std::memcpy(y, b.m.v, sizeof y);
    const Words2 d = (x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3]);
    return (d[0] | d[1]) == 0;
}

bool SameBits(const Color& a, const Color& b) {
    Words2 x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    const Words2 d = x ^ y;
    return (d[0] | d[1]) == 0;
}

// Two-way cache sets: a value may sit in its slot or the slot's neighbour, so two hot values
// that hash alike do not push each other out on every call.
template <class T, std::size_t N>
bool CacheFind(const std::array<Tilemap::CacheEntry, N>& cache, ValueHash h, const detail::ValueTable<T>& table,
               const T& v, std::uint16_t& out) {
    // The neighbour is slot ^ 1, so slots 6 and 7 form one set. Tags can collide, hence the full
    // comparison with the value in the table. It reads the table through the cached index, so a
    // renumbered table needs an emptied cache.
    for (const Tilemap::CacheEntry& e : {cache[h.slot], cache[h.slot ^ 1]})
        if (e.tag == h.tag && SameBits(table[e.index], v)) return out = e.index, true;
    return false;
}
template <std::size_t N>
void CacheStore(std::array<Tilemap::CacheEntry, N>& cache, ValueHash h, std::uint16_t index) {
    // The newer of the two values moves to the neighbour before the new one takes its place, which
    // pushes out whatever the neighbour held.
    cache[h.slot ^ 1] = cache[h.slot];
    cache[h.slot] = {h.tag, index};
}

// Tiles: one pointer comparison tells, so a plain two-way set of indices.
template <std::size_t N, class Same>
bool TileCacheFind(const std::array<std::uint16_t, N>& cache, std::size_t slot, Same&& same, std::uint16_t& out) {
    // The caller's test has to reject index 0, since an unused cache slot holds it.
    if (same(cache[slot])) return out = cache[slot], true;
    if (same(cache[slot ^ 1])) return out = cache[slot ^ 1], true;
    return false;
}
template <std::size_t N>
void TileCacheStore(std::array<std::uint16_t, N>& cache, std::size_t slot, std::uint16_t index) {
    cache[slot ^ 1] = cache[slot];
    cache[slot] = index;
}

} // namespace

// Copies the upper layers by value and leaves the change log out, so a copied chunk isn't watched
// until WatchChunk is called for it.
Tilemap::Chunk::Chunk(const Chunk& o) : base(o.base), count(o.count), version(o.version), geometryVersion(o.geometryVersion) {
    for (std::size_t z = 0; z < upper.size(); ++z)
        if (o.upper[z]) upper[z] = std::make_unique<Layer>(*o.upper[z]);
}

// Makes a spare chunk look new before it serves another place. Index 0 means no tile, white and
// identity in the three tables. Dropping the log matters, as it would otherwise report cells
// changed at the chunk's former place.
void Tilemap::Chunk::Reset() {
    base.tile.fill(0);
    base.color.fill(0);
    base.matrix.fill(0);
    base.flags.fill(TileFlags::None);
    count = 0;
    version = geometryVersion = 0;
    for (auto& l : upper) l.reset();
    log.reset();
}

// Entry 0 of the palette stands for the empty cell: it has no tile, is never handed out by Acquire
// and has no collider.
Tilemap::Tilemap() : palette_(1), colliderKeys_(1, kNoCollider) {}

// Copies cells, tables and reference counts together, so the counts still match the cells. The
// last-chunk pointer, value caches, spare chunks and the grid and collider references are not in
// the list and start at their defaults; a copied last-chunk pointer would lead into the other
// map's chunks.
Tilemap::Tilemap(const Tilemap& o)
    : Component(o), dirOrigin_(o.dirOrigin_), dirWidth_(o.dirWidth_), dirHeight_(o.dirHeight_), palette_(o.palette_),
      freeSlots_(o.freeSlots_), paletteIndex_(o.paletteIndex_), colliderKeys_(o.colliderKeys_), outlines_(o.outlines_), matrices_(o.matrices_),
      colors_(o.colors_), cellCount_(o.cellCount_),
      counter_(o.counter_), version_(o.version_), geometryVersion_(o.geometryVersion_), color_(o.color_),
      animationFrameRate_(o.animationFrameRate_), animationTime_(o.animationTime_), tileAnchor_(o.tileAnchor_) {
    chunks_.resize(o.chunks_.size());
    for (std::size_t i = 0; i < o.chunks_.size(); ++i)
        if (o.chunks_[i]) chunks_[i] = std::make_unique<Chunk>(*o.chunks_[i]);
}

Tilemap::~Tilemap() = default;

// ---- chunks ---------------------------------------------------------------------------

BoundsInt Tilemap::ChunkCells(Vector2Int chunk) {
    return {{chunk.x * kChunkSize, chunk.y * kChunkSize, 0}, {kChunkSize, kChunkSize, kZSlots}};
}

const Tilemap::Chunk* Tilemap::FindChunk(Vector2Int c) const {
    // Runs of access inside one chunk end here. Only chunks that exist are remembered, so a
    // missing chunk that is created later is not hidden by an old answer.
    if (lastChunk_ && c == lastCoord_) return lastChunk_;
    const int x = c.x - dirOrigin_.x, y = c.y - dirOrigin_.y;
    if (x < 0 || y < 0 || x >= dirWidth_ || y >= dirHeight_) return nullptr;
    // The directory is stored row by row from its lower left chunk.
    Chunk* chunk = chunks_[static_cast<std::size_t>(y) * dirWidth_ + x].get();
    if (chunk) {
        lastCoord_ = c;
        lastChunk_ = chunk;
    }
    return chunk;
}

// Without create, a missing chunk gives null and nothing changes. With create, null means that
// Grow refused the coordinate.
Tilemap::Chunk* Tilemap::GetChunk(Vector2Int c, bool create) {
    if (lastChunk_ && c == lastCoord_) return lastChunk_;
    int x = c.x - dirOrigin_.x, y = c.y - dirOrigin_.y;
    if (x < 0 || y < 0 || x >= dirWidth_ || y >= dirHeight_) {
        if (!create || !Grow(c)) return nullptr;
        // Grow may have moved the directory's origin, so the position has to be worked out again.
        x = c.x - dirOrigin_.x;
        y = c.y - dirOrigin_.y;
    }
    auto& slot = chunks_[static_cast<std::size_t>(y) * dirWidth_ + x];
    if (!slot && create) {
        if (spare_.empty()) {
            slot = std::make_unique<Chunk>();
        } else {
            slot = std::move(spare_.back());
            spare_.pop_back();
            // Spares are wiped when reused, not when the map is cleared, so chunks that are not
            // needed again cost nothing.
            slot->Reset();
        }
    }
    if (slot) {
        lastCoord_ = c;
        lastChunk_ = slot.get();
    }
    return slot.get();
}

// Widens the directory to take the chunk, with room to spare in the direction of growth.
bool Tilemap::Grow(Vector2Int c) {
    // The first directory covers chunks 0 to kInitialChunks - 1 on both axes even when the first
    // write lands elsewhere. A first write in chunk (-1, 0) therefore gives a directory one column
    // wider.
    Vector2Int need0 = Vector2Int::Min(c, {0, 0}), need1 = Vector2Int::Max(c, {kInitialChunks - 1, kInitialChunks - 1});
    Vector2Int mn = need0, mx = need1;
    if (dirWidth_ > 0) {
        const Vector2Int old1{dirOrigin_.x + dirWidth_ - 1, dirOrigin_.y + dirHeight_ - 1};
        need0 = Vector2Int::Min(dirOrigin_, c);
        need1 = Vector2Int::Max(old1, c);
        mn = need0;
        mx = need1;
        // Spare room is half the present size and at least 2 chunks, so a map growing steadily one
        // way rarely moves its directory. With chunks 0 to 3 present, a write in chunk 5 gives 0
        // to 7: 5 is needed and 2 are spare.
        const int slackX = std::max(2, dirWidth_ / 2), slackY = std::max(2, dirHeight_ / 2);
        if (c.x < dirOrigin_.x) mn.x -= slackX;
        if (c.x > old1.x) mx.x += slackX;
        if (c.y < dirOrigin_.y) mn.y -= slackY;
        if (c.y > old1.y) mx.y += slackY;
    }
    // The test uses the needed range without the spare room and comes before any change, so a
    // refused write leaves the map as it was. The warning is logged once per map.
    if (need1.x - need0.x + 1 > kMaxChunkSpan || need1.y - need0.y + 1 > kMaxChunkSpan) {
        if (!spanWarned_) Log::Warning("tilemap \"" + name() + "\": cells too far apart, write refused");
        spanWarned_ = true;
        return false;
    }
    // Trim the spare room so the span stays within the limit; the needed range always fits.
    mn.x = std::max(mn.x, need1.x - kMaxChunkSpan + 1);
    mn.y = std::max(mn.y, need1.y - kMaxChunkSpan + 1);
    // With a limit of 10, say, and a needed range of -1 to 7, a spare start of -3 has been pulled
    // to -2, and -2 to 7 is exactly 10 wide.
    mx.x = std::min(mx.x, mn.x + kMaxChunkSpan - 1);
    mx.y = std::min(mx.y, mn.y + kMaxChunkSpan - 1);
    const int w = mx.x - mn.x + 1, h = mx.y - mn.y + 1;
    if (dirWidth_ == 0) {
        // Nothing to move: the directory a ClearAllTiles emptied keeps its memory.
        chunks_.clear();
        chunks_.resize(static_cast<std::size_t>(w) * h);
        dirOrigin_ = mn;
        dirWidth_ = w;
        dirHeight_ = h;
        MarkAllColliderCells();
        return true;
    }
    // Only the owning pointers move. The chunks stay at their addresses, so lastChunk_ remains
    // valid after growth.
    std::vector<std::unique_ptr<Chunk>> next(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < dirHeight_; ++y)
        for (int x = 0; x < dirWidth_; ++x) {
            auto& old = chunks_[static_cast<std::size_t>(y) * dirWidth_ + x];
            if (!old) continue;
            // Old column 2 under origin 0 becomes column 5 when the new origin is -3.
            const int nx = dirOrigin_.x + x - mn.x, ny = dirOrigin_.y + y - mn.y;
            next[static_cast<std::size_t>(ny) * w + nx] = std::move(old);
        }
    chunks_ = std::move(next);
    dirOrigin_ = mn;
    dirWidth_ = w;
    dirHeight_ = h;
    MarkAllColliderCells(); // the collider's cell range changed
    return true;
}

// Gives the directory's range, which includes chunks without tiles and spare room. False means no
// directory, as before the first write or after ClearAllTiles.
bool Tilemap::ChunkSpan(Vector2Int& mn, Vector2Int& mx) const {
    if (dirWidth_ == 0) return false;
    mn = dirOrigin_;
    mx = {dirOrigin_.x + dirWidth_ - 1, dirOrigin_.y + dirHeight_ - 1};
    return true;
}

std::vector<Vector2Int> Tilemap::ChunkCoords() const {
    std::vector<Vector2Int> out;
    for (int y = 0; y < dirHeight_; ++y)
        for (int x = 0; x < dirWidth_; ++x) {
            const Chunk* c = chunks_[static_cast<std::size_t>(y) * dirWidth_ + x].get();
            // A chunk whose tiles were all erased stays allocated, so the count decides and not
            // the pointer.
            if (c && c->count > 0) out.push_back({dirOrigin_.x + x, dirOrigin_.y + y});
        }
    return out;
}

std::uint64_t Tilemap::ChunkVersion(Vector2Int chunk) const {
    const Chunk* c = FindChunk(chunk);
    // A chunk that doesn't exist reads as 0, the value Reset gives a reused one.
    return c ? c->version : 0;
}

// Moves only with writes that may change colliders; a colour write raises ChunkVersion and leaves
// this alone.
std::uint64_t Tilemap::ChunkGeometryVersion(Vector2Int chunk) const {
    const Chunk* c = FindChunk(chunk);
    return c ? c->geometryVersion : 0;
}

bool Tilemap::LocalContentBounds(Bounds& out) const {
    bool any = false;
    Vector2Int mn{INT_MAX, INT_MAX}, mx{INT_MIN, INT_MIN};
    for (int y = 0; y < dirHeight_; ++y)
        for (int x = 0; x < dirWidth_; ++x) {
            const Chunk* c = chunks_[static_cast<std::size_t>(y) * dirWidth_ + x].get();
            // Works on whole chunks, so one tile in a corner counts for its full chunk. That keeps
            // the cost to the number of chunks.
            if (!c || c->count == 0) continue;
            any = true;
            mn = Vector2Int::Min(mn, {dirOrigin_.x + x, dirOrigin_.y + y});
            mx = Vector2Int::Max(mx, {dirOrigin_.x + x, dirOrigin_.y + y});
        }
    if (!any) return false;
    const Vector3 cs = cellSize();
    // Adds one cell of margin on each side. A single filled chunk at (0, 0) spans from -1 to
    // kChunkSize + 1 cells, scaled by the cell size.
    out.min = {(mn.x * kChunkSize - 1) * cs.x, (mn.y * kChunkSize - 1) * cs.y, 0};
    out.max = {((mx.x + 1) * kChunkSize + 1) * cs.x, ((mx.y + 1) * kChunkSize + 1) * cs.y, 0};
    return true;
}

// Layer 0 sits inside the chunk and is always there; higher layers are allocated on first use at
// upper[z - 1]. The caller must have checked z with ValidZ.
inline Tilemap::Layer* Tilemap::GetLayer(Chunk& chunk, int z, bool create) {
    if (z == 0) [[likely]]
        return &chunk.base;
    Layer* layer = chunk.upper[static_cast<std::size_t>(z - 1)].get();
    return layer || !create ? layer : MakeLayer(chunk, z);
}

Tilemap::Layer* Tilemap::MakeLayer(Chunk& chunk, int z) {
    auto& slot = chunk.upper[static_cast<std::size_t>(z - 1)];
    slot = std::make_unique<Layer>();
    return slot.get();
}

// Null covers a bad z, a missing chunk and a missing layer alike; the readers treat all three as
// an empty cell.
inline const Tilemap::Layer* Tilemap::FindLayer(Vector3Int cell) const {
    if (!ValidZ(cell.z)) return nullptr;
    const Chunk* chunk = FindChunk(ChunkOf(cell));
    return chunk ? chunk->layer(cell.z) : nullptr;
}

// One counter serves the whole map, so each change gets a number higher than all before it and a
// reader needs to keep just the last number it saw. A negative index means many cells changed,
// which the log can't list.
inline void Tilemap::Touch(Chunk& chunk, bool geometry, int z, int index) {
    chunk.version = version_ = ++counter_;
    if (geometry) chunk.geometryVersion = geometryVersion_ = counter_;
    if (chunk.log) [[unlikely]]
        Note(*chunk.log, chunk.version, index < 0 ? -1 : z * kChunkCells + index);
}

void Tilemap::Note(ChangeLog& log, std::uint64_t version, int cell) {
    // Forgets the list and declares everything up to this version unknown. The write position may
    // stay where it is, because readers count backwards from it.
    if (cell < 0) {
        log.complete = version;
        log.used = 0;
        return;
    }
    // In a full ring the oldest entry is about to be overwritten, so its version becomes the new
    // limit. If a ring of 4 holds versions 5 to 8 and 9 arrives, 5 is lost: questions since 5 can
    // still be answered, those since 4 cannot.
    if (log.used == ChangeLog::kSize) log.complete = log.version[static_cast<std::size_t>(log.next)];
    else ++log.used;
    log.version[static_cast<std::size_t>(log.next)] = version;
    log.cell[static_cast<std::size_t>(log.next)] = static_cast<std::uint16_t>(cell);
    log.next = (log.next + 1) % ChangeLog::kSize;
}

// Starts the change log of an existing chunk; a missing chunk is passed over, so the call has to
// be repeated once it exists. A chunk that is already watched keeps its log.
void Tilemap::WatchChunk(Vector2Int coord) const {
    const Chunk* chunk = FindChunk(coord);
    if (!chunk || chunk->log) return;
    chunk->log = std::make_unique<ChangeLog>();
    // Changes before this moment were not recorded, so questions about them must get a false
    // answer.
    chunk->log->complete = chunk->version;
}

// False tells the caller that the list would have gaps and the whole chunk must be read again.
// True with an empty list means nothing changed. A cell written twice since then is listed twice.
bool Tilemap::ChangedCellsSince(Vector2Int coord, std::uint64_t since, std::vector<std::uint16_t>& out) const {
    out.clear();
    const Chunk* chunk = FindChunk(coord);
    if (!chunk || !chunk->log || chunk->log->complete > since) return false;
    const ChangeLog& log = *chunk->log;
    for (int k = 0; k < log.used; ++k) {
        // Walks from the oldest entry to the newest. In a ring of 8 with next = 2 and used = 5 the
        // order is 5, 6, 7, 0, 1.
        const auto i = static_cast<std::size_t>((log.next - log.used + k + ChangeLog::kSize) % ChangeLog::kSize);
        if (log.version[i] > since) out.push_back(log.cell[i]);
    }
    return true;
}

// ---- the tile table -------------------------------------------------------------------

void Tilemap::ReadTile(PaletteEntry& e, Vector3Int cell) {
    // Both callers pass cell (0, 0, 0), so a tile's answer is stored once and shared by all its
    // cells. The cached shapes go, since the sprite may have changed.
    e.shapesReady = false;
    // Starts from defaults, so a field the tile leaves alone does not keep its value from an
    // earlier read.
    e.data = TileData{};
    e.tile->GetTileData(cell, *this, e.data);
    e.matrixIndex = MatrixIndex(e.data.transform);
    e.colorIndex = ColorIndex(e.data.color);
    e.animation = TileAnimationData{};
    // A tile that claims to animate but gives no frames counts as still. CurrentSprite relies on
    // this when it divides by the frame count.
    e.animated = e.tile->GetTileAnimationData(cell, *this, e.animation) && !e.animation.sprites.empty();
}

// Gives the tile's palette index with one reference added, or 0 when the write must be refused. It
// tries the cache, then the pointer map, and last makes a new entry. Each successful call must end
// in a cell or be matched by Release.
std::uint16_t Tilemap::Acquire(const TileBase* tile, const std::shared_ptr<TileBase>* owner) {
    std::uint16_t index;
    const std::size_t slot = PointerSlot(tile, kCacheSlots);
    // A freed entry has a null tile and so fails this test, which lets Release leave the cache
    // alone. Indices stay in range because the palette shrinks only in ClearAllTiles, which
    // empties the cache too.
    if (TileCacheFind(tileCache_, slot, [&](std::uint16_t i) { return i != 0 && palette_[i].tile.get() == tile; }, index)) {
        ++palette_[index].refs;
        return index;
    }
    if (auto it = paletteIndex_.find(tile); it != paletteIndex_.end()) {
        index = it->second;
    } else {
        std::shared_ptr<TileBase> held;
        if (owner) {
            held = *owner;
        } else {
            // A plain pointer carries no ownership, so the map asks the tile for its own
            // shared_ptr. This fails for a tile on the stack, for example.
            held = std::const_pointer_cast<TileBase>(tile->weak_from_this().lock());
            if (!held) {
                Log::Error("tilemap: a tile not held in a shared_ptr was written, write refused");
                return 0;
            }
        }
        // The palette counts entry 0 as well, so it is full at 65536 entries. Freed entries are
        // used up before it grows.
        if (freeSlots_.empty() && palette_.size() > kMaxPalette) {
            Log::Error("tilemap: more than 65535 distinct tiles, write refused");
            return 0;
        }
        if (!freeSlots_.empty()) {
            index = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            index = static_cast<std::uint16_t>(palette_.size());
            palette_.emplace_back();
        }
        // The reference is taken after emplace_back, which may have moved the entries.
        PaletteEntry& e = palette_[index];
        e.tile = std::move(held);
        e.refs = 0;
        ReadTile(e, {});
        colliderKeys_.resize(palette_.size(), kKeyUnknown);
        // The resize covers only a new entry. A reused one still carries the key of its former
        // tile, so it is set here in both cases.
        colliderKeys_[index] = kKeyUnknown;
        paletteIndex_[tile] = index;
    }
    TileCacheStore(tileCache_, slot, index);
    ++palette_[index].refs;
    return index;
}

void Tilemap::Release(std::uint16_t index) {
    // Empty cells hold index 0, which is not counted.
    if (index == 0) return;
    PaletteEntry& e = palette_[index];
    if (--e.refs > 0) return;
    // The map entry is erased first because its key comes from e.tile, which the next line drops,
    // perhaps with the last reference to the tile. No cell names the index any more, so it can be
    // given to another tile.
    paletteIndex_.erase(e.tile.get());
    e = PaletteEntry{}; // a cache slot naming this index no longer matches any tile

    freeSlots_.push_back(index);
}

// The cache hit stays small enough to inline; the table lookup is out of line.
inline std::uint16_t Tilemap::MatrixIndex(const Matrix4x4& m) {
    const ValueHash h = HashOf(m, kCacheSlots);
    std::uint16_t i;
    if (CacheFind(matrixCache_, h, matrices_, m, i)) return i;
    return MatrixIndexSlow(m, h.slot, h.tag);
}

// Asks the table and, when it is full, drops transforms that nobody uses and tries once more. A
// compaction renumbers the cells' indices, so callers must read stored indices after this call and
// not before.
std::uint16_t Tilemap::MatrixIndexSlow(const Matrix4x4& m, std::size_t slot, std::uint32_t tag) {
    const ValueHash h{slot, tag};
    std::uint16_t i = matrices_.Find(m);
    if (i == matrices_.kFull) {
        CompactMatrices();
        i = matrices_.Find(m);
        if (i == matrices_.kFull) {
            Log::Error("tilemap: more than 65535 distinct cell transforms in use, identity used");
            // Index 0 is identity. The fallback is not cached, so a later call with the same
            // matrix tries the table again.
            return 0;
        }
    }
    // Stored last, since a compaction on the way here empties the cache.
    CacheStore(matrixCache_, h, i);
    return i;
}

inline std::uint16_t Tilemap::ColorIndex(const Color& c) {
    const ValueHash h = HashOf(c, kCacheSlots);
    std::uint16_t i;
    if (CacheFind(colorCache_, h, colors_, c, i)) return i;
    return ColorIndexSlow(c, h.slot, h.tag);
}

// Works as MatrixIndexSlow does, with white as the fallback at index 0.
std::uint16_t Tilemap::ColorIndexSlow(const Color& c, std::size_t slot, std::uint32_t tag) {
    const ValueHash h{slot, tag};
    std::uint16_t i = colors_.Find(c);
    if (i == colors_.kFull) {
        CompactColors();
        i = colors_.Find(c);
        if (i == colors_.kFull) {
            Log::Error("tilemap: more than 65535 distinct cell colours in use, white used");
            return 0;
        }
    }
    CacheStore(colorCache_, h, i);
    return i;
}

// Keeps the colours named by live tiles or cells and renumbers the rest away. Palette entries and
// cells must both be remapped before either is read again, otherwise they would show another
// colour.
void Tilemap::CompactColors() {
    std::vector<bool> used(colors_.size(), false);
    for (std::size_t i = 1; i < palette_.size(); ++i)
        if (palette_[i].tile) used[palette_[i].colorIndex] = true;
    ForEachLayer([&](Layer& l) {
        for (std::uint16_t v : l.color) used[v] = true;
    });
    std::vector<std::uint16_t> remap;
    colors_.Compact(used, remap);
    for (auto& e : palette_) e.colorIndex = remap[e.colorIndex];
    // Tells PaintCell that indices it remembered from earlier cells are stale.
    ++compactions_;
    ForEachLayer([&](Layer& l) {
        for (std::uint16_t& v : l.color) v = remap[v];
    });
    // The cached entries still carry the old numbers.
    colorCache_.fill({});
}

// The same pass for transforms. It marks, compacts, then remaps palette and cells; colour indices
// are untouched.
void Tilemap::CompactMatrices() {
    std::vector<bool> used(matrices_.size(), false);
    for (std::size_t i = 1; i < palette_.size(); ++i)
        if (palette_[i].tile) used[palette_[i].matrixIndex] = true;
    ForEachLayer([&](Layer& l) {
        for (std::uint16_t v : l.matrix) used[v] = true;
    });
    std::vector<std::uint16_t> remap;
    matrices_.Compact(used, remap);
    for (auto& e : palette_) e.matrixIndex = remap[e.matrixIndex];
    ++compactions_;
    ForEachLayer([&](Layer& l) {
        for (std::uint16_t& v : l.matrix) v = remap[v];
    });
    matrixCache_.fill({});
}

const std::shared_ptr<Sprite>& Tilemap::CurrentSprite(const PaletteEntry& e) const {
    if (!e.animated) return e.data.sprite;
    const auto n = static_cast<long long>(e.animation.sprites.size());
    // Time 2.5, start 0.5 and speed 2 give 6, which is frame 2 of 4.
    const double t = (static_cast<double>(animationTime_) + e.animation.startTime) * e.animation.speed;
    long long frame = static_cast<long long>(std::floor(t)) % n;
    // The remainder takes the sign of its left side. With a negative speed, t = -0.5 floors to -1
    // and becomes frame 3 of 4.
    if (frame < 0) frame += n;
    return e.animation.sprites[static_cast<std::size_t>(frame)];
}

// ---- colliders of held tiles ------------------------------------------------------------------

std::uint32_t Tilemap::FindColliderKey(std::uint16_t tile) const {
    // Reduces a tile's collider to one number: none, whole cell, or a numbered sprite outline.
    // Equal keys mean equal shapes, so a write can compare numbers instead of polygons.
    const PaletteEntry& e = palette_[tile];
    std::uint32_t key = kNoCollider;
    if (e.data.colliderType == TileColliderType::Grid) {
        key = kGridCollider;
    } else if (e.data.colliderType == TileColliderType::Sprite && e.data.sprite) {
        // Sprites of different art share a key when their outlines match (powered and
        // unpowered wires), so swapping one for the other keeps the collider.
        auto outline = e.data.sprite->PhysicsOutline();
        // A sprite without an outline makes no collider and keeps the same key as an empty cell.
        if (!outline.empty()) {
            auto it = std::find(outlines_.begin(), outlines_.end(), outline);
            if (it == outlines_.end()) it = outlines_.insert(outlines_.end(), std::move(outline));
            // The third distinct outline gets kGridCollider + 3. Outlines are only appended until
            // both lists are cleared together, so keys given earlier stay right.
            key = kGridCollider + 1 + static_cast<std::uint32_t>(it - outlines_.begin());
        }
    }
    colliderKeys_[tile] = key;
    return key;
}

// ---- cells -------------------------------------------------------------------------------

// Inlined where called, so a slot known to be 0 costs no test.
[[gnu::always_inline]] inline bool Tilemap::WriteCell(Chunk& chunk, Layer& layer, int z, int i, std::uint16_t tile,
                                                      bool check) {
    const auto k = static_cast<std::size_t>(i);
    const std::uint16_t old = layer.tile[k];
    // Decided before the cell is overwritten, because the old transform takes part in the
    // comparison. Without check, any write in layer 0 counts as a collider change.
    const bool collider = z == 0 && (!check || ColliderChanges(old, layer.matrix[k], tile));
    layer.tile[k] = tile;
    if (tile) {
        const PaletteEntry& e = palette_[tile];
        layer.color[k] = e.colorIndex;
        layer.matrix[k] = e.matrixIndex;
        layer.flags[k] = e.data.flags;
    } else {
        // An erased cell goes back to white, identity and no flags, so nothing of the old tile
        // carries over.
        layer.color[k] = 0;
        layer.matrix[k] = 0;
        layer.flags[k] = TileFlags::None;
    }
    if (old) Release(old); // after the new one was taken, so rewriting a cell keeps its tile
    // Filling an empty cell adds 1, erasing takes 1 away and replacing a tile adds 0.
    const int delta = (tile ? 1 : 0) - (old ? 1 : 0);
    chunk.count += delta;
    cellCount_ += delta;
    Touch(chunk, collider, z, i);
    return collider;
}

void Tilemap::SetTile(Vector3Int cell, std::shared_ptr<TileBase> tile) {
    if (!ValidZ(cell.z)) return;
    // Erasing never creates a chunk or a layer: where none exists the cell is empty already.
    Chunk* chunk = GetChunk(ChunkOf(cell), tile != nullptr);
    if (!chunk) return;
    Layer* layer = GetLayer(*chunk, cell.z, tile != nullptr);
    if (!layer) return;
    // Taken only after the layer is found, so no early return leaves a reference without a cell.
    const std::uint16_t index = tile ? Acquire(tile.get(), &tile) : 0;
    // A refused tile leaves the cell's old content in place.
    if (tile && index == 0) return;
    TilemapCollider* c = cell.z == 0 ? collider() : nullptr;
    // The cell is written in either case. Without a collider WriteCell reports true, and the
    // second test then keeps the null pointer from being used.
    if (WriteCell(*chunk, *layer, cell.z, CellIndex(cell), index, c != nullptr) && c) c->MarkCellDirty(cell.x, cell.y);
}

// Replaces the tile of a filled cell and keeps the cell's own colour, transform and flags, which
// SetTile would reset. True means the cell now holds the given tile, also when it did before; an
// empty cell, a null tile or a refused one gives false.
bool Tilemap::SwapTile(Vector3Int cell, const std::shared_ptr<TileBase>& tile, bool* colliderChanged) {
    if (colliderChanged) *colliderChanged = false;
    if (!ValidZ(cell.z) || !tile) return false;
    Chunk* chunk = GetChunk(ChunkOf(cell), false);
    Layer* layer = chunk ? GetLayer(*chunk, cell.z, false) : nullptr;
    if (!layer) return false;
    const int i = CellIndex(cell);
    const auto k = static_cast<std::size_t>(i);
    const std::uint16_t old = layer->tile[k];
    if (!old) return false;
    if (palette_[old].tile.get() == tile.get()) return true;
    const std::uint16_t index = Acquire(tile.get(), &tile);
    if (index == 0) return false;
    // The cell keeps its transform, so only another collider kind changes the shape.
    const bool shape = cell.z == 0 && ColliderKey(old) != ColliderKey(index);
    layer->tile[k] = index;
    // Released after the keys were compared, as this may empty the old tile's entry.
    Release(old);
    TilemapCollider* c = cell.z == 0 ? collider() : nullptr;
    // Without a collider each swap to another tile in layer 0 raises the geometry version,
    // whatever the keys say.
    Touch(*chunk, shape || (cell.z == 0 && !c), cell.z, i);
    if (c && shape) c->MarkCellDirty(cell.x, cell.y);
    if (colliderChanged) *colliderChanged = shape;
    return true;
}

const TileBase* Tilemap::PeekTile(Vector3Int cell) const {
    const Layer* l = FindLayer(cell);
    // Palette entry 0 has no tile, so an empty cell gives null without a test. The pointer carries
    // no reference and lasts only while somebody holds the tile.
    return l ? palette_[l->tile[static_cast<std::size_t>(CellIndex(cell))]].tile.get() : nullptr;
}

std::shared_ptr<TileBase> Tilemap::GetTile(Vector3Int cell) const {
    const Layer* l = FindLayer(cell);
    return l ? palette_[l->tile[static_cast<std::size_t>(CellIndex(cell))]].tile : nullptr;
}

std::shared_ptr<Sprite> Tilemap::GetSprite(Vector3Int cell) const {
    const Layer* l = FindLayer(cell);
    if (!l) return nullptr;
    const std::uint16_t t = l->tile[static_cast<std::size_t>(CellIndex(cell))];
    // For an animated tile this is the frame of the present moment, so it can change without a
    // write.
    return t ? CurrentSprite(palette_[t]) : nullptr;
}

TileColliderType Tilemap::GetColliderType(Vector3Int cell) const {
    const Layer* l = FindLayer(cell);
    if (!l) return TileColliderType::None;
    const std::uint16_t t = l->tile[static_cast<std::size_t>(CellIndex(cell))];
    // The type belongs to the tile, so all its cells share it.
    return t ? palette_[t].data.colliderType : TileColliderType::None;
}

Color Tilemap::GetColor(Vector3Int cell) const {
    const Layer* l = FindLayer(cell);
    return l ? colors_[l->color[static_cast<std::size_t>(CellIndex(cell))]] : Color::white();
}

void Tilemap::SetColor(Vector3Int cell, Color color) {
    if (!ValidZ(cell.z)) return;
    WithSlot(cell.z, [&](auto z) {
        Chunk* chunk = GetChunk(ChunkOf(cell), false);
        Layer* layer = chunk ? GetLayer(*chunk, z, false) : nullptr;
        if (!layer) return;
        const int i = CellIndex(cell);
        const auto k = static_cast<std::size_t>(i);
        // The default flags of a tile contain LockColor, so such a cell takes no colour until
        // SetTileFlags clears the flag.
        if (!layer->tile[k] || HasFlag(layer->flags[k], TileFlags::LockColor)) return;
        const std::uint16_t index = ColorIndex(color);
        // Compared after the look-up, since that can renumber the colours and change the cell's
        // stored index.
        if (layer->color[k] == index) return;
        layer->color[k] = index;
        // Colour has no part in collision, so the geometry version stays.
        Touch(*chunk, false, z, i);
    });
}

Matrix4x4 Tilemap::GetTransformMatrix(Vector3Int cell) const {
    const Layer* l = FindLayer(cell);
    return l ? matrices_[l->matrix[static_cast<std::size_t>(CellIndex(cell))]] : Matrix4x4::identity();
}

void Tilemap::SetTransformMatrix(Vector3Int cell, const Matrix4x4& m) {
    if (!ValidZ(cell.z)) return;
    WithSlot(cell.z, [&](auto z) {
        Chunk* chunk = GetChunk(ChunkOf(cell), false);
        Layer* layer = chunk ? GetLayer(*chunk, z, false) : nullptr;
        if (!layer) return;
        const int i = CellIndex(cell);
        const auto k = static_cast<std::size_t>(i);
        // LockColor alone does not stop a turn, so a tile with default flags accepts a transform.
        if (!layer->tile[k] || HasFlag(layer->flags[k], TileFlags::LockTransform)) return;
        const std::uint16_t index = MatrixIndex(m);
        if (layer->matrix[k] == index) return;
        layer->matrix[k] = index;
        // Only a sprite outline turns with its cell. Without a collider to spare, any turn
        // counts as a change of geometry.
        TilemapCollider* c = z == 0 ? collider() : nullptr;
        const bool geometry = z == 0 && (!c || ColliderKey(layer->tile[k]) > kGridCollider);
        Touch(*chunk, geometry, z, i);
        if (c && geometry) c->MarkCellDirty(cell.x, cell.y);
    });
}

TileFlags Tilemap::GetTileFlags(Vector3Int cell) const {
    const Layer* l = FindLayer(cell);
    return l ? l->flags[static_cast<std::size_t>(CellIndex(cell))] : TileFlags::None;
}

void Tilemap::SetTileFlags(Vector3Int cell, TileFlags flags) {
    if (!ValidZ(cell.z)) return;
    WithSlot(cell.z, [&](auto z) {
        Chunk* chunk = GetChunk(ChunkOf(cell), false);
        Layer* layer = chunk ? GetLayer(*chunk, z, false) : nullptr;
        if (!layer) return;
        const auto k = static_cast<std::size_t>(CellIndex(cell));
        // Replaces all flags of a filled cell. Nothing visible changes, so no version is raised;
        // the next SetTile puts the tile's own flags back.
        if (layer->tile[k]) layer->flags[k] = flags;
    });
}

// ---- blocks -------------------------------------------------------------------------------

template <class Get, class Paint>
void Tilemap::WriteBlock(const BoundsInt& area, Get&& tileAt, Paint&& paintAt, std::span<const Matrix4x4> matrices,
                         std::span<const Color> colors, std::size_t rowStride) {
    // Shared worker of the block writes. tileAt gives the tile at an array index and, if known,
    // its owner; a null tile erases. Rows are cut at chunk borders so that a chunk and layer are
    // looked up once per run, and collider changes are gathered into one box reported at the end.
    const int x0 = area.position.x, y0 = area.position.y;
    const std::size_t stride = rowStride ? rowStride : static_cast<std::size_t>(area.size.x);
    // Without a collider no cell needs its collider compared.
    const bool hasCollider = collider() != nullptr;
    // Known at compile time, so a block without paint carries none of the paint steps.
    constexpr bool kPainted = !std::is_same_v<std::remove_cvref_t<Paint>, NoPaint>;
    PaintLookups lookups;
    // The tile of the last cell and its entry: fields come in runs of one tile, which then
    // skip the table's lookup (the entry is checked, as a write may have freed it since).
    const TileBase* lastTile = nullptr;
    std::uint16_t lastIndex = 0;
    // The box of cells whose collider changed.
    int cx0 = INT_MAX, cy0 = INT_MAX, cx1 = INT_MIN, cy1 = INT_MIN;
    for (int z = 0; z < area.size.z; ++z) {
        const int slotZ = area.position.z + z;
        if (!ValidZ(slotZ)) continue;
        WithSlot(slotZ, [&](auto cellZ) {
            // The position follows the array's own layers, so skipping a bad z doesn't shift the
            // later ones. With a 4 by 3 area and stride 4, layer 1 starts at 12 and its cell (1,
            // 2) is at 12 + 8 + 1 = 21.
            const std::size_t layerStart = static_cast<std::size_t>(z) * stride * area.size.y;
            for (int y = 0; y < area.size.y; ++y) {
                const std::size_t row = layerStart + static_cast<std::size_t>(y) * stride;
                int x = 0;
                while (x < area.size.x) {
                    // One chunk lookup per run of cells inside the same chunk.
                    const Vector3Int cell{x0 + x, y0 + y, cellZ};
                    const Vector2Int c = ChunkOf(cell);
                    // With chunks of 32 cells, say, x0 = 30 and width 40, the runs end at 2, 34
                    // and 40.
                    const int runEnd = std::min(area.size.x, (c.x + 1) * kChunkSize - x0);
                    bool anyTile = false;
                    // Looks ahead for a tile, so that a run of nulls over empty space creates no
                    // chunk.
                    for (int k = x; k < runEnd && !anyTile; ++k) anyTile = tileAt(row + static_cast<std::size_t>(k)).first;
                    Chunk* chunk = GetChunk(c, anyTile);
                    Layer* layer = chunk ? GetLayer(*chunk, cellZ, anyTile) : nullptr;
                    if (layer) {
                        // Once the box of changed colliders covers the run's cells (a fill),
                        // the cells need no test: they are in the box already.
                        const bool runCovered = !hasCollider || (cx0 <= x0 + x && cx1 >= x0 + runEnd - 1);
                        bool known = !hasCollider || (runCovered && cy0 <= y0 + y && cy1 >= y0 + y);
                        // Cells next to each other in x have consecutive indices inside a chunk,
                        // so i simply steps along with k.
                        int i = CellIndex(cell);
                        // A painted run of a chunk nobody watches cell by cell bumps the
                        // chunk's version and counts once, after its last cell.
                        const bool perCell = !kPainted || chunk->log;
                        bool runWrote = false, runGeometry = false;
                        int runDelta = 0;
                        for (int k = x; k < runEnd; ++k, ++i) {
                            const auto [tile, owner] = tileAt(row + static_cast<std::size_t>(k));
                            std::uint16_t index = 0;
                            if (tile && tile == lastTile && palette_[lastIndex].tile.get() == tile) {
                                index = lastIndex;
                                // Counts the new cell just as Acquire would.
                                ++palette_[index].refs;
                            } else if (tile) {
                                index = Acquire(tile, owner);
                                // A refused tile leaves this cell as it was and the rest of the
                                // block goes on.
                                if (index == 0) continue;
                                lastTile = tile;
                                lastIndex = index;
                            }
                            // Erasing an empty cell is no change and must not raise a version.
                            if (!index && !layer->tile[static_cast<std::size_t>(i)]) continue;
                            bool changed;
                            if (kPainted && index) {
                                // The tile and its paint in one pass: each of the cell's arrays
                                // is written once.
                                const auto ku = static_cast<std::size_t>(i);
                                const std::uint16_t old = layer->tile[ku];
                                // Compared before PaintCell replaces the cell's transform.
                                const bool collider =
                                    cellZ == 0 && (known || ColliderChanges(old, layer->matrix[ku], index));
                                // PaintCell reads the tile from the layer, so it has to be stored
                                // first.
                                layer->tile[ku] = index;
                                const bool turned = PaintCell(*layer, cellZ, i, *paintAt(row + static_cast<std::size_t>(k)),
                                                              matrices, colors, hasCollider, lookups);
                                // After the new one was taken, so rewriting a cell keeps its tile.
                                if (old) Release(old);
                                if (perCell) {
                                    if (!old) {
                                        ++chunk->count;
                                        ++cellCount_;
                                    }
                                    Touch(*chunk, collider || turned, cellZ, i);
                                } else {
                                    runDelta += old ? 0 : 1;
                                    runWrote = true;
                                    runGeometry |= collider || turned;
                                }
                                // A cell already inside the box needs no entry for its tile
                                // change; a turn is reported regardless.
                                changed = (collider && !known) || turned;
                            } else {
                                // With known set, WriteCell skips its comparison and reports true,
                                // so the second test removes that answer.
                                changed = WriteCell(*chunk, *layer, cellZ, i, index, !known) && !known;
                            }
                            if (changed) {
                                cx0 = std::min(cx0, x0 + k);
                                cx1 = std::max(cx1, x0 + k);
                                cy0 = std::min(cy0, y0 + y);
                                cy1 = std::max(cy1, y0 + y);
                                // The box now includes this row. If it also spans the run from
                                // side to side, the remaining cells are inside it and need no
                                // comparison.
                                known = runCovered;
                            }
                        }
                        if (runWrote) {
                            chunk->count += runDelta;
                            cellCount_ += runDelta;
                            // The index -1 would empty a change log, but this path is taken only
                            // for chunks without one.
                            Touch(*chunk, runGeometry, cellZ, -1);
                        }
                    }
                    x = runEnd;
                }
            }
        });
    }
    // If no cell changed, the box still has its start values and cx0 is the larger. Only x and y
    // are kept because only layer 0 makes colliders.
    if (hasCollider && cx0 <= cx1) MarkColliderCells(cx0, cy0, cx1, cy1);
}

// Writes the colour, transform and flags of a cell whose tile was just written, each once:
// the tile's own values with the paint over them. The table look-ups come first; a full
// table is compacted and renumbered by any look-up (the remembered indices then go), so the
// tile's values are read after them.
[[gnu::always_inline]] inline bool Tilemap::PaintCell(Layer& layer, int z, int i, const CellPaint& paint,
                                                      std::span<const Matrix4x4> matrices, std::span<const Color> colors,
                                                      bool hasCollider, PaintLookups& last) {
    const auto k = static_cast<std::size_t>(i);
    const std::uint16_t tile = layer.tile[k];
    // A compaction since the last cell has renumbered a table, so the remembered indices are
    // forgotten.
    if (last.compactions != compactions_) [[unlikely]]
        last = {.compactions = compactions_};
    const TileFlags tileFlags = palette_[tile].data.flags;
    // Paint numbers start at 1: 0 means none and n means matrices[n - 1]. Numbers past the end are
    // ignored. The lock is judged on the tile's own flags, so paint.clear does not lift it.
    const bool turn = paint.matrix > 0 && paint.matrix <= matrices.size() && !HasFlag(tileFlags, TileFlags::LockTransform);
    // Neighbouring cells with the same paint share one table look-up.
    if (turn && paint.matrix != last.matrix) {
        last.matrixIndex = MatrixIndex(matrices[paint.matrix - 1u]);
        last.matrix = paint.matrix;
    }
    // The colour lock is judged after paint.clear, and paint.set is added last. A tile with
    // LockColor can thus be unlocked, tinted and locked again by one paint.
    const TileFlags flags = tileFlags & ~paint.clear;
    const bool tint = paint.color > 0 && paint.color <= colors.size() && !HasFlag(flags, TileFlags::LockColor);
    if (tint && paint.color != last.color) {
        last.colorIndex = ColorIndex(colors[paint.color - 1u]);
        last.color = paint.color;
    }
    const PaletteEntry& e = palette_[tile];
    const std::uint16_t matrix = turn ? last.matrixIndex : e.matrixIndex;
    layer.matrix[k] = matrix;
    layer.color[k] = tint ? last.colorIndex : e.colorIndex;
    layer.flags[k] = flags | paint.set;
    // Only a sprite outline turns with its cell; without a collider any turn counts.
    return z == 0 && matrix != e.matrixIndex && (!hasCollider || ColliderKey(tile) > kGridCollider);
}

void Tilemap::SetTilesBlock(const BoundsInt& area, std::span<const TileBase* const> tiles,
                            std::span<const CellPaint> paints, std::span<const Matrix4x4> matrices,
                            std::span<const Color> colors, std::size_t rowStride) {
    const int volume = area.volume();
    if (volume == 0) return;
    // The arrays must reach the last cell of the last row.
    const std::size_t stride = rowStride ? rowStride : static_cast<std::size_t>(area.size.x);
    // The last row needs only its own width, not a full stride. For 4 by 3 cells with stride 10
    // that is 10 * 2 + 4 = 24 entries.
    const std::size_t need = area.size.y > 0 && area.size.x > 0
                                 ? stride * static_cast<std::size_t>(area.size.y - 1) + static_cast<std::size_t>(area.size.x)
                                 : 0;
    // Painted blocks cover exactly one layer, z = 0. All checks come before the first write, so a
    // refused block changes nothing.
    if (area.size.z != 1 || area.position.z != 0 || stride < static_cast<std::size_t>(area.size.x) ||
        tiles.size() < need || paints.size() < need) {
        Log::Warning("tilemap: painted block of " + std::to_string(volume) + " cells given " +
                     std::to_string(tiles.size()) + " tiles and " + std::to_string(paints.size()) +
                     " paints, write refused");
        return;
    }
    WriteBlock(
        area, [&](std::size_t i) { return std::pair<const TileBase*, const std::shared_ptr<TileBase>*>(tiles[i], nullptr); },
        [&](std::size_t i) { return &paints[i]; }, matrices, colors, stride);
}

void Tilemap::SetTilesBlock(const BoundsInt& area, std::span<const std::shared_ptr<TileBase>> tiles) {
    const int volume = area.volume();
    if (volume == 0) return;
    // Surplus tiles are allowed and ignored; too few would read past the end.
    if (tiles.size() < static_cast<std::size_t>(volume)) {
        Log::Warning("tilemap: block of " + std::to_string(volume) + " cells given " + std::to_string(tiles.size()) +
                     " tiles, write refused");
        return;
    }
    WriteBlock(area, [&](std::size_t i) {
        // Passing the owner lets Acquire copy the shared_ptr only when the tile is new to the
        // palette.
        return std::pair<const TileBase*, const std::shared_ptr<TileBase>*>(tiles[i].get(), &tiles[i]);
    });
}

// Takes plain pointers without owners, so each tile must live in a shared_ptr; cells given any
// other tile keep their content.
void Tilemap::SetTilesBlock(const BoundsInt& area, std::span<const TileBase* const> tiles) {
    const int volume = area.volume();
    if (volume == 0) return;
    if (tiles.size() < static_cast<std::size_t>(volume)) {
        Log::Warning("tilemap: block of " + std::to_string(volume) + " cells given " + std::to_string(tiles.size()) +
                     " tiles, write refused");
        return;
    }
    WriteBlock(area, [&](std::size_t i) {
        return std::pair<const TileBase*, const std::shared_ptr<TileBase>*>(tiles[i], nullptr);
    });
}

// Lists x first, then y, then z, the order SetTilesBlock reads, with null for empty cells.
// Colours, transforms and flags of the cells are not part of it.
std::vector<std::shared_ptr<TileBase>> Tilemap::GetTilesBlock(const BoundsInt& area) const {
    std::vector<std::shared_ptr<TileBase>> out;
    out.reserve(static_cast<std::size_t>(area.volume()));
    for (int z = 0; z < area.size.z; ++z)
        for (int y = 0; y < area.size.y; ++y)
            for (int x = 0; x < area.size.x; ++x) out.push_back(GetTile(area.position + Vector3Int{x, y, z}));
    return out;
}

void Tilemap::SetTiles(std::span<const Vector3Int> cells, std::span<const std::shared_ptr<TileBase>> tiles) {
    if (tiles.size() < cells.size()) {
        Log::Warning("tilemap: SetTiles given fewer tiles than cells, write refused");
        return;
    }
    // Written in order, so the last tile wins when a cell is named twice.
    for (std::size_t i = 0; i < cells.size(); ++i) SetTile(cells[i], tiles[i]);
}

void Tilemap::ClearAllTiles() {
    if (cellCount_ == 0 && chunks_.empty()) return;
    // Without this, a look-up at the remembered coordinate would still find a chunk that has moved
    // to the spares.
    lastChunk_ = nullptr;
    // Keeps the chunks' memory for GetChunk, which resets each before reuse.
    for (auto& c : chunks_)
        if (c) spare_.push_back(std::move(c));
    chunks_.clear();
    dirOrigin_ = {};
    // Width 0 is what the other methods read as no directory.
    dirWidth_ = dirHeight_ = 0;
    // Drops the references to all tiles at once instead of releasing them cell by cell.
    palette_.assign(1, PaletteEntry{});
    colors_.Reset(Color::white());
    // Byte-wise: a field rebuild clears a couple of hundred maps, and a fill of the
    // entries one by one leaves their padding and costs a loop of 256 each.
    static_assert(std::is_trivially_copyable_v<CacheEntry>);
    std::memset(colorCache_.data(), 0, sizeof colorCache_);
    matrices_.Reset(Matrix4x4::identity());
    std::memset(matrixCache_.data(), 0, sizeof matrixCache_);
    freeSlots_.clear();
    paletteIndex_.clear();
    colliderKeys_.assign(1, kNoCollider);
    outlines_.clear();
    tileCache_.fill(0);
    cellCount_ = 0;
    // The counter keeps rising across a clear, so a reader holding an older number sees the
    // change.
    version_ = geometryVersion_ = ++counter_;
    MarkAllColliderCells();
}

void Tilemap::RefreshAllTiles() {
    outlines_.clear();
    // Keys number the outlines, so both lists have to start again together.
    colliderKeys_.assign(palette_.size(), kKeyUnknown);
    colliderKeys_[0] = kNoCollider;
    // Cells read sprite, collider type and frames through the palette, so reading each tile once
    // updates all cells that hold it.
    for (std::size_t i = 1; i < palette_.size(); ++i)
        if (palette_[i].tile) ReadTile(palette_[i], {});
    // The index -1 empties any change log, which makes watchers read the whole chunk again.
    for (auto& c : chunks_)
        if (c) Touch(*c, true, 0, -1);
    MarkAllColliderCells();
}

BoundsInt Tilemap::cellBounds() const {
    Vector3Int mn{INT_MAX, INT_MAX, INT_MAX}, mx{INT_MIN, INT_MIN, INT_MIN};
    for (int cy = 0; cy < dirHeight_; ++cy)
        for (int cx = 0; cx < dirWidth_; ++cx) {
            const Chunk* c = chunks_[static_cast<std::size_t>(cy) * dirWidth_ + cx].get();
            if (!c || c->count == 0) continue;
            for (int z = 0; z < kZSlots; ++z) {
                const Layer* l = c->layer(z);
                if (!l) continue;
                for (int i = 0; i < kChunkCells; ++i) {
                    if (!l->tile[static_cast<std::size_t>(i)]) continue;
                    // Inside a chunk the index runs along x first. With 32 cells to a row, index
                    // 35 is column 3 of row 1.
                    const int x = (dirOrigin_.x + cx) * kChunkSize + i % kChunkSize;
                    const int y = (dirOrigin_.y + cy) * kChunkSize + i / kChunkSize;
                    mn = Vector3Int::Min(mn, {x, y, z});
                    mx = Vector3Int::Max(mx, {x, y, z});
                }
            }
        }
    if (mn.x == INT_MAX) return {};
    // Both ends are included: cells 2 to 5 give a size of 4. A map without tiles has returned an
    // empty box above.
    return {mn, {mx.x - mn.x + 1, mx.y - mn.y + 1, mx.z - mn.z + 1}};
}

// ---- whole map ------------------------------------------------------------------------------

void Tilemap::SetColor(Color c) { color_ = c; }

void Tilemap::SetTileAnchor(Vector3 a) {
    // An equal anchor is no change and spares the whole map a rebuild.
    if (a == tileAnchor_) return;
    tileAnchor_ = a;
    // The anchor shifts all sprite shapes, so each chunk counts as changed in geometry.
    for (auto& c : chunks_)
        if (c) Touch(*c, true, 0, -1);
    MarkAllColliderCells();
}

// Time advances scaled by the frame rate: at rate 2, a frame of 0.1 seconds adds 0.2.
void Tilemap::Update() { animationTime_ += Time::deltaTime() * animationFrameRate_; }

// ---- conversions ------------------------------------------------------------------------------

// Every cell conversion asks for the cell size, so a build of thousands of cells would
// search the parents each time: the grid is looked up again once a frame, or at once
// when the map has moved to another parent.
const Grid* Tilemap::grid() const {
    const Engine* engine = Engine::TryCurrent();
    const Transform* parent = transform().parent();
    if (engine) {
        const std::int64_t frame = engine->frameCount();
        // An unchanged frame and parent are not enough, as the grid may be gone; then the search
        // runs again. A map without a grid searches on each call, and so does one without a
        // running engine.
        if (frame == gridLookupFrame_ && parent == gridParent_)
            if (const Grid* g = grid_.get()) return g;
        gridLookupFrame_ = frame;
    }
    Grid* g = GetComponentInParent<Grid>();
    grid_ = g;
    gridParent_ = parent;
    return g;
}

Vector3 Tilemap::cellSize() const {
    const Grid* g = grid();
    // Without a grid the cells are 1 by 1 and flat, the same as a Grid's defaults.
    return g ? g->cellSize() : Vector3{1, 1, 0};
}

Vector3 Tilemap::CellToLocal(Vector3Int c) const {
    const Vector3 s = cellSize();
    return {c.x * s.x, c.y * s.y, c.z * s.z};
}

Vector3Int Tilemap::LocalToCell(Vector3 p) const {
    const Vector3 s = cellSize();
    // Rounds down so that cells left of or below the origin are right: x = -0.5 with width 2 gives
    // cell -1. The divisors are above 0 because Grid accepts no other x or y size.
    return {static_cast<int>(std::floor(p.x / s.x)), static_cast<int>(std::floor(p.y / s.y)),
            s.z > 0 ? static_cast<int>(std::floor(p.z / s.z)) : 0};
}

Vector3 Tilemap::CellToWorld(Vector3Int c) const { return transform().TransformPoint(CellToLocal(c)); }

Vector3Int Tilemap::WorldToCell(Vector3 w) const { return LocalToCell(transform().InverseTransformPoint(w)); }

Vector3 Tilemap::GetCellCenterLocal(Vector3Int c) const {
    const Vector3 s = cellSize();
    // Half a cell is added in x and y only; z stays on the cell's own plane.
    return CellToLocal(c) + Vector3{s.x * 0.5f, s.y * 0.5f, 0};
}

Vector3 Tilemap::GetCellCenterWorld(Vector3Int c) const { return transform().TransformPoint(GetCellCenterLocal(c)); }

// ---- collider source ------------------------------------------------------------------------

// Looked up again at most once a frame while the object has no collider, so writes stay cheap.
TilemapCollider* Tilemap::collider() const {
    if (collider_) return collider_.get();
    const Engine* engine = Engine::TryCurrent();
    // Without an engine the number stays -2, so one search is made and not repeated until there
    // are frames to count.
    const std::int64_t frame = engine ? engine->frameCount() : -2;
    if (frame == colliderLookupFrame_) return nullptr;
    colliderLookupFrame_ = frame;
    collider_ = GetComponent<TilemapCollider>();
    return collider_.get();
}

void Tilemap::MarkColliderCells(int xMin, int yMin, int xMax, int yMax) const {
    if (TilemapCollider* c = collider()) {
        if (xMin == xMax && yMin == yMax) c->MarkCellDirty(xMin, yMin);
        else c->MarkCellsDirty(xMin, yMin, xMax, yMax);
    }
}

void Tilemap::MarkAllColliderCells() const {
    if (TilemapCollider* c = collider()) c->MarkAllDirty();
}

Vector2Int Tilemap::colliderCellMin() const { return dirWidth_ > 0 ? dirOrigin_ * kChunkSize : Vector2Int{0, 0}; }

Vector2Int Tilemap::colliderCellCount() const {
    // A map without a directory reports the range that its first Grow would create for a chunk
    // within it, so such a first write keeps the collider's cell range.
    const Vector2Int chunks = dirWidth_ > 0 ? Vector2Int{dirWidth_, dirHeight_} : Vector2Int{kInitialChunks, kInitialChunks};
    return chunks * kChunkSize;
}

Vector2 Tilemap::colliderCellSize() const { return cellSize(); }

const std::vector<std::vector<Vector2>>& Tilemap::ColliderShapes(const PaletteEntry& e) const {
    // Gives a tile's outlines in cell units, with the cell's lower left corner as origin of the
    // anchor shift. The result is kept in the palette entry and rebuilt only after a new read of
    // the tile or a change of cell size or anchor.
    const Vector3 cs = cellSize();
    if (e.shapesReady && e.shapesCellSize == cs && e.shapesAnchor == tileAnchor_) return e.shapes;
    e.shapes.clear();
    if (e.data.sprite) {
        const Vector2 offset{tileAnchor_.x - 0.5f, tileAnchor_.y - 0.5f};
        for (auto& outline : e.data.sprite->PhysicsOutline()) {
            std::vector<Vector2> poly;
            poly.reserve(outline.size());
            // With cell width 2, a point at x = 1 becomes 0.5. The anchor 0.5 adds nothing, while
            // anchor 0 moves it to 0.
            for (Vector2 p : outline) poly.push_back(Vector2{p.x / cs.x, p.y / cs.y} + offset);
            e.shapes.push_back(std::move(poly));
        }
    }
    e.shapesCellSize = cs;
    e.shapesAnchor = tileAnchor_;
    e.shapesReady = true;
    return e.shapes;
}

// Chunk by chunk: one look-up per chunk instead of one per cell.
void Tilemap::GetColliderTypes(int x0, int y0, int w, int h, TileColliderType* out, int stride) const {
    for (int y = y0; y < y0 + h;) {
        // The shift rounds down for negative cells too. With a shift of 5, y = -5 lies in chunk
        // row -1, whose end is 0.
        const int yEnd = std::min(y0 + h, ((y >> kChunkShift) + 1) << kChunkShift);
        for (int x = x0; x < x0 + w;) {
            const int xEnd = std::min(x0 + w, ((x >> kChunkShift) + 1) << kChunkShift);
            const Layer* l = FindLayer({x, y, 0});
            for (int cy = y; cy < yEnd; ++cy) {
                // The row start is moved back by x0 so that map columns index it directly: with x0
                // = 100, column 103 is entry 3 of the row.
                TileColliderType* row = out + static_cast<std::ptrdiff_t>(cy - y0) * stride - x0;
                for (int cx = x; cx < xEnd; ++cx) {
                    const std::uint16_t t = l ? l->tile[static_cast<std::size_t>(CellIndex({cx, cy, 0}))] : 0;
                    row[cx] = t ? palette_[t].data.colliderType : TileColliderType::None;
                }
            }
            x = xEnd;
        }
        y = yEnd;
    }
}

// As GetColliderTypes, with sprite tiles whose one outline, turned, fills the cell as Grid.
// One pass; the answer for a tile and transform is worked out once per call (a field
// holds a few of each, over and over).
void Tilemap::GetOutlineTypes(int x0, int y0, int w, int h, TileColliderType* out, int stride) const {
    const Vector3 cs = cellSize();
    constexpr std::size_t kMemo = 64;
    std::array<std::uint32_t, kMemo> memoKey;  // tile << 16 | matrix (tile 0 never asks); 0: unused
    std::array<TileColliderType, kMemo> memoType;
    memoKey.fill(0);
    std::uint32_t lastKey = 0;
    TileColliderType lastType = TileColliderType::None;
    const auto spriteType = [&](std::uint16_t tile, std::uint16_t matrix) {
        const std::uint32_t key = static_cast<std::uint32_t>(tile) << 16 | matrix;
        if (key == lastKey) return lastType;  // runs of one tile and turn
        lastKey = key;
        // Keeps the top 6 bits of the 32-bit product, 0 to 63, which must match kMemo. Two keys
        // that meet in one slot replace each other and are merely worked out again.
        const std::size_t slot = (key * 0x9E3779B1u) >> 26;
        if (memoKey[slot] == key) return lastType = memoType[slot];
        TileColliderType t = TileColliderType::Sprite;
        const auto& shapes = ColliderShapes(palette_[tile]);
        // Only a single outline can fill the cell as one square; tiles with several stay Sprite.
        if (shapes.size() == 1) {
            Matrix4x4 m = matrices_[matrix];  // in cell units, as GetCellTransform gives it
            // The outline is in cell units, so the shift must be as well: a shift of 1 in a cell 2
            // wide is 0.5.
            m.m(0, 3) /= cs.x;
            m.m(1, 3) /= cs.y;
            if (IsWholeCellOutline(shapes[0], m)) t = TileColliderType::Grid;
        }
        memoKey[slot] = key;
        memoType[slot] = t;
        return lastType = t;
    };
    for (int y = y0; y < y0 + h;) {
        const int yEnd = std::min(y0 + h, ((y >> kChunkShift) + 1) << kChunkShift);
        for (int x = x0; x < x0 + w;) {
            const int xEnd = std::min(x0 + w, ((x >> kChunkShift) + 1) << kChunkShift);
            const Layer* l = FindLayer({x, y, 0});
            for (int cy = y; cy < yEnd; ++cy) {
                TileColliderType* row = out + static_cast<std::ptrdiff_t>(cy - y0) * stride - x0;
                // No layer means no tiles, so this stretch of the row is filled without looking at
                // cells.
                if (!l) {
                    std::fill(row + x, row + xEnd, TileColliderType::None);
                    continue;
                }
                const std::size_t base = static_cast<std::size_t>(CellIndex({x, cy, 0}));
                for (int cx = x; cx < xEnd; ++cx) {
                    const std::size_t i = base + static_cast<std::size_t>(cx - x);
                    const std::uint16_t t = l->tile[i];
                    TileColliderType type = t ? palette_[t].data.colliderType : TileColliderType::None;
                    // Grid and None need no outline test, and empty cells never reach it, which
                    // keeps key 0 free for unused slots.
                    if (type == TileColliderType::Sprite) type = spriteType(t, l->matrix[i]);
                    row[cx] = type;
                }
            }
            x = xEnd;
        }
        y = yEnd;
    }
}

int Tilemap::GetSpriteShapeCount(int x, int y) const {
    const Vector3Int cell{x, y, 0};
    const Layer* l = FindLayer(cell);
    if (!l) return 0;
    const std::uint16_t t = l->tile[static_cast<std::size_t>(CellIndex(cell))];
    return t ? static_cast<int>(ColliderShapes(palette_[t]).size()) : 0;
}

std::span<const Vector2> Tilemap::GetSpriteShape(int x, int y, int index) const {
    const Vector3Int cell{x, y, 0};
    const Layer* l = FindLayer(cell);
    if (!l || index < 0) return {};
    const std::uint16_t t = l->tile[static_cast<std::size_t>(CellIndex(cell))];
    if (!t) return {};
    const auto& shapes = ColliderShapes(palette_[t]);
    if (static_cast<std::size_t>(index) >= shapes.size()) return {};
    // The span points into the tile's cached shapes. It must not be kept across a refresh, a
    // change of cell size or anchor, or the removal of the tile's last cell.
    return shapes[static_cast<std::size_t>(index)];
}

Matrix4x4 Tilemap::GetCellTransform(int x, int y) const {
    Matrix4x4 m = GetTransformMatrix({x, y, 0});
    const Vector3 cs = cellSize();
    // Turn and scale stay as they are; only the shift is changed to cell units, to match the
    // points from GetSpriteShape.
    m.m(0, 3) /= cs.x;
    m.m(1, 3) /= cs.y;
    return m;
}

} // namespace kvx
