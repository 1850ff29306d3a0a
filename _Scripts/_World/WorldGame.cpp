/*
 * Resolves the current map, converts cells to scene positions and ground heights, and keeps the
 * live objects in a registry keyed by the cell's text. Everything that asks for the current map
 * goes through Data, so the playing flag switches the height lookup by cell along with it.
 * Registry handles can outlive their objects, which is why spawning and lookup also test for
 * destroyed ones. Statistics run as a routine that goes on after the call has returned and touches
 * the profile only once the server request has succeeded.
 */
#include "_Scripts/_World/WorldGame.h"

#include "_Scripts/_World/IWorldPlay.h"
#include "_Scripts/_World/WorldEditor.h"
#include "_Scripts/_World/WorldObject.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"

using namespace kvx;

void WorldGame::Awake() {
    if (!GameVar::wg || GameVar::wg.get() == this) {
        GameVar::wg = this;
        return;
    }
    Destroy(&gameObject());
}

void WorldGame::OnDestroy() {
    // A duplicate hub removed by Awake also ends up here; without the comparison it would clear
    // the registration of the hub that stays.
    if (GameVar::wg.get() == this) GameVar::wg.reset();
}

WorldData* WorldGame::Data() const {
    // While playing there is no fallback to the editor's map: without world play, or without its
    // map, the result is null.
    if (playing) {
        IWorldPlay* play = worldPlay.get();
        return play ? play->CurrentData() : nullptr;
    }
    WorldEditor* e = editor.get();
    return e ? e->worldData : nullptr;
}

std::string WorldGame::CellKey(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

WorldObject* WorldGame::SpawnWorldObject(const GameObject& worldObjectTemplate, Vector3Int pos, int itemNumber) {
    // The key leaves out the layer, so two objects on different layers of one cell cannot both be
    // registered.
    const std::string key = CellKey(pos.x, pos.y);
    if (auto it = worldObjects.find(key); it != worldObjects.end()) {
        if (WorldObject* old = it->second.get(); old && !old->gameObject().destroyed()) {
            // A matching object is returned as it stands; its position and layer are not set
            // again.
            if (old->itemNumber == itemNumber) return old;
            DespawnWorldObject(old);
        } else {
            worldObjects.erase(it);
        }
    }
    GameObject* made = Instantiate(worldObjectTemplate, TileToWorldPos(pos), Quaternion::identity());
    auto* object = made ? made->GetComponent<WorldObject>() : nullptr;
    if (!object) {
        Log::Error("World object template \"" + worldObjectTemplate.name() + "\" has no map object");
        // The instance already exists in the scene, so it is destroyed here rather than left there
        // unregistered.
        if (made) Destroy(made);
        return nullptr;
    }
    made->SetActive(true);
    object->pos = pos;
    object->itemNumber = itemNumber;
    // Each map layer takes four sorting steps: layer 1 gives 2 and layer 2 gives 6. A one-sprite
    // object then draws one higher, at 3 and 7.
    object->SetLayer(4 * pos.z - 2);
    worldObjects[key] = object;
    return object;
}

void WorldGame::DespawnWorldObject(WorldObject* object) {
    if (!object) return;
    const auto it = worldObjects.find(CellKey(object->pos.x, object->pos.y));
    // The entry goes only if it still refers to this object, since another may have been
    // registered on the cell meanwhile.
    if (it != worldObjects.end() && it->second.get() == object) worldObjects.erase(it);
    Destroy(&object->gameObject());
}

void WorldGame::DespawnWorldObject(Vector3Int pos) {
    const auto it = worldObjects.find(CellKey(pos.x, pos.y));
    if (it == worldObjects.end()) return;
    if (WorldObject* object = it->second.get()) Destroy(&object->gameObject());
    worldObjects.erase(it);
}

void WorldGame::RemoveWorldObject(Vector3Int pos) { worldObjects.erase(CellKey(pos.x, pos.y)); }

void WorldGame::ClearWorldObjects() {
    // Objects are destroyed directly because DespawnWorldObject would erase entries from the map
    // being iterated.
    for (auto& [key, handle] : worldObjects)
        if (WorldObject* object = handle.get()) Destroy(&object->gameObject());
    worldObjects.clear();
}

WorldObject* WorldGame::GetWorldObject(int x, int y) const {
    const auto it = worldObjects.find(CellKey(x, y));
    if (it == worldObjects.end()) return nullptr;
    WorldObject* object = it->second.get();
    return object && !object->gameObject().destroyed() ? object : nullptr;
}

Vector3 WorldGame::TileToWorldPos(Vector3Int pos) {
    // Cell (3, 2) on layer 1 gives x = 7 and y = 4 + 1.51 + 0 = 5.51; on layer 2 y is 6.51.
    return {2.0f * static_cast<float>(pos.x) + 1, 2.0f * static_cast<float>(pos.y) + 1.51f + static_cast<float>(pos.z - 1),
            0};
}

Vector3 WorldGame::TileToWorldPos(Vector2Int cell) const {
    return TileToWorldPos(Vector3Int{cell.x, cell.y, GetLayerAboveGround(cell)});
}

const WorldItem* WorldGame::GetWorldItem(int x, int y, int z, const GroundGrid& ground) {
    if (!WorldData::OnGrid(x, y) || z < 0 || z > 3) return nullptr;
    return WorldItem::Get(ground[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)][static_cast<std::size_t>(z)]);
}

std::array<const WorldItem*, 4> WorldGame::GetWorldItems(Vector2Int cell, const GroundGrid& ground) {
    return {GetWorldItem(cell.x, cell.y, 0, ground), GetWorldItem(cell.x, cell.y, 1, ground),
            GetWorldItem(cell.x, cell.y, 2, ground), GetWorldItem(cell.x, cell.y, 3, ground)};
}

int WorldGame::GetLayerAboveGround(const GroundGrid& ground, int x, int y) {
    // The search runs from the top, so gaps below do not matter: ground on layers 0 and 2 gives 3.
    for (int z = 3; z >= 0; --z)
        if (IsGround(GetWorldItem(x, y, z, ground))) return z + 1;
    return 0;
}

int WorldGame::GetLayerAboveGround(Vector2Int cell) const {
    const WorldData* data = Data();
    return data ? GetLayerAboveGround(data->ground, cell.x, cell.y) : 0;
}

void WorldGame::AddToOnlineWorldStat(int world, int stat, int amount, PlayerProfile profile) {
    StartRoutine(SendWorldStat(world, stat, amount, std::move(profile)));
}

// The profile is taken by value because the routine continues after its caller has returned; a
// reference could be dangling after the wait.
Routine WorldGame::SendWorldStat(int world, int stat, int amount, PlayerProfile profile) {
    HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::AddWorldStat(world, stat, amount)));
    co_await WaitDone(request.shared());
    const bool sent = request.shared() && request.shared()->Succeeded();
    if (!sent) Log::Info("World statistic " + std::to_string(stat) + " for world " + std::to_string(world) + " not sent");
    // A clear is recorded only when the server call succeeded, so a failed one leaves the profile
    // unchanged.
    if (stat == 3 && sent) {
        profile.ClearedWorlds().push_back(world);
        if (!SaveLoad::SaveProfile(profile)) Log::Error("profile not saved after a world clear");
    } else if (stat == 2) {
        if (sent) {
            profile.LikedWorlds().push_back(world);
            if (!SaveLoad::SaveProfile(profile)) Log::Error("profile not saved after a world like");
        }
        // Runs whether or not the like was sent, so world play is not left waiting after a
        // failure. The handle is resolved after the wait because world play may have gone in the
        // meantime.
        if (IWorldPlay* play = worldPlay.get()) play->NoLike();
    }
}
