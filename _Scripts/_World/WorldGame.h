#pragma once
// The hub of "World Edit": which of the two modes runs (editing or world play), the map
// they show, the map geometry, the registry of live map objects (one per cell) and the
// world statistics that world play sends.
//
// Geometry: a map is 32 x 32 cells, y upwards; a cell is two units wide and each layer
// lifts it by one unit, so cell (x, y) on layer z stands at (2x + 1, 2y + 1.51 + z - 1).
#include <array>
#include <string>
#include <unordered_map>

#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/WorldData.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector.h"

class IWorldPlay;
class WorldEditor;
class WorldObject;

class WorldGame final : public kvx::Component {
    KVX_COMPONENT(WorldGame)
public:
    using GroundGrid = WorldData::Grid<std::array<int, WorldData::kGroundLayers>>;

    bool playing = false;  // world play runs; false while editing
    kvx::Handle<WorldEditor> editor;
    kvx::Handle<IWorldPlay> worldPlay;  // none until world play is part of the scene
    std::unordered_map<std::string, kvx::Handle<WorldObject>> worldObjects;  // by CellKey
    kvx::Handle<kvx::GameObject> adManagerTemplate;

    // Registers as GameVar::wg; a second hub in the scene removes itself.
    void Awake() override;
    int ExecutionOrder() const override { return -100; }
    void OnDestroy() override;

    // The map shown: world play's while playing, else the editor's; none without either.
    WorldData* Data() const;

    static std::string CellKey(int x, int y);

    // The map object of pos's cell for that item: the registered one when its item number
    // matches, else a new one from the template (replacing any other on the cell).
    WorldObject* SpawnWorldObject(const kvx::GameObject& worldObjectTemplate, kvx::Vector3Int pos, int itemNumber);
    // Unregisters the object's cell when present and always destroys the object.
    void DespawnWorldObject(WorldObject* object);
    // Destroys and unregisters the cell's object; nothing for an empty cell.
    void DespawnWorldObject(kvx::Vector3Int pos);
    // Unregisters the cell only; the object stays in the scene.
    void RemoveWorldObject(kvx::Vector3Int pos);
    void ClearWorldObjects();
    // The registered object of a cell (the layer is ignored); none for an empty cell or
    // an object destroyed outside the registry.
    WorldObject* GetWorldObject(kvx::Vector3Int pos) const { return GetWorldObject(pos.x, pos.y); }
    WorldObject* GetWorldObject(int x, int y) const;

    static kvx::Vector3 TileToWorldPos(kvx::Vector3Int pos);
    // On the cell's layer above ground.
    kvx::Vector3 TileToWorldPos(kvx::Vector2Int cell) const;
    // 4, 3, 2 or 1 when layer 3, 2, 1 or 0 holds ground (highest first); 0 without ground
    // or off the map. Layer 4 is not looked at.
    static int GetLayerAboveGround(const GroundGrid& ground, int x, int y);
    int GetLayerAboveGround(kvx::Vector2Int cell) const;
    // The world item of a cell and layer: none off the map, outside layers 0-3, for an
    // empty layer or a number outside the catalogue.
    static const WorldItem* GetWorldItem(int x, int y, int z, const GroundGrid& ground);
    static std::array<const WorldItem*, 4> GetWorldItems(kvx::Vector2Int cell, const GroundGrid& ground);
    static bool IsGround(const WorldItem* item) { return item && item->itemType == WorldItemType::Ground; }

    // World play's statistics: 3 world cleared, 2 liked. The reply is not read; a
    // success records the id in the profile (a like then leaves for the title).
    void AddToOnlineWorldStat(int world, int stat, int amount, PlayerProfile profile);

private:
    kvx::Routine SendWorldStat(int world, int stat, int amount, PlayerProfile profile);
};
