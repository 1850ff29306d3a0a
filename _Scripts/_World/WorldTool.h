#pragma once
// The world editor's tools: each receives the strokes on the map (the first touch, each
// move onto another cell of its grid, the release), decides its layer from what lies under
// the finger, writes the map and asks the editor to redraw the changed cells. The item
// placed is always the editor's current item.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

class WorldEditor;
class WorldData;
class WorldPlacement;
class WorldItem;

class WorldTool : public kvx::Component {
public:
    std::string toolName;
    kvx::Handle<WorldEditor> editor;

    virtual void OnFirstTouch(kvx::Vector2Int /*pos*/) {}
    virtual void OnQuickTap() {}
    virtual void OnDrag() {}
    virtual void OnRelease() {}

protected:
    WorldData* Data() const;
    const WorldItem* Item() const;
    int ItemNumber() const;
    void Sound(int number) const;
    // The highest layer index 0-3 under the finger whose item is ground; -1 for none.
    int HighestGround() const;
    // The cell redrawn with its four neighbours on one layer.
    void Redraw5(kvx::Vector2Int pos, int z) const;
    bool IsStartCell(kvx::Vector2Int pos) const;
    bool HasObject(kvx::Vector2Int pos) const;
    int GroundAt(kvx::Vector2Int pos, int z) const;  // the raw layer value, -1 off the map
    bool IsGroundItem(int number) const;
    bool IsPathItem(int number) const;
};

class WGroundTool final : public WorldTool {
    KVX_COMPONENT(WGroundTool)
public:
    int layer = 0;
    kvx::Vector2Int placePos;
    bool canDrag = false;

    void OnFirstTouch(kvx::Vector2Int pos) override;
    void OnDrag() override;
    void PlaceBlock(kvx::Vector2Int pos, int z);
    void PlaceSupport(kvx::Vector2Int pos, int z);

private:
    void PlaceColumn();
    void Write(kvx::Vector2Int pos, int z, int number);
};

// A cell and layer of the path tool's chain.
struct PathCell {
    int x = -1, y = -1, z = -1;
    bool operator==(const PathCell&) const = default;
};

class WPathTool final : public WorldTool {
    KVX_COMPONENT(WPathTool)
public:
    int layer = 0;
    kvx::Vector2Int placePos;
    PathCell lastPos, firstPos;
    bool first = false;

    void OnFirstTouch(kvx::Vector2Int pos) override;
    void OnDrag() override;
    void OnRelease() override;
    void PlaceBlock(kvx::Vector2Int pos, int z);
    bool ConnectToPrevious(int x, int y, int z);
    bool ConnectToType(int x, int y, int z);
};

class WTopperTool final : public WorldTool {
    KVX_COMPONENT(WTopperTool)
public:
    int layer = 0;
    kvx::Vector2Int placePos;
    bool placing = false;

    void OnFirstTouch(kvx::Vector2Int pos) override;
    void OnDrag() override;
    void PlaceBlock(kvx::Vector2Int pos, int z);
};

class WObjectTool final : public WorldTool {
    KVX_COMPONENT(WObjectTool)
public:
    int layer = 0;
    kvx::Vector2Int placePos;

    void OnFirstTouch(kvx::Vector2Int pos) override;
    // Also puts down an object the editor carried. False when the cell refuses it (the
    // caller keeps the placement).
    bool PlaceObject(kvx::Vector2Int pos, int z, std::unique_ptr<WorldPlacement>& placement);
    // The placing rule alone; with overOccupant a map object on the cell does not count
    // (a carried object replaces it).
    bool CanPlace(kvx::Vector2Int pos, int z, const WorldPlacement& placement, bool overOccupant) const;
};

class WDecorationTool final : public WorldTool {
    KVX_COMPONENT(WDecorationTool)
public:
    int layer = 0;
    kvx::Vector2Int placePos;

    void OnFirstTouch(kvx::Vector2Int pos) override;
    void OnDrag() override;
    void PlaceBlock(kvx::Vector2Int pos, int z);
};

// Removes only the topmost thing of a cell: toppers first, then a map object, then the
// highest item of the column.
class WEraseTool final : public WorldTool {
    KVX_COMPONENT(WEraseTool)
public:
    int layer = 0;
    int touchLayer = 0;
    bool objectMode = false, topperMode = false;
    kvx::Vector2Int gridPos;

    void OnFirstTouch(kvx::Vector2Int pos) override;
    void OnDrag() override;
    void Erase(kvx::Vector2Int pos);
};
