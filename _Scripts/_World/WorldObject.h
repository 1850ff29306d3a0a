#pragma once
// The map objects of a world map: level dots, locked gates, cleared-level markers, signs,
// rockets and the start marker. Each stands on one cell and layer; the scene hub
// (WorldGame) keeps one registered object per cell.
//
// An object does not keep a pointer into the map: its placement is looked up on the
// current map by its cell, so a redrawn or switched map never leaves it pointing at a
// freed record. While the editor carries it, it owns its placement instead.
#include <memory>
#include <string>

#include "_Scripts/data/WorldData.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class SpriteRenderer;
}
class SpriteAnimator;

class WorldObject : public kvx::Component {
public:
    bool stopPlayer = true;  // the walking player stops here
    bool stopPath = true;    // path spreading opens this cell and goes no further
    kvx::Vector3Int pos;     // cell x, y and layer z
    int itemNumber = -1;     // -1 for a cleared-level marker
    // Owned only while the editor carries the object (its cell no longer holds it).
    std::unique_ptr<WorldPlacement> carried;

    // The placement of the object's cell on the current map (or the carried one).
    WorldPlacement* placement() const;

    void Start() override;
    void Update() override { WorldUpdate(); }

    virtual void WorldStart() {}
    virtual void WorldUpdate() {}
    virtual void UnRender() {}
    virtual int GetLayer() const { return -1; }
    virtual void SetLayer(int) {}
    virtual void SetMaxLayer(int) {}
    virtual void Tap() {}

protected:
    WorldObject() = default;
    WorldObject(const WorldObject& other);
};

// The map objects drawn with one sprite: order l + 1 at SetLayer(l). Items without a
// behaviour of their own on the map (the enemies) are plain one-sprite objects.
class WSpriteObject : public WorldObject {
    KVX_COMPONENT(WSpriteObject)
public:
    kvx::Handle<kvx::SpriteRenderer> sr;
    int GetLayer() const override;
    void SetLayer(int layer) override;
    void SetMaxLayer(int layer) override;
};

class WLockedGate final : public WSpriteObject {
    KVX_COMPONENT(WLockedGate)
};

class WClearedLevel final : public WSpriteObject {
    KVX_COMPONENT(WClearedLevel)
};

class WSign final : public WSpriteObject {
    KVX_COMPONENT(WSign)
public:
    // The editor opens the sign's text on the keyboard.
    void Tap() override;
};

class WLevelDot final : public WorldObject {
    KVX_COMPONENT(WLevelDot)
public:
    kvx::Handle<SpriteAnimator> portal;
    kvx::Handle<kvx::SpriteRenderer> filledPortal;  // optional: shown while the dot holds a level
    bool animate = false;                           // spin the portal while it holds a level
    kvx::Handle<kvx::GameObject> clearedLevel;      // template of the cleared-level marker

    void WorldStart() override;
    int GetLayer() const override;
    void SetLayer(int layer) override;
    void SetMaxLayer(int layer) override;
    // The editor asks for a level for this dot.
    void Tap() override;

    // A level from the level picker: online flag, level id, level name and creator.
    void SetLevel(bool online, int levelId, const std::string& levelName, const std::string& creator);
    void RemoveLevel();
    bool HoldsLevel() const;

private:
    void ShowLevel();
};

class WRocket final : public WSpriteObject {
    KVX_COMPONENT(WRocket)
public:
    kvx::Handle<SpriteAnimator> sa;
    int rocketNumber = 1;  // target map 1..8
    bool launching = false;
    float startX = 0, startY = 0;
    float sinVal = 0, smokeTime = 0, speed = 0;

    // In play a rocket whose target map is missing, unused or empty removes itself.
    void WorldStart() override;
    void WorldUpdate() override;
    void Launch();
};

class WStartObject final : public WorldObject {
    KVX_COMPONENT(WStartObject)
public:
    kvx::Handle<kvx::SpriteRenderer> sprite;
    kvx::Vector2Int startPos{WorldData::kDefaultStart, WorldData::kDefaultStart};

    void WorldStart() override;
    int GetLayer() const override;
    void SetLayer(int layer) override;
    void SetMaxLayer(int layer) override;
    // Follows the current map's start cell.
    void UpdateStartPos();
    // Moves the current map's start cell.
    void SetStartPos(kvx::Vector2Int cell);
};
