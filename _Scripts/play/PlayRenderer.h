#pragma once
// Turns one area of a level into the play field: the whole tile field in one pass (plain
// arrays, one block write per layer or per active chunk), the replacement rules of a
// replacement challenge, and the colour-switch flips. The placed objects around the view
// stream in through RenderFullScreen and the edge renders.
#include <array>
#include <cstdint>
#include <span>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"
#include "engine/core/Matrix4x4.h"
#include "engine/tilemap/BoundsInt.h"
#include "engine/tilemap/Tilemap.h"

namespace kvx {
class TileBase;
class Tilemap;
} // namespace kvx

class ChunkMap;
class Game;
class ISpawner;
class ModifierPlacement;
class ObjectTemplates;
class PlayObject;
class Item;
class LevelData;
class Placement;
class PlayMode;

class PlayRenderer final : public kvx::Component {
    KVX_COMPONENT(PlayRenderer)
public:
    static constexpr int kSize = 250;
    static constexpr std::size_t kCells = static_cast<std::size_t>(kSize) * kSize;

    kvx::Handle<PlayMode> pm;
    LevelData* levelData = nullptr;
    kvx::Handle<ChunkMap> groundMap, frontMap, backMap, iconMap, iceMap, semiMap;
    std::vector<kvx::Handle<kvx::Tilemap>> fluidMaps;
    kvx::Handle<kvx::Tilemap> floatMap;
    kvx::BoundsInt tileArea{{0, 0, 0}, {kSize, kSize, 1}};
    std::vector<int> changingTiles;
    std::vector<bool> colorSwitch = std::vector<bool>(kCells, false);  // [x + 250 y]
    bool init = false;

    // Counters of the last build, for traces and benchmarks.
    struct BuildStats {
        int cells = 0;         // cells that got a tile
        int unknownItems = 0;  // item, shape or colour numbers outside their tables
    };
    BuildStats lastBuild;
    int buildCount = 0;  // whole-field builds so far

    void Initialize();
    void RenderFullMap(LevelData& area);
    void ClearMapTiles();
    void UpdateColorBlocks();
    // Applies one replacement rule to a cell (once per cell per build or stream).
    void Replace(int x, int y, int oldItem, int oldRotation, int oldColor, const Placement& rule);

    // The object side: placed objects around the view (PlayRendererObjects.cpp). The
    // templates come from the scene's registry; without one no object is made.
    std::shared_ptr<ObjectTemplates> templates;
    static constexpr int kReach = 4;       // cells beyond the visible area that get their objects
    static constexpr int kClearReach = 7;  // cells beyond it whose marks ClearScreen clears
    enum class Side { All, Up, Down, Left, Right };
    struct CellRange {
        int x0, x1, y0, y1;  // inclusive; may reach outside the grid
        bool operator==(const CellRange&) const = default;
    };
    // The cells a stream visits for the visible area l..r after the camera's cell moved by
    // `width` toward `side` (All: the whole reach around the view). A band is
    // max(width, 1) + 1 cells deep and ends kReach cells beyond the visible edge.
    static CellRange Band(Side side, kvx::Vector2Int l, kvx::Vector2Int r, int width);
    void RenderFullScreen();
    void ClearScreen();
    void RenderUp(int count);
    void RenderDown(int count);
    void RenderLeft(int count);
    void RenderRight(int count);
    void PlaceObject(int x, int y);
    void RenderPlatforms(int x, int y);
    PlayObject* GenerateObject(int item, int x, int y, int rotation);
    kvx::GameObject* GenerateModifier(const ModifierPlacement& modifier, PlayObject& object);
    // A placement released by a spawner object (bubbles, cannons, pocket items); none when
    // the item has no play object.
    PlayObject* SpawnObject(kvx::GameObject& spawnerObject, ISpawner* spawner, const Placement& placed, float size);
    // A copy of a fixed template at a spawner object.
    PlayObject* SpawnObject(kvx::GameObject& spawnerObject, const kvx::GameObject& templ, float size);
    struct StreamCounts {
        int full = 0, clear = 0, up = 0, down = 0, left = 0, right = 0;
        int lastCount = -1;
        int created = 0;  // objects made by the bands and spawns so far
    };
    StreamCounts stream;

    // One cell of the current area again, straight into the layers (outside a build).
    void RedrawCell(int x, int y);

private:
    void SetMapTile(int x, int y);
    void PlaceIcon(int x, int y);
    void PlaceTile(int x, int y, int offset);
    // What a cell's front (offset 0) or back (offset 3) item places: a tile, the layer
    // (front, ice and semi as the build's layer numbers 1 to 3), its paint during a build.
    struct PlacedTile {
        enum : std::uint8_t { kNone = 0, kFront = 1, kIce = 2, kSemi = 3, kIcon = 4, kBack = 5 };
        const kvx::TileBase* tile = nullptr;
        std::uint8_t layer = kNone;
        bool changing = false;  // a colour-switch cell
        bool counted = false;   // counts as a cell with a tile
        kvx::Tilemap::CellPaint paint;
    };
    PlacedTile ResolveTile(const int* cell, int y, int offset);
    void PutTile(int x, int y, const PlacedTile& placed);
    static int SwitchedItem(int item, const PlayMode* p);
    void PlaceFluid(int x, int y);
    void SetMapFlags(int x, int y);
    void SetBackFlags(int x, int y, std::span<const kvx::Color> colors);
    // The build's form of SetMapFlags: the same turns and colours as paints of the block writes.
    void PaintShell(kvx::Tilemap::CellPaint& paint, const Item* it, int shape, int color);
    void PaintColor(kvx::Tilemap::CellPaint& paint, int number, std::span<const kvx::Color> colors);
    std::uint16_t Turn(int quarterTurns);
    std::uint16_t TurnIndex(int quarterTurns);
    bool Changing(int item) const;
    // Every cell of a build looks its tile up here: the hit stays inline.
    const kvx::TileBase* TileOf(int tileId) {
        const auto i = static_cast<std::size_t>(tileId);
        if (tileId >= 0 && i < tileCache_.size() && tileCache_[i].looked) return tileCache_[i].tile;
        return LookUpTile(tileId);
    }
    const kvx::TileBase* LookUpTile(int tileId);
    const kvx::TileBase* PassableCopy(const kvx::TileBase* tile);
    const Item* ItemOf(int number, const char* what);
    void Unknown(const char* table, int number);
    // Where a tile goes: the build's arrays while building, else the layer itself.
    void PutShell(int x, int y, ChunkMap* layer, std::vector<const kvx::TileBase*>& array, const kvx::TileBase* tile);
    void PutFluid(int x, int y, int map, const kvx::TileBase* tile);
    void PutFloat(int x, int y, const kvx::TileBase* tile);
    Game* hub() const;
    // Visits the cells of a band: x in [x0, x1], y in [y0, y1].
    void RenderBand(Side side, int width);
    PlayObject* Copy(const kvx::GameObject& templ, kvx::Vector3 position, float degrees);
    void ApplySpawnRules(PlayObject& po, float size);

    bool building_ = false;
    // What the cell writers look up, resolved once per build (handles are checked per
    // call otherwise, several times a cell); nothing the build touches goes away during it.
    struct BuildRefs {
        PlayMode* pm = nullptr;
        Game* hub = nullptr;
        ChunkMap *front = nullptr, *ice = nullptr, *semi = nullptr, *back = nullptr, *icon = nullptr;
    };
    BuildRefs refs_;
    PlayMode* Session() { return building_ ? refs_.pm : pm.get(); }
    Game* Hub() const { return building_ ? refs_.hub : hub(); }
    ChunkMap* Layer(const kvx::Handle<ChunkMap>& h, ChunkMap* during) const { return building_ ? during : h.get(); }
    std::array<int, 2> changingSpan_{0, -1};  // smallest and largest of changingTiles
    std::vector<const kvx::TileBase*> backData_, iconData_, floatData_;
    std::array<std::vector<const kvx::TileBase*>, 3> fluidData_;
    std::vector<std::uint8_t> frontLayer_;  // per cell during a build: 0 none, 1 front, 2 ice, 3 semi
    std::array<std::vector<const kvx::TileBase*>, 3> frontData_;  // front, ice, semi
    // A build's array of a layer, all cells empty when first used.
    static std::vector<const kvx::TileBase*>& Cells(std::vector<const kvx::TileBase*>& layer) {
        if (layer.empty()) layer.assign(kCells, nullptr);
        return layer;
    }
    // Turns and colours of the build's cells: the front paints serve all three front
    // layers, as a cell's front tile is in one of them only.
    std::vector<kvx::Tilemap::CellPaint> frontPaint_, backPaint_, iconPaint_;
    std::vector<kvx::Matrix4x4> turns_;  // by paint index - 1
    std::unordered_map<int, std::uint16_t> turnIndex_;
    // A build's resolved cell contents: item, shape, colour and kind (2 for the back, plus
    // the row's parity, which even/odd blocks show), valid in the build they were made in.
    struct PlacedKey {
        int item = 0, shape = 0, color = 0, kind = 0;
        bool operator==(const PlacedKey&) const = default;
    };
    struct CachedPlacement {
        PlacedKey key;
        int build = 0;
        PlacedTile placed;
    };
    std::array<CachedPlacement, 512> placedCache_{};
    std::array<std::uint16_t, 4> quarterTurns_{};  // paint index of turns 0..3, 0 not made yet
    std::span<const kvx::Color> buildColors_;      // the hub's colours during a build
    std::vector<bool> replaced_ = std::vector<bool>(kCells, false);  // cells a rule rewrote in this build or stream
    struct CachedTile {
        const kvx::TileBase* tile = nullptr;
        bool looked = false;
    };
    std::vector<CachedTile> tileCache_;  // by tile id
    std::unordered_map<const kvx::TileBase*, std::shared_ptr<kvx::TileBase>> passable_;
    std::unordered_map<std::string, int> reported_;  // "table:number" logged in this build
};
