#pragma once
// A camera-lock zone: a placed object whose trigger area holds the camera while the hero
// is inside. The camera centres and zooms on it, the borders close in, and the zone may
// put up walls, make its edges deadly, count the enemies inside, and follow arrow tiles
// carrying the view along. The lock ends when the hero leaves, or for good (the zone is
// removed and made again when its cell next streams in) when a moving zone reaches the
// level's edge or a stopper, or when every counted enemy is gone.
//
// The camera side (zoom, following, the way back) is the play session's; the bars and the
// counter are the border control's.
#include <vector>

#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/play/PlayServices.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class Collider;
class GameObject;
class RigidBody;
} // namespace kvx

class PlayObject;
class PlayMode;

class CameraLock final : public kvx::Component, public ICameraLock, public IStreamGuard, public IStopperListener,
                         public IExtraUnRender {
    KVX_COMPONENT(CameraLock)
public:
    enum Walls { kWalls = 1, kRedBorders = 2 };
    enum ReleaseKind { kReleaseAtEdge = 1, kReleaseWithoutEnemies = 2 };
    static constexpr float kPollSeconds = 0.2f;        // the enemy poll of a counting zone
    static constexpr float kMoveDelay = 1;             // seconds after locking before it follows arrows
    static constexpr float kExtraRemoveDelay = 0.1f;
    static constexpr float kWallGrowth = 1.1f, kWallSettleSpeed = 0.5f;
    // How far from the view (in cells) the zone may stream out.
    static constexpr int kKeepColumns = 14, kKeepRows = 9;
    // Where the zone's centre may stand relative to the grid origin: its 19 by 11 area
    // stays inside the level.
    static constexpr float kMinX = 9.25f, kMaxX = 240.75f, kMinY = 5.25f, kMaxY = 244.75f;
    static constexpr float kInX = 9.5f, kOutX = 240.5f, kInY = 5.5f, kOutY = 244.5f;

    // ---- template ----
    // Entry 0 also plays the grow-and-settle effect when the walls go up.
    std::vector<kvx::Handle<kvx::GameObject>> walls;

    // ---- from the placement's options ----
    bool redBorders = false;
    int wallType = 0;     // option 0: 1 walls while locked, 2 deadly edges
    int releaseType = 0;  // option 1: 1 at the edge or a stopper, 2 when its enemies are gone
    bool initialized = false;

    // ---- state ----
    float tick = 0;
    bool wasEnemy = false;
    float canMoveDelay = 0;
    std::vector<kvx::Handle<kvx::GameObject>> enemies;
    std::vector<kvx::Handle<kvx::GameObject>> extraCount;
    int enemyCount = 0;
    kvx::Handle<PlayObject> po;
    kvx::Handle<kvx::RigidBody> rb;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(kvx::Collider& other) override { Touch(other); }
    void OnTriggerStay(kvx::Collider& other) override { Touch(other); }
    void OnTriggerExit(kvx::Collider& other) override;

    void SetLock();
    void UnsetLock();
    void TryAddEnemy(kvx::GameObject& enemy);
    void SetWalls(bool set);
    void UpdateEnemyCount();

    // ICameraLock
    kvx::Vector3 LockPosition() const override;
    kvx::Vector2 MoveVelocity() const override;
    bool RedBorders() const override { return redBorders; }
    int ReleaseType() const override { return releaseType; }
    void Release() override;
    void AddExtraCount(kvx::GameObject& enemy) override;
    void RemoveExtraCount(kvx::GameObject& enemy) override;
    // IStreamGuard: only once the zone is 15 columns or 10 rows away from the view.
    bool CanDespawn() const override;
    // IStopperListener
    void OnStopper() override;
    // IExtraUnRender: a zone that leaves play while it holds the camera gives it back.
    void UnRender() override;

private:
    void Touch(kvx::Collider& other);
    bool Holding() const;  // the hero's lock is this zone
    void Recount();
    bool ReleaseWhenEmpty();
    void KeepInsideLevel(PlayMode& pm);
    kvx::Routine RemoveExtraAfter(kvx::Handle<kvx::GameObject> enemy);
};
